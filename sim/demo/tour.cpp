/*
 * Runs the tour's steps in order, one coroutine after another. Each step's label goes to the
 * watchdog; its run completes with an empty string on success or a reason for failing. The tour
 * then waits kSettleMs and grabs the whole screen into a numbered PNG. The first failure, the
 * step's own or an unwritable screenshot, is printed to standard error and ends the tour with 1.
 * Otherwise each step prints one line to standard output and the result is 0.
 */
#include "demo/tour.h"

#include "demo/screenshot.h"
#include "demo/watchdog.h"
#include "web/wait.h"

#include <QDir>
#include <QImage>

#include <cstdio>

namespace kavro::demo {

using namespace Qt::StringLiterals;

namespace {

// Time for the host's tracking ticks to catch up and for the windows to be painted.
constexpr int kSettleMs = 400;

void Print(FILE *stream, const QString &line)
{
    // Flushing after each line keeps stdout and stderr lines in order in a shared log, and keeps
    // lines already printed if the process later ends without flushing.
    std::fputs((line + u'\n').toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

Tour::Tour(TourContext &context, QString outputFolder, Watchdog &watchdog)
    : m_context(context)
    , m_output(std::move(outputFolder))
    , m_watchdog(watchdog)
{
}

void Tour::add(TourStep step)
{
    m_steps.append(std::move(step));
}

void Tour::add(const QList<TourStep> &steps)
{
    m_steps.append(steps);
}

QCoro::Task<int> Tour::run()
{
    if (!QDir().mkpath(m_output)) {
        Print(stderr, u"tour: cannot create "_s + m_output);
        co_return 1;
    }
    // The screenshots of an earlier tour would mix with this one's.
    QDir output(m_output);
    // Only names of two digits, a dash and .png are removed, the pattern this run writes; other
    // files in the folder stay.
    for (const QString &old : output.entryList({u"[0-9][0-9]-*.png"_s}, QDir::Files))
        output.remove(old);
    for (qsizetype i = 0; i < m_steps.size(); ++i) {
        const TourStep &step = m_steps.at(i);
        const QString label = u"step "_s + QString::number(i + 1) + u": "_s + step.description;
        m_watchdog.setActivity(label.toStdString());
        const QString why = co_await step.run(m_context);
        co_await web::WaitMs(kSettleMs);

        // Numbers are 1-based and padded to two digits: step 3 named "moved" gives 03-moved.png,
        // or 03-moved-failed.png when it failed; from step 100 the number has three digits.
        const QString number = QString::number(i + 1).rightJustified(2, u'0');
        const QString file = QDir(m_output).filePath(number + u'-' + step.name
                                                     + (why.isEmpty() ? u""_s : u"-failed"_s) + u".png"_s);
        // The screen is grabbed even after a failure, so the failed file shows the screen at that
        // moment.
        const bool saved = GrabScreen().save(file);
        if (!why.isEmpty()) {
            Print(stderr, label + u" failed: "_s + why
                              + (saved ? u" (screen: "_s + displayPath(file) + u')' : QString()));
            co_return 1;
        }
        if (!saved) {
            Print(stderr, label + u" failed: cannot write "_s + displayPath(file));
            co_return 1;
        }
        Print(stdout, label + u" -> "_s + displayPath(file));
    }
    co_return 0;
}

QString Tour::displayPath(const QString &path) const
{
    const QString relative = QDir::current().relativeFilePath(path);
    // A path under the current folder prints relative. One that would need ".." prints as the
    // cleaned path itself: from /a, /a/out/01-x.png shows out/01-x.png, but /b/01-x.png shows
    // /b/01-x.png.
    return relative.startsWith(u".."_s) ? QDir::cleanPath(path) : relative;
}

} // namespace kavro::demo
