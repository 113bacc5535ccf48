#pragma once
// What the tour's steps do as the seller would, and how they wait for the result.
#include "demo/tour.h"

#include <QCoro/QCoroTask>

#include <QRect>
#include <QString>

#include <functional>

class QAbstractButton;
class QImage;
class QWidget;

namespace kavro::demo {

// The host's typing-aid panel is 2325 twips high.
inline constexpr int kTypingAidPanelHeight = 2325 / 15;

// Completes with true as soon as condition() holds, with false after timeoutMs.
QCoro::Task<bool> WaitUntil(std::function<bool()> condition, int timeoutMs);

// A left click in the middle of the widget, delivered as the window system delivers
// one, so everything that watches the mouse sees it too.
void Click(QWidget *widget);
// A double click there, with the press and release around it that the window system sends.
void DoubleClick(QWidget *widget);

// Holds the key down in the sim desktop's key state until condition() holds and lets it
// go at once: the moment the client reports a change that makes it hold, so a key that
// repeats when held longer moves no further. Completes with false, the key let go,
// after timeoutMs.
QCoro::Task<bool> HoldKeyUntil(sim::ImClient &client, int virtualKey, std::function<bool()> condition,
                               int timeoutMs);

// Whether the picture holds pixels of a saturated red (text drawn in red, anti-aliased).
bool ShowsRed(const QImage &image);

// The chat workbench window's rectangle in the sim, as a QRect.
QRect ChatRect(const TourContext &context);

// Empty when the host's workbench and typing-aid panel sit at the right and bottom
// edges of the chat window; otherwise what is off.
QString DockingProblem(const TourContext &context);

// The pop-up's account button whose caption starts with account + " [".
QAbstractButton *AccountButton(const TourContext &context, const QString &account);

} // namespace kavro::demo
