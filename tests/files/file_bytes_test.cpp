#include "files/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using kavro::files::ReadFileBytes;
using kavro::files::WriteFileBytes;
using namespace Qt::StringLiterals;

namespace {

class FileBytesTest : public testing::Test {
protected:
    QString path(const QString &name) const { return dir.filePath(name); }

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
    EXPECT_EQ(ReadFileBytes(file, &ok), " ");
    EXPECT_TRUE(ok);
    ASSERT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(QFileInfo(file).size(), 0);
    EXPECT_EQ(ReadFileBytes(file), " ");
}

TEST_F(FileBytesTest, UnreadablePlacesFailWithoutCreatingAnything)
{
    bool ok = true;
    EXPECT_TRUE(ReadFileBytes(path(u"no/such/folder/Msg.xml"_s), &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(QFileInfo::exists(path(u"no"_s)));

    ASSERT_TRUE(QDir(dir.path()).mkdir(u"folder"_s));
    ok = true;
    EXPECT_TRUE(ReadFileBytes(path(u"folder"_s), &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST_F(FileBytesTest, WriteReplacesWholeFile)
{
    const QString file = path(u"Msg.xml"_s);
    put(file, QByteArray(1000, 'x'));
    ASSERT_TRUE(WriteFileBytes("short\r\n", file));
    EXPECT_EQ(raw(file), "short\r\n");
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
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = WriteFileBytes(QByteArray(256 * 1024, 'n'), file);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(raw(file), "old content");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"Msg.xml"_s});
}
#endif

} // namespace
