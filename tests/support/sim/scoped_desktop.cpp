/*
 * RAII guards for process-wide test settings. Each constructor installs a new desktop or document
 * timeout and keeps the previous value, which the destructor puts back, so nested scopes unwind in
 * reverse order.
 */
#include "scoped_desktop.h"

#include "bridge/chat_page.h"

namespace kavro::testsupport {

ScopedDesktop::ScopedDesktop(platform::Desktop &desktop)
    : m_previous(platform::setDesktop(&desktop))
{
}

ScopedDesktop::~ScopedDesktop()
{
    platform::setDesktop(m_previous);
}

ScopedDocumentTimeout::ScopedDocumentTimeout(int ms)
    : m_previous(bridge::documentTimeoutMs())
{
    bridge::setDocumentTimeoutMs(ms);
}

ScopedDocumentTimeout::~ScopedDocumentTimeout()
{
    bridge::setDocumentTimeoutMs(m_previous);
}

} // namespace kavro::testsupport
