/*
 * Checks an analytics event from its creation to its encoded bytes. Events are first built
 * directly, then through the tracker of the shared fixture, which stamps each with an id, a time
 * and the connectivity and puts it in the queue, where the tests read it back. Errors and
 * purchases take the same way once they pass their own checks, and those that fail them leave the
 * queue empty or unchanged. The converter tests need no fixture: they compare its size and bytes
 * with those the Thrift library writes for the same events. The last test fixes how a price is
 * turned into text.
 */
#include "sdk/internal/analytics/analytics_event.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thrift/protocol/TBinaryProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include <regex>
#include <set>
#include <stdexcept>

#include "sdk/error_code.h"
#include "sdk/internal/analytics/analytics_event_details.h"
#include "sdk/internal/analytics/thrifty_analytics_converter.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "tests/sdk/internal/analytics/analytics_fixture.h"
#include "olvex_types.h"

namespace analytics_test {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using tellovant::sdk::ErrorCode;
using tellovant::sdk::TellovantException;
using tellovant::sdk::iap::PurchaseData;
using Name = analytics::AnalyticsEventDetails::Name;

// Loggers copy the level and printer when first used, so the recording is installed before any test.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new tellovant::test_support::LogRecordingEnvironment);

// Follows the object's shared state. The event holds the very map it was given, so a later change
// by either side is seen by both, and the retry count is the part that moves after creation: two
// raises take it from 0 to 2.
TEST(AnalyticsEventTest, KeepsTheCallersMapAndCountsRetries) {
  auto map = props({{"a", "1"}, {"b", std::nullopt}});
  auto event = AnalyticsEvent::create(std::string("e"), map, 1700000000, "id-1");
  EXPECT_EQ(event->getProperties(), map) << "the map itself, not a copy";
  EXPECT_EQ(event->getRetryCount(), 0);
  event->increaseRetryCount();
  event->increaseRetryCount();
  EXPECT_EQ(event->getRetryCount(), 2);
  EXPECT_EQ(event->toString(),
            "AnalyticsEvent{_name='e', _properties={a=1, b=null}, _timestamp=1700000000, _uniqueId=id-1, _retryCount=2}");

  // A null map is replaced by an empty one that can be filled, so readers of getProperties need no
  // null check. The optional last argument sets the starting retry count, here 7 instead of 0.
  auto bare = AnalyticsEvent::create(std::string("e"), nullptr, 0, "id-2", 7);
  ASSERT_NE(bare->getProperties(), nullptr);
  bare->getProperties()->emplace("k", "v");
  EXPECT_EQ(bare->getProperties()->size(), 1u);
  EXPECT_EQ(bare->getRetryCount(), 7);

  try {
    // The name is the one argument here that may not be absent. FAIL runs only if create returns,
    // and an exception of another type would pass the handler below and fail the test.
    AnalyticsEvent::create(std::nullopt, nullptr, 0, "id-3");
    FAIL() << "an event without a name was made";
  } catch (const core::exception::IllegalArgumentException& e) {
    EXPECT_EQ(e.message(), "Can not create AnalyticsEvent with null name");
  }
}

class TrackerTest : public AnalyticsFixture {
 protected:
  // Uses EXPECT and a null return because gtest's ASSERT macros can only be used in functions
  // returning void. With an empty queue front() would be undefined, so callers get null and must
  // check it with ASSERT_NE before they use the event.
  AnalyticsEventPtr onlyQueued() {
    auto events = queue->getQueuedEvents();
    EXPECT_EQ(events.size(), 1u);
    return events.empty() ? nullptr : events.front();
  }
};

// Sends one event with a map and one without, going offline in between, to show that the
// connectivity is read at each call and not once for the tracker.
TEST_F(TrackerTest, StampsIdentityTimeAndConnectivityAndQueuesTheCallersMap) {
  superProperties->currentTimestamp = 1700000123;
  auto map = props({{"provider", "sms"}, {"is_online", "maybe"}});
  tracker()->trackAnalyticsEvent(std::string(Name::INVITE_SENT), map);
  // The first event was stamped before this switch and must keep "true"; only the second gets
  // "false".
  connectivity->online = false;
  tracker()->trackAnalyticsEvent(std::string(Name::APP_SESSION_START), nullptr);

  auto events = queue->getQueuedEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]->getName(), "invite_sent");
  // Compares the pointers, while the next check compares the contents. Together they show that
  // is_online is written into the caller's own map, where "maybe" becomes "true".
  EXPECT_EQ(events[0]->getProperties(), map);
  EXPECT_EQ(*map, (Properties{{"provider", "sms"}, {"is_online", "true"}})) << "the caller's value is replaced";
  EXPECT_EQ(events[0]->getTimestamp(), 1700000123);
  EXPECT_EQ(events[0]->getRetryCount(), 0);
  // A null map still yields a property map, holding nothing but the stamp.
  EXPECT_EQ(*events[1]->getProperties(), (Properties{{"is_online", "false"}}));
  // Random (version 4) UUIDs, different for events of the same second.
  const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  EXPECT_TRUE(std::regex_match(events[0]->getUniqueId(), uuid)) << events[0]->getUniqueId();
  EXPECT_NE(events[0]->getUniqueId(), events[1]->getUniqueId());
  // ElementsAre checks count and order as well as text, so exactly one line per call is allowed,
  // and the properties do not appear in it.
  EXPECT_THAT(linesWith("TrackAnalyticsEventUseCase"),
              ElementsAre("[DEBUG] Tellovant_TrackAnalyticsEventUseCase: TrackAnalyticsEventUseCase.execute called, "
                          "event: invite_sent",
                          "[DEBUG] Tellovant_TrackAnalyticsEventUseCase: TrackAnalyticsEventUseCase.execute called, "
                          "event: app_session_start"));
}

// Separates the two kinds of failure: a missing name is the caller's mistake and is thrown to the
// caller, while a failure to queue a valid event ends in a log line.
TEST_F(TrackerTest, ANullNameReachesTheCallerButLaterFailuresAreOnlyLogged) {
  EXPECT_THROW(tracker()->trackAnalyticsEvent(std::nullopt, nullptr), core::exception::IllegalArgumentException);

  // A queue that cannot be reached loses the event without troubling the caller.
  class BrokenQueue final : public analytics::AnalyticsQueueComponent {
   public:
    // The one override that matters to this test. The others exist because the interface declares
    // them and do nothing.
    void queueEvent(AnalyticsEventPtr) override { throw std::runtime_error("disk full"); }
    void queueEventList(const AnalyticsEventList&) override {}
    void dequeueEvent(const AnalyticsEventPtr&) override {}
    void dequeueEvents(const AnalyticsEventList&) override {}
    int32_t getQueueSize() override { return 0; }
    AnalyticsEventList getQueuedEvents() override { return {}; }
    void clearQueue() override {}
    void flush() override {}
  };
  // Replaces the queue the fixture injected. The tracker has been used once already, so it is
  // fetched again below and has to reach this queue and not the earlier one.
  resolver->overrideComponentInstance<analytics::AnalyticsQueueComponent>(std::make_shared<BrokenQueue>());
  EXPECT_NO_THROW(tracker()->trackAnalyticsEvent(std::string("lost"), nullptr));
  // The line carries both the event name and the text of the exception, which is all that remains
  // of the lost event.
  EXPECT_THAT(linesWith("Failed to track"),
              ElementsAre("[DEBUG] Tellovant_AnalyticsEventTracker: Failed to track analytics event: lost, error: "
                          "disk full"));
}

TEST_F(TrackerTest, ErrorsAreReportedWhenTheirRatingSaysSo) {
  // Rated by its code alone: being offline is not worth reporting, an illegal state is.
  tracker()->trackException(TellovantException(ErrorCode::NO_INTERNET, std::string("offline")));
  // Checked before the second error is sent, so that the single event found later can only come
  // from that one.
  EXPECT_TRUE(queue->getQueuedEvents().empty());

  tracker()->trackException(TellovantException(ErrorCode::ILLEGAL_STATE, std::string("odd state")));
  auto reported = onlyQueued();
  ASSERT_NE(reported, nullptr);
  EXPECT_EQ(reported->getName(), "sdk_error");
  // A reference into the map owned by the event, so `reported` must stay alive as long as it is
  // used.
  const auto& properties = *reported->getProperties();
  // Four properties describe the error and the fifth is the is_online stamp that tracked events
  // get.
  EXPECT_EQ(properties.size(), 5u);
  EXPECT_EQ(properties.at("error_message"), "odd state");
  EXPECT_EQ(properties.at("error_key"), "205");
  EXPECT_EQ(properties.at("error_severity"), "INCORRECT_USAGE");
  // The source has to name the function that raised the error, which is this test. Renaming the
  // test means changing this text too.
  EXPECT_THAT(properties.at("error_source").value_or(""), HasSubstr("ErrorsAreReportedWhenTheirRatingSaysSo"));
  EXPECT_EQ(properties.at("is_online"), "true");
}

TEST_F(TrackerTest, UncaughtErrorsAreReportedOnlyFromTheLibrarysOwnCode) {
  // A plain standard exception brings no trace with it, so nothing ties it to the library and it
  // is dropped.
  tracker()->trackUncaughtException(std::make_exception_ptr(std::runtime_error("host bug")));
  EXPECT_TRUE(queue->getQueuedEvents().empty()) << "no trace of the library";

  // Raised inside the library: its trace names tellovant's own frames.
  tracker()->trackUncaughtException(std::make_exception_ptr(core::exception::IllegalStateException(std::string("ours"))));
  auto reported = onlyQueued();
  ASSERT_NE(reported, nullptr);
  const auto& properties = *reported->getProperties();
  EXPECT_EQ(properties.at("error_key"), "42");
  EXPECT_EQ(properties.at("error_message"), "ours");
  // This path gives no severity, unlike trackException above, so the key is absent and not merely
  // null.
  EXPECT_EQ(properties.count("error_severity"), 0u);
  EXPECT_THAT(properties.at("error_source").value_or(""), HasSubstr("tellovant"));
}

TEST_F(TrackerTest, CompletePurchasesBecomeEventsWithTheirNineProperties) {
  // Returns the builder by value, so each case below starts from a fresh complete purchase and
  // changes only the field it is about.
  auto complete = [] {
    PurchaseData::Builder builder;
    builder.withProductId(std::string("gems.100"))
        .withProductType(PurchaseData::ProductType::SUBSCRIPTION)
        .withProductTitle(std::string("100 gems"))
        .withPrice(4.99F)
        .withPriceCurrency(std::string("EUR"))
        .withPurchaseDate(1700000000)
        .withValidationResult(1);
    return builder;
  };
  tracker()->trackManualPurchaseData(complete().withPurchaseId(std::string("tx-1")).build());
  // No purchase id is set here. The purchase still counts as complete, and the missing id shows up
  // as a null value in the event.
  tracker()->trackAutoPurchaseData(complete().build());
  // Incomplete: no title, no currency, no type, or nothing at all.
  tracker()->trackManualPurchaseData(complete().withProductTitle(std::string()).build());
  tracker()->trackManualPurchaseData(complete().withPriceCurrency(std::nullopt).build());
  tracker()->trackManualPurchaseData(complete().withProductType(std::nullopt).build());
  tracker()->trackManualPurchaseData(nullptr);

  auto events = queue->getQueuedEvents();
  // Of the six calls only the first two are complete; the four others must leave nothing in the
  // queue.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]->getName(), "inapp_purchase");
  // The nine purchase properties plus the is_online stamp, ten entries in all, each of them text.
  // The validation result 1 arrives as purchase_state, and the price is written as "4.99" and not
  // with the digits a float adds when widened.
  EXPECT_EQ(*events[0]->getProperties(), (Properties{{"product_id", "gems.100"},
                                                     {"product_type", "subscription"},
                                                     {"product_title", "100 gems"},
                                                     {"price", "4.99"},
                                                     {"price_currency", "EUR"},
                                                     {"purchase_date", "1700000000"},
                                                     {"purchase_id", "tx-1"},
                                                     {"source", "manual"},
                                                     {"purchase_state", "1"},
                                                     {"is_online", "true"}}));
  EXPECT_EQ(events[1]->getProperties()->at("source"), "auto");
  // at() throws for a missing key, so this also proves that purchase_id is present with a null
  // value.
  EXPECT_EQ(events[1]->getProperties()->at("purchase_id"), std::nullopt);
  // One line for each refused purchase, the null pointer included.
  EXPECT_EQ(linesWith("Purchase data is not valid, won't be send to backend: ").size(), 4u);
}

// encodedSize works out a length without writing, so it is held against the bytes really written
// for the same event. A change to the record's fields must keep the two in step.
TEST(ThriftyAnalyticsConverterTest, TheEncodedSizeIsWhatTheWireRecordTakes) {
  const AnalyticsEventPtr events[] = {
      AnalyticsEvent::create(std::string("e"), nullptr, 0, ""),
      AnalyticsEvent::create(std::string("invite_sent"), props({{"provider", "sms"}, {"gone", std::nullopt}, {"", ""}}),
                             1700000000, "6f9619ff-8b86-4011-b42d-00c04fc964ff", 3),
  };
  for (const auto& event : events) {
    // A new buffer for each event, so that available_read counts this record alone.
    auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
    apache::thrift::protocol::TBinaryProtocolT<apache::thrift::transport::TMemoryBuffer> protocol(buffer);
    tellovant::sdk::internal::generated::thrifty::WireCodec::write(
        protocol, analytics::ThriftyAnalyticsConverter::convert(event));
    EXPECT_EQ(analytics::ThriftyAnalyticsConverter::encodedSize(*event), buffer->available_read()) << event->toString();
  }
}

// The Thrift compiler's encoding of the list of the events' converted records: what the server reads.
std::string referenceBatch(const analytics::AnalyticsEventList& events) {
  // Builds the expected bytes without the converter's own encoder: only convert is shared with the
  // code under test, and the writing is done by the generated type.
  auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>();
  apache::thrift::protocol::TBinaryProtocolT<apache::thrift::transport::TMemoryBuffer> protocol(buffer);
  // In the binary protocol this is one byte for the element type and four for the count, which is
  // all that an empty batch consists of.
  protocol.writeListBegin(apache::thrift::protocol::T_STRUCT, static_cast<uint32_t>(events.size()));
  for (const auto& event : events) {
    const auto wire = analytics::ThriftyAnalyticsConverter::convert(event);
    olvex::THAnalyticsBaseEvent record;
    // The iterator pair copies the converted entries into the container of the generated type. The
    // dereferences here and below rely on convert having set every field.
    record.__set_customProperties({wire.customProperties->begin(), wire.customProperties->end()});
    record.__set_deviceTime(*wire.deviceTime);
    record.__set_name(*wire.name);
    record.__set_id(*wire.id);
    record.__set_retryCount(*wire.retryCount);
    record.write(&protocol);
  }
  protocol.writeListEnd();
  return buffer->getBufferAsString();
}

TEST(ThriftyAnalyticsConverterTest, TheEncodedBatchIsTheConvertedRecordsOnTheWire) {
  using tellovant::sdk::internal::generated::thrifty::THAnalyticsBaseEvent;
  // Picked for the places where an encoder can go wrong: no properties, empty strings, null values
  // beside real ones or alone, keys out of order, multi-byte text, a negative time and one beyond
  // 32 bits.
  const analytics::AnalyticsEventList events = {
      AnalyticsEvent::create(std::string("e"), nullptr, 0, ""),
      AnalyticsEvent::create(std::string("invite_sent"), props({{"provider", "sms"}, {"gone", std::nullopt}, {"", ""}}),
                             1700000000, "6f9619ff-8b86-4011-b42d-00c04fc964ff", 3),
      AnalyticsEvent::create(std::string("caf\xC3\xA9 \xE6\x97\xA5"),
                             props({{"\xC3\xA9t\xC3\xA9", "\xF0\x9F\x98\x80"}, {"z", "last"}, {"a", "first"},
                                    {"only_absent", std::nullopt}}),
                             -5, "id-3", 0),
      AnalyticsEvent::create(std::string("all_absent"), props({{"a", std::nullopt}, {"b", std::nullopt}}),
                             int64_t(1) << 40, "id-4", 7),
  };
  // Takes the first 0, 1 and 4 events, so the empty batch and a single record are checked as well
  // as the full list.
  for (size_t count : {size_t(0), size_t(1), events.size()}) {
    const analytics::AnalyticsEventList batch(events.begin(), events.begin() + static_cast<std::ptrdiff_t>(count));
    const auto encoded = analytics::ThriftyAnalyticsConverter::encode(batch);
    ASSERT_TRUE(encoded.bytes);
    EXPECT_EQ(*encoded.bytes, referenceBatch(batch)) << count << " events";

    // Our own codec reads back the records convert gives.
    auto buffer = std::make_shared<apache::thrift::transport::TMemoryBuffer>(
        reinterpret_cast<uint8_t*>(const_cast<char*>(encoded.bytes->data())),
        static_cast<uint32_t>(encoded.bytes->size()), apache::thrift::transport::TMemoryBuffer::OBSERVE);
    // The buffer only observes the encoded bytes and does not copy them, so `encoded` must outlive
    // the reading.
    apache::thrift::protocol::TBinaryProtocolT<apache::thrift::transport::TMemoryBuffer> protocol(buffer);
    const auto read =
        tellovant::sdk::internal::generated::thrifty::WireCodec::read<std::vector<THAnalyticsBaseEvent>>(protocol);
    ASSERT_EQ(read.size(), count);
    for (size_t i = 0; i < count; ++i) {
      EXPECT_EQ(read[i], analytics::ThriftyAnalyticsConverter::convert(batch[i])) << batch[i]->toString();
    }
  }
  // A null entry is refused even after a valid one, so no partial batch is returned.
  EXPECT_THROW(analytics::ThriftyAnalyticsConverter::encode({events[0], nullptr}),
               tellovant::sdk::internal::core::exception::NullPointerException);
}

TEST(PriceTextTest, IsTheShortestDecimalWithAPointOrAnExponent) {
  struct Case {
    float price;
    const char* text;
  };
  // Values from 0.001 up to just below ten million are written plainly, others with an exponent:
  // 9999999 stays "9999999.0" while 1e7 becomes "1.0E7", and 0.0001 becomes "1.0E-4". Zero stays
  // plain, and at least one digit follows the point.
  const Case cases[] = {{1.0F, "1.0"},          {0.99F, "0.99"},      {4.99F, "4.99"},     {0.0F, "0.0"},
                        {12345678.0F, "1.2345678E7"}, {1e7F, "1.0E7"}, {9999999.0F, "9999999.0"},
                        {0.001F, "0.001"},      {0.0001F, "1.0E-4"},  {-2.5F, "-2.5"},     {123.456F, "123.456"}};
  for (const auto& c : cases) {
    EXPECT_EQ(analytics::AnalyticsEventTracker::priceText(c.price), c.text) << c.price;
  }
}

}  // namespace analytics_test
