/*
 * Feeds damaged phrase files to the phrase library's readers and checks what each reader returns,
 * and that none of them writes the file. Inputs are built byte for byte from helpers that encode
 * text and wrap it in whole category or phrase lines, so each case can splice cut-off, malformed
 * or misplaced lines in among whole ones. A parameterised suite compares three readers per file
 * against expected lists. A session suite loads a damaged file, runs an import, a category
 * addition and saves in both orders, and reloads after each save. A final test throws seeded
 * random bytes at the readers.
 */
#include "phrase_file_fixture.h"

#include "phrases/category_id.h"
#include "phrases/phrase_import.h"
#include "phrases/phrase_library.h"
#include "web/codepage.h"

#include <QMap>
#include <QRandomGenerator>

using namespace kavro::phrases;
using namespace Qt::StringLiterals;

namespace {

// Encodes text the way the library writes it, then narrows it to Latin-1 bytes so the result can
// be joined with the literal markers below.
QByteArray enc(const QString &text)
{
    return kavro::files::EncodeText(text).toLatin1();
}

QByteArray cat(const QString &name, qint32 id)
{
    // Builds a whole category line ending in CRLF, with an empty tag. The decimal id goes,
    // encoded, into the MsgMd5 field, which the readers return as the category's number.
    return "<Name=\"" + enc(name) + "\",Tag=\"\",MsgMd5=\"" + enc(QString::number(id)) + "\",>\r\n";
}

QByteArray phr(const QString &text, const QByteArray &colourText = "0")
{
    // Builds a whole phrase line with an empty tag. The colour is decimal text and defaults to 0,
    // so passing text such as "red" yields a line whose colour cannot be parsed.
    return "<Msg=\"" + enc(text) + "\",Tag=\"\",TagColor=\"" + enc(QString::fromLatin1(colourText)) + "\",>\r\n";
}

// One damaged file and what three readers return from it, for comparison in
// LoadsWhatItCanAndWritesNothing.
struct Damaged {
    const char *name;
    QByteArray file;
    QList<Category> loaded;    // loading the library
    QList<Category> restored;  // a restore, which skips bad lines
    QList<Phrase> phrasesOf1;  // the phrase section of id 1
};

// Names a failing case by its name field rather than by its bytes.
void PrintTo(const Damaged &p, std::ostream *os)
{
    *os << p.name;
}

class DamagedFileTest : public PhraseFileTest, public testing::WithParamInterface<Damaged> {};

TEST_P(DamagedFileTest, LoadsWhatItCanAndWritesNothing)
{
    const Damaged &d = GetParam();
    // Writes the damaged bytes as the account's phrase file before any reader runs.
    put(d.file);
    // The plain load stops at the first bad line of a section, while the skipping restore goes
    // past it. In id_not_a_number, for example, loaded keeps only a, and restored keeps a and c.
    EXPECT_EQ(LoadUserMsgList(msgFile()), d.loaded);
    EXPECT_EQ(loadCategories(msgFile(), BadLine::Skip), d.restored);
    // Category ids are passed to loadPhraseList as decimal text.
    EXPECT_EQ(loadPhraseList(msgFile(), u"1"_s), d.phrasesOf1);
    // The file must be byte for byte what was written, so none of the three reads may repair or
    // rewrite it.
    EXPECT_EQ(bytes(), d.file);
}

// Expected values with empty descriptions, and phrases with no tag and colour 0, matching what cat
// and phr write by default.
const Category kA{u"a"_s, {}, 1};
const Category kB{u"b"_s, {}, 2};
const Category kC{u"c"_s, {}, 3};
const Phrase kX{u"x"_s, {}, 0};
const Phrase kY{u"y"_s, {}, 0};

// Each case gives the file, then the plain load, the skipping restore and the phrases of id 1.
// Lines cut off mid-way are dropped. A closing tag with no opening tag before it is passed over.
// When a category section appears twice, the later whole one is the one read.
INSTANTIATE_TEST_SUITE_P(Files, DamagedFileTest, testing::Values(
    Damaged{"empty_file", "", {}, {}, {}},
    Damaged{"lead_in_only", " ", {}, {}, {}},
    // A file cut off inside a section keeps the section's complete lines.
    Damaged{"cut_in_category_section", " \r\n<Class>\r\n" + cat(u"a"_s, 1) + cat(u"b"_s, 2) + "<Name=\"5839",
            {kA, kB}, {kA, kB}, {}},
    Damaged{"cut_in_phrase_section",
            " \r\n<Class>\r\n" + cat(u"a"_s, 1) + "</Class>\r\n<Listbox name=\"0839\">\r\n" + phr(u"x"_s) + phr(u"y"_s) + "<Msg=\"59",
            {kA}, {kA}, {kX, kY}},
    Damaged{"cut_after_opening_tag", " \r\n<Class>", {}, {}, {}},
    Damaged{"id_not_a_number",
            " \r\n<Class>\r\n" + cat(u"a"_s, 1) + "<Name=\"" + enc(u"b"_s) + "\",Tag=\"\",MsgMd5=\"" + enc(u"1x"_s) + "\",>\r\n"
                + cat(u"c"_s, 3) + "</Class>",
            {kA}, {kA, kC}, {}},
    Damaged{"id_missing", " \r\n<Class>\r\n" + cat(u"a"_s, 1) + "<Name=\"5939\",Tag=\"\",>\r\n" + cat(u"c"_s, 3) + "</Class>",
            {kA}, {kA, kC}, {}},
    Damaged{"colour_not_a_number",
            " \r\n<Class>\r\n</Class>\r\n<Listbox name=\"0839\">\r\n" + phr(u"x"_s) + phr(u"z"_s, "red") + phr(u"y"_s) + "</Listbox>",
            {}, {}, {kX}},
    // Odd lengths and non-hex digits: the complete, well-formed groups are kept.
    Damaged{"odd_length_values", " \r\n<Class>\r\n<Name=\"58395B3\",Tag=\"5\",MsgMd5=\"083\",>\r\n" + cat(u"c"_s, 3) + "</Class>",
            {}, {kC}, {}},
    Damaged{"odd_length_values_still_numbers", " \r\n<Class>\r\n<Name=\"58395B3\",Tag=\"5\",MsgMd5=\"08390\",>\r\n</Class>",
            {{u"a"_s, {}, 1}}, {{u"a"_s, {}, 1}}, {}},
    Damaged{"non_hex_values", " \r\n<Class>\r\n<Name=\"5G395B39\",Tag=\"ZZZZ\",MsgMd5=\"0839\",>\r\n</Class>",
            {{u"b"_s, {}, 1}}, {{u"b"_s, {}, 1}}, {}},
    Damaged{"closing_tag_before_opening", "</Class>\r\n<Class>\r\n" + cat(u"a"_s, 1), {kA}, {kA}, {}},
    Damaged{"blank_line_in_section", " \r\n<Class>\r\n" + cat(u"a"_s, 1) + "\r\n" + cat(u"b"_s, 2) + "</Class>",
            {kA}, {kA, kB}, {}},
    Damaged{"no_line_breaks", "<Class>" + cat(u"a"_s, 1).chopped(2) + "</Class>", {}, {}, {}},
    Damaged{"non_code_page_bytes", "\xFF\xFE\x80 \r\n<Class>\r\n" + cat(u"a"_s, 1) + "\xFF\x81</Class>",
            {kA}, {kA}, {}},
    // A section without its closing tag ends where the next section begins: it never
    // takes the next one's lines for its own.
    Damaged{"category_section_without_closing_tag",
            " \r\n<Class>\r\n" + cat(u"a"_s, 1) + cat(u"b"_s, 2) + "\r\n<Listbox name=\"0839\">\r\n" + phr(u"x"_s)
                + "</Listbox>",
            {kA, kB}, {kA, kB}, {kX}},
    Damaged{"phrase_section_without_closing_tag_before_another",
            " \r\n<Class>\r\n" + cat(u"a"_s, 1) + "</Class>\r\n<Listbox name=\"0839\">\r\n" + phr(u"x"_s)
                + "\r\n<Listbox name=\"0B39\">\r\n" + phr(u"y"_s) + "</Listbox>",
            {kA}, {kA}, {kX}},
    Damaged{"line_runs_into_the_next_tag",
            " \r\n<Class>\r\n" + cat(u"a"_s, 1) + cat(u"b"_s, 2).chopped(2) + "<Listbox name=\"0839\">\r\n"
                + phr(u"x"_s) + "</Listbox>",
            {kA}, {kA}, {kX}},
    // A later save appended the whole section after a cut-off one: the whole one counts.
    Damaged{"whole_section_after_a_cut_off_one",
            " \r\n<Class>\r\n" + cat(u"c"_s, 3) + "\r\n<Listbox name=\"0839\">\r\n" + phr(u"x"_s)
                + "</Listbox>\r\n<Class>\r\n" + cat(u"a"_s, 1) + cat(u"b"_s, 2) + "</Class>",
            {kA, kB}, {kA, kB}, {kX}}),
    [](const auto &info) { return std::string(info.param.name); });

// A session on a damaged file: a new category with phrases, an import, the category list
// saved after a rename, and the phrases of the first category saved. After every save a
// reload shows exactly what was saved, and the sections that were whole before and that
// no save wrote are still there once, byte for byte.
struct Session {
    const char *name;
    QByteArray file;
    // What the first LoadUserMsgList must return before the session starts changing the file.
    QList<Category> loaded;
    QList<QByteArray> untouched; // whole sections no save of the session writes
};

void PrintTo(const Session &s, std::ostream *os)
{
    *os << s.name;
}

// Gives the opening tag its own CRLF. The lines already end in one and the closing tag gets none,
// so callers put the CRLF between sections themselves.
QByteArray section(const QByteArray &open, const QByteArray &lines, const QByteArray &close)
{
    return open + "\r\n" + lines + close;
}

// Whole phrase sections spliced into the session files. Where a session lists one as untouched,
// expectReload counts it after every save.
const QByteArray kList1 = section("<Listbox name=\"0839\">", phr(u"x"_s), "</Listbox>");
const QByteArray kList2 = section("<Listbox name=\"0B39\">", phr(u"y"_s), "</Listbox>");

// All but the first file load a and b, and those four all list kList2 as the section that no save
// may rewrite or duplicate.
const Session kSessions[] = {
    {"only_the_opening_tag", "<Class>", {}, {}},
    {"whole_category_section_then_cut_off_phrase_section",
     " \r\n" + section("<Class>", cat(u"a"_s, 1) + cat(u"b"_s, 2), "</Class>") + "\r\n" + kList2
         + "\r\n<Listbox name=\"0839\">\r\n" + phr(u"x"_s) + "<Msg=\"59",
     {kA, kB}, {kList2}},
    {"closing_tag_before_opening_tag",
     " \r\n</Class>\r\n<Class>\r\n" + cat(u"a"_s, 1) + cat(u"b"_s, 2) + "\r\n" + kList1 + "\r\n" + kList2,
     {kA, kB}, {kList2}},
    {"category_section_without_closing_tag",
     " \r\n<Class>\r\n" + cat(u"a"_s, 1) + cat(u"b"_s, 2) + "\r\n" + kList2 + "\r\n" + kList1,
     {kA, kB}, {kList2}},
    {"file_ends_in_a_cut_off_category_section",
     " \r\n" + kList2 + "\r\n" + kList1 + "\r\n<Class>\r\n" + cat(u"a"_s, 1) + cat(u"b"_s, 2) + "<Name=\"58",
     {kA, kB}, {kList2}},
};

// Runs each session with the import either before or after the new category. The fixture keeps its
// own model of the library, the categories and the phrases saved per id, and compares every reload
// against it.
class DamagedSessionTest : public PhraseFileTest, public testing::WithParamInterface<std::tuple<Session, bool>> {
protected:
    // What every category shows after a reload, against what was saved last.
    void expectReload(const char *step)
    {
        // Tags any failure below with the session step that led to it.
        SCOPED_TRACE(step);
        EXPECT_EQ(LoadUserMsgList(msgFile()), categories);
        EXPECT_EQ(loadCategories(msgFile(), BadLine::Skip), categories);
        // An id with nothing saved yet reads as an empty list through QMap::value, so a new
        // category must have no phrase section.
        for (const Category &c : std::as_const(categories))
            EXPECT_EQ(loadPhraseList(msgFile(), QString::number(c.MsgMd5)), saved.value(c.MsgMd5)) << c.MsgMd5;
        // A count of exactly one proves both that the whole section survived and that no save
        // appended a second copy of it.
        for (const QByteArray &whole : std::get<0>(GetParam()).untouched)
            EXPECT_EQ(bytes().count(whole), 1) << whole.toStdString();
    }

    void addCategory()
    {
        // The id is drawn from the current list, the file and the fixture's seeded generator, so
        // runs repeat.
        const Category added{u"新分类"_s, {}, newCategoryId(categories, msgFile(), &random)};
        categories.append(added);
        // The list is saved and reloaded before the phrases, so the first reload sees the new
        // category with an empty phrase section.
        ASSERT_TRUE(SaveList(msgFile(), categories));
        expectReload("category added");
        saved[added.MsgMd5] = {kX, kY};
        ASSERT_TRUE(SaveList(msgFile(), QString::number(added.MsgMd5), saved[added.MsgMd5]));
        expectReload("its phrases saved");
    }

    void import()
    {
        const QString csv = path(u"export.csv"_s);
        // The CSV is written in the code page, with the expected header and two rows of code, text
        // and group.
        put(csv, kavro::web::ToAnsi(kImportHeader + u"\r\nA1,你好,G\r\nA2,在的,G\r\n"_s));
        const ImportResult r = importPhraseFile(csv, msgFile(), categories, u"今天"_s, &random);
        ASSERT_EQ(r.status, ImportStatus::Imported);
        ASSERT_EQ(r.count, 2);
        // The import's category id is only known from the result. expectReload compares the whole
        // category list, so importPhraseFile must also leave the new category in categories.
        saved[r.category.MsgMd5] = {{u"你好"_s, u"A1"_s, 0}, {u"在的"_s, u"A2"_s, 0}};
        expectReload("import");
    }

    QList<Category> categories;
    QMap<qint32, QList<Phrase>> saved;
    // A fixed seed makes the drawn ids repeat between runs.
    QRandomGenerator random{7};
};

TEST_P(DamagedSessionTest, SavesKeepWholeSectionsAndReloadAsSaved)
{
    const auto &[session, importFirst] = GetParam();
    put(session.file);
    categories = LoadUserMsgList(msgFile());
    ASSERT_EQ(categories, session.loaded);
    // Seeds the model with what each loaded category already holds, so the file's own sections are
    // checked on every reload too.
    for (const Category &c : std::as_const(categories))
        saved[c.MsgMd5] = loadPhraseList(msgFile(), QString::number(c.MsgMd5));

    if (importFirst) {
        // ASSERT in a helper only returns from the helper; this stops the test as well.
        ASSERT_NO_FATAL_FAILURE(import());
        ASSERT_NO_FATAL_FAILURE(addCategory());
    } else {
        ASSERT_NO_FATAL_FAILURE(addCategory());
        ASSERT_NO_FATAL_FAILURE(import());
    }

    // The first category is a in every session that loads categories. In the bare-tag session it
    // is whichever category was added or imported first.
    categories.first().name = u"改名"_s;
    ASSERT_TRUE(SaveList(msgFile(), categories));
    expectReload("category list saved");

    const qint32 first = categories.first().MsgMd5;
    // A phrase with a tag and colour 255, so a saved non-default colour must read back.
    saved[first] = {{u"z"_s, u"新"_s, 255}};
    ASSERT_TRUE(SaveList(msgFile(), QString::number(first), saved[first]));
    expectReload("first category's phrases saved");
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedSessionTest,
                         testing::Combine(testing::ValuesIn(kSessions), testing::Bool()),
                         [](const auto &info) {
                             // Names each instance by session plus import order, for example
                             // only_the_opening_tag_import_first.
                             return std::string(std::get<0>(info.param).name)
                                 + (std::get<1>(info.param) ? "_import_first" : "_import_later");
                         });

// Random bytes, alone and around real markers: loading must neither crash nor write.
TEST_F(PhraseFileTest, RandomBytesNeverCrashOrWrite)
{
    // Forty fixed seeds make every run build the same files.
    for (quint32 seed = 1; seed <= 40; ++seed) {
        QRandomGenerator random(seed);
        // bounded's upper bound is exclusive, so the noise is 1 to 4999 bytes long.
        QByteArray noise(int(random.bounded(1, 5000)), '\0');
        // fillRange fills whole 32-bit words only, so up to three trailing bytes stay zero. For
        // example, 4999 bytes take 1249 words and leave the last three bytes at zero.
        random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        QByteArray file = noise;
        // Even seeds split the noise at a random point between a category name and a phrase
        // section body, so the readers meet it inside real markers.
        if (seed % 2 == 0) {
            const qsizetype cut = random.bounded(int(noise.size()));
            file = " \r\n<Class>\r\n<Name=\"" + noise.left(cut) + "\",MsgMd5=\"0839\",>\r\n</Class>\r\n"
                   "<Listbox name=\"0839\">\r\n" + noise.mid(cut) + "\r\n</Listbox>";
        }
        put(file);
        LoadUserMsgList(msgFile());
        loadCategories(msgFile(), BadLine::Skip);
        loadPhraseList(msgFile(), u"1"_s);
        // The readers' results are thrown away. All that matters is that they return and leave the
        // file unchanged.
        ASSERT_EQ(bytes(), file) << "seed " << seed;
    }
}

} // namespace
