// The texts of media uploads that come from the other side: the readiness answer's "Tellovant-Resource"
// header, which the SDK turns into media URLs, and the Upload-Metadata header, which the emulator
// decodes. A URL map entry never holds the separators it was split at; decoded metadata survives
// being encoded again and decoded once more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "emulator/src/upload_store.h"
#include "hostkit/tus_upload.h"
#include "ios-library/Internal/ComponentProviders/Components/tus_ready_checker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const auto& [format, url] : tellovant::ios::TUSReadyChecker::createResultURLMap(text)) {
    if (format.find_first_of("|=") != std::string::npos || url.find('|') != std::string::npos) std::abort();
  }

  using tellovant::emulator::UploadStore;
  UploadStore::Metadata metadata;
  try {
    metadata = UploadStore::parseMetadata(text);
  } catch (const tellovant::emulator::UploadError&) {
    return 0;
  }
  tellovant::hostkit::TusUpload::Metadata entries(metadata.begin(), metadata.end());
  std::string encoded;
  try {
    encoded = tellovant::hostkit::TusUpload::encodeMetadata(entries);
  } catch (const std::invalid_argument&) {
    return 0;  // a key the client refuses to send (a line break or a space inside it)
  }
  if (UploadStore::parseMetadata(encoded) != metadata) std::abort();
  return 0;
}
