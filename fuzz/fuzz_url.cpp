// Makes URLs from arbitrary text: an accepted text keeps its bytes, holds only URL characters, and its
// scheme, when it has one, is the text before its first ":"; its path is part of the text and splits
// into non-empty components without "/" (but a leading "/" of its own).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "hostkit/url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto url = tellovant::hostkit::Url::urlWithString(text);
  if (!url) return 0;
  if (url->absoluteString() != text) std::abort();
  if (text.find_first_of(" \"<>\\^`{|}") != std::string_view::npos) std::abort();
  for (unsigned char c : text) {
    if (c <= 0x20 || c >= 0x7F) std::abort();
  }
  if (auto scheme = url->scheme(); scheme && text.substr(0, text.find(':')) != *scheme) std::abort();
  const auto path = url->path();
  if (text.find(path) == std::string_view::npos) std::abort();
  const auto components = url->pathComponents();
  for (size_t i = 0; i < components.size(); ++i) {
    const bool leadingSlash = i == 0 && components[i] == "/";
    if (components[i].empty() || (!leadingSlash && components[i].find('/') != std::string::npos)) std::abort();
  }
  return 0;
}
