#pragma once
// The contract between the host and the module plugins (KavroMessage, KavroOrder,
// KavroAidClass).
//
// Each module library is a Qt plugin whose root object implements ModuleFactory and
// whose JSON metadata carries the ProgID it is created by:
//
//     class MsgModFactory : public QObject, public kavro::modules::ModuleFactory
//     {
//         Q_OBJECT
//         Q_PLUGIN_METADATA(IID KAVRO_MODULE_FACTORY_IID FILE "KavroMessage.json")
//         Q_INTERFACES(kavro::modules::ModuleFactory)
//     public:
//         std::unique_ptr<kavro::modules::Module> create() override;
//     };
//
//     KavroMessage.json: { "ProgID": "KavroMessage.MsgMod", "Class": "MsgMod" }
//
// The root object lives as long as the process (one per library); the host asks it for a
// new module object each time a workbench opens and deletes that object when the
// workbench closes, after UnloadMod.
//
// No exception may leave a module: every operation reports failure by returning false,
// and the host decides whether that ends what it was doing.
#include "modules_export.h"

#include <QtPlugin>

#include <memory>

class QString;
class QWidget;

namespace kavro::modules {

class KAVRO_MODULES_EXPORT Module
{
public:
    virtual ~Module();

    // i: the host panel the module's window becomes a child of (same process).
    // chatWindow: the chat workbench window the workbench is attached to.
    // Name: the account; rewritten in the caller's variable (every ":" becomes "="), so
    // the host holds the folder form afterwards. Creates the account folder.
    virtual bool LoadMod(QWidget *i, quint32 &chatWindow, QString &Name) = 0;
    // New size in twips; the module's window goes to 0,0 of its parent.
    virtual bool MoveMod(int w, int h) = 0;
    // Closes the module's windows; the host deletes the object afterwards.
    virtual bool UnloadMod() = 0;

protected:
    Module() = default;
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;
};

// The typing-aid module ("KavroAidClass.keyword").
class KAVRO_MODULES_EXPORT KeywordModule : public Module
{
public:
    ~KeywordModule() override;
    // Reloads the phrase table; the host calls it once, after all three LoadMod calls.
    virtual bool LoadUserMsgData() = 0;
};

// The order module ("KavroOrder.OrderMod").
class KAVRO_MODULES_EXPORT OrderModule : public Module
{
public:
    ~OrderModule() override;
    // Lists the orders of the buyer nick given in UserName.
    virtual bool GetMaijiadingdan(QString &UserName) = 0;
};

// Root object of a module plugin.
class KAVRO_MODULES_EXPORT ModuleFactory
{
public:
    virtual ~ModuleFactory();
    // A new module object, or null when it cannot be made.
    virtual std::unique_ptr<Module> create() = 0;
};

} // namespace kavro::modules

#define KAVRO_MODULE_FACTORY_IID "org.kavro.ModuleFactory/1"
Q_DECLARE_INTERFACE(kavro::modules::ModuleFactory, KAVRO_MODULE_FACTORY_IID)
