#pragma once
// Where the transcript of the chat the seller has open is shown.
#include "platform/types.h"

namespace kavro::aid {

// The first visible page window ("Internet Explorer_Server") among the chat workbench
// window's descendants, depth first: the page of the chat on show. Every chat keeps its
// own page window and only the open chat's is visible, so this is looked up at each read
// rather than remembered. 0 when no page is shown or there is no desktop.
platform::Hwnd VisiblePageWindow(platform::Hwnd workbench);

} // namespace kavro::aid
