#pragma once
// Our own scripts in a page. They run in a world of their own: the page's scripts can
// neither see nor replace what they use, and they run even where the page's scripts are
// switched off.
#include <QCoro/QCoroTask>
#include <QString>

class QWebEnginePage;

namespace kavro::browser {

void runPageScript(QWebEnginePage *page, const QString &script);

// The script's result as text; empty when it gives none or the page goes away first.
// The awaiting coroutine is resumed from the event loop, never from inside the engine's
// callback or the page's destruction.
QCoro::Task<QString> pageScriptText(QWebEnginePage *page, QString script);

} // namespace kavro::browser
