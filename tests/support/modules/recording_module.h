#pragma once
// The module objects of the recording plugins (see recorder.h).
#include "modules/module_interface.h"
#include "test_recorder_export.h"

#include <QStringView>

#include <memory>

namespace kavro::recording {

// A new recording object of the class "MsgMod", "OrderMod" or "keyword" (OrderModule and
// KeywordModule for the last two); null when the Recorder says the factory fails.
TEST_RECORDER_EXPORT std::unique_ptr<modules::Module> createRecordingModule(QStringView className);

} // namespace kavro::recording
