#pragma once
// The guided tour: a list of steps run one after the other; after each, a screenshot of
// the whole screen goes to the output folder as NN-name.png and one line tells what was
// shown. A step that fails says why and ends the tour.
#include "demo/demo_world.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QString>

#include <functional>

namespace kavro::host {
class Host;
}

namespace kavro::demo {

class ControlWindow;
class ImClientView;
class Watchdog;

// What the steps act on.
struct TourContext {
    host::Host &host;
    sim::ImClient &client;
    ImClientView &view;
    ControlWindow &control;
    DemoAccounts accounts;
};

struct TourStep {
    QString name;        // screenshot NN-name.png
    QString description; // what the screenshot shows
    // Acts and waits until the result shows; empty when it does, else why not.
    std::function<QCoro::Task<QString>(TourContext &)> run;
};

class Tour {
public:
    Tour(TourContext &context, QString outputFolder, Watchdog &watchdog);

    void add(TourStep step);
    void add(const QList<TourStep> &steps);

    // The process's exit code: 0 when every step was shown.
    QCoro::Task<int> run();

private:
    QString displayPath(const QString &path) const;

    TourContext &m_context;
    QString m_output;
    Watchdog &m_watchdog;
    QList<TourStep> m_steps;
};

} // namespace kavro::demo
