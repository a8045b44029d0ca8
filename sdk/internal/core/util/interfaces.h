// Null objects for the core's platform-service interfaces: every operation does nothing and answers
// none, false or zero (an OperationSystem answers TEST_ENV, the constant that stands for no real
// platform). The two asynchronous services still answer once, as their contracts require: the
// referrer reader with no referrer, the media uploader with a MEDIAUPLOAD_FAILED error. emptyOf is defined for the interfaces listed below; asking for another one does not
// compile. Null objects hold no state and are safe from any thread.
#pragma once

#include <memory>
#include <type_traits>

namespace tellovant::sdk::internal::core {
class DebugModeChecker;
class Fingerprint;
class LinkHandler;
class LocalFileProvider;
class LocalStorage;
class MediaUploader;
class MetaDataReader;
class PurchaseDataCollector;
class ReferrerReader;
class SessionStateChecker;
class SuperProperties;
}  // namespace tellovant::sdk::internal::core

namespace tellovant::sdk::internal::core::util {

class Interfaces {
 public:
  Interfaces() = delete;

  // A new null object of the interface.
  template <class T>
  static std::shared_ptr<T> emptyOf() {
    static_assert(!std::is_same_v<T, T>, "no null object is defined for this interface");
    return nullptr;
  }

  // The value, or a null object of the interface when the value is null.
  template <class T>
  static std::shared_ptr<T> assureNotNull(std::shared_ptr<T> value) {
    return value ? std::move(value) : emptyOf<T>();
  }
};

template <>
std::shared_ptr<DebugModeChecker> Interfaces::emptyOf<DebugModeChecker>();
template <>
std::shared_ptr<Fingerprint> Interfaces::emptyOf<Fingerprint>();
template <>
std::shared_ptr<LinkHandler> Interfaces::emptyOf<LinkHandler>();
template <>
std::shared_ptr<LocalFileProvider> Interfaces::emptyOf<LocalFileProvider>();
template <>
std::shared_ptr<LocalStorage> Interfaces::emptyOf<LocalStorage>();
template <>
std::shared_ptr<MediaUploader> Interfaces::emptyOf<MediaUploader>();
template <>
std::shared_ptr<MetaDataReader> Interfaces::emptyOf<MetaDataReader>();
template <>
std::shared_ptr<PurchaseDataCollector> Interfaces::emptyOf<PurchaseDataCollector>();
template <>
std::shared_ptr<ReferrerReader> Interfaces::emptyOf<ReferrerReader>();
template <>
std::shared_ptr<SessionStateChecker> Interfaces::emptyOf<SessionStateChecker>();
template <>
std::shared_ptr<SuperProperties> Interfaces::emptyOf<SuperProperties>();

}  // namespace tellovant::sdk::internal::core::util
