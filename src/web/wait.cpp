#include "wait.h"

#include <QElapsedTimer>
#include <QTimer>

#include <QCoro/QCoroTimer>

namespace kavro::web {

QCoro::Task<> WaitMs(int ms)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer timer;
    timer.setSingleShot(true);
    // Precise: a coarse timer may fire a little early, which would only cost another turn.
    timer.setTimerType(Qt::PreciseTimer);
    do {
        const qint64 left = qint64(ms) - elapsed.elapsed();
        timer.start(int(qMax<qint64>(left, 0)));
        co_await timer;
    } while (elapsed.elapsed() < ms);
}

} // namespace kavro::web
