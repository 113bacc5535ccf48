/*
 * Places one Form1 panel in the host widget and keeps it across calls. LoadMod creates or
 * reparents it and starts it for the account, MoveMod sizes it, and UnloadMod destroys it.
 */
#include "phrases/msg_mod.h"

#include "files/account_folder.h"
#include "phrases/form1.h"
#include "web/settings.h"

namespace kavro::phrases {

MsgMod::MsgMod() = default;

MsgMod::~MsgMod()
{
    delete m_form.data();
}

bool MsgMod::LoadMod(QWidget *i, quint32 &Inputhwndlong, QString &Name)
{
    Name.replace(u':', u'=');
    const QString programFolder = web::programFolder();
    files::makeAccountFolder(programFolder, Name);
    // The account folder is made even when no host widget is given.
    if (!i)
        return false;

    if (!m_form)
        m_form = new Form1(i);
    else if (m_form->parentWidget() != i)
        m_form->setParent(i);
    m_form->move(0, 0);
    m_form->Start(programFolder, files::accountFolderName(Name));
    m_form->show();

    // Looked up once: the panel keeps this box until it is unloaded.
    platform::Hwnd tabHost = 0;
    platform::Hwnd pageWindow = 0;
    m_sdk.GetGzthwnd(Inputhwndlong, m_toInput, tabHost, pageWindow);
    m_form->setInputBox(m_toInput);
    return true;
}

Form1 *MsgMod::panel() const
{
    return m_form.data();
}

bool MsgMod::MoveMod(int w, int h)
{
    if (!m_form)
        return false;
    // Host sizes are in twips, 15 to a pixel: 2415 becomes 161.
    m_form->setGeometry(0, 0, w / 15, h / 15);
    return true;
}

bool MsgMod::UnloadMod()
{
    if (!m_form)
        return false;
    m_form->hide();
    // The QPointer then reads null, so a later LoadMod builds a new panel and the destructor
    // deletes nothing.
    delete m_form.data();
    return true;
}

} // namespace kavro::phrases
