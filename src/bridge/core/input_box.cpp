#include "input_box.h"

#include <algorithm>

namespace kavro::bridge::core {

void PutInputText(platform::Desktop &desktop, platform::Hwnd inputBox, std::string_view ansiText)
{
    if (ansiText.empty() || inputBox == 0)
        return;
    desktop.sendSetText(inputBox, ansiText);
    // Positions count code-page bytes; an end past the text puts the caret at its end.
    const long length = static_cast<long>(ansiText.size());
    desktop.sendSetSelection(inputBox, length, length + 1);
}

std::string ReadInputText(platform::Desktop &desktop, platform::Hwnd inputBox)
{
    if (inputBox == 0)
        return {};
    const long length = desktop.sendGetTextLength(inputBox);
    if (length <= 0)
        return {};
    std::string bytes = desktop.sendGetText(inputBox, static_cast<std::size_t>(length) + 1);
    bytes.resize(std::min(bytes.size(), static_cast<std::size_t>(length)));
    return bytes;
}

} // namespace kavro::bridge::core
