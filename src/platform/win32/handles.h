#pragma once
// Window handles cross the Desktop interface as 32-bit values: Windows keeps user
// handles within 32 bits, and a 64-bit handle is the 32-bit one sign-extended.
#include <windows.h>

#include "platform/types.h"

#include <cstdint>

namespace kavro::platform::win32 {

inline HWND ToHwnd(Hwnd window)
{
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(static_cast<std::int32_t>(window)));
}

inline Hwnd FromHwnd(HWND window)
{
    return static_cast<Hwnd>(reinterpret_cast<std::uintptr_t>(window));
}

} // namespace kavro::platform::win32
