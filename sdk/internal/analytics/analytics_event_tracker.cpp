/*
 * Turns errors, purchases and plain reports into analytics events and hands them to the use case
 * that queues them. The error and purchase methods first decide whether there is anything to
 * report, then fill a properties map and call the overload that takes a name. That one makes the
 * event and passes it to the overload that takes an event, which adds the connectivity state and
 * queues it. Only this last step catches exceptions; what is raised earlier, while the properties
 * or the event are being built, reaches the caller.
 */
#include "sdk/internal/analytics/analytics_event_tracker.h"

#include <sstream>
#include <tuple>
#include <utility>

#include "sdk/error_code.h"
#include "sdk/internal/analytics/analytics_event_details.h"
#include "sdk/internal/core/component/injector_class.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/exception/tellovant_exception_ranking_util.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/internal/core/util/float_text.h"
#include "sdk/internal/core/util/uuid.h"

namespace tellovant::sdk::internal::analytics {

namespace {

using core::exception::TellovantExceptionRankingUtil;
using Key = AnalyticsEventDetails::Properties;
using Properties = AnalyticsEvent::Properties;

core::log::Log& logger() {
  return core::log::TvLog::of<AnalyticsEventTracker>();
}

// Overwrites an existing key. An absent value still makes an entry, one that holds no value.
void put(Properties& properties, std::string_view key, std::optional<std::string> value) {
  properties.insert_or_assign(std::string(key), std::move(value));
}

}  // namespace

AnalyticsEventTracker::AnalyticsEventTracker(std::shared_ptr<core::network::InternetConnectivity> internetConnectivity,
                                             std::shared_ptr<TimestampCalculator> timestampCalculator)
    : internetConnectivity_(std::move(internetConnectivity)), timestampCalculator_(std::move(timestampCalculator)) {
  if (!internetConnectivity_) throw core::exception::NullPointerException(std::string("internetConnectivity"));
  if (!timestampCalculator_) throw core::exception::NullPointerException(std::string("timestampCalculator"));
}

void AnalyticsEventTracker::trackAnalyticsEvent(std::optional<std::string> name,
                                                std::shared_ptr<AnalyticsEvent::Properties> properties) {
  // Outside the try of the other overload, which is how the exception for an absent name gets to
  // the caller.
  auto event = AnalyticsEvent::create(std::move(name), std::move(properties),
                                      timestampCalculator_->calculateEventTimestamp(), core::util::Uuid::randomText());
  trackAnalyticsEvent(event);
}

void AnalyticsEventTracker::trackAnalyticsEvent(const AnalyticsEventPtr& event) {
  try {
    // Thrown inside the try so that a null event ends in the same log lines as other failures; the
    // handler therefore has to test the pointer again before it asks for the name.
    if (!event) throw core::exception::NullPointerException(std::string("event can not be null"));
    // Must come before the event is queued: the properties map has no lock, and once the event is
    // in the queue another thread may be reading the map to store or send it.
    addNetworkState(*event);
    trackUseCase().execute(event);
  } catch (...) {
    const auto error = std::current_exception();
    logger().debug("Failed to track analytics event: %s, error: %s", event ? event->getName() : std::string("null"),
                   core::exception::messageOf(error));
    logger().debug(error);
  }
}

TrackAnalyticsEventUseCase& AnalyticsEventTracker::trackUseCase() {
  // Threads that report their first events at the same time wait here until one of them has made
  // the use case. If making it throws, the flag stays unset and the exception goes to
  // trackAnalyticsEvent, which logs it.
  std::call_once(trackUseCaseMade_,
                 [this] { trackUseCase_ = core::component::InjectorClass::create<TrackAnalyticsEventUseCase>(); });
  return *trackUseCase_;
}

void AnalyticsEventTracker::trackException(const TellovantException& error) {
  const auto rating = TellovantExceptionRankingUtil::rateException(error);
  // The second part of the rating says whether to report the error, the first is the severity sent
  // below. An error without a rating makes no event.
  if (!rating || !rating->second()) return;
  std::ostringstream trace;
  error.printStackTrace(trace);
  auto properties = std::make_shared<Properties>();
  put(*properties, Key::ERROR_MESSAGE, error.message());
  put(*properties, Key::ERROR_SOURCE, trace.str());
  put(*properties, Key::ERROR_KEY, std::to_string(error.getErrorCode()));
  put(*properties, Key::ERROR_SEVERITY, std::string(rating->first().name()));
  trackAnalyticsEvent(std::string(AnalyticsEventDetails::Name::SDK_ERROR), std::move(properties));
}

void AnalyticsEventTracker::trackUncaughtException(const std::exception_ptr& error) {
  std::ostringstream trace;
  core::exception::printStackTraceOf(error, trace);
  const std::string source = trace.str();
  // The check works on the printed text, so the trace has to be produced first, even for errors
  // that are then ignored. No rating is made on this path, which is why the event carries no
  // severity.
  if (!TellovantExceptionRankingUtil::isStacktraceTellovantRelated(source)) return;
  auto properties = std::make_shared<Properties>();
  put(*properties, Key::ERROR_MESSAGE, core::exception::messageOf(error));
  put(*properties, Key::ERROR_SOURCE, source);
  put(*properties, Key::ERROR_KEY, std::to_string(ErrorCode::UNCAUGHT_EXCEPTION));
  trackAnalyticsEvent(std::string(AnalyticsEventDetails::Name::SDK_ERROR), std::move(properties));
}

void AnalyticsEventTracker::trackManualPurchaseData(const std::shared_ptr<iap::PurchaseData>& purchase) {
  trackPurchaseData(purchase, Key::PURCHASE_DATA_MANUAL);
}

void AnalyticsEventTracker::trackAutoPurchaseData(const std::shared_ptr<iap::PurchaseData>& purchase) {
  trackPurchaseData(purchase, Key::PURCHASE_DATA_AUTO);
}

void AnalyticsEventTracker::trackPurchaseData(const std::shared_ptr<iap::PurchaseData>& purchase,
                                              std::string_view source) {
  // The code below reads the purchase without further checks and dereferences the product type
  // directly, so it relies on canSend() having turned away a purchase that lacks one.
  if (!purchase || !purchase->canSend()) {
    logger().debug("Purchase data is not valid, won't be send to backend: %s",
                   purchase ? purchase->toString() : std::string("null"));
    return;
  }
  auto properties = std::make_shared<Properties>();
  put(*properties, Key::PRODUCT_ID, purchase->getProductId());
  put(*properties, Key::PRODUCT_TYPE, purchase->getProductType()->toString());
  put(*properties, Key::PRODUCT_TITLE, purchase->getProductTitle());
  put(*properties, Key::PRICE, priceText(purchase->getPrice()));
  put(*properties, Key::PRICE_CURRENCY, purchase->getPriceCurrency());
  put(*properties, Key::PURCHASE_DATE, std::to_string(purchase->getPurchaseDate()));
  put(*properties, Key::PURCHASE_ID, purchase->getPurchaseId());
  put(*properties, Key::SOURCE, std::string(source));
  put(*properties, Key::PURCHASE_STATE, std::to_string(purchase->getValidationResult()));
  trackAnalyticsEvent(std::string(AnalyticsEventDetails::Name::INAPP_PURCHASE), std::move(properties));
}

void AnalyticsEventTracker::addNetworkState(AnalyticsEvent& event) {
  using namespace std::string_view_literals;
  const auto online = internetConnectivity_->isInternetAvailable() ? "true"sv : "false"sv;
  // One descent of the tree for the usual case, an event without the property: its node is made with
  // key and value in place. A caller's own value is replaced.
  auto [property, added] = event.getProperties()->emplace(
      std::piecewise_construct, std::forward_as_tuple(Key::IS_ONLINE), std::forward_as_tuple(std::in_place, online));
  // emplace leaves an entry that is already there untouched and reports it through `added`. With a
  // caller's "yes" and the device offline, the map still holds "yes" at this point, and this line
  // makes it "false".
  if (!added) property->second.emplace(online);
}

// std::to_string would not do here, as it prints six decimals whatever the value: 0.99 would
// become "0.990000", and a price below half a millionth "0.000000".
std::string AnalyticsEventTracker::priceText(float price) { return core::util::FloatText::of(price); }

}  // namespace tellovant::sdk::internal::analytics
