/*
 * Checks the demo's release pipeline in its two steps, which must run in order. PrepareDemoRelease
 * takes a versioned plugin and records its file name and version for a release folder. In doing so
 * it clears what an earlier run left there and writes the page. SignDemoRelease then takes that
 * release record and writes a list signed with a secret key read from a hex file. The fixture
 * makes a fresh key pair per test and writes the secret key as hex into a temporary root, with the
 * release folder beside it. Signed output is checked by verifying the list with the matching
 * public key and parsing its file lines.
 */
#include "demo/demo_release.h"
#include "updater/file_version.h"
#include "updater/update_list.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace kavro;
using namespace Qt::StringLiterals;

// A program of this build: it carries a version, as the demo's newer plugin does.
const QString kVersioned = QStringLiteral(KAVRO_TEST_VERSIONED_PROGRAM);

// True only when the file opens and every byte is written.
bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DemoReleaseTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        keys = updater::MakeUpdateKeyPair();
        keyFile = root.filePath(u"secret.key"_s);
        // The key file is hex text followed by a newline.
        ASSERT_TRUE(Write(keyFile, keys.secretKey.toHex() + '\n'));
        folder = root.filePath(u"release"_s);
    }

    QTemporaryDir root;
    updater::UpdateKeyPair keys;
    QString keyFile;
    QString folder;
};

TEST_F(DemoReleaseTest, SignedListNamesTheFileWithItsVersionAddressAndHash)
{
    // What an earlier run left goes.
    ASSERT_TRUE(QDir().mkpath(folder + u"/files"_s));
    ASSERT_TRUE(Write(folder + u"/files/old.so"_s, "old"));

    const demo::PreparedRelease prepared = demo::PrepareDemoRelease(folder, kVersioned);
    ASSERT_EQ(prepared.error, QString());
    const QString name = QFileInfo(kVersioned).fileName();
    // The version is read from the program's own version data. An empty result would make the
    // comparisons below vacuous, hence the assert.
    const QString version = updater::ProductVersionOf(kVersioned);
    ASSERT_FALSE(version.isEmpty());
    EXPECT_EQ(prepared.release.fileName, name);
    EXPECT_EQ(prepared.release.version, version);
    EXPECT_FALSE(QFile::exists(folder + u"/files/old.so"_s));
    EXPECT_TRUE(QFile::exists(folder + u"/Updata.htm"_s));

    // Signing returns an error text, empty on success. The last argument comes back unchanged as
    // the verified list's released value.
    ASSERT_EQ(demo::SignDemoRelease(prepared.release, u"http://127.0.0.1:8123"_s, keyFile, 1'800'000'000), QString());
    const std::optional<updater::VerifiedList> list =
        updater::VerifyList(QString::fromUtf8(Read(folder + u"/list.txt"_s)), keys.publicKey);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->released, 1'800'000'000);
    QStringList fileLines;
    // Only lines that parse to a file name count as file lines; the list's other lines are
    // skipped.
    for (const QString &line : list->lines) {
        if (!updater::ParseFileLine(line).fileName.isEmpty())
            fileLines.append(line);
    }
    ASSERT_EQ(fileLines.size(), 1);
    const updater::FileLine line = updater::ParseFileLine(fileLines.first());
    EXPECT_EQ(line.fileName, name);
    EXPECT_EQ(line.ver, version);
    // The download address is the given base plus /2/files/ and the plugin's name.
    EXPECT_EQ(line.downUrl, u"http://127.0.0.1:8123/2/files/"_s + name);
    // The hash is the lowercase hex SHA-256 of the plugin's bytes.
    EXPECT_EQ(line.sha256,
              QString::fromLatin1(QCryptographicHash::hash(Read(kVersioned), QCryptographicHash::Sha256).toHex()));
}

TEST_F(DemoReleaseTest, PluginWithoutVersionIsRefused)
{
    const QString plain = root.filePath(u"KavroMessage.so"_s);
    ASSERT_TRUE(Write(plain, "not a library"));
    // Both a file without version data and a missing file must yield an error.
    EXPECT_FALSE(demo::PrepareDemoRelease(folder, plain).error.isEmpty());
    EXPECT_FALSE(demo::PrepareDemoRelease(folder, root.filePath(u"missing.so"_s)).error.isEmpty());
}

TEST_F(DemoReleaseTest, NothingIsSignedWithoutAKeyOrAUsableAddress)
{
    const demo::PreparedRelease prepared = demo::PrepareDemoRelease(folder, kVersioned);
    ASSERT_EQ(prepared.error, QString());
    const QString garbled = root.filePath(u"garbled.key"_s);
    ASSERT_TRUE(Write(garbled, "not hex\n"));
    struct Case {
        const char *what;
        QString address;
        QString keyFile;
    };
    // Each case has exactly one bad input and the others valid, so each error is attributable to
    // that input.
    const Case cases[] = {
        {"no key file", u"http://127.0.0.1:8123"_s, root.filePath(u"none.key"_s)},
        {"a key file without a key", u"http://127.0.0.1:8123"_s, garbled},
        {"an address that is not http", u"ftp://127.0.0.1:8123"_s, keyFile},
        {"an address the list cannot carry", u"http://127.0.0.1:8123/a&b"_s, keyFile},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(demo::SignDemoRelease(prepared.release, c.address, c.keyFile, 1'800'000'000).isEmpty());
        // After any failure no list file exists, not even a partial one.
        EXPECT_FALSE(QFile::exists(folder + u"/list.txt"_s));
    }
}

} // namespace
