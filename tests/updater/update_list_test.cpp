/*
 * Tests the update-list helpers. ParseFileLine splits an "&"-terminated key=value line into a
 * FileLine, and DisplayName and NeedsRegistration read decisions from its fields. IsSafeFileName
 * and PortableFileName check and normalise file names, and Sha256FromHex parses digests. The
 * Signatures fixture makes a fresh key pair for each test, signs a body with SignList and passes
 * the result back through VerifyList with the pair's public key, so every signing case goes
 * through both functions. The last test checks that the configure step's secret key file matches
 * the built-in public key, and skips when no such file was set.
 */
#include "updater/update_list.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kavro::updater;
using namespace Qt::StringLiterals;

namespace {

TEST(UpdateList, FileLineKeysAreFoundInAnyOrder)
{
    // The fields in declaration order are module name, file name, version, download address and
    // digest. The address holds "?" and "=" yet parses whole, so a value runs to the next "&" and
    // not to the next "=". Backslashes in the file name are kept as they are.
    const FileLine expected{u"订单模块"_s, u"Plugins\\KavroOrder.dll"_s, u"2.1"_s, u"http://h/f?x=1"_s, u"ab"_s};
    // Keys are matched by name, so this order and the reversed one below must give the same
    // FileLine.
    EXPECT_EQ(ParseFileLine(u"modName=订单模块&fileName=Plugins\\KavroOrder.dll&Ver=2.1&DownUrl=http://h/f?x=1&Sha256=ab&"_s),
              expected);
    EXPECT_EQ(ParseFileLine(u"Sha256=ab&DownUrl=http://h/f?x=1&Ver=2.1&fileName=Plugins\\KavroOrder.dll&modName=订单模块&"_s),
              expected);
    // The last field needs its closing "&".
    EXPECT_EQ(ParseFileLine(u"modName=a&Ver=1"_s).ver, QString());
    // An empty line gives a default FileLine with every field empty, not a failure.
    EXPECT_EQ(ParseFileLine(QString()), FileLine{});
}

TEST(UpdateList, DisplayNameShowsTheVersionUnlessItIsNo)
{
    // The version goes in parentheses. Only the literal "no" drops it, while an empty version
    // still gets empty parentheses, as the third case shows.
    EXPECT_EQ(DisplayName(FileLine{u"主程序"_s, {}, u"130402"_s, {}, {}}), u"主程序(130402)"_s);
    EXPECT_EQ(DisplayName(FileLine{u"主程序"_s, {}, u"no"_s, {}, {}}), u"主程序"_s);
    EXPECT_EQ(DisplayName(FileLine{u"主程序"_s, {}, {}, {}, {}}), u"主程序()"_s);
}

TEST(UpdateList, RegistrationByTheLastLettersOfTheName)
{
    // withoutSo and withSo are the expected results of NeedsRegistration with its second argument
    // false and true.
    struct Case {
        const char16_t *name;
        bool withoutSo;
        bool withSo;
    };
    // Matching is on the last letters only and is case-sensitive, and no dot is needed. So "dll"
    // alone matches, and "notes.also" matches with the flag set because it ends in "so".
    // Upper-case endings never match, and "so" counts only when the flag is true.
    const Case cases[] = {
        {u"KavroOrder.dll", true, true},   {u"Sub\\Grid.ocx", true, true},
        {u"KavroOrder.DLL", false, false}, {u"KavroMessage.so", false, true},
        {u"Library.SO", false, false},     {u"Word.db", false, false},
        {u"dll", true, true},              {u"Kavro", false, false},
        {u"notes.also", false, true},
    };
    for (const Case &c : cases) {
        const QString name = QString::fromUtf16(c.name);
        // The name is streamed into the failure message so the failing row can be found.
        EXPECT_EQ(NeedsRegistration(name, false), c.withoutSo) << name.toStdString();
        EXPECT_EQ(NeedsRegistration(name, true), c.withSo) << name.toStdString();
    }
}

TEST(UpdateList, OnlyNamesInsideTheProgramFolderAreSafe)
{
    // Relative names with either separator pass, and ".." is refused only as a whole path segment,
    // so "a..b" and "...x" are accepted.
    const char16_t *safe[] = {u"Kavro", u"KavroOrder.dll", u"Library\\Word.db", u"a/b/c.so", u"a..b", u"...x",
                              u"名字.dll"};
    // Refused names include empty names, rooted or absolute paths, shares, drive letters with or
    // without a separator, "." or ".." segments, and empty segments from doubled or trailing
    // separators. A colon anywhere and control characters such as newline and tab are refused too.
    const char16_t *unsafe[] = {
        u"", u"/etc/passwd", u"\\Windows\\x.dll", u"\\\\server\\share\\x.dll", u"C:\\x.dll", u"C:x.dll",
        u"c:/x.dll", u"..\\Kavro", u"../Kavro", u"Library\\..\\..\\x", u"Library/../../x", u"a\\..", u"..",
        u".", u"a\\.\\b", u"a\\\\b", u"a//b", u"a\\", u"x.dll:stream", u"a\nb", u"a\tb"};
    for (const char16_t *name : safe)
        EXPECT_TRUE(IsSafeFileName(QString::fromUtf16(name))) << QString::fromUtf16(name).toStdString();
    for (const char16_t *name : unsafe)
        EXPECT_FALSE(IsSafeFileName(QString::fromUtf16(name))) << QString::fromUtf16(name).toStdString();
    // PortableFileName turns each backslash into a forward slash and changes nothing else in this
    // example.
    EXPECT_EQ(PortableFileName(u"Library\\Sub\\Word.db"_s), u"Library/Sub/Word.db"_s);
}

TEST(UpdateList, Sha256FromHexTakesExactly64HexDigits)
{
    // The second half repeats the first half's digits in upper case. Comparing toHex with the
    // lower-cased input therefore shows that both cases parse and that the stored bytes are the
    // same.
    const QString hex = u"00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF"_s;
    ASSERT_TRUE(Sha256FromHex(hex));
    EXPECT_EQ(Sha256FromHex(hex)->toHex(), hex.toLower().toLatin1());
    // The length must be exactly 64: 62 and 66 digits both fail. A single non-hex character fails
    // as well.
    EXPECT_FALSE(Sha256FromHex(hex.left(62)));
    EXPECT_FALSE(Sha256FromHex(hex + u"00"_s));
    EXPECT_FALSE(Sha256FromHex(QString(hex).replace(5, 1, u'g')));
    EXPECT_FALSE(Sha256FromHex({}));
}

// body is an unsigned list: a command line, one file line and a release line built by
// ReleasedLine. verify decodes bytes as UTF-8 and checks them against this fixture's public key
// only.
class Signatures : public testing::Test
{
protected:
    UpdateKeyPair keys = MakeUpdateKeyPair();
    QByteArray body = "RunUpdata\r\nmodName=主程序&fileName=Kavro&Ver=2&DownUrl=http://h/K&Sha256=00&\r\n"
                      + ReleasedLine(1765594800);

    std::optional<VerifiedList> verify(const QByteArray &list) const
    {
        return VerifyList(QString::fromUtf8(list), keys.publicKey);
    }
};

TEST_F(Signatures, ASignedListGivesItsLinesAndReleaseTime)
{
    // The result keeps the Released line and the empty string after the body's final line break.
    // It leaves out the signature line itself.
    const std::optional<VerifiedList> list = verify(SignList(body, keys.secretKey));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->released, 1765594800);
    EXPECT_EQ(list->lines, QStringList({u"RunUpdata"_s,
                                        u"modName=主程序&fileName=Kavro&Ver=2&DownUrl=http://h/K&Sha256=00&"_s,
                                        u"Released=1765594800&"_s, QString()}));
    // Without the closing line break, and with extra empty lines after it.
    QByteArray signedList = SignList(body, keys.secretKey);
    // chopped(2) removes the closing CR LF after the signature line. Both that and extra blank
    // lines after it must still verify.
    EXPECT_TRUE(verify(signedList.chopped(2)));
    EXPECT_TRUE(verify(signedList + "\r\n\r\n"));
}

TEST_F(Signatures, AnyChangeOrAnotherKeyIsRefused)
{
    const QByteArray good = SignList(body, keys.secretKey);
    // The offset of "Signature=" aims the byte changes just before it, inside the signed part, and
    // inside the signature value itself.
    const qsizetype signatureAt = good.indexOf("Signature=");
    // One changed byte anywhere in the signed part, or in the signature.
    for (qsizetype at : {qsizetype(0), qsizetype(20), signatureAt - 3, signatureAt + 12}) {
        QByteArray bad = good;
        // Choosing 'a' or 'b', whichever differs from the current byte, makes sure the byte really
        // changes.
        bad[at] = bad[at] == 'a' ? 'b' : 'a';
        EXPECT_FALSE(verify(bad)) << at;
    }
    // A line added before or after the signature.
    EXPECT_FALSE(verify("RunUpdata\r\n" + good));
    EXPECT_FALSE(verify(good + "RunUpdata\r\n"));
    // good.left(signatureAt) ends with a line break, so the inserted file line becomes its own
    // line just before the signature.
    EXPECT_FALSE(verify(good.left(signatureAt) + "modName=x&fileName=x&Ver=1&\r\n" + good.mid(signatureAt)));
    // Signed by another key.
    EXPECT_FALSE(verify(SignList(body, MakeUpdateKeyPair().secretKey)));
    // No signature, an empty one, a shortened one, none at all.
    EXPECT_FALSE(verify(body));
    EXPECT_FALSE(verify(body + "Signature=&\r\n"));
    // Dropping six bytes and putting back "&" and the line break leaves the line well formed with
    // a shorter signature value.
    EXPECT_FALSE(verify(good.left(good.size() - 6) + "&\r\n"));
    EXPECT_FALSE(verify({}));
    // A 31-byte public key, one short of the 32 that UpdatePublicKey gives, is refused.
    EXPECT_FALSE(VerifyList(QString::fromUtf8(good), QByteArray(31, 'k')));
}

TEST_F(Signatures, ASignedListNeedsExactlyOneReleaseTime)
{
    const QByteArray withoutTime = "modName=a&fileName=a&Ver=1&\r\n";
    // Missing, doubled, non-numeric and negative release times all refuse a list whose signature
    // is good. Zero is accepted.
    EXPECT_FALSE(verify(SignList(withoutTime, keys.secretKey)));
    EXPECT_FALSE(verify(SignList(withoutTime + ReleasedLine(1) + ReleasedLine(2), keys.secretKey)));
    EXPECT_FALSE(verify(SignList(withoutTime + "Released=soon&\r\n", keys.secretKey)));
    EXPECT_FALSE(verify(SignList(withoutTime + "Released=-5&\r\n", keys.secretKey)));
    EXPECT_TRUE(verify(SignList(withoutTime + ReleasedLine(0), keys.secretKey)));
}

// The key pair the configure step made in the build folder signs lists that the built-in
// public key accepts (a maker's build with its own key has no secret key here).
TEST(BuildKey, TheBuildFoldersSecretKeyMatchesTheBuiltInPublicKey)
{
    // The key file path is a compile-time string. It is empty when the build uses the maker's
    // public key, which turns the test into a skip.
    const QString secretFile = QStringLiteral(KAVRO_TEST_BUILD_SECRET_KEY);
    if (secretFile.isEmpty())
        GTEST_SKIP() << "built with the maker's public key";
    QFile file(secretFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds hex text, perhaps with a trailing newline, so it is trimmed before decoding.
    // A secret key is 64 bytes and the public key 32.
    const QByteArray secret = QByteArray::fromHex(file.readAll().trimmed());
    ASSERT_EQ(secret.size(), 64);
    EXPECT_EQ(UpdatePublicKey().size(), 32);
    // Signing the smallest valid list, one Released line, is enough to show that the two keys
    // belong together.
    EXPECT_TRUE(VerifyList(QString::fromUtf8(SignList(ReleasedLine(1), secret)), UpdatePublicKey()));
}

} // namespace
