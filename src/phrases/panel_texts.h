#pragma once
// The texts the phrase panel and its editor show the seller.
#include <QString>

namespace kavro::phrases {

// Buttons under the lists.
inline const QString kSyncCaption = QStringLiteral(u"同步");
inline const QString kImportCaption = QStringLiteral(u"导入");
inline const QString kNewCategoryCaption = QStringLiteral(u"新建分类");
inline const QString kNewPhraseCaption = QStringLiteral(u"新建短语");

// A new category's name and description invite a double click.
inline const QString kNewCategoryName = QStringLiteral(u"双击编辑分类名称");
inline const QString kNewCategoryDescription = QStringLiteral(u"双击编辑分类描述");

inline const QString kSearchPrompt = QStringLiteral(u"输入关键词搜索分类短语");

// Tool tips: a title line, a line break and a description line.
inline const QString kLineBreak = QStringLiteral("\r\n");
inline const QString kNewCategoryTip = QStringLiteral(u"新建") + kLineBreak + QStringLiteral(u"描述:新建一个短语的分类");
inline const QString kImportTipTitle = QStringLiteral(u"旺旺数据导入");
inline const QString kImportTip = kImportTipTitle + kLineBreak + QStringLiteral(u"描述:将旺旺中的短语导入到Kavro");
inline const QString kSyncTip = QStringLiteral(u"云端备份") + kLineBreak
                                + QStringLiteral(u"描述:将分类和短语数据备份到云端/从云端下载备份数据");
inline const QString kNewPhraseTip =
    QStringLiteral(u"新建") + kLineBreak + QStringLiteral(u"描述:为选中分类中新建一条快捷短语");
inline const QString kNewPhraseNoCategoryTip =
    QStringLiteral(u"新建") + kLineBreak + QStringLiteral(u"【请先新建一个分类】");
inline const QString kImportFileButtonTip =
    QStringLiteral(u"选择导入的文件") + kLineBreak + QStringLiteral(u"描述:选择旺旺导出的CSV文件");
inline const QString kDeleteCategoryTip = QStringLiteral(u"删除分类");
inline const QString kDeletePhraseTip = QStringLiteral(u"删除短语");
inline const QString kEditPhraseTip = QStringLiteral(u"编辑短语");
inline const QString kConfirmDeleteTip = QStringLiteral(u"确定删除");
inline const QString kSendTipTitle = QStringLiteral(u"短语内容:");

// Tool tips are at most 300 pixels wide, come after 10 ms and stay 10 seconds.
inline constexpr int kToolTipWidth = 300;
inline constexpr int kToolTipDelayMs = 10;
inline constexpr int kToolTipKeepMs = 10000;

// "新建短语" without a current category.
inline const QString kNoCategoryTitle = QStringLiteral(u"您还没有创建任何短语分类");
inline const QString kNoCategoryText = QStringLiteral(u"请先创建分类,然后新建分类中的短语！");

// The editor.
inline const QString kContentPrompt = QStringLiteral(u"输入短语内容");
inline const QString kDescriptionPrompt = QStringLiteral(u"快捷描述");
inline const QString kEmptyContentTitle = QStringLiteral(u"请输入短语内容");
inline const QString kEmptyContentText = QStringLiteral(u"短语中没有任何内容");
inline const QString kOkCaption = QStringLiteral(u"确定");
inline const QString kCancelCaption = QStringLiteral(u"取消");

// The import panel's dialog.
inline const QString kImportDialogTitle = QStringLiteral(u"选择导出文件");
inline const QString kImportFilterName = QStringLiteral(u"阿里旺旺短语导出文件(*.csv)");
inline const QString kImportFilterPattern = QStringLiteral("*.csv");

} // namespace kavro::phrases
