// The phrase file Msg.xml as the phrase panel and a restore read it, then saved back the
// way the panel saves: the category list, a category's phrases, a category removed.
// Besides sanitizer reports, a save must give back what it saved and leave the other
// sections as they read before.
#include "common/fuzz_support.h"
#include "phrases/phrase_library.h"
#include "phrases/xml_store.h"

#include <QList>

#include <cstdio>
#include <cstdlib>

using namespace kavro::phrases;
using namespace Qt::StringLiterals;

namespace {

// Enough sections to reach every rule; a large file would only slow each input down.
constexpr qsizetype kMaxSections = 8;

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "phrase file: %s\n", what);
        std::abort();
    }
}

QString classSection(const QString &path)
{
    return Xml::ReadItem(path, u"Class"_s, {}, {});
}

QString listSection(const QString &path, qint32 id)
{
    return Xml::ReadItem(path, u"Listbox"_s, u"name"_s, QString::number(id));
}

struct Sections {
    QList<qint32> ids;
    QList<QString> lines;
};

Sections listSections(const QString &path, const QList<Category> &categories, qint32 except)
{
    Sections s;
    for (const Category &c : categories) {
        if (s.ids.size() == kMaxSections)
            break;
        if (c.MsgMd5 == except || s.ids.contains(c.MsgMd5))
            continue;
        s.ids.append(c.MsgMd5);
        s.lines.append(listSection(path, c.MsgMd5));
    }
    return s;
}

void checkUnchanged(const QString &path, const Sections &before, const char *what)
{
    for (qsizetype i = 0; i < before.ids.size(); ++i)
        check(listSection(path, before.ids.at(i)) == before.lines.at(i), what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = kavro::fuzz::WriteScratchFile(u"Msg.xml"_s, kavro::fuzz::InputBytes(data, size));

    // Reading: the whole text, the categories (a restore skips bad lines) and the phrases.
    (void)Xml::ReadItem(path, {}, {}, {});
    (void)loadCategories(path, BadLine::Skip);
    QList<Category> categories = LoadUserMsgList(path);
    QList<QList<Phrase>> phrases;
    for (qsizetype i = 0; i < categories.size() && i < kMaxSections; ++i)
        phrases.append(loadPhraseList(path, QString::number(categories.at(i).MsgMd5)));

    // The category list saved back.
    const Sections beforeClassSave = listSections(path, categories, -1);
    check(SaveList(path, categories), "category save failed");
    check(LoadUserMsgList(path) == categories, "categories read back differ from those saved");
    checkUnchanged(path, beforeClassSave, "a category save changed a phrase section");
    if (categories.isEmpty())
        return 0;

    // The first category's phrases saved back.
    const qint32 id = categories.first().MsgMd5;
    const QString name = QString::number(id);
    const QString classBefore = classSection(path);
    const Sections beforeListSave = listSections(path, categories, id);
    check(SaveList(path, name, phrases.first()), "phrase save failed");
    check(loadPhraseList(path, name) == phrases.first(), "phrases read back differ from those saved");
    check(classSection(path) == classBefore, "a phrase save changed the category section");
    checkUnchanged(path, beforeListSave, "a phrase save changed another phrase section");

    // The first category removed.
    QList<Category> rest = categories;
    check(removeCategory(path, rest, 0), "removing a category failed");
    check(LoadUserMsgList(path) == rest, "categories after a removal differ");
    return 0;
}
