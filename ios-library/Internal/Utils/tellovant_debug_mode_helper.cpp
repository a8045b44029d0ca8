/*
 * Turns a flag from the app's metadata into the process-wide log level: a true value opens every
 * level, while a false or absent one leaves the level as it was.
 */
#include "ios-library/Internal/Utils/tellovant_debug_mode_helper.h"

#include "ios-library/Internal/ComponentProviders/Components/tellovant_meta_data_reader_component.h"
#include "sdk/internal/core/log/log_helper.h"
#include "sdk/internal/core/meta_data_key.h"

namespace tellovant::ios {

void TellovantDebugModeHelper::setDebugMode() {
  if (TellovantMetaDataReaderComponent().getBoolean(sdk::internal::core::MetaDataKey::DEBUG_MODE, false)) {
    enableAllLogs();
  }
}

void TellovantDebugModeHelper::enableAllLogs() {
  sdk::internal::core::log::LogHelper::setLogLevel(sdk::internal::core::log::Log::Level::ALL);
}

}  // namespace tellovant::ios
