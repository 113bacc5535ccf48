/*
 * Checks ReadFileVersion and ProductVersionOf against several kinds of input: PE fixtures made at
 * build time, files that are missing, empty or not programs, every prefix and random damage of
 * real files, and ELF files with and without the build's version note. The PeVersion cases pair
 * each fixture with the expected result code and the eight strings in kVersionNames order. A
 * fixture that was not built skips its test rather than failing it. ReadFileVersion takes either a
 * path or raw bytes, and fills a caller-owned VersionRecord that the tests expect to be cleared on
 * each call.
 */
#include "updater/file_version.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/program_info.h"

using namespace kavro::updater;
using namespace Qt::StringLiterals;

namespace {

// Joins the folder fixed at build time through KAVRO_TEST_PE_DIR with a file name; string-literal
// concatenation adds the slash at compile time.
QString peFixture(const QString &name)
{
    return QStringLiteral(KAVRO_TEST_PE_DIR "/") + name;
}

// Returns an empty array both when the file cannot be opened and when it is empty, so callers can
// only test isEmpty, not tell the two apart.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Skips rather than fails when the fixture was not produced. It expands to a bare if statement, so
// it must stand alone and must never come directly before an else.
#define REQUIRE_PE_FIXTURE(name)                                                       \
    if (!QFileInfo::exists(peFixture(name)))                                           \
    GTEST_SKIP() << "no mingw-w64 resource compiler at build time: " << qPrintable(name)

// One fixture: its file name, the expected return of ReadFileVersion (kVersionComplete or
// kVersionIncomplete), and the eight expected strings, indexed as kVersionNames is.
struct PeCase {
    const char *file;
    int result;
    std::array<const char16_t *, 8> values;
};

// Lets googletest name a failing case by its file instead of printing the struct's raw bytes.
void PrintTo(const PeCase &c, std::ostream *os)
{
    *os << c.file;
}

class PeVersion : public testing::TestWithParam<PeCase> {};

TEST_P(PeVersion, ReadsTheStringsOfTheFirstTranslation)
{
    const PeCase &c = GetParam();
    REQUIRE_PE_FIXTURE(QString::fromLatin1(c.file));
    VersionRecord record;
    // The result and the strings are checked separately. An incomplete read must still leave
    // exactly the strings found before the gap, as no_product.dll shows with its empty eighth
    // value.
    EXPECT_EQ(ReadFileVersion(peFixture(QString::fromLatin1(c.file)), record), c.result);
    // Each mismatch is labelled with the name at that index in kVersionNames.
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(record.values[i], QString::fromUtf16(c.values[i])) << QString::fromUtf16(kVersionNames[i]).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, PeVersion,
    testing::Values(
        // Table key "080404b0" in lower case is found by the upper-case key.
        PeCase{"full.dll", kVersionComplete,
               {u"卡沃软件", u"Fixture library", u"1.3.4.1", u"full", u"(c) Kavro", u"full.dll", u"Kavro", u"130401"}},
        // Strings found before the missing one are kept.
        PeCase{"no_product.dll", kVersionIncomplete,
               {u"Kavro", u"Fixture library", u"1.0", u"no_product", u"(c) Kavro", u"no_product.dll", u"Kavro", u""}},
        PeCase{"other_table.dll", kVersionIncomplete, {u"", u"", u"", u"", u"", u"", u"", u""}},
        PeCase{"two_tables.exe", kVersionComplete,
               {u"Kavro", u"English", u"2.0", u"two_tables", u"(c) Kavro", u"two_tables.exe", u"Kavro", u"2.0"}},
        // As our own Windows build stamps a plugin.
        PeCase{"stamped.dll", kVersionComplete,
               {u"Kavro", u"Stamped plugin", u"130401", u"Stamped.dll", u"Kavro", u"Stamped.dll", u"Kavro", u"8.1"}},
        PeCase{"no_resource.dll", kVersionIncomplete, {u"", u"", u"", u"", u"", u"", u"", u""}}));

// Only no_product.dll is checked for presence; the test relies on full.dll having been built
// alongside it.
TEST(FileVersion, ProductVersionIsEmptyUnlessAllEightStringsAreThere)
{
    REQUIRE_PE_FIXTURE(u"no_product.dll"_s);
    // full.dll reads complete, so its eighth string, 130401, comes back. no_product.dll yields an
    // empty string even though ReadFileVersion keeps its first seven strings.
    EXPECT_EQ(ProductVersionOf(peFixture(u"full.dll"_s)), u"130401"_s);
    EXPECT_EQ(ProductVersionOf(peFixture(u"no_product.dll"_s)), QString());
}

TEST(FileVersion, MissingEmptyAndForeignFilesHaveNoVersion)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath(u"empty.dll"_s);
    // Creates a zero-byte file; the open result goes unchecked because the folder was just
    // validated.
    QFile(empty).open(QIODevice::WriteOnly);
    const QString text = dir.filePath(u"text.dll"_s);
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Starts with the two-byte DOS signature but is far too short to hold any header after it.
        f.write("MZ this is not a program at all");
    }
    // Four paths: one that does not exist, the empty file, the text file, and the folder itself,
    // which cannot be read as a file.
    for (const QString &path : {dir.filePath(u"missing.dll"_s), empty, text, dir.path()}) {
        VersionRecord record;
        // A seeded value shows that the record is cleared even when the read fails.
        record.values[0] = u"stale"_s;
        EXPECT_EQ(ReadFileVersion(path, record), kVersionIncomplete) << path.toStdString();
        EXPECT_EQ(record.values[0], QString()) << "a reused record is cleared";
    }
}

// Every prefix of a real file, and many files with a few bytes changed, give a result
// without reading outside the bytes (the sanitizer build watches that).
TEST(FileVersion, TruncatedAndDamagedFilesAreReadSafely)
{
    // The ELF plugin stamped by the build is always used; the PE fixture is added only when it
    // exists.
    std::vector<QString> files{QStringLiteral(KAVRO_TEST_VERSION_PLUGIN)};
    if (QFileInfo::exists(peFixture(u"full.dll"_s)))
        files.push_back(peFixture(u"full.dll"_s));
    for (const QString &path : files) {
        const QByteArray whole = readAll(path);
        ASSERT_FALSE(whole.isEmpty()) << path.toStdString();
        VersionRecord record;
        // The whole file must read complete first, or the truncation loop would say nothing about
        // reaching the version data.
        ASSERT_EQ(ReadFileVersion(QByteArrayView(whole), record), kVersionComplete) << path.toStdString();
        // Every length through the headers, then a sample through the rest.
        for (qsizetype cut = 0; cut < whole.size(); cut += cut < 4096 ? 1 : 13) {
            // A copy of its own now and then, so the sanitizer sees the end of the bytes.
            const QByteArray copy = cut % 97 == 0 ? whole.left(cut) : QByteArray();
            // For cut 0, 97, 194 and so on, the view covers its own allocation of exactly cut
            // bytes, so a read past its end leaves that buffer. The other views point into whole,
            // where reading past the cut stays inside the allocation.
            const QByteArrayView part = cut % 97 == 0 ? QByteArrayView(copy) : QByteArrayView(whole).first(cut);
            // Reusing one record across calls also exercises the clearing of values left from the
            // previous call.
            const int result = ReadFileVersion(part, record);
            // Only the two known codes are accepted; which one a given cut produces is not
            // checked.
            ASSERT_TRUE(result == kVersionComplete || result == kVersionIncomplete);
        }
        // A fixed seed gives the same damaged files on every run, so a failure can be reproduced.
        QRandomGenerator random(20261213);
        for (int round = 0; round < 1500; ++round) {
            QByteArray damaged = whole;
            for (int k = 0; k < 4; ++k)
                damaged[random.bounded(int(damaged.size()))] = char(random.bounded(256));
            const int result = ReadFileVersion(QByteArrayView(damaged), record);
            ASSERT_TRUE(result == kVersionComplete || result == kVersionIncomplete);
        }
    }
}

TEST(FileVersion, OurBuildsCarryTheVersionInAnElfNote)
{
    VersionRecord plugin;
    ASSERT_EQ(ReadFileVersion(QStringLiteral(KAVRO_TEST_VERSION_PLUGIN), plugin), kVersionComplete);
    // This 7.7.1 is the version the update check tests compare against a list version of 7.7.2.
    EXPECT_EQ(plugin.productVersion(), u"7.7.1"_s);
    EXPECT_EQ(plugin.values[1], u"Version fixture"_s);
    EXPECT_EQ(plugin.values[5], u"VersionFixture.so"_s);

    // This test program was stamped with the build number the update check sends.
    VersionRecord self;
    // The running test binary must carry the note itself, with both its product version and its
    // file version equal to kBuildNumber.
    ASSERT_EQ(ReadFileVersion(QCoreApplication::applicationFilePath(), self), kVersionComplete);
    EXPECT_EQ(self.productVersion(), QString::fromLatin1(kavro::platform::kBuildNumber));
    EXPECT_EQ(self.values[2], QString::fromLatin1(kavro::platform::kBuildNumber));
    EXPECT_EQ(self.values[3], u"test_updater"_s);
}

TEST(FileVersion, AnElfFileWithoutOurNoteHasNoVersion)
{
    // Any system library: an ELF file with notes of its own, none of them ours.
    for (const char *path : {"/bin/true", "/bin/ls"}) {
        // Programs absent from the system are skipped, so the test passes with neither present.
        if (!QFileInfo::exists(QString::fromLatin1(path)))
            continue;
        VersionRecord record;
        EXPECT_EQ(ReadFileVersion(QString::fromLatin1(path), record), kVersionIncomplete) << path;
    }
}

} // namespace
