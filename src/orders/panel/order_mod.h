#pragma once
// The order module as the host sees it ("KavroOrder.OrderMod"). Each object owns its
// order panel and its own bridge to the chat client.
#include "bridge/aliwangwang_sdk.h"
#include "modules/module_interface.h"
#include "orders/panel/order_list_flow.h"
#include "platform/types.h"

#include <QPointer>

namespace kavro::orders {

class Form1;

class OrderMod : public modules::OrderModule {
public:
    // fetch: every page request of the panel (web::HttpGet when not given).
    explicit OrderMod(PageFetch fetch = {});
    ~OrderMod() override;

    // Finds the chat window's input box, rewrites Name's ":" as "=", makes the account
    // folder, starts the panel (sign-in out of sight) inside i and shows it.
    bool LoadMod(QWidget *i, quint32 &GztHwndLong, QString &Name) override;
    bool MoveMod(int w, int h) override;
    // Closes the action window and the panel; pending page requests end without effect.
    bool UnloadMod() override;
    // The search box gets the nick and that buyer's orders are listed.
    bool GetMaijiadingdan(QString &UserName) override;

    Form1 *panel() const;
    platform::Hwnd InputBoxHwnd() const { return m_inputBox; }
    platform::Hwnd GztHwnd() const { return m_gztHwnd; }
    QString UserName() const { return m_userName; }

private:
    PageFetch m_fetch;
    bridge::AliwangwangSDK m_sdk;
    platform::Hwnd m_inputBox = 0;
    platform::Hwnd m_gztHwnd = 0;
    QString m_userName;
    QPointer<Form1> m_form;
};

} // namespace kavro::orders
