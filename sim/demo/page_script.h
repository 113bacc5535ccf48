#pragma once
// What the tour reads from an embedded browser's page, waiting for the engine's answer.
#include <QCoro/QCoroTask>

#include <QString>

namespace kavro::browser {
class Browser;
}

namespace kavro::demo {

// Runs script in the page; its result as text (empty after timeoutMs).
QCoro::Task<QString> PageValue(browser::Browser *view, QString script, int timeoutMs);
// The page's text as shown (no script runs for it: the page may have scripts switched
// off); empty after timeoutMs.
QCoro::Task<QString> PageText(browser::Browser *view, int timeoutMs);

} // namespace kavro::demo
