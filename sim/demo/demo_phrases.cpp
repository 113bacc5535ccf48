/*
 * Builds a fixed two-category phrase book and writes it into an account's phrase file on first
 * use. SeedPhraseFile saves the category list first and then each category's phrases under a
 * section named by its id. A phrase file that already exists is never touched.
 */
#include "demo/demo_phrases.h"

#include "files/account_folder.h"
#include "phrases/category_id.h"
#include "phrases/phrase_library.h"

#include <QDir>
#include <QFileInfo>

namespace kavro::demo {

using namespace Qt::StringLiterals;

namespace {

// Description colours as the phrase file keeps them: Windows colour values 0x00BBGGRR.
constexpr qint32 kRed = 0x000000FF;
// Under the 0x00BBGGRR layout, kBlue 0x00C07000 has red 0x00, green 0x70 and blue 0xC0.
constexpr qint32 kBlue = 0x00C07000;
constexpr qint32 kGreen = 0x00008000;
constexpr qint32 kOrange = 0x000080FF;
constexpr qint32 kPurple = 0x00800080;

} // namespace

// Each category lists entries of text, a short label and a colour. Entries with no label carry
// colour 0.
QList<PhraseCategory> DemoPhraseBook()
{
    return {
        {u"常用问候"_s,
         u"接待与道别"_s,
         {
             {u"亲，在的，请问有什么可以帮您？"_s, u"欢迎"_s, kBlue},
             {u"您好，欢迎光临青禾文具小铺，喜欢的宝贝可以直接拍下哦"_s, u"进店"_s, kOrange},
             {u"亲，满99元包邮，可以和其他宝贝一起拍下合并发货哦"_s, u"包邮"_s, kGreen},
             {u"好的亲，稍等，我帮您查一下库存"_s, {}, 0},
             {u"感谢您的惠顾，祝您生活愉快，期待再次光临！"_s, u"道别"_s, kPurple},
         }},
        {u"发货物流"_s,
         u"快递与发货时间"_s,
         {
             {u"今天下午四点前付款,当天发货哦"_s, u"发货"_s, kRed},
             {u"亲，默认发中通快递，需要顺丰请联系客服补邮费哦"_s, u"快递"_s, kBlue},
             {u"亲，已经帮您联系快递催件了，请耐心等待一下哦"_s, u"催件"_s, kOrange},
             {u"宝贝已经发货了，物流单号在订单详情里可以看到"_s, u"查单"_s, kGreen},
             {u"亲，新疆、西藏等偏远地区不包邮哦"_s, {}, 0},
         }},
    };
}

SeededPhrases SeedPhraseFile(const QString &programFolder, const QString &account,
                             const QList<PhraseCategory> &book)
{
    SeededPhrases result;
    const QString folder = QDir(programFolder).filePath(files::accountFolderName(account));
    result.file = phrases::msgFilePath(folder);
    // An existing file is left unchanged: written stays false and error stays empty.
    if (QFileInfo::exists(result.file))
        return result;
    if (!QDir().mkpath(folder)) {
        result.error = u"cannot create "_s + folder;
        return result;
    }

    QList<phrases::Category> categories;
    for (const PhraseCategory &category : book) {
        // Each id is chosen with the categories made so far and the target file.
        const qint32 id = phrases::newCategoryId(categories, result.file);
        categories.append({category.name, category.description, id});
    }
    // The category section first, then each category's phrases, as the panel leaves them.
    if (!phrases::SaveList(result.file, categories)) {
        result.error = u"cannot write "_s + result.file;
        return result;
    }
    // categories.at(i) belongs to book.at(i), because both were built in the same order. A failed
    // write stops the seeding but leaves whatever was already written in the file.
    for (qsizetype i = 0; i < book.size(); ++i) {
        // Each category's phrases go under a section named by its id written in decimal.
        if (!phrases::SaveList(result.file, QString::number(categories.at(i).MsgMd5), book.at(i).phrases)) {
            result.error = u"cannot write the phrases of "_s + book.at(i).name + u" to "_s + result.file;
            return result;
        }
    }
    result.written = true;
    return result;
}

} // namespace kavro::demo
