// A module plugin whose metadata names no ProgID: registration and creation refuse it.
#include "modules/module_interface.h"
#include "recording_module.h"

#include <QObject>

class NoProgIdFactory : public QObject, public kavro::modules::ModuleFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KAVRO_MODULE_FACTORY_IID FILE "no_prog_id.json")
    Q_INTERFACES(kavro::modules::ModuleFactory)

public:
    std::unique_ptr<kavro::modules::Module> create() override
    {
        return kavro::recording::createRecordingModule(u"MsgMod");
    }
};

#include "no_prog_id_plugin.moc"
