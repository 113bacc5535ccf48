/*
 * Checks TranscriptHtml by rendering its HTML through QTextDocument and comparing the plain text.
 * The markup may change freely, but the sender, time, text and order of each message must stay.
 */
#include "demo/transcript_html.h"

#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

using kavro::sim::ChatMessage;
using namespace Qt::StringLiterals;

QString PlainText(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

TEST(TranscriptHtmlTest, ShowsSenderTimeAndTextOfEachMessageInOrder)
{
    const QDateTime time(QDate(2024, 5, 6), QTime(9, 30, 5));
    const QString text = PlainText(kavro::demo::TranscriptHtml(
        {{u"张三"_s, u"在吗？"_s, time, false}, {u"文具小铺"_s, u"在的"_s, time.addSecs(60), true}}));
    // Each message gives its sender, two spaces and a yyyy-MM-dd HH:mm:ss time, then its text on
    // the next line.
    EXPECT_EQ(text, u"张三  2024-05-06 09:30:05\n在吗？\n文具小铺  2024-05-06 09:31:05\n在的"_s);
}

TEST(TranscriptHtmlTest, MessageTextIsShownAsTypedNotAsMarkup)
{
    const QString typed = u"<b>满99</b> & 包邮\n第二行"_s;
    // The sender and the text both contain markup, and the time is invalid.
    const QString text = PlainText(kavro::demo::TranscriptHtml({{u"<i>x</i>"_s, typed, QDateTime(), false}}));
    EXPECT_TRUE(text.contains(u"<i>x</i>"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"<b>满99</b> & 包邮"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"\n第二行"_s)) << "a line break stays one: " << text.toStdString();
}

TEST(TranscriptHtmlTest, NoMessagesNoText)
{
    // An empty list gives an empty string, not an empty HTML page.
    EXPECT_TRUE(kavro::demo::TranscriptHtml({}).isEmpty());
}

} // namespace
