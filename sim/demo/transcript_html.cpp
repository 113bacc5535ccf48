#include "demo/transcript_html.h"

namespace kavro::demo {

using namespace Qt::StringLiterals;

namespace {

// The seller's own lines in green, the buyer's in blue, as the client colours them.
constexpr auto kSellerColour = u"#2e7d32";
constexpr auto kBuyerColour = u"#1c5fb4";

QString TextHtml(const QString &text)
{
    QString html = text.toHtmlEscaped();
    html.replace(u"\r\n"_s, u"<br>"_s);
    html.replace(u'\n', u"<br>"_s);
    return html;
}

} // namespace

QString TranscriptHtml(const QList<sim::ChatMessage> &messages)
{
    QString html;
    for (const sim::ChatMessage &m : messages) {
        html += u"<p style=\"margin: 8px 0 0 0; color: "_s + (m.fromSeller ? kSellerColour : kBuyerColour)
            + u";\">"_s + m.sender.toHtmlEscaped() + u"&nbsp;&nbsp;"_s
            + m.time.toString(u"yyyy-MM-dd HH:mm:ss"_s) + u"</p>"_s
            + u"<p style=\"margin: 2px 0 0 14px;\">"_s + TextHtml(m.text) + u"</p>"_s;
    }
    return html;
}

} // namespace kavro::demo
