#include "marker_text.h"

#include "web/text_between.h"

#include <QRegularExpression>

namespace kavro::browser {

QString engineForm(const QString &marker)
{
    static const QRegularExpression tagName(QStringLiteral("<(/?)([A-Za-z][A-Za-z0-9]*)"));
    // An attribute starts the marker or follows a blank (a "?a=b" inside an address is not
    // one); its value runs to a blank, ">" or the end; a quoted value is left alone.
    static const QRegularExpression bareValue(
        QStringLiteral("(^|\\s)([A-Za-z][A-Za-z0-9_:-]*)=([^\"'\\s>][^\\s>]*)"));
    QString out;
    qsizetype last = 0;
    auto it = tagName.globalMatch(marker);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(marker).mid(last, m.capturedStart() - last);
        out += u'<' + m.captured(1) + m.captured(2).toLower();
        last = m.capturedEnd();
    }
    out += QStringView(marker).mid(last);

    QString quoted;
    last = 0;
    auto values = bareValue.globalMatch(out);
    while (values.hasNext()) {
        const QRegularExpressionMatch m = values.next();
        quoted += QStringView(out).mid(last, m.capturedStart() - last);
        quoted += m.captured(1) + m.captured(2) + QStringLiteral("=\"") + m.captured(3) + u'"';
        last = m.capturedEnd();
    }
    quoted += QStringView(out).mid(last);
    return quoted;
}

QString findMarkerText(const QString &html, const QString &begin, const QString &end)
{
    const QString found = web::TextBetween(html, begin, end);
    if (!found.isEmpty())
        return found;
    const QString engineBegin = engineForm(begin);
    const QString engineEnd = engineForm(end);
    if (engineBegin == begin && engineEnd == end)
        return found;
    return web::TextBetween(html, engineBegin, engineEnd);
}

} // namespace kavro::browser
