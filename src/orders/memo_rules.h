#pragma once
// The seller memo editor's rules without windows: what a memo read reply means, the
// success test of a save, the quick memos' placeholders and default list, the quick-memo
// file's lines, and the quick-memo editor's list operations.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace kavro::orders {

namespace texts {
inline constexpr QStringView kMemoReading = u"获取旧的备忘内容";
inline constexpr QStringView kMemoUploading = u"上传新的备忘,稍等。";
inline constexpr QStringView kMemoSaved = u"备忘上传成功";
inline constexpr QStringView kMemoSaveFailed = u"备忘上传失败";
inline constexpr QStringView kMemoReadFailed = u"旧的备忘读取失败,保存将覆盖网上的备忘。";
inline constexpr QStringView kMemoOverwriteQuestion = u"旧的备忘没有读取成功,确定要用现在的内容覆盖吗？";
inline constexpr QStringView kBuyerMessageLabel = u"买家留言:";
inline constexpr QStringView kQuickMemoFile = u"Flag.xml";
} // namespace texts

// A memo read reply. A read has failed when the reply is empty (time-out or refusal),
// starts with "错误:", or is a page rather than a memo ("<html", or the sign-in field
// "TPL_username_1" of a lost sign-in): then there is no text. "暂时没有备忘信息" is an
// empty memo that was read.
struct MemoRead {
    bool ok = false;
    QString text;
    friend bool operator==(const MemoRead &, const MemoRead &) = default;
};
MemoRead ReadMemoReply(const QString &reply);

// A stored memo is answered with the sold-items page.
bool MemoSaveSucceeded(const QString &reply);

// The memo as saved: every tab taken out.
QString MemoForSave(const QString &text);

// A quick memo with its placeholders replaced, each everywhere, in this order:
// "【系统时间】" time, "【系统日期】" date, "【帐号】" the account, "【订单编号】" the order.
QString FillQuickMemo(const QString &memo, const QString &timeText, const QString &dateText,
                      const QString &userName, const QString &orderId);

QStringList DefaultQuickMemos();

// The quick-memo file: one line per memo, EncodeText(memo) + CR LF.
QByteArray EncodeQuickMemoFile(const QStringList &memos);
// Its lines decoded, in file order; LF alone also ends a line, and the end of the
// last line need not be marked.
QStringList DecodeQuickMemoFile(const QByteArray &bytes);

// The quick-memo editor's list. Operations on the selection do nothing without one; a
// moved entry is no longer selected.
class QuickMemoList {
public:
    explicit QuickMemoList(QStringList entries = {});

    const QStringList &entries() const { return m_entries; }
    int selected() const { return m_selected; }
    void select(int row); // out of range: no selection

    void remove();                     // "删除"
    void moveUp();                     // "上移" (not the first)
    void moveDown();                   // "下移" (not the last)
    void replace(const QString &text); // "替换"
    void append(const QString &text);  // "新增", an empty text too

private:
    QStringList m_entries;
    int m_selected = -1;
};

} // namespace kavro::orders
