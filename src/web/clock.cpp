#include "clock.h"

#include <QLocale>

namespace kavro::web {

namespace {

std::optional<QDateTime> &fixedNow()
{
    static std::optional<QDateTime> fixed;
    return fixed;
}

// The long time format of some locales carries the time zone ("t"); a time of day as
// the system shows it has hours, minutes and seconds only.
QString timeOfDayFormat()
{
    const QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (const QChar c : format) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        out += c;
    }
    return out.simplified();
}

} // namespace

QDateTime Clock::now()
{
    return fixedNow() ? *fixedNow() : QDateTime::currentDateTime();
}

QString Clock::dateText()
{
    return QLocale::system().toString(now().date(), QLocale::ShortFormat);
}

QString Clock::timeText()
{
    return QLocale::system().toString(now().time(), timeOfDayFormat());
}

QString Clock::dateTimeText()
{
    const QDateTime at = now();
    const QLocale locale = QLocale::system();
    return locale.toString(at.date(), QLocale::ShortFormat) + u' ' + locale.toString(at.time(), timeOfDayFormat());
}

void Clock::setNowForTest(std::optional<QDateTime> fixed)
{
    fixedNow() = std::move(fixed);
}

} // namespace kavro::web
