/*
 * Runs our scripts in the page's application world and, for pageScriptText, turns the engine's
 * result callback into an awaitable value. One shared ScriptResult is held by the result callback,
 * the page's destroyed and renderProcessTerminated handlers and the awaiter. Whichever calls
 * finish first stores the text, drops both connections and queues the coroutine's resumption on
 * the event loop. Later calls to finish do nothing.
 */
#include "page_script.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <coroutine>
#include <memory>
#include <utility>

namespace kavro::browser {

namespace {

struct ScriptResult {
    std::coroutine_handle<> waiter;
    bool done = false;
    QString text;
    QMetaObject::Connection pageGone;
    QMetaObject::Connection rendererGone;
};

void finish(const std::shared_ptr<ScriptResult> &result, const QString &text)
{
    if (result->done)
        return;
    result->done = true;
    result->text = text;
    QObject::disconnect(result->pageGone);
    QObject::disconnect(result->rendererGone);
    // exchange clears the handle so the coroutine is resumed at most once; with no waiter yet,
    // await_ready finds done set instead.
    if (std::coroutine_handle<> waiter = std::exchange(result->waiter, {}))
        QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
}

class ScriptAwaiter
{
public:
    explicit ScriptAwaiter(std::shared_ptr<ScriptResult> result)
        : m_result(std::move(result))
    {
    }
    // When finish has already run, the coroutine goes on at once with the stored text and never
    // suspends.
    bool await_ready() const noexcept { return m_result->done; }
    void await_suspend(std::coroutine_handle<> waiter) noexcept { m_result->waiter = waiter; }
    QString await_resume() const { return m_result->text; }

private:
    std::shared_ptr<ScriptResult> m_result;
};

} // namespace

void runPageScript(QWebEnginePage *page, const QString &script)
{
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

QCoro::Task<QString> pageScriptText(QWebEnginePage *page, QString script)
{
    auto result = std::make_shared<ScriptResult>();
    // Each lambda holds its own copy of result, so the state lives until every holder, including
    // the awaiter, has let go.
    result->pageGone = QObject::connect(page, &QObject::destroyed, [result] { finish(result, {}); });
    result->rendererGone = QObject::connect(page, &QWebEnginePage::renderProcessTerminated,
                                            [result] { finish(result, {}); });
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                        [result](const QVariant &value) { finish(result, value.toString()); });
    co_return co_await ScriptAwaiter(result);
}

} // namespace kavro::browser
