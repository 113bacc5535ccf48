#include "input_box.h"

#include "bridge/core/input_box.h"
#include "bridge/qt_text.h"
#include "platform/desktop.h"

namespace kavro::bridge {

void PutInputText(platform::Hwnd inputBox, const QString &text)
{
    if (platform::Desktop *desktop = platform::desktop())
        core::PutInputText(*desktop, inputBox, ToAnsiBytes(text));
}

QString ReadInputText(platform::Hwnd inputBox)
{
    platform::Desktop *desktop = platform::desktop();
    return desktop ? FromAnsiBytes(core::ReadInputText(*desktop, inputBox)) : QString();
}

} // namespace kavro::bridge
