/*
 * Converts between Qt text and code-page byte strings through web::ToAnsi and web::FromAnsi, and
 * builds sim window specs whose titles are stored as those bytes.
 */
#include "window_spec.h"

#include "web/codepage.h"

namespace kavro::testsupport {

std::string Ansi(const QString &text)
{
    const QByteArray bytes = web::ToAnsi(text);
    // The explicit length keeps any zero bytes inside the converted text, where a C-string
    // constructor would stop.
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString FromAnsi(const std::string &bytes)
{
    return web::FromAnsi(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

platform::SimDesktop::WindowSpec Window(const char *className, const QString &title, platform::Rect rect)
{
    platform::SimDesktop::WindowSpec spec;
    spec.className = className;
    spec.title = Ansi(title);
    spec.rect = rect;
    return spec;
}

} // namespace kavro::testsupport
