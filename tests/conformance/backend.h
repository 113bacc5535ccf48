#pragma once
// The back end a conformance run checks: its desktop, a way to start the substitute IM
// client on it, and the code-page conversion of its side. The suite is written once
// against this; each back end's program provides CurrentBackend().
#include "bridge/core/ansi_codec.h"
#include "client_driver.h"
#include "platform/desktop.h"
#include "platform/screen_map.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace kavro::conformance {

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char *name() const = 0;
    virtual platform::Desktop &desktop() = 0;
    // A fresh substitute client with nobody signed in; destroying it ends its processes.
    virtual std::unique_ptr<ImClientDriver> startClient() = 0;
    // Code page 936 as the back end's side converts it (the sim: the program's converter;
    // Windows: the back end's own).
    virtual std::string toAnsi(std::u16string_view text) const = 0;
    virtual const bridge::core::AnsiDecoder &decoder() const = 0;
    // The screens between device and logical pixels, as the program would see them.
    virtual platform::ScreenMap screens() const = 0;
};

Backend &CurrentBackend();

// Polls until the condition holds or the time is up (what we ask of another program's
// windows lands when that program's thread gets to it). True if it held.
bool WaitUntil(const std::function<bool()> &condition, int timeoutMs = 10000);

} // namespace kavro::conformance
