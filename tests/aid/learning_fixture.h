/*
 * Records each call the learning sequence makes on its view as one short string in events, so
 * tests can compare a whole sequence of events or pick some out by prefix with with(). Every
 * setter formats its arguments and goes through add. password() is the one query, and it is
 * answered from passwordText, which a test sets before the run asks for it.
 */
#pragma once
// A learning view that writes down what the learning sequence shows, one line per event.
#include "aid/learning_run.h"

#include <QStringList>

#include <functional>

namespace kavro::test {

using namespace Qt::StringLiterals;

class RecordingView final : public aid::LearningView {
public:
    QStringList events;
    QString passwordText;
    std::function<void(const QString &)> onEvent;

    // The append comes before onEvent, so a handler that reacts to an event, for instance by
    // closing the window, already finds that event in events.
    void add(const QString &e)
    {
        events.append(e);
        if (onEvent)
            onEvent(e);
    }
    void setStatus(const QString &t) override { add(u"status "_s + t); }
    void setLine(int line, const QString &t) override { add(u"line"_s + QString::number(line) + u' ' + t); }
    void setNote(const QString &t) override { add(u"note "_s + t); }
    void setProgress(int v, int m) override { add(u"progress %1/%2"_s.arg(v).arg(m)); }
    void setLearnEnabled(bool e) override { add(e ? u"learn on"_s : u"learn off"_s); }
    void setPasswordRed(bool r) override { add(r ? u"red"_s : u"white"_s); }
    QString password() const override { return passwordText; }
    void message(const QString &text, const QString &title) override { add(u"box "_s + title + u": "_s + text); }
    void fillSignInForm(const QString &name) override { add(u"fill "_s + name); }
    void openInBrowser(const QString &a) override { add(u"open "_s + a); }
    void placeBrowserOverPanel() override { add(u"browser over panel"_s); }
    void showLearningPanel() override { add(u"learning panel"_s); }
    void unload() override { add(u"unload"_s); }

    // The events that start with prefix.
    QStringList with(const QString &prefix) const
    {
        QStringList out;
        for (const QString &e : events)
            if (e.startsWith(prefix))
                out.append(e);
        return out;
    }
};

} // namespace kavro::test
