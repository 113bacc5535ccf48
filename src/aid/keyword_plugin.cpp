// The plugin root of KavroAidClass: makes keyword objects for the host.
#include "aid/keyword.h"
#include "modules/module_interface.h"

#include <QObject>

namespace kavro::aid {

class KeywordFactory : public QObject, public modules::ModuleFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KAVRO_MODULE_FACTORY_IID FILE "KavroAidClass.json")
    Q_INTERFACES(kavro::modules::ModuleFactory)

public:
    std::unique_ptr<modules::Module> create() override { return std::make_unique<keyword>(); }
};

} // namespace kavro::aid

#include "keyword_plugin.moc"
