#include "demo/page_script.h"

#include "browser/browser.h"
#include "demo/tour_actions.h"

#include <QPointer>
#include <QWebEnginePage>

#include <functional>
#include <optional>

namespace kavro::demo {

namespace {

// Owned by the view, so an answer after the view is gone finds nothing to write.
class ScriptResult : public QObject {
public:
    using QObject::QObject;
    std::optional<QString> value;
};

// Asks with ask(box) and waits until the box holds the answer, the view is gone or
// timeoutMs passed.
QCoro::Task<QString> Answer(browser::Browser *view, std::function<void(QPointer<ScriptResult>)> ask, int timeoutMs)
{
    QPointer<ScriptResult> box(new ScriptResult(view));
    ask(box);
    const std::function<bool()> answered = [&box] { return !box || box->value.has_value(); };
    co_await WaitUntil(answered, timeoutMs);
    QString value;
    if (box) {
        value = box->value.value_or(QString());
        delete box.data();
    }
    co_return value;
}

} // namespace

QCoro::Task<QString> PageValue(browser::Browser *view, QString script, int timeoutMs)
{
    return Answer(
        view,
        [view, script](QPointer<ScriptResult> box) {
            view->page()->runJavaScript(script, [box](const QVariant &value) {
                if (box)
                    box->value = value.toString();
            });
        },
        timeoutMs);
}

QCoro::Task<QString> PageText(browser::Browser *view, int timeoutMs)
{
    return Answer(
        view,
        [view](QPointer<ScriptResult> box) {
            view->page()->toPlainText([box](const QString &text) {
                if (box)
                    box->value = text;
            });
        },
        timeoutMs);
}

} // namespace kavro::demo
