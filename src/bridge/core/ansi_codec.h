#pragma once
// Code-page 936 bytes back to text, for the few places where the core must turn bytes
// into characters (GBK percent-escapes in a page address). The core never picks a
// conversion of its own: the Qt layer hands it the program's converter, a Windows
// program the Windows back end's.
#include <string>
#include <string_view>

namespace kavro::bridge::core {

class AnsiDecoder {
public:
    virtual ~AnsiDecoder() = default;
    virtual std::u16string fromAnsi(std::string_view bytes) const = 0;
};

} // namespace kavro::bridge::core
