#pragma once
// The host's pictures, drawn rather than shipped.
#include <QPixmap>

namespace kavro::host {

// The program's logo: the tray icon and the pop-up's corner.
QPixmap logoPicture(int size);
// The hint shown when no signed-in account was found: a chat window with a key.
QPixmap hintPicture(QSize size);

} // namespace kavro::host
