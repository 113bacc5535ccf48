#pragma once
// Starting another program from a command line, optionally waiting for it to end.
#include "modules_export.h"

#include <QString>
#include <QtGlobal>

namespace kavro::modules {

// How the started program's main window is shown (the Windows show commands; ignored
// where the platform has no such notion).
enum class WindowStyle : int {
    Hide = 0,
    NormalFocus = 1,
    MinimizedFocus = 2,
    MaximizedFocus = 3,
    NormalNoFocus = 4,
    MinimizedNoFocus = 6,
};

// Interval of the event-pumping wait.
inline constexpr int RunProgramPollMs = 10;

// Starts commandLine (program and arguments; double quotes group an argument, three
// double quotes stand for one literal double quote; no shell is involved) and returns
// the new process id, 0 when it could not be started. With wait it returns only once
// the process has ended; while waiting it lets pending events run only when pumpEvents
// is set, otherwise it blocks.
KAVRO_MODULES_EXPORT qint64 RunProgram(const QString &commandLine, WindowStyle windowStyle,
                                       bool wait, bool pumpEvents);

// argument as one double-quoted command-line argument for RunProgram.
KAVRO_MODULES_EXPORT QString quoteArgument(const QString &argument);

} // namespace kavro::modules
