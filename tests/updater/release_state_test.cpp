/*
 * Tests the editing of the INI key that holds the last applied release. IniValue reads
 * UpdateReleased from raw bytes. WithIniValue rewrites only that key's value and keeps the other
 * lines, comments and the file's own line breaks. The file-level pair StoreAppliedRelease and
 * LastAppliedRelease is checked for a round trip, for a non-numeric stored value, and for a
 * replacement that is made to fail.
 */
#include "updater/release_state.h"

#include "files/file_bytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kavro::updater;

namespace {

struct IniCase {
    const char *name;
    QByteArray before;
    QByteArray after; // with UpdateReleased set to 42
    // What IniValue should find in before: nullopt when the key is absent, or present only in
    // another section or under a longer name.
    std::optional<QByteArray> oldValue;
};

void PrintTo(const IniCase &c, std::ostream *os)
{
    *os << c.name;
}

class IniEdit : public testing::TestWithParam<IniCase> {};

TEST_P(IniEdit, ChangesOnlyTheKeysOwnValue)
{
    const IniCase &c = GetParam();
    EXPECT_EQ(IniValue(c.before, kReleasedKey), c.oldValue);
    EXPECT_EQ(WithIniValue(c.before, kReleasedKey, "42"), c.after);
    // Reading back the edited text closes the loop, so a write that IniValue cannot find fails
    // here.
    EXPECT_EQ(IniValue(c.after, kReleasedKey), QByteArray("42"));
}

// A missing key goes in as the first line, using the file's own break ("\n" for "A=1\nB=2"). An
// existing key keeps everything up to its equals sign, including blanks, and only the value
// changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniEdit,
    testing::Values(
        IniCase{"empty", "", "UpdateReleased=42\r\n", std::nullopt},
        IniCase{"added before the other keys, comments kept",
                "; maker's comment\r\nMakerServer=http://x\r\n", 
                "UpdateReleased=42\r\n; maker's comment\r\nMakerServer=http://x\r\n", std::nullopt},
        IniCase{"line breaks of the file kept", "A=1\nB=2", "UpdateReleased=42\nA=1\nB=2", std::nullopt},
        IniCase{"replaced in place", "A=1\r\nUpdateReleased=7\r\nB=2\r\n", "A=1\r\nUpdateReleased=42\r\nB=2\r\n",
                QByteArray("7")},
        IniCase{"blanks around the name", "A=1\r\n UpdateReleased = 7\r\n", "A=1\r\n UpdateReleased =42\r\n",
                QByteArray("7")},
        IniCase{"in [General]", "[General]\nUpdateReleased=7\n[Other]\nX=1\n",
                "[General]\nUpdateReleased=42\n[Other]\nX=1\n", QByteArray("7")},
        IniCase{"the same name in another section is not ours", "A=1\r\n[Other]\r\nUpdateReleased=7\r\n",
                "UpdateReleased=42\r\nA=1\r\n[Other]\r\nUpdateReleased=7\r\n", std::nullopt},
        IniCase{"a longer name is another key", "UpdateReleasedAt=7\r\n",
                "UpdateReleased=42\r\nUpdateReleasedAt=7\r\n", std::nullopt}));

TEST(ReleaseState, StoresAndReadsBackInTheIniFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("Kavro.ini"));
    // A missing file reads as release 0.
    EXPECT_EQ(LastAppliedRelease(ini), 0);
    ASSERT_TRUE(StoreAppliedRelease(ini, 1765594800));
    EXPECT_EQ(LastAppliedRelease(ini), 1765594800);

    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A value that is not a number also reads as 0, and storing over it keeps the other line
        // and its CRLF breaks.
        f.write("ProgramFolder=.\r\nUpdateReleased=nonsense\r\n");
    }
    EXPECT_EQ(LastAppliedRelease(ini), 0);
    ASSERT_TRUE(StoreAppliedRelease(ini, 5));
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("ProgramFolder=.\r\nUpdateReleased=5\r\n"));
}

TEST(ReleaseState, AFailedWriteLeavesTheIniAsItWas)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("Kavro.ini"));
    ASSERT_TRUE(StoreAppliedRelease(ini, 10));
    // The next file replacement is made to fail, so the store reports false and the earlier 10
    // must still be read back.
    kavro::files::failNextReplace();
    EXPECT_FALSE(StoreAppliedRelease(ini, 20));
    // Cleared right away so that an unconsumed failure cannot reach a later store.
    kavro::files::clearReplaceFailure();
    EXPECT_EQ(LastAppliedRelease(ini), 10);
}

} // namespace
