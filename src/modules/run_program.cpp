/*
 * Splits a command line into a program and its arguments and starts it with standard input from
 * the null device and its output forwarded to this process's channels. It then either detaches
 * from it or waits for it to end. prepare configures the QProcess the same way for both paths; on
 * Windows it also hands the window style to process creation as the show command.
 */
#include "modules/run_program.h"

#include <QCoreApplication>
#include <QProcess>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

using namespace Qt::StringLiterals;

namespace kavro::modules {

namespace {

void prepare(QProcess &process, const QStringList &parts, WindowStyle windowStyle)
{
    process.setProgram(parts.first());
    process.setArguments(parts.mid(1));
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedChannels);
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier([windowStyle](QProcess::CreateProcessArguments *args) {
        args->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        args->startupInfo->wShowWindow = static_cast<WORD>(windowStyle);
    });
#else
    Q_UNUSED(windowStyle);
#endif
}

} // namespace

qint64 RunProgram(const QString &commandLine, WindowStyle windowStyle, bool wait, bool pumpEvents)
{
    const QStringList parts = QProcess::splitCommand(commandLine);
    // Failure is reported as 0. A blank line, or one whose first part is an empty quoted string
    // such as `""`, gives no program to start.
    if (parts.isEmpty() || parts.first().isEmpty())
        return 0;

    QProcess process;
    prepare(process, parts, windowStyle);

    if (!wait) {
        qint64 pid = 0;
        // pid stays 0 when startDetached fails, so the 0-means-failure rule holds on this path
        // too.
        return process.startDetached(&pid) ? pid : 0;
    }

    process.start();
    if (!process.waitForStarted(-1))
        return 0;
    const qint64 pid = process.processId();
    if (pumpEvents) {
        // Events are pumped at least once before each 10 ms wait. The loop ends once
        // waitForFinished succeeds or the process is no longer running, because waitForFinished
        // also returns false for a process that has already ended.
        do {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        } while (!process.waitForFinished(RunProgramPollMs) && process.state() != QProcess::NotRunning);
    } else {
        process.waitForFinished(-1);
    }
    return pid;
}

QString quoteArgument(const QString &argument)
{
    QString escaped = argument;
    // Each quote becomes three quotes, which splitCommand reads back as one literal quote: a"b
    // becomes "a"""b".
    escaped.replace(u'"', u"\"\"\""_s);
    return u'"' + escaped + u'"';
}

} // namespace kavro::modules
