// The learning window as the run sees it, recording what the run shows and opens; the
// browser is the test, which fetches what the run opens.
#pragma once

#include "aid/learning_run.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace kavro::simweb::test {

struct LearningMessage {
    QString text, title;
};

class RecordingLearningView final : public aid::LearningView {
public:
    void setStatus(const QString &text) override { statuses.append(text); }
    void setLine(int, const QString &) override {}
    void setNote(const QString &) override {}
    void setProgress(int value, int maximum) override { progress = {value, maximum}; }
    void setLearnEnabled(bool) override {}
    void setPasswordRed(bool red) override { passwordRed = red; }
    QString password() const override { return typed; }
    void message(const QString &text, const QString &title) override { messages.append(LearningMessage{text, title}); }
    void fillSignInForm(const QString &) override {}
    void openInBrowser(const QString &address) override { opened.append(address); }
    void placeBrowserOverPanel() override {}
    void showLearningPanel() override { panelShown = true; }
    void unload() override { unloaded = true; }

    QString typed;
    bool passwordRed = false;
    bool panelShown = false;
    bool unloaded = false;
    std::pair<int, int> progress{-1, -1};
    QStringList statuses;
    QStringList opened;
    QList<LearningMessage> messages;
};

} // namespace kavro::simweb::test
