#include "modules/module_interface.h"

// Out of line so the vtables and type information live once, in this library: the host
// casts plugin objects to KeywordModule / OrderModule across library boundaries.
namespace kavro::modules {

Module::~Module() = default;
KeywordModule::~KeywordModule() = default;
OrderModule::~OrderModule() = default;
ModuleFactory::~ModuleFactory() = default;

} // namespace kavro::modules
