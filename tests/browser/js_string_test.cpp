/*
 * Checks jsStringLiteral, which turns text into a double-quoted script literal. Each case must
 * parse back as JSON to the same text. Between the quotes, only printable ASCII may stay
 * unescaped, and no quote or "<" may appear. This keeps the literal from closing itself, a script
 * element or a line. Two exact cases fix the escape forms.
 */
#include "browser/js_string.h"

#include "support/print/shown.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using kavro::browser::jsStringLiteral;

namespace {

class JsStringTest : public testing::TestWithParam<const char16_t *> {};

// Parsed back as JSON the literal gives the value unchanged, and nothing in it can end
// the literal, a script element or a line.
TEST_P(JsStringTest, RoundTripsAndStaysOneLiteral)
{
    const QString value = QString::fromUtf16(GetParam());
    const QString literal = jsStringLiteral(value);
    ASSERT_TRUE(literal.startsWith(u'"') && literal.endsWith(u'"'));

    QJsonParseError error{};
    // QJsonDocument parses only an array or object at the top level, so the literal goes inside
    // brackets.
    const QJsonDocument doc = QJsonDocument::fromJson((u'[' + literal + u']').toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << literal.toStdString();
    EXPECT_EQ(doc.array().at(0).toString(), value);

    const QString inner = literal.mid(1, literal.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner.at(i);
        if (c == u'\\') {
            ++i; // the escaped character
            continue;
        }
        EXPECT_NE(c, u'"') << kavro::testsupport::shown(GetParam());
        // Tabs, line separators and non-ASCII text such as Chinese must appear only as escapes.
        EXPECT_TRUE(c.unicode() >= 0x20 && c.unicode() < 0x7f) << kavro::testsupport::shown(GetParam());
    }
    EXPECT_FALSE(literal.contains(u"</", Qt::CaseInsensitive));
    EXPECT_FALSE(literal.contains(u'<'));
}

INSTANTIATE_TEST_SUITE_P(Values, JsStringTest, testing::Values(
    u"",
    u"seller",
    u"卖家:客服1",
    u"a\"b",
    u"back\\slash\\",
    u"\\\"",
    u"</script><script>document.title='pwned'</script>",
    u"\"+(document.title='pwned')+\"",
    u"';document.title='pwned';'",
    u"line\r\nbreak\ttab",
    u"\u2028\u2029",
    u"<!--",
    u"\x01\x1f\x7f"));

TEST(JsString, KeepsALoneSurrogate)
{
    const QString value = QString(QChar(0xd800)) + u'x';
    EXPECT_EQ(jsStringLiteral(value), QStringLiteral("\"\\ud800x\""));
}

TEST(JsString, EscapesExactly)
{
    EXPECT_EQ(jsStringLiteral(QStringLiteral("a\"b\\c<")), QStringLiteral("\"a\\\"b\\\\c\\u003c\""));
}

} // namespace
