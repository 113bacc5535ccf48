#pragma once
// The quick-phrase module as the host sees it ("KavroMessage.MsgMod"). Each object owns
// its phrase panel and its own bridge to the chat client.
#include "bridge/aliwangwang_sdk.h"
#include "modules/module_interface.h"
#include "platform/types.h"

#include <QPointer>

namespace kavro::phrases {

class Form1;

class MsgMod : public modules::Module {
public:
    MsgMod();
    ~MsgMod() override;

    // Rewrites Name's ":" as "=", makes the account folder, puts the panel into i with
    // the account's lists, and finds the chat window's input box. A second call on the
    // same object loads the lists afresh.
    bool LoadMod(QWidget *i, quint32 &Inputhwndlong, QString &Name) override;
    bool MoveMod(int w, int h) override;
    bool UnloadMod() override;

    Form1 *panel() const;
    // The input box found at LoadMod (0 when none was found).
    platform::Hwnd ToInput() const { return m_toInput; }

private:
    bridge::AliwangwangSDK m_sdk;
    platform::Hwnd m_toInput = 0;
    QPointer<Form1> m_form;
};

} // namespace kavro::phrases
