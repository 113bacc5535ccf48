// Recording plugin "KavroOrder.OrderMod": see recorder.h.
#include "modules/module_interface.h"
#include "recording_module.h"

#include <QObject>

// Plugin factory with KavroOrder.json as its metadata. Each create() call returns a new recording
// module made for the name "OrderMod".
class RecordingOrderModFactory : public QObject, public kavro::modules::ModuleFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KAVRO_MODULE_FACTORY_IID FILE "KavroOrder.json")
    Q_INTERFACES(kavro::modules::ModuleFactory)

public:
    std::unique_ptr<kavro::modules::Module> create() override
    {
        return kavro::recording::createRecordingModule(u"OrderMod");
    }
};

#include "order_plugin.moc"
