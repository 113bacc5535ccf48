// The plugin root of KavroMessage: makes MsgMod objects for the host.
#include "modules/module_interface.h"
#include "phrases/msg_mod.h"

#include <QObject>

namespace kavro::phrases {

class MsgModFactory : public QObject, public modules::ModuleFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KAVRO_MODULE_FACTORY_IID FILE "KavroMessage.json")
    Q_INTERFACES(kavro::modules::ModuleFactory)

public:
    std::unique_ptr<modules::Module> create() override { return std::make_unique<MsgMod>(); }
};

} // namespace kavro::phrases

#include "msg_mod_plugin.moc"
