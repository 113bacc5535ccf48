#pragma once
// The module's pictures, drawn rather than shipped.
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QRect>

namespace kavro::phrases {

// The emoticon grid: 11 × 9 cells of 26 pixels, a small face (or the thing the code
// names) in each, in the order of the codes.
QPixmap emoticonGridPicture();

// The palette: colour swatches inside a white margin; clicks count inside
// paletteClickArea() only. White points are gaps and margin.
QImage paletteImage();
// Points (x, y) with 12 < x <= 282 and 12 < y <= 52.
inline constexpr QRect paletteClickArea() { return QRect(13, 13, 270, 40); }

enum class Icon { Delete, Confirm, Edit, Send, Emoticon, Colour, Close, Folder, Clear };
// A 16-pixel icon for the tool and picture buttons.
QIcon icon(Icon which);
QPixmap iconPixmap(Icon which, int size = 16);

} // namespace kavro::phrases
