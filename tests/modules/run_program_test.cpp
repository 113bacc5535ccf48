/*
 * Tests RunProgram, which starts a command line and returns the child's process id, or 0 when
 * nothing can be started. As used here, its arguments are the command line, a window style,
 * whether to wait for the process to end, and whether to let queued events run while waiting. The
 * commands run /bin/sh -c with arguments built by quoteArgument. The child's own output and files
 * then show exactly what arrived and when the child finished.
 */
#include "modules/run_program.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/types.h>

using namespace Qt::StringLiterals;
using kavro::modules::quoteArgument;
using kavro::modules::RunProgram;
using kavro::modules::WindowStyle;

namespace {

bool processExists(qint64 pid)
{
    // Signal 0 only probes whether the process exists. Any error other than ESRCH, such as a
    // permission error, still means a process with that id exists.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

QString shellCommand(const QString &script, const QStringList &args = {})
{
    // The script follows -c. The next word becomes the script's $0 and the rest its positional
    // parameters.
    QString line = u"/bin/sh -c "_s + quoteArgument(script);
    for (const QString &arg : args)
        line += u' ' + quoteArgument(arg);
    return line;
}

TEST(RunProgram, WaitsForTheProcessToEndAndReturnsItsId)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString marker = dir.filePath(u"marker"_s);
    const qint64 pid = RunProgram(shellCommand(u"echo done > \"$0\""_s, {marker}), WindowStyle::Hide, true, false);
    ASSERT_GT(pid, 0);
    // Ended and reaped before RunProgram returned.
    EXPECT_FALSE(processExists(pid));
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "done\n");
}

TEST(RunProgram, WithoutWaitReturnsWhileTheProcessRuns)
{
    const qint64 pid = RunProgram(u"/bin/sleep 60"_s, WindowStyle::Hide, false, false);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(processExists(pid));
    ::kill(static_cast<pid_t>(pid), SIGKILL);
}

TEST(RunProgram, PassesArgumentsUnchangedAndWithoutAShell)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(u"args"_s);
    // Blanks, shell syntax, quotes, a backslash, a tab and non-ASCII text. If any of these went
    // through a shell, the $(id) substitution or the touch would run instead of being printed.
    const QStringList args{u"two words"_s,       u"x; touch \"$0.pwned\""_s, u"$(id)"_s,
                           u"it\"s"_s,           u"\""_s,                    u"\"\""_s,
                           u"back\\slash"_s,     u"tab\there"_s,             u"单引号'"_s};
    ASSERT_GT(RunProgram(shellCommand(u"printf '%s\\n' \"$@\" > \"$0\""_s, QStringList{out} + args),
                         WindowStyle::Hide, true, false),
              0);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // printf writes each argument on its own line, so the file must equal the arguments joined by
    // newlines, plus a final newline.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), args.join(u'\n') + u'\n');
    EXPECT_FALSE(QFile::exists(out + u".pwned"_s));
}

class RunProgramPumping : public ::testing::TestWithParam<bool>
{
};

TEST_P(RunProgramPumping, LetsEventsRunOnlyWhenAsked)
{
    const bool pump = GetParam();
    bool ran = false;
    // Queued before the call, so it runs only if RunProgram processes events while it waits.
    QMetaObject::invokeMethod(qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    ASSERT_GT(RunProgram(u"/bin/true"_s, WindowStyle::Hide, true, pump), 0);
    EXPECT_EQ(ran, pump);
    QCoreApplication::processEvents(); // leave nothing queued for the next test
}

INSTANTIATE_TEST_SUITE_P(Pump, RunProgramPumping, ::testing::Bool());

TEST(RunProgram, ReturnsZeroWhenNothingCanBeStarted)
{
    for (const bool wait : {true, false}) {
        // A missing program, an empty command and a command of blanks only, each tried both with
        // and without waiting.
        EXPECT_EQ(RunProgram(u"/nonexistent/kavro-tool -s"_s, WindowStyle::Hide, wait, false), 0);
        EXPECT_EQ(RunProgram(QString(), WindowStyle::Hide, wait, false), 0);
        EXPECT_EQ(RunProgram(u"   "_s, WindowStyle::Hide, wait, false), 0);
    }
}

} // namespace
