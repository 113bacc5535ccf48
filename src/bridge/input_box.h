#pragma once
// The only ways text reaches or leaves the IM client's input box. We only ever fill the
// box; the seller sends with the client's own control.
#include "bridge_export.h"
#include "platform/types.h"

#include <QString>

namespace kavro::bridge {

// Replaces the whole content of the input box and leaves the caret after the text.
// Empty text, no box or no desktop: nothing happens.
KAVRO_BRIDGE_EXPORT void PutInputText(platform::Hwnd inputBox, const QString &text);

// The content of the input box; empty when it is empty or not there.
KAVRO_BRIDGE_EXPORT QString ReadInputText(platform::Hwnd inputBox);

} // namespace kavro::bridge
