/*
 * Reads a bundled text file in three steps: screen the name, read the bytes, check their encoding.
 * A failure in any of them gives the same empty answer, so a caller cannot tell a refused name
 * from a missing file.
 */
#include "ios-library/Internal/ComponentProviders/Components/tellovant_local_file_provider.h"

#include <system_error>
#include <utility>

#include "hostkit/bundle.h"
#include "hostkit/file_manager.h"
#include "sdk/internal/core/util/unicode.h"

namespace tellovant::ios {

using sdk::internal::core::util::Unicode;

TellovantLocalFileProvider::TellovantLocalFileProvider()
    : TellovantLocalFileProvider(hostkit::Bundle::mainBundle()->bundlePath()) {}

TellovantLocalFileProvider::TellovantLocalFileProvider(std::filesystem::path bundlePath)
    : bundlePath_(std::move(bundlePath)) {}

std::optional<std::string> TellovantLocalFileProvider::loadFileContent(std::string_view fileName) {
  // The dots are looked for anywhere in the name, so "a..b" is refused too. A NUL is refused
  // because system calls end a path there.
  if (fileName.empty() || fileName.find('/') != std::string_view::npos ||
      fileName.find("..") != std::string_view::npos || fileName.find('\0') != std::string_view::npos) {
    return std::nullopt;
  }
  std::optional<std::string> content;
  try {
    content = hostkit::FileManager::readIfExists(bundlePath_ / FOLDER / fileName);
  } catch (const std::system_error&) {
    return std::nullopt;
  }
  if (!content || !Unicode::isWellFormed(*content)) return std::nullopt;
  return content;
}

}  // namespace tellovant::ios
