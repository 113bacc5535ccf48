#pragma once
// The only ways text reaches or leaves the IM client's input box, in code-page bytes.
// We only ever fill the box; the seller sends with the client's own control.
#include "bridge_core_export.h"
#include "platform/desktop.h"

#include <string>
#include <string_view>

namespace kavro::bridge::core {

// Replaces the whole content of the input box and leaves the caret after the text.
// Empty text or no box: nothing happens.
KAVRO_BRIDGE_CORE_EXPORT void PutInputText(platform::Desktop &desktop, platform::Hwnd inputBox,
                                           std::string_view ansiText);

// The content of the input box; empty when it is empty or not there.
KAVRO_BRIDGE_CORE_EXPORT std::string ReadInputText(platform::Desktop &desktop, platform::Hwnd inputBox);

} // namespace kavro::bridge::core
