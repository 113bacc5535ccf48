// Recording plugin "KavroAidClass.keyword": see recorder.h.
#include "modules/module_interface.h"
#include "recording_module.h"

#include <QObject>

// Plugin factory with KavroAidClass.json as its metadata. Each create() call returns a new
// recording module made for the name "keyword".
class RecordingKeywordFactory : public QObject, public kavro::modules::ModuleFactory
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KAVRO_MODULE_FACTORY_IID FILE "KavroAidClass.json")
    Q_INTERFACES(kavro::modules::ModuleFactory)

public:
    std::unique_ptr<kavro::modules::Module> create() override
    {
        return kavro::recording::createRecordingModule(u"keyword");
    }
};

#include "keyword_plugin.moc"
