#pragma once
// Plain values exchanged with the window manager. Window texts are bytes in code page
// 936 (GBK), whatever the system's code page; page documents are UTF-16. Geometry is in
// the window manager's device pixels (see desktop.h).
#include <cstdint>
#include <string>

namespace kavro::platform {

// Window handles are 32-bit on every platform we attach to; 0 is "no window".
using Hwnd = std::uint32_t;
using Pid = std::uint32_t;

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point &, const Point &) = default;
};

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size &, const Size &) = default;
};

// Screen pixels (device pixels for the desktop's values); right and bottom are exclusive,
// as in a Windows RECT.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    static Rect fromGeometry(int x, int y, int width, int height) { return {x, y, x + width, y + height}; }
    friend bool operator==(const Rect &, const Rect &) = default;
};

struct ProcessEntry {
    Pid id = 0;
    std::string imageName; // ANSI bytes, e.g. "AliIM.exe"
};

// What the page engine of a page window tells about its document.
struct HtmlDocument {
    std::u16string url;
    std::u16string innerHtml; // markup below the root element, as the engine serialises it
};

// Reading the whole markup of a long transcript is costly; callers that need only the
// address say so.
enum class DocumentParts { UrlOnly, UrlAndHtml };

} // namespace kavro::platform
