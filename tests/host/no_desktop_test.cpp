// Kavro where it cannot attach to the IM client: the judgement whether a box would be
// seen, the box, and the program's own output and exit code.
#include "controls/message_box.h"
#include "host/no_desktop.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace kavro::host {
namespace {

// QT_QPA_PLATFORM decides: offscreen and minimal never count, xcb needs DISPLAY, wayland needs
// WAYLAND_DISPLAY, an unset platform takes either, and an unknown one such as vnc counts. Text
// after ':' is ignored, and a ';' list, with spaces trimmed, uses the first entry that could load.
TEST(NoDesktop, DisplayAvailableFromTheEnvironment)
{
    struct Case {
        const char *platform;
        const char *display;
        const char *wayland;
        bool available;
    };
    const Case cases[] = {
        {"", "", "", false},
        {"", ":0", "", true},
        {"", "", "wayland-0", true},
        {"offscreen", ":0", "", false},
        {"minimal", ":0", "", false},
        {"xcb", "", "wayland-0", false},
        {"xcb", ":99", "", true},
        {"xcb:foo=1", ":99", "", true},
        // the first that loads
        {" wayland ; xcb", ":0", "", true},
        {"wayland;xcb", "", "", false},
        {"xcb;offscreen", "", "", false},
        {"wayland;xcb", "", "wayland-0", true},
        {"vnc", "", "", true},
    };
    for (const Case &c : cases) {
        // Labels any failure with the three values exactly as they were passed.
        SCOPED_TRACE(std::string(c.platform) + " / " + c.display + " / " + c.wayland);
        const std::map<std::string, QByteArray> env{
            {"QT_QPA_PLATFORM", c.platform}, {"DISPLAY", c.display}, {"WAYLAND_DISPLAY", c.wayland}};
        // Names missing from the map read as an empty QByteArray, the same as a variable that is
        // set to an empty value.
        EXPECT_EQ(displayAvailable([&env](const char *name) {
                      const auto it = env.find(name);
                      return it == env.end() ? QByteArray() : it->second;
                  }),
                  c.available);
    }
}

TEST(NoDesktop, TheBoxSaysWhy)
{
    // Test mode records the box instead of showing it, and is switched off right after the calls
    // are taken, so a failing assertion below cannot leave it on.
    controls::MessageBox::setTestMode(true);
    showNoDesktopBox();
    const auto calls = controls::MessageBox::calls();
    controls::MessageBox::setTestMode(false);
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].text,
              QStringLiteral("Kavro 在此系统上找不到聊天客户端,无法启动。在 Linux 上请运行 kavro-demo。"));
    EXPECT_EQ(calls[0].icon, QMessageBox::Critical);
}

struct ProgramRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Blocks for up to 20 s; on timeout the process is killed and exitCode stays -1, the same value a
// crash gives, so both fail any check for a real code.
ProgramRun runProgram(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    ProgramRun run;
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // The exit code is used only for a normal exit; a crash reports -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// No window system at all: nothing to show a box on.
QProcessEnvironment withoutDisplay()
{
    // Starts from the runner's environment and removes only the three display variables, so the
    // child keeps everything else.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
}

TEST(NoDesktop, KavroSaysWhyAndEndsWithCodeTwo)
{
    // The expected standard error is the shared no-desktop text followed by one newline.
    const QByteArray text = kNoDesktopText.toUtf8() + '\n';
    QProcessEnvironment offscreen = withoutDisplay();
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Run once with nothing set and once forced to offscreen; both runs must end with code 2,
    // print the text on stderr and print nothing on stdout.
    for (const QProcessEnvironment &env : {withoutDisplay(), offscreen}) {
        const ProgramRun run = runProgram(QStringLiteral(KAVRO_TEST_KAVRO), {}, env);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.err, text);
        EXPECT_TRUE(run.out.isEmpty());
    }
}

// Every program answers --version and --help, before it looks for a display.
TEST(ProgramInfo, EveryProgramAnswersVersionAndHelp)
{
    struct Program {
        const char *path;
        const char *name;
    };
    // The demo is checked only when the build defines its path.
    const Program programs[] = {
        {KAVRO_TEST_KAVRO, "Kavro"},
        {KAVRO_TEST_REGSVR_PROGRAM, "kavro-regsvr"},
#ifdef KAVRO_TEST_DEMO
        {KAVRO_TEST_DEMO, "kavro-demo"},
#endif
    };
    for (const Program &p : programs) {
        SCOPED_TRACE(p.name);
        // Run without a display, which shows that --version and --help are answered before the
        // display check that would end with code 2.
        const ProgramRun version =
            runProgram(QString::fromUtf8(p.path), {QStringLiteral("--version")}, withoutDisplay());
        EXPECT_EQ(version.exitCode, 0);
        // The expected output is the program's name, " Build ", the build number, then a newline.
        EXPECT_EQ(version.out, QByteArray(p.name) + " Build 130401\n");
        EXPECT_TRUE(version.err.isEmpty()) << version.err.toStdString();

        const ProgramRun help =
            runProgram(QString::fromUtf8(p.path), {QStringLiteral("--help")}, withoutDisplay());
        EXPECT_EQ(help.exitCode, 0);
        EXPECT_TRUE(help.out.startsWith(QByteArray("Usage: ").append(p.name))) << help.out.toStdString();
        EXPECT_TRUE(help.out.contains("  --version  print the build number and exit\n"));
        EXPECT_TRUE(help.err.isEmpty()) << help.err.toStdString();
    }
}

} // namespace
} // namespace kavro::host
