#pragma once
// Reads the HTML document of a page window in another process: the window hands out a
// marshalled document when asked with the registered message "WM_HTML_GETOBJECT", and
// the address and markup are read through the document's dispatch interface.
//
// Every step can block on the other process (the message, then each call into the
// document), and a call into another process cannot be abandoned half-way. So the
// reading runs on a worker thread of its own while the caller waits at most the time
// it was given; a worker that overstays is left to finish alone and the next request
// gets a fresh one.
#include "platform/types.h"

#include <windows.h>

#include <memory>
#include <optional>

namespace kavro::platform::win32 {

class DocumentReader {
public:
    DocumentReader();
    ~DocumentReader();
    DocumentReader(const DocumentReader &) = delete;
    DocumentReader &operator=(const DocumentReader &) = delete;

    std::optional<HtmlDocument> read(HWND window, int timeoutMs, DocumentParts parts);

    struct Worker;

private:
    std::shared_ptr<Worker> m_worker;
};

} // namespace kavro::platform::win32
