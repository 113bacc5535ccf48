/*
 * Pulls the buyer's last chat message out of the transcript page text: it finds the final message
 * head, gives nothing back when that head is the seller's own, and strips tags from the body.
 */
#include "transcript.h"

#include "web/text_between.h"

namespace kavro::aid {

using namespace Qt::StringLiterals;

QString StripTags(const QString &text)
{
    QString out;
    qsizetype from = 0;
    for (;;) {
        // Example: "a<b>c<d" keeps "a", drops "<b>", then finds no '>' after "<d" and appends
        // "c<d" as it is.
        const qsizetype open = text.indexOf(u'<', from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close < 0)
            break; // no later '<' can close either
        out.append(QStringView(text).sliced(from, open - from));
        from = close + 1;
    }
    out.append(QStringView(text).sliced(from));
    return out;
}

QString BuyerLastMessage(const QString &page)
{
    static const QString kHead = u"class=MsgHead"_s;
    // Only the last head counts, so the search runs from the end.
    const qsizetype last = page.lastIndexOf(kHead);
    if (last < 0)
        return {};
    const QString tail = page.mid(last);
    // The client marks the seller's own messages with a head of class "Self".
    if (web::TextBetween(tail, kHead, u"<SPAN"_s) == u"Self>")
        return {};
    const QString body = web::TextBetween(tail, u"sendId="_s, u"</DIV>"_s);
    return StripTags(web::TextBetween(body, u">"_s, QString()));
}

} // namespace kavro::aid
