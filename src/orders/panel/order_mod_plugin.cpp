// The plugin root of KavroOrder: makes OrderMod objects for the host.
#include "modules/module_interface.h"
#include "orders/panel/order_mod.h"

#include <QObject>

namespace kavro::orders {

class OrderModFactory : public QObject, public modules::ModuleFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KAVRO_MODULE_FACTORY_IID FILE "KavroOrder.json")
    Q_INTERFACES(kavro::modules::ModuleFactory)

public:
    std::unique_ptr<modules::Module> create() override { return std::make_unique<OrderMod>(); }
};

} // namespace kavro::orders

#include "order_mod_plugin.moc"
