#pragma once
// Colours written the Windows way, 0x00BBGGRR (blue in the high byte, red in the low one),
// as the data files and the original drawing rules give them.
#include <QColor>

namespace kavro::controls {

constexpr QRgb WinColor(quint32 bgr)
{
    return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace kavro::controls
