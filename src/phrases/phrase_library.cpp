/*
 * Maps one account's phrase file onto category and phrase records through the Xml store. The Class
 * section holds one line per category, and each category's phrases sit in a Listbox item whose
 * name attribute is the category id as decimal text. Every save builds the whole section in memory
 * with the record line writers and hands it to Xml::WriteSection in one call.
 */
#include "phrase_library.h"

#include "phrases/xml_store.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace kavro::phrases {

namespace {
const QString kClassTag = u"Class"_s;
const QString kListTag = u"Listbox"_s;
} // namespace

QString msgFilePath(const QString &accountFolder)
{
    return accountFolder + u"/Msg.xml";
}

QList<Category> loadCategories(const QString &msgFile, BadLine bad)
{
    return parseCategories(Xml::ReadItem(msgFile, kClassTag, {}, {}), bad);
}

QList<Category> LoadUserMsgList(const QString &msgFile)
{
    return loadCategories(msgFile, BadLine::Stop);
}

bool SaveList(const QString &msgFile, const QList<Category> &categories)
{
    QByteArray lines;
    for (const Category &category : categories)
        appendCategoryLine(lines, category);
    return Xml::WriteSection(msgFile, kClassTag, {}, lines);
}

QList<Phrase> loadPhraseList(const QString &msgFile, const QString &className)
{
    if (className.isEmpty())
        return {};
    return parsePhrases(Xml::ReadItem(msgFile, kListTag, u"name"_s, className));
}

bool SaveList(const QString &msgFile, const QString &className, const QList<Phrase> &phrases)
{
    if (className.isEmpty())
        return false;
    QByteArray lines;
    qsizetype size = 0;
    for (const Phrase &phrase : phrases)
        size += (phrase.text.size() + phrase.description.size() + 11) * 4 + 40;
    lines.reserve(size);
    for (const Phrase &phrase : phrases)
        appendPhraseLine(lines, phrase);
    return Xml::WriteSection(msgFile, kListTag, className, lines);
}

bool removeCategory(const QString &msgFile, QList<Category> &categories, qsizetype index)
{
    if (index < 0 || index >= categories.size())
        return false;
    const qint32 id = categories.takeAt(index).MsgMd5;
    // The id is looked up among the remaining rows only, after takeAt, so a section still named by
    // another category survives.
    const bool shared = std::any_of(categories.cbegin(), categories.cend(),
                                    [id](const Category &c) { return c.MsgMd5 == id; });
    if (!shared)
        Xml::DeleteItem(msgFile, kListTag, QString::number(id));
    return SaveList(msgFile, categories);
}

} // namespace kavro::phrases
