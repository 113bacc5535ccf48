#pragma once
// The phrase panel's colours and the conversion of a phrase's stored TagColor.
#include "controls/win_color.h"

#include <QColor>

namespace kavro::phrases {

using controls::WinColor;

inline QColor colorFromTagColor(qint32 tagColor)
{
    return QColor(WinColor(static_cast<quint32>(tagColor)));
}

inline qint32 tagColorFromColor(const QColor &color)
{
    return static_cast<qint32>(quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16);
}

// The panel's colours.
inline constexpr QRgb kRowHoverColor = WinColor(0x00C4EDFF);
inline constexpr QRgb kRowHoverBorderColor = WinColor(0x008DDBFF);
inline constexpr QRgb kRowSelectedColor = WinColor(0x0090DFFA);
inline constexpr QRgb kRowRestColor = WinColor(0x00FFFFFF);
inline constexpr QRgb kPromptColor = WinColor(0x00808080);
inline constexpr QRgb kEmoticonHoverColor = WinColor(0x00404040);

} // namespace kavro::phrases
