#pragma once
// Colours written the Windows way, 0x00BBGGRR (blue in the high byte, red in the low one).
#include <QColor>

namespace kavro::aid {

constexpr QRgb WinColor(quint32 bgr)
{
    return qRgb(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

} // namespace kavro::aid
