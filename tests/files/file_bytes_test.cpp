/*
 * Tests ReadFileBytes and WriteFileBytes. A write goes to a marked temporary file beside the
 * target and is then renamed over the target. Tests can use failNextReplace to make an upcoming
 * replacement fail, either outright or by stopping before the rename. The fixture clears any armed
 * failure in TearDown, so a test that arms one cannot affect the next.
 */
#include "files/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using kavro::files::ReadFileBytes;
using kavro::files::ReplaceFailure;
using kavro::files::WriteFileBytes;
using namespace Qt::StringLiterals;

namespace {

class FileBytesTest : public testing::Test {
protected:
    void TearDown() override { kavro::files::clearReplaceFailure(); }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Reads without the code under test. A missing file gives a marker text, which makes a
    // mismatch easy to read.
    static QByteArray raw(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    static void put(const QString &file, const QByteArray &bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }

    QTemporaryDir dir;
};

TEST_F(FileBytesTest, ReadsWholeContentUnchanged)
{
    // The explicit length keeps the embedded NUL byte, which would otherwise end the string
    // literal.
    const QByteArray bytes("\xD6\xD0\r\n\0x\r\n\r\n", 8);
    put(path(u"a.xml"_s), bytes);
    bool ok = false;
    EXPECT_EQ(ReadFileBytes(path(u"a.xml"_s), &ok), bytes);
    EXPECT_TRUE(ok);
}

TEST_F(FileBytesTest, MissingFileIsCreatedEmptyAndReadsAsSpace)
{
    const QString file = path(u"Msg.xml"_s);
    bool ok = false;
    // A missing file is created with zero length and read as a single space, with ok still true.
    // The second read finds the empty file and also gives a space.
    EXPECT_EQ(ReadFileBytes(file, &ok), " ");
    EXPECT_TRUE(ok);
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QFileInfo(file).size(), 0);
    EXPECT_EQ(ReadFileBytes(file), " ");
}

TEST_F(FileBytesTest, UnreadablePlacesFailWithoutCreatingAnything)
{
    bool ok = true;
    // A missing folder gives empty bytes and ok false. The folder is not created.
    EXPECT_TRUE(ReadFileBytes(path(u"no/such/folder/Msg.xml"_s), &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(QFileInfo::exists(path(u"no"_s)));

    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder"_s));
    ok = true;
    // A path that names a folder fails in the same way.
    EXPECT_TRUE(ReadFileBytes(path(u"folder"_s), &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST_F(FileBytesTest, WriteReplacesWholeFile)
{
    const QString file = path(u"Msg.xml"_s);
    put(file, QByteArray(1000, 'x'));
    ASSERT_TRUE(WriteFileBytes("short\r\n", file));
    EXPECT_EQ(raw(file), "short\r\n");
    // Writing empty bytes leaves an empty file, not the old 1000 bytes.
    ASSERT_TRUE(WriteFileBytes({}, file));
    EXPECT_EQ(raw(file), "");
    // No temporary file is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"Msg.xml"_s});
}

TEST_F(FileBytesTest, WriteIntoMissingFolderFails)
{
    EXPECT_FALSE(WriteFileBytes("x", path(u"no/such/folder/Msg.xml"_s)));
    EXPECT_FALSE(QFileInfo::exists(path(u"no"_s)));
}

#ifdef Q_OS_UNIX
// A file size limit makes the write fail part-way, as a full disk does, even for root.
TEST_F(FileBytesTest, WriteThatRunsOutOfSpaceKeepsOldFile)
{
    const QString file = path(u"Msg.xml"_s);
    put(file, "old content");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With SIGXFSZ ignored, going over the size limit makes the write return an error instead of
    // killing the test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The 256 KiB write goes well past the 4096-byte limit.
    const bool written = WriteFileBytes(QByteArray(256 * 1024, 'n'), file);
    // The limit and the signal handler are restored right after the write, before any check runs.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(raw(file), "old content");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"Msg.xml"_s});
}
#endif

// The seam stands in for a full disk: the old file stays and nothing is left beside it.
TEST_F(FileBytesTest, FailedReplaceKeepsOldFile)
{
    const QString file = path(u"Msg.xml"_s);
    put(file, "old");
    kavro::files::failNextReplace();
    EXPECT_FALSE(WriteFileBytes("new", file));
    EXPECT_EQ(raw(file), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"Msg.xml"_s});
    // One replacement only.
    EXPECT_TRUE(WriteFileBytes("new", file));
    EXPECT_EQ(raw(file), "new");
}

TEST_F(FileBytesTest, FailureCanWaitForALaterReplace)
{
    const QString file = path(u"Msg.xml"_s);
    // With a count of 2, the first two replacements succeed, the third fails and the fourth
    // succeeds again.
    kavro::files::failNextReplace(ReplaceFailure::Fail, 2);
    EXPECT_TRUE(WriteFileBytes("1", file));
    EXPECT_TRUE(WriteFileBytes("2", file));
    EXPECT_FALSE(WriteFileBytes("3", file));
    EXPECT_TRUE(WriteFileBytes("4", file));
    EXPECT_EQ(raw(file), "4");
    kavro::files::failNextReplace();
    // Clearing drops a failure that was armed but not yet used, so write "5" succeeds.
    kavro::files::clearReplaceFailure();
    EXPECT_TRUE(WriteFileBytes("5", file));
}

// A crash between writing the new content and renaming it over the old file leaves the
// temporary file, named so that it cannot be taken for a file of the seller's.
TEST_F(FileBytesTest, TemporaryFileCarriesTheMarker)
{
    const QString file = path(u"Msg.xml"_s);
    put(file, "old");
    kavro::files::failNextReplace(ReplaceFailure::StopBeforeRename);
    EXPECT_FALSE(WriteFileBytes("new content", file));
    EXPECT_EQ(raw(file), "old");
    const QStringList files = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 2);
    EXPECT_EQ(files.at(0), u"Msg.xml"_s);
    // The temporary file is named after the target, followed by ".kavro-tmp-" and exactly six
    // letters or digits. It already holds the new content.
    EXPECT_TRUE(QRegularExpression(u"^Msg\\.xml\\.kavro-tmp-[A-Za-z0-9]{6}$"_s).match(files.at(1)).hasMatch())
        << files.at(1).toStdString();
    EXPECT_EQ(raw(path(files.at(1))), "new content");
}

TEST_F(FileBytesTest, WriteThroughALinkReplacesWhatItPointsAt)
{
    const QString file = path(u"real.xml"_s);
    const QString link = path(u"Msg.xml"_s);
    put(file, "old");
    ASSERT_TRUE(QFile::link(file, link));
    // The link stays a link and the file it points to gets the new content.
    ASSERT_TRUE(WriteFileBytes("new", link));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(raw(file), "new");
}

TEST_F(FileBytesTest, ReplacementKeepsThePermissions)
{
    const QString file = path(u"Msg.xml"_s);
    put(file, "old");
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(file, mode));
    ASSERT_TRUE(WriteFileBytes("new", file));
    // Owner, group and others (the "user" flags depend on who runs the test).
    const auto kept = QFileDevice::Permissions::fromInt(0x7077);
    EXPECT_EQ(QFileInfo(file).permissions() & kept, mode & kept);
}

TEST_F(FileBytesTest, FolderInPlaceOfTheFileIsNotReplaced)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"Msg.xml"_s));
    // A folder at the target path makes the write fail and is left in place.
    EXPECT_FALSE(WriteFileBytes("x", path(u"Msg.xml"_s)));
    EXPECT_TRUE(QFileInfo(path(u"Msg.xml"_s)).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

} // namespace
