#pragma once
// The one source of the current date and time, so tests can fix it. Elapsed time is
// measured with QElapsedTimer, never with this clock.
#include "web_export.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kavro::web {

class KAVRO_WEB_EXPORT Clock
{
public:
    static QDateTime now();
    // In the system's default formats: short date, and time of day with seconds
    // (on a Chinese system "2026/12/12 14:21:37").
    static QString dateTimeText(); // date, one blank, time
    static QString dateText();
    static QString timeText();
    // A fixed time for tests; nullopt returns to the real time.
    static void setNowForTest(std::optional<QDateTime> fixed);
};

} // namespace kavro::web
