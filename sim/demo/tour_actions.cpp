/*
 * Helpers that let tour steps act as the seller would and check the outcome. Clicks are synthetic
 * mouse events sent straight to widgets, and a key is held in the sim desktop only until a
 * condition holds. The waits are coroutines that yield to the event loop every kPollMs between
 * checks, so the host and client keep running meanwhile. The geometry checks compare the host's
 * workbench and panel with the chat window's sim rectangle.
 */
#include "demo/tour_actions.h"

#include "host/host.h"
#include "web/wait.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <cstdlib>

namespace kavro::demo {

using namespace Qt::StringLiterals;

namespace {

constexpr int kPollMs = 50;
// Twips are whole at 15 to the pixel, but the host rounds on the way: allow a pixel.
constexpr int kTolerance = 1;

bool Near(int a, int b)
{
    // With the tolerance of one, 300 and 301 count as near, 300 and 302 do not.
    return std::abs(a - b) <= kTolerance;
}

QString Text(const QRect &r)
{
    return u"(%1,%2 %3×%4)"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

QCoro::Task<bool> WaitUntil(std::function<bool()> condition, int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // The condition is tested before any wait, so one already true completes at once. The timeout
    // is checked only after a failed test, so false can come up to about kPollMs after timeoutMs.
    while (!condition()) {
        if (elapsed.elapsed() > timeoutMs)
            co_return false;
        co_await web::WaitMs(kPollMs);
    }
    co_return true;
}

void Click(QWidget *widget)
{
    const QPointF local = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(local);
    // The press reports the left button held, the release reports none held, as after a real
    // release. sendEvent delivers synchronously, so the click has been handled when Click returns.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &release);
}

void DoubleClick(QWidget *widget)
{
    const QPointF local = QRectF(widget->rect()).center();
    const QPointF global = widget->mapToGlobal(local);
    // Press, release, double-click, release is the order a double click arrives in from the window
    // system; only the releases report no button held.
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                    QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
        const bool down = type != QEvent::MouseButtonRelease;
        QMouseEvent event(type, local, global, Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
}

QCoro::Task<bool> HoldKeyUntil(sim::ImClient &client, int virtualKey, std::function<bool()> condition,
                               int timeoutMs)
{
    // letGo releases only while the desktop still reports the key down, so the watch and the final
    // call never release it twice.
    const auto letGo = [&client, virtualKey] {
        if (client.desktop().isKeyDown(virtualKey))
            client.releaseKey(virtualKey);
    };
    // The watch runs inside whatever changed the client, before any later timer tick.
    const QMetaObject::Connection watch = QObject::connect(&client, &sim::ImClient::changed, &client,
                                                           [condition, letGo] {
                                                               if (condition())
                                                                   letGo();
                                                           });
    client.pressKey(virtualKey);
    const bool held = co_await WaitUntil(condition, timeoutMs);
    // The watch is removed before returning, because its lambda must not run after this wait ends;
    // the letGo after it releases the key when the wait timed out.
    QObject::disconnect(watch);
    letGo();
    co_return held;
}

bool ShowsRed(const QImage &picture)
{
    // Converting to RGB32 makes every scan line an array of QRgb whatever the source format. A
    // pixel counts as red at red 200 or more with green and blue at most 80: (220,40,40) counts,
    // (200,100,100) does not.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qRed(line[x]) >= 200 && qGreen(line[x]) <= 80 && qBlue(line[x]) <= 80)
                return true;
        }
    }
    return false;
}

QRect ChatRect(const TourContext &context)
{
    const auto r = context.client.desktop().windowRect(context.client.workbench(context.accounts.shop));
    // A null QRect stands for no sim rectangle; DockingProblem reads isNull() as the chat window
    // having gone.
    return r ? QRect(r->left, r->top, r->width(), r->height()) : QRect();
}

QString DockingProblem(const TourContext &context)
{
    QWidget *workbench = context.host.workbench();
    QWidget *panel = context.host.bottomPanel();
    if (!workbench || !workbench->isVisible())
        return u"the workbench is not shown"_s;
    if (!panel || !panel->isVisible())
        return u"the typing-aid panel is not shown"_s;
    const QRect chat = ChatRect(context);
    if (chat.isNull())
        return u"the chat window has gone"_s;
    const QRect w = workbench->frameGeometry();
    const QRect p = panel->frameGeometry();
    // QRect's right() and bottom() are the last pixels inside. For a chat window at (100,50
    // 400×300), right() is 499 and bottom() 349. The workbench must then start at left 500, top
    // 50, 455 high (300 plus the 155-pixel panel). The panel must start at top 350, left 100, 399
    // wide and 155 high.
    if (!Near(w.left(), chat.right() + 1) || !Near(w.top(), chat.top())
        || !Near(w.height(), chat.height() + kTypingAidPanelHeight))
        return u"the workbench is at "_s + Text(w) + u", not at the right edge of the chat window "_s + Text(chat);
    if (!Near(p.top(), chat.bottom() + 1) || !Near(p.left(), chat.left()) || !Near(p.width(), chat.width() - 1)
        || !Near(p.height(), kTypingAidPanelHeight))
        return u"the typing-aid panel is at "_s + Text(p) + u", not below the chat window "_s + Text(chat);
    return {};
}

QAbstractButton *AccountButton(const TourContext &context, const QString &account)
{
    for (QAbstractButton *button : context.host.accountButtons()) {
        // Matching the prefix with " [" keeps an account named "shop" from matching "shop2 [...]".
        // Hidden buttons are skipped and the first match wins.
        if (button->isVisible() && button->text().startsWith(account + u" ["_s))
            return button;
    }
    return nullptr;
}

} // namespace kavro::demo
