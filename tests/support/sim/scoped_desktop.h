#pragma once
// Installs a desktop, or shortens the page document wait, for the life of a scope.
#include "platform/desktop.h"

namespace kavro::testsupport {

class ScopedDesktop {
public:
    explicit ScopedDesktop(platform::Desktop &desktop);
    ~ScopedDesktop();
    ScopedDesktop(const ScopedDesktop &) = delete;
    ScopedDesktop &operator=(const ScopedDesktop &) = delete;

private:
    platform::Desktop *m_previous;
};

class ScopedDocumentTimeout {
public:
    explicit ScopedDocumentTimeout(int ms);
    ~ScopedDocumentTimeout();
    ScopedDocumentTimeout(const ScopedDocumentTimeout &) = delete;
    ScopedDocumentTimeout &operator=(const ScopedDocumentTimeout &) = delete;

private:
    int m_previous;
};

} // namespace kavro::testsupport
