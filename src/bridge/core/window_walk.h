#pragma once
// Depth-first walk over a window's descendants, as the chat workbench lookups need it.
#include "platform/desktop.h"

#include <functional>
#include <string>

namespace kavro::bridge::core {

// Title (read with a 250-byte buffer), "--", class name, "--", handle in decimal; bytes
// as the window manager gives them.
std::string WindowKey(const platform::Desktop &desktop, platform::Hwnd window);

enum class WalkStep {
    Continue,  // walk this window's children, then its next sibling
    StopLevel, // skip this window's children and its remaining siblings
};

// Visits every descendant of root: a window, then its own children, then its next
// sibling.
void WalkDescendants(const platform::Desktop &desktop, platform::Hwnd root,
                     const std::function<WalkStep(platform::Hwnd window, const std::string &key)> &visit);

} // namespace kavro::bridge::core
