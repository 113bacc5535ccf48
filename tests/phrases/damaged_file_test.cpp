#include "phrase_file_fixture.h"

#include "phrases/phrase_library.h"

#include <QRandomGenerator>

using namespace kavro::phrases;
using namespace Qt::StringLiterals;

namespace {

QByteArray enc(const QString &text)
{
    return kavro::files::EncodeText(text).toLatin1();
}

QByteArray cat(const QString &name, qint32 id)
{
    return "<Name=\"" + enc(name) + "\",Tag=\"\",MsgMd5=\"" + enc(QString::number(id)) + "\",>\r\n";
}

QByteArray phr(const QString &text, const QByteArray &colourText = "0")
{
    return "<Msg=\"" + enc(text) + "\",Tag=\"\",TagColor=\"" + enc(QString::fromLatin1(colourText)) + "\",>\r\n";
}

struct Damaged {
    const char *name;
    QByteArray file;
    QList<Category> loaded;    // loading the library
    QList<Category> restored;  // a restore, which skips bad lines
    QList<Phrase> phrasesOf1;  // the phrase section of id 1
};

void PrintTo(const Damaged &p, std::ostream *os)
{
    *os << p.name;
}

class DamagedFileTest : public PhraseFileTest, public testing::WithParamInterface<Damaged> {};

TEST_P(DamagedFileTest, LoadsWhatItCanAndWritesNothing)
{
    const Damaged &d = GetParam();
    put(d.file);
    EXPECT_EQ(LoadUserMsgList(msgFile()), d.loaded);
    EXPECT_EQ(loadCategories(msgFile(), BadLine::Skip), d.restored);
    EXPECT_EQ(loadPhraseList(msgFile(), u"1"_s), d.phrasesOf1);
    EXPECT_EQ(bytes(), d.file);
}

const Category kA{u"a"_s, {}, 1};
const Category kB{u"b"_s, {}, 2};
const Category kC{u"c"_s, {}, 3};
const Phrase kX{u"x"_s, {}, 0};
const Phrase kY{u"y"_s, {}, 0};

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
            {kA}, {kA}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Random bytes, alone and around real markers: loading must neither crash nor write.
TEST_F(PhraseFileTest, RandomBytesNeverCrashOrWrite)
{
    for (quint32 seed = 1; seed <= 40; ++seed) {
        QRandomGenerator random(seed);
        QByteArray noise(int(random.bounded(1, 5000)), '\0');
        random.fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
        QByteArray file = noise;
        if (seed % 2 == 0) {
            const qsizetype cut = random.bounded(int(noise.size()));
            file = " \r\n<Class>\r\n<Name=\"" + noise.left(cut) + "\",MsgMd5=\"0839\",>\r\n</Class>\r\n"
                   "<Listbox name=\"0839\">\r\n" + noise.mid(cut) + "\r\n</Listbox>";
        }
        put(file);
        LoadUserMsgList(msgFile());
        loadCategories(msgFile(), BadLine::Skip);
        loadPhraseList(msgFile(), u"1"_s);
        ASSERT_EQ(bytes(), file) << "seed " << seed;
    }
}

} // namespace
