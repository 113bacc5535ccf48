#include "orders/panel/order_mod.h"

#include "files/account_folder.h"
#include "orders/panel/form1.h"
#include "web/settings.h"

namespace kavro::orders {

OrderMod::OrderMod(PageFetch fetch)
    : m_fetch(std::move(fetch))
{
}

OrderMod::~OrderMod()
{
    delete m_form.data();
}

bool OrderMod::LoadMod(QWidget *i, quint32 &GztHwndLong, QString &Name)
{
    // 1. The chat window's parts, through this module's own bridge.
    platform::Hwnd tabHost = 0;
    platform::Hwnd pageWindow = 0;
    m_sdk.GetGzthwnd(GztHwndLong, m_inputBox, tabHost, pageWindow);
    // 2. and 3. The account in its folder form, and its folder.
    Name.replace(u':', u'=');
    m_userName = Name;
    files::makeAccountFolder(web::programFolder(), Name);
    if (!i)
        return false;
    // 4. to 7. The panel starts, goes into i, is tied to the chat window and shown.
    m_gztHwnd = GztHwndLong;
    if (!m_form) {
        m_form = new Form1(i, m_fetch);
        m_form->Start(Name, m_gztHwnd, m_inputBox);
    } else if (m_form->parentWidget() != i) {
        m_form->setParent(i);
    }
    m_form->move(0, 0);
    m_form->show();
    return true;
}

Form1 *OrderMod::panel() const
{
    return m_form.data();
}

bool OrderMod::MoveMod(int w, int h)
{
    if (!m_form)
        return false;
    m_form->setGeometry(0, 0, w / 15, h / 15);
    return true;
}

bool OrderMod::UnloadMod()
{
    if (!m_form)
        return false;
    m_form->closeActionWindow();
    m_form->hide();
    delete m_form.data();
    return true;
}

bool OrderMod::GetMaijiadingdan(QString &UserName)
{
    if (!m_form)
        return false;
    m_form->GetMaijiadingdan(UserName);
    return true;
}

} // namespace kavro::orders
