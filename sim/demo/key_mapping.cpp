/*
 * Maps a Qt key code to a virtual-key code: digits, letters and function keys by range, the rest
 * by a table, and 0 for anything unlisted.
 */
#include "demo/key_mapping.h"

#include "platform/virtual_keys.h"

#include <Qt>

namespace kavro::demo {

namespace vk = platform::vk;

int VirtualKeyFromQt(int qtKey)
{
    // Digits and letters carry the same codes in both worlds.
    if ((qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) || (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z))
        return qtKey;
    // The F-keys form one unbroken block in both, so the offset carries over: F5 gives 0x70 + 4 =
    // 0x74, and F24 gives 0x87.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    case Qt::Key_Backspace:
        return vk::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: // Shift+Tab still holds the Tab key
        return vk::Tab;
    case Qt::Key_Return:
    // The main Return key and the keypad's Enter give one code.
    case Qt::Key_Enter:
        return vk::Return;
    case Qt::Key_Shift:
        return vk::Shift;
    case Qt::Key_Control:
        return vk::Control;
    case Qt::Key_Alt:
    // AltGr is reported as the plain Alt key.
    case Qt::Key_AltGr:
        return vk::Menu;
    case Qt::Key_Escape:
        return vk::Escape;
    case Qt::Key_Space:
        return vk::Space;
    case Qt::Key_PageUp:
        return 0x21;
    case Qt::Key_PageDown:
        return 0x22;
    case Qt::Key_End:
        return 0x23;
    case Qt::Key_Home:
        return 0x24;
    case Qt::Key_Left:
        return vk::Left;
    case Qt::Key_Up:
        return vk::Up;
    case Qt::Key_Right:
        return vk::Right;
    case Qt::Key_Down:
        return vk::Down;
    case Qt::Key_Insert:
        return 0x2D;
    case Qt::Key_Delete:
        return vk::Delete;
    // The digit row typed with Shift held.
    case Qt::Key_ParenRight:
        return '0';
    case Qt::Key_Exclam:
        return '1';
    case Qt::Key_At:
        return '2';
    case Qt::Key_NumberSign:
        return '3';
    case Qt::Key_Dollar:
        return '4';
    case Qt::Key_Percent:
        return '5';
    case Qt::Key_AsciiCircum:
        return '6';
    case Qt::Key_Ampersand:
        return '7';
    case Qt::Key_Asterisk:
        return '8';
    case Qt::Key_ParenLeft:
        return '9';
    // Any other key, such as a comma or a keypad operator, gives 0.
    default:
        return 0;
    }
}

} // namespace kavro::demo
