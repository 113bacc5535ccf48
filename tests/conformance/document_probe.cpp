// Checks a Wine prefix for the suite: a second process must get a page window's document
// across processes (the substitute client's page, read through the Windows back end).
// Exit 0 when it does; prints how long the first request took.
#include "client_process.h"
#include "platform/win32/win32_desktop.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

int main()
{
    using namespace kavro;
    conformance::ClientProcess client;
    const auto signedIn = client.send({"signin", "probe"});
    const auto page = client.send({"chat", "probe-buyer"});
    if (!signedIn || !page || page->empty()) {
        std::fprintf(stderr, "document probe: the substitute client did not start: %s\n", client.error().c_str());
        return 2;
    }
    platform::Win32Desktop desktop;
    const auto window = static_cast<platform::Hwnd>(std::strtoul(page->front().c_str(), nullptr, 10));
    const auto start = std::chrono::steady_clock::now();
    const std::optional<platform::HtmlDocument> document =
        desktop.htmlDocument(window, 30000, platform::DocumentParts::UrlAndHtml);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    if (!document || document->url.find(u"uid=cntaobaoprobe-buyer&") == std::u16string::npos) {
        std::fprintf(stderr, "document probe: no page document across processes (%lld ms)\n",
                     static_cast<long long>(ms));
        return 1;
    }
    std::printf("document probe: page document read across processes in %lld ms\n", static_cast<long long>(ms));
    return 0;
}
