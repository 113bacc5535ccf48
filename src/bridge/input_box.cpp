#include "input_box.h"

#include "platform/desktop.h"
#include "web/codepage.h"

#include <algorithm>

namespace kavro::bridge {

void PutInputText(platform::Hwnd inputBox, const QString &text)
{
    platform::Desktop *desktop = platform::desktop();
    if (text.isEmpty() || inputBox == 0 || !desktop)
        return;
    const QByteArray bytes = web::ToAnsi(text);
    desktop->sendSetText(inputBox, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    // Positions count code-page bytes; an end past the text puts the caret at its end.
    const long length = static_cast<long>(bytes.size());
    desktop->sendSetSelection(inputBox, length, length + 1);
}

QString ReadInputText(platform::Hwnd inputBox)
{
    platform::Desktop *desktop = platform::desktop();
    if (inputBox == 0 || !desktop)
        return {};
    const long length = desktop->sendGetTextLength(inputBox);
    if (length <= 0)
        return {};
    const std::string bytes = desktop->sendGetText(inputBox, static_cast<std::size_t>(length) + 1);
    const std::size_t used = std::min(bytes.size(), static_cast<std::size_t>(length));
    return web::FromAnsi(QByteArray(bytes.data(), static_cast<qsizetype>(used)));
}

} // namespace kavro::bridge
