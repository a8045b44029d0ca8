// The value shapes the public interface shares: the blocks a host app gives the library, dictionaries
// of texts, link parameters and lists of ids. Every block is optional where the library says so (an empty std::function
// is skipped); the library calls each on the main thread, outside its locks, at most once per outcome of
// one call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <tellovant/error.h>
#include <tellovant/image.h>

namespace tellovant {

// Texts by key: properties, identities, link parameters the server returns, action data.
using TellovantDictionary = std::map<std::string, std::string>;
// Ids of users, notifications or provider accounts, in order.
using TellovantIds = std::vector<std::string>;
// Parameters of an invite link: texts by key, and an Image under Tellovant_Custom_Image.
using TellovantLinkParamValue = std::variant<std::string, std::shared_ptr<const Image>>;
using TellovantLinkParams = std::map<std::string, TellovantLinkParamValue>;
// Bytes of binary data (a video).
using TellovantData = std::vector<uint8_t>;

// Called without a value: a success, a cancel, a handler of the library's events.
using TellovantBlock = std::function<void()>;
// Called with the error of a failure.
using TellovantErrorBlock = std::function<void(const Error& error)>;
// Called with the result of a success.
template <class T>
using TellovantResultBlock = std::function<void(T result)>;

}  // namespace tellovant
