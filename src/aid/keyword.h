#pragma once
// The typing-aid module as the host sees it ("KavroAidClass.keyword"). It keeps no state
// of its own: everything lives in its panel, Form1.
#include "modules/module_interface.h"

#include <QPointer>

namespace kavro::aid {

class Form1;

class keyword final : public modules::KeywordModule {
public:
    keyword();
    ~keyword() override;

    // WWGZT: the chat workbench window. Name becomes the account's folder form (":" -> "=")
    // in the caller's variable; the account folder is created in the program folder.
    bool LoadMod(QWidget *i, quint32 &WWGZT, QString &Name) override;
    bool MoveMod(int w, int h) override;
    bool UnloadMod() override;
    bool LoadUserMsgData() override;

    Form1 *form() const;

private:
    QPointer<Form1> m_form; // the host's panel may delete it with itself
};

} // namespace kavro::aid
