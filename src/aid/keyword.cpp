/*
 * Forwards the host's module calls to one Form1 panel kept through a QPointer: LoadMod builds,
 * starts and shows it, MoveMod sizes it, and UnloadMod hides and deletes it; every call except
 * LoadMod returns false while no panel exists.
 */
#include "keyword.h"

#include "aid/form1.h"
#include "files/account_folder.h"
#include "web/settings.h"

namespace kavro::aid {

keyword::keyword() = default;

Form1 *keyword::form() const
{
    return m_form.data();
}

keyword::~keyword()
{
    delete m_form.data();
}

bool keyword::LoadMod(QWidget *i, quint32 &WWGZT, QString &Name)
{
    delete m_form.data(); // a second load starts afresh

    Name.replace(u':', u'=');
    files::makeAccountFolder(web::programFolder(), Name);

    auto *form = new Form1(i);
    m_form = form;
    form->resize(form->width(), Form1::kHeight);
    form->Start(WWGZT, files::accountFolderName(Name));
    form->show();
    return true;
}

bool keyword::MoveMod(int w, int h)
{
    if (!m_form)
        return false;
    // Both sides are divided by 15 with integer division, so a 3000 by 1500 area gives a 200 by
    // 100 panel at the origin.
    m_form->setGeometry(0, 0, w / 15, h / 15);
    return true;
}

bool keyword::UnloadMod()
{
    if (!m_form)
        return false;
    m_form->hide();
    delete m_form.data();
    return true;
}

bool keyword::LoadUserMsgData()
{
    if (!m_form)
        return false;
    m_form->LoadUserMsgData();
    return true;
}

} // namespace kavro::aid
