#include "code_page_936.h"

#include <windows.h>

#include "platform/ansi_text.h"

namespace kavro::platform::win32 {

namespace {

constexpr UINT kCodePage = 936;

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

const wchar_t *Wide(const char16_t *text)
{
    return reinterpret_cast<const wchar_t *>(text);
}

// The bytes as text, or nothing when any of them is no character of the code page.
bool DecodeStrict(std::string_view bytes, std::u16string &out)
{
    const int n = MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                      nullptr, 0);
    if (n <= 0)
        return false;
    std::u16string text(static_cast<std::size_t>(n), u'\0');
    MultiByteToWideChar(kCodePage, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                        reinterpret_cast<wchar_t *>(text.data()), n);
    out += text;
    return true;
}

} // namespace

std::string ToCodePage936(std::u16string_view text)
{
    // Windows turns each half of a pair into its own "?"; one "?" per character keeps
    // byte lengths and caret positions equal to the Linux converter's.
    std::u16string units;
    units.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            units += u'?';
            ++i;
        } else if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
            units += u'?';
        } else {
            units += c;
        }
    }
    if (units.empty())
        return {};
    const int length = static_cast<int>(units.size());
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, Wide(units.data()), length, nullptr, 0, "?",
                                      &usedDefault);
    if (n <= 0) {
        // No converter for the code page: ASCII is the same in it, the rest is lost.
        std::string ascii;
        for (const char16_t c : units)
            ascii += c < 0x80 ? static_cast<char>(c) : '?';
        return ascii;
    }
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(kCodePage, WC_NO_BEST_FIT_CHARS, Wide(units.data()), length, bytes.data(), n, "?",
                        &usedDefault);
    return bytes;
}

std::u16string FromCodePage936(std::string_view bytes)
{
    std::u16string text;
    if (bytes.empty() || DecodeStrict(bytes, text))
        return text;
    // Something in there is no character: take it one character at a time.
    for (std::size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            text += static_cast<char16_t>(byte);
            ++i;
        } else if (IsLeadByte936(byte) && i + 1 == bytes.size()) {
            text += u'?';
            ++i;
        } else if (IsLeadByte936(byte) && DecodeStrict(bytes.substr(i, 2), text)) {
            i += 2;
        } else if (!IsLeadByte936(byte) && DecodeStrict(bytes.substr(i, 1), text)) {
            ++i;
        } else {
            text += u'\uFFFD';
            ++i;
        }
    }
    return text;
}

} // namespace kavro::platform::win32
