#include "qt_text.h"

#include "web/codepage.h"

namespace kavro::bridge {

namespace {

class WebDecoder final : public core::AnsiDecoder {
public:
    std::u16string fromAnsi(std::string_view bytes) const override
    {
        return web::FromAnsi(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()))).toStdU16String();
    }
};

} // namespace

std::string ToAnsiBytes(const QString &text)
{
    const QByteArray bytes = web::ToAnsi(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString FromAnsiBytes(const std::string &bytes)
{
    return web::FromAnsi(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

const core::AnsiDecoder &ProgramDecoder()
{
    static const WebDecoder decoder;
    return decoder;
}

} // namespace kavro::bridge
