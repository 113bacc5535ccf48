#pragma once
// Building windows of the sim desktop from Qt text: titles go in as code-page bytes, the
// way the window manager holds them.
#include "platform/sim/sim_desktop.h"

#include <QString>

#include <string>

namespace kavro::testsupport {

std::string Ansi(const QString &text);
QString FromAnsi(const std::string &bytes);

platform::SimDesktop::WindowSpec Window(const char *className, const QString &title = {},
                                        platform::Rect rect = {0, 0, 100, 100});

} // namespace kavro::testsupport
