/*
 * Checks how the analytics queue lives in memory and in storage. A queue loads the stored text
 * when it is made, changes to it are written later by a task on the manual clock, and flush or the
 * queue's end writes at once. The tests therefore prepare storage first, make or change a queue,
 * advance the clock and then read the stored text back. The JSON writer and reader are also tested
 * alone, since every write depends on them. The remaining tests cover identity, the size bound and
 * a storage that fails.
 */
#include "sdk/internal/analytics/analytics_queue_component_impl.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <set>

#include "sdk/internal/analytics/analytics_queue_json.h"
#include "tests/sdk/internal/analytics/analytics_fixture.h"

namespace analytics_test {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Key = core::LocalStorageKey;

// Without an id the event gets its name plus "-id", so two events of one name also share an id but
// are still different objects.
AnalyticsEventPtr event(const std::string& name, int64_t timestamp = 1, std::string id = "") {
  return AnalyticsEvent::create(name, nullptr, timestamp, id.empty() ? name + "-id" : id);
}

class QueueTest : public AnalyticsFixture {
 protected:
  // Goes through the counting putString, so it raises queueWrites by one.
  void storeText(const std::string& text) { storage->putString(Key::ANALYTICS_QUEUE, text); }
  void storeUser(const std::string& id) { storage->putString(Key::USER_ID, id); }
};

// Each row stores a user and a text, makes a queue and compares three things: the events loaded,
// whether the text is still stored, and the line logged. Whatever is wrong with the text, loading
// must not throw.
TEST_F(QueueTest, LoadsTheStoredQueueOnlyWhenItCanAndItIsTheUsers) {
  const std::string good =
      R"({"name":"a","timestamp":10,"unique_id":"id-a","retry_count":2,"properties":{"k":"v","n":null}})";
  const std::string alsoGood = R"({"name":"b","timestamp":11})";
  struct Case {
    const char* name;
    // Absent means that no user id is stored at all.
    std::optional<std::string> user;
    std::string text;
    std::vector<std::string> loaded;
    // False where the load must delete the text, whether for its user or for its format.
    bool keptStored;
    const char* logged;  // a line the load writes, or none
  };
  // A queue that names a user is loaded only for that user, while one with a null or missing id is
  // loaded for anyone. After a fault the entries before it are kept: with "a", "b" and a bad "c",
  // two events survive. The last row is well-formed JSON, 100000 brackets opened and closed, and
  // is refused for its depth alone.
  const Case cases[] = {
      {"the user's queue", "7", R"({"queue_userid":"7","queue":[)" + good + "]}", {"a"}, true, nullptr},
      {"another user's queue", "8", R"({"queue_userid":"7","queue":[)" + good + "]}", {}, false,
       "[DEBUG] Tellovant_AnalyticsQueueComponentImpl: Persisted analytics queue belongs to a different user, "
       "deleting it"},
      {"a queue of no user, for anyone", "8", R"({"queue_userid":null,"queue":[)" + good + "]}", {"a"}, true, nullptr},
      {"a queue without a user id, for anyone", std::nullopt, R"({"queue":[)" + alsoGood + "]}", {"b"}, true, nullptr},
      {"the older array form", "8", R"([{"_name":"old","_timestamp":5},{"_name":"older","_timestamp":4}])",
       {"old", "older"}, true, nullptr},
      {"an object without a queue", "7", R"({"queue_userid":"7"})", {}, false,
       "[ERROR] Tellovant_AnalyticsQueueComponentImpl: Persisted analytics queue uses old format, deleting it: \"queue\" "
       "is missing; 0 events before the fault are kept"},
      {"a bad entry after two good ones", "7",
       R"({"queue_userid":"7","queue":[)" + good + "," + alsoGood + R"(,{"name":"c","timestamp":"12"}]})",
       {"a", "b"}, false,
       "[ERROR] Tellovant_AnalyticsQueueComponentImpl: Persisted analytics queue uses old format, deleting it: "
       "\"timestamp\" is not an integer; 2 events before the fault are kept"},
      {"a user named while none is stored", std::nullopt, R"({"queue_userid":"7","queue":[]})", {}, false,
       "deleting it: the queue names a user while none is stored;"},
      {"an entry that is not an object", "7", R"({"queue":[)" + good + R"(,"b"]})", {"a"}, false, "deleting it: an entry is not an object;"},
      {"a null name", "7", R"({"queue":[{"name":null,"timestamp":1}]})", {}, false, "deleting it: \"name\" is not a string;"},
      {"a fractional timestamp", "7", R"({"queue":[{"name":"x","timestamp":1.5}]})", {}, false, "deleting it: \"timestamp\" is not an integer;"},
      {"a mistyped unique id", "7", R"({"queue":[{"name":"x","timestamp":1,"unique_id":5}]})", {}, false,
       "deleting it: \"unique_id\" is not a string;"},
      {"a null retry count", "7", R"({"queue":[{"name":"x","timestamp":1,"retry_count":null}]})", {}, false,
       "deleting it: \"retry_count\" is not an integer;"},
      {"a property that is not text", "7", R"({"queue":[{"name":"x","timestamp":1,"properties":{"k":1}}]})", {},
       false, "deleting it: \"properties.k\" is not a string;"},
      {"text that is not JSON", "7", "{\"queue\":[", {}, false, "deleting it: the text is not JSON;"},
      {"a number at the top", "7", "42", {}, false, "deleting it: the top level is neither an object nor an array;"},
      {"nesting far too deep", "7", std::string(100000, '[') + std::string(100000, ']'), {}, false,
       "deleting it: the text nests too deep;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must come first in each turn: the queue of the row before may have written its kept events
    // back when it was destroyed.
    storage->inner.reset();
    tellovant::test_support::recordingLogPrinter()->clear();
    if (c.user) storeUser(*c.user);
    storeText(c.text);

    // The load happens here, so user and text have to be stored already.
    auto loaded = makeQueue();
    EXPECT_EQ(namesOf(loaded->getQueuedEvents()), c.loaded);
    // Looked at before the clock moves. After a fault the kept events are due to be written back,
    // which would bring the key into being again.
    EXPECT_EQ(storage->contains(Key::ANALYTICS_QUEUE), c.keptStored);
    if (c.logged) {
      EXPECT_EQ(linesWith(c.logged).size(), 1u);
    } else {
      // Rows without an expected line must load silently.
      EXPECT_THAT(linesWith("Persisted analytics queue"), IsEmpty());
    }
  }
}

TEST_F(QueueTest, RestoresEventsAsStoredAndGivesMissingIdsFreshOnes) {
  storeUser("7");
  storeText(R"({"queue_userid":"7","queue":[{"name":"a","timestamp":10,"unique_id":"id-a","retry_count":2,)"
            R"("properties":{"k":"v","n":null}},{"name":"b","timestamp":11,"properties":null}]})");
  auto events = makeQueue()->getQueuedEvents();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0]->getTimestamp(), 10);
  EXPECT_EQ(events[0]->getUniqueId(), "id-a");
  EXPECT_EQ(events[0]->getRetryCount(), 2);
  EXPECT_EQ(*events[0]->getProperties(), (Properties{{"k", "v"}, {"n", std::nullopt}}));
  // A null "properties" gives an empty map, the same as an event created without one.
  EXPECT_THAT(*events[1]->getProperties(), IsEmpty());
  EXPECT_EQ(events[1]->getRetryCount(), 0);

  // The older form has neither ids nor retry counts. The two entries are alike in everything, yet
  // both are kept and must get different ids.
  storeText(R"([{"_name":"old","_timestamp":5},{"_name":"old","_timestamp":5}])");
  auto old = makeQueue()->getQueuedEvents();
  ASSERT_EQ(old.size(), 2u);
  const std::regex uuid("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  EXPECT_TRUE(std::regex_match(old[0]->getUniqueId(), uuid));
  EXPECT_NE(old[0]->getUniqueId(), old[1]->getUniqueId());
}

TEST_F(QueueTest, EventsKeptFromAnUnreadableQueueAreWrittenBack) {
  storeUser("7");
  storeText(R"({"queue":[{"name":"a","timestamp":1},{"name":"b","timestamp":2},{"name":"c","timestamp":"3"}]})");
  auto loaded = makeQueue();
  // The faulty text is gone as soon as the queue is made; until the write below runs, the two good
  // events exist only in memory.
  EXPECT_FALSE(storage->contains(Key::ANALYTICS_QUEUE));
  writer->advance(100ms);
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"a", "b"}));
  // The faulty text named no user. The new one names the user stored now.
  EXPECT_EQ(stored().at("queue_userid"), "7");
}

TEST_F(QueueTest, WritesTheStoredFormat) {
  EXPECT_EQ(writer->pending(), 0u) << "nothing is written before the first change";
  storeUser("42");
  queue->queueEvent(AnalyticsEvent::create(std::string("e"), props({{"k", "v"}, {"gone", std::nullopt}}), 99, "u-1", 3));
  writer->advance(100ms);
  // Compares parsed values, so the order of keys and the spacing do not matter here. A property
  // without a value is stored as null and not left out.
  EXPECT_EQ(stored(), Json::parse(R"({"queue_userid":"42","queue":[)"
                                  R"({"name":"e","timestamp":99,"unique_id":"u-1","retry_count":3,)"
                                  R"("properties":{"k":"v","gone":null}}]})"));

  // A raised retry count reaches the next write, also for an event written before.
  const auto queued = queue->getQueuedEvents();
  // The list returned is a copy, but its pointers lead to the queued events themselves, so this
  // raises the count in the queue from 3 to 4.
  queued[0]->increaseRetryCount();
  queue->queueEvent(AnalyticsEvent::create(std::string("f"), nullptr, 100, "u-2"));
  writer->advance(100ms);
  EXPECT_EQ(stored().at("queue").at(0).at("retry_count"), 4);
  EXPECT_EQ(stored().at("queue").at(1), Json::parse(R"({"name":"f","timestamp":100,"unique_id":"u-2","retry_count":0,)"
                                                      R"("properties":{}})"));

  // Removed directly from the inner storage, so that the next write finds no user and stores null
  // for it.
  storage->inner.remove(Key::USER_ID);
  // Clearing counts as a change: it leads to a write of an empty list and does not remove the key.
  queue->clearQueue();
  writer->advance(100ms);
  EXPECT_EQ(stored(), Json::parse(R"({"queue_userid":null,"queue":[]})"));
}

TEST(AnalyticsQueueJsonTest, AnyTextInAnEventIsWrittenSoThatItReadsBack) {
  struct Case {
    const char* label;
    std::string written;
    std::string readBack;
  };
  // The text with a zero byte is given its length, 19, because a plain literal would end at that
  // byte. In the last row the byte ff and the cut-off sequence c3 each become one replacement
  // character, ef bf bd. Its literals are split so that the "b" is not taken as part of the hex
  // escape.
  const Case cases[] = {
      {"plain", "home screen", "home screen"},
      {"quotes and backslashes", R"(say "hi" \ C:\path)", R"(say "hi" \ C:\path)"},
      {"control characters", std::string("line\nbreak\ttab\x01\0end", 19), std::string("line\nbreak\ttab\x01\0end", 19)},
      {"non-ASCII", "h\xc3\xa9llo \xe6\x97\xa5\xf0\x9f\x98\x80", "h\xc3\xa9llo \xe6\x97\xa5\xf0\x9f\x98\x80"},
      {"invalid UTF-8, replaced", "a\xff" "b\xc3", "a\xef\xbf\xbd" "b\xef\xbf\xbd"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The same text serves as name, property key, property value and id, and below as user id, so
    // every place that holds free text is covered.
    auto event = AnalyticsEvent::create(c.written, props({{c.written, c.written}, {"none", std::nullopt}}), -5, c.written, 2);
    const std::string text = analytics::AnalyticsQueueJson::write(c.written, {event});
    const Json parsed = Json::parse(text);
    EXPECT_EQ(parsed.at("queue_userid"), c.readBack);
    const Json& stored = parsed.at("queue").at(0);
    EXPECT_EQ(stored, (Json{{"name", c.readBack},
                            {"timestamp", -5},
                            {"unique_id", c.readBack},
                            {"retry_count", 2},
                            {"properties", Json{{c.readBack, c.readBack}, {"none", nullptr}}}}));
    // The reader gets the text as it reads back, since the stored user id has been through the
    // replacement too. With the original invalid bytes the ids would differ and the queue would
    // count as another user's.
    EXPECT_EQ(analytics::AnalyticsQueueJson::read(text, c.readBack).events.size(), 1u);
  }
}

// Plain text is checked several bytes at a time: a byte to escape or a non-ASCII one is found
// wherever it stands, in a whole word or in the tail.
TEST(AnalyticsQueueJsonTest, ABytePastPlainTextIsFoundAtAnyPosition) {
  // JSON requires escapes for the quote, the backslash and bytes below 0x20. The two-byte letter
  // and 7f need none and must come through unchanged.
  const std::string specials[] = {"\"", "\\", "\x1f", std::string(1, '\0'), "\xc3\xa9", "\x7f"};
  for (const auto& special : specials) {
    // The bound is inclusive: at 19 the special byte is appended after the last "x".
    for (size_t at = 0; at <= 19; ++at) {
      std::string text(19, 'x');
      text.insert(at, special);
      // With an empty event list the user id is the only free text, so the result depends on that
      // one string.
      const auto parsed = Json::parse(analytics::AnalyticsQueueJson::write(text, {}));
      EXPECT_EQ(parsed.at("queue_userid"), text) << "byte " << int(static_cast<unsigned char>(special[0])) << " at " << at;
    }
  }
}

// A text shorter than a word is read as one word padded with spaces, a longer one by words, the last
// of which overlaps the one before: every length comes back whole, and a byte past plain text is
// found wherever it stands.
TEST(AnalyticsQueueJsonTest, TextOfAnyLengthIsCopiedWholeAndCheckedToItsLastByte) {
  const std::string plain = "abcdefghijklmnopq";
  const std::string specials[] = {"\"", "\\", "\x1f", std::string(1, '\0'), "\xc3\xa9"};
  // Runs from the empty text to all 17 letters, first plain and then with each special at every
  // position, the end included. With the two-byte letter the longest text has 19 bytes.
  for (size_t length = 0; length <= plain.size(); ++length) {
    const std::string text = plain.substr(0, length);
    EXPECT_EQ(Json::parse(analytics::AnalyticsQueueJson::write(text, {})).at("queue_userid"), text);
    for (const auto& special : specials) {
      for (size_t at = 0; at <= length; ++at) {
        std::string mixed = text;
        mixed.insert(at, special);
        EXPECT_EQ(Json::parse(analytics::AnalyticsQueueJson::write(mixed, {})).at("queue_userid"), mixed)
            << "byte " << int(static_cast<unsigned char>(special[0])) << " at " << at << " of " << mixed.size();
      }
    }
  }
}

TEST_F(QueueTest, EachWriteNamesTheUserStoredWhenItRuns) {
  storeUser("A");
  queue->queueEvent(event("e"));
  storeUser("B");  // switched before the write ran
  writer->advance(100ms);
  EXPECT_EQ(stored().at("queue_userid"), "B");
  // A new queue accepts the text because it names B, the user stored now. Had the write used the
  // user from the time of the change, A, the event would have been deleted as another user's.
  EXPECT_EQ(namesOf(makeQueue()->getQueuedEvents()), (std::vector<std::string>{"e"}));
}

// Each change restarts the delay. Changes come at 0, 5 and so on up to 45 ms, so the write is due
// at 145 ms: at 144 ms nothing is stored, one millisecond later all ten events are.
TEST_F(QueueTest, ABurstOfChangesIsWrittenOnce100MillisecondsAfterItsLastChange) {
  for (int i = 0; i < 10; ++i) {
    if (i > 0) writer->advance(5ms);
    queue->queueEvent(event("e" + std::to_string(i)));
  }
  // The last change came at 45 ms, now.
  writer->advance(99ms);
  EXPECT_EQ(storage->queueWrites, 0);
  writer->advance(1ms);
  EXPECT_EQ(storage->queueWrites, 1);
  EXPECT_EQ(storedNames().size(), 10u);
  // With no further change no other write may follow.
  writer->advance(10s);
  EXPECT_EQ(storage->queueWrites, 1);
}

TEST_F(QueueTest, ASteadyStreamIsWrittenAtLeastOnceASecond) {
  // A change every 50 ms never leaves the queue alone for 100 ms.
  std::vector<int> writesAt;
  // Changes come at 0, 50 and so on up to 2450 ms. The change at 0 has waited a second at 1000 ms,
  // which forces a write; the change made right after it starts the next second, which ends at
  // 2000 ms.
  for (int ms = 0; ms < 2500; ms += 50) {
    queue->queueEvent(event("e"));
    const int before = storage->queueWrites;
    writer->advance(50ms);
    // The clock has already moved by 50 ms, so this is the end of the step in which the write ran.
    if (storage->queueWrites != before) writesAt.push_back(ms + 50);
  }
  EXPECT_THAT(writesAt, ElementsAre(1000, 2000));
  // The write at 2000 ms holds the events from 0 to 1950 ms, which are 40.
  EXPECT_GE(storedNames().size(), 40u);
}

TEST_F(QueueTest, FlushWritesAtOnceAndReplacesThePendingWrite) {
  queue->queueEvent(event("a"));
  queue->flush();
  EXPECT_EQ(storage->queueWrites, 1);
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"a"}));
  // Well past the delay of the change above. The count stays at 1, so the write that was pending
  // did not run as well.
  writer->advance(1s);
  EXPECT_EQ(storage->queueWrites, 1);

  // A queue that goes away with a change not yet written writes it first.
  auto own = makeQueue();
  own->queueEvent(event("b"));
  // Drops the only owner, so the queue is destroyed here without the clock moving. It had loaded
  // "a" from storage, which is why both events are stored.
  own.reset();
  EXPECT_EQ(storedNames(), (std::vector<std::string>{"a", "b"}));
}

// Each write keeps the stored forms of the events written before and serialises only the others;
// whatever changed in between, its text is the one a fresh write of the whole queue gives.
TEST_F(QueueTest, EveryWriteStoresTheQueueAsAFreshWriteWould) {
  storeUser("7");
  // Kept in variables so that the steps below can queue the same objects again and meet the forms
  // already written for them.
  const auto a = event("a"), b = event("b"), c = event("c"), d = event("d"), e = event("e");
  // The steps build on each other, so their order matters: the first three leave a, c, d, e, b.
  // The fourth changes an event and not the queue, so flush may not skip a write because no event
  // came or went.
  const std::function<void()> changes[] = {
      [&] { queue->queueEventList({a, b, c, d}); },
      [&] { queue->dequeueEvents({b}); },                     // from the middle
      [&] { queue->queueEventList({e, b}); },                 // new at the back, one written before
      [&] { c->increaseRetryCount(); },                       // a retry raised on an event written before
      [&] { queue->queueEvent(a); },                          // the same event twice
      [&] { queue->dequeueEvents({a, d}); },                  // from both ends
      [&] { queue->clearQueue(); queue->queueEvent(c); },     // emptied, then one written before
  };
  for (size_t i = 0; i < std::size(changes); ++i) {
    changes[i]();
    queue->flush();
    // Compares the exact text, not parsed values, so key order and spacing must match a fresh
    // write as well.
    EXPECT_EQ(storage->getString(Key::ANALYTICS_QUEUE),
              analytics::AnalyticsQueueJson::write(std::string("7"), queue->getQueuedEvents()))
        << "after change " << i;
  }
}

TEST_F(QueueTest, RemovesOnlyTheVeryEventObjects) {
  auto a = event("a", 1, "same");
  auto b = event("b");
  auto c = event("c");
  queue->queueEventList({a, b, c});
  // Has the same name, time and id as `a` but is another object, so nothing may be removed.
  queue->dequeueEvent(event("a", 1, "same"));
  EXPECT_EQ(queue->getQueueSize(), 3) << "an equal event is another event";
  // The event that was never queued is ignored and does not stop the removal of the other two.
  queue->dequeueEvents({a, c, event("never")});
  EXPECT_EQ(namesOf(queue->getQueuedEvents()), (std::vector<std::string>{"b"}));
  queue->dequeueEvent(b);
  EXPECT_THAT(queue->getQueuedEvents(), IsEmpty());

  // A snapshot does not follow later changes.
  queue->queueEvent(a);
  // The list is a copy made at this moment, so it still holds one event after the next one is
  // queued.
  auto snapshot = queue->getQueuedEvents();
  queue->queueEvent(b);
  EXPECT_EQ(snapshot.size(), 1u);
}

TEST_F(QueueTest, ABoundedQueueDropsTheOldestWithAWarning) {
  AnalyticsEventList events;
  // Makes 10005 events, e0 to e10004. The bound of 10000 pushes out e0 to e4, so e5 comes first.
  for (size_t i = 0; i < AnalyticsQueueComponentImpl::MAX_QUEUE_SIZE + 5; ++i) {
    events.push_back(event("e" + std::to_string(i)));
  }
  // Queued in one call, so the loss is reported by a single line with the count 5 and not once for
  // each event.
  queue->queueEventList(events);
  auto queued = queue->getQueuedEvents();
  ASSERT_EQ(queued.size(), AnalyticsQueueComponentImpl::MAX_QUEUE_SIZE);
  EXPECT_EQ(queued.front()->getName(), "e5");
  EXPECT_EQ(queued.back()->getName(), "e10004");
  EXPECT_THAT(linesWith("Analytics queue is full"),
              ElementsAre("[WARN] Tellovant_AnalyticsQueueComponentImpl: Analytics queue is full (10000 events), "
                          "dropped the 5 oldest"));
}

TEST_F(QueueTest, AStoredQueueBeyondTheBoundIsTrimmedAtLoadWithAWarningAndStoredAgain) {
  storeUser("7");
  AnalyticsEventList events;
  for (size_t i = 0; i < AnalyticsQueueComponentImpl::MAX_QUEUE_SIZE + 3; ++i) {
    events.push_back(event("e" + std::to_string(i)));
  }
  // Writes the text with the JSON writer directly, since a queue would never hold more than its
  // bound.
  storeText(analytics::AnalyticsQueueJson::write(std::string("7"), events));

  auto loaded = makeQueue();
  const auto queued = loaded->getQueuedEvents();
  ASSERT_EQ(queued.size(), AnalyticsQueueComponentImpl::MAX_QUEUE_SIZE);
  // Of e0 to e10002 the three oldest go, the same end from which a full queue drops.
  EXPECT_EQ(queued.front()->getName(), "e3");
  EXPECT_THAT(linesWith("Persisted analytics queue"),
              ElementsAre("[WARN] Tellovant_AnalyticsQueueComponentImpl: Persisted analytics queue holds 10003 events, "
                          "more than the 10000 kept: dropped the 3 oldest"));
  // Trimming counts as a change, so the shorter queue is written back without a new event.
  writer->advance(100ms);
  EXPECT_EQ(storedNames().size(), AnalyticsQueueComponentImpl::MAX_QUEUE_SIZE);
}

TEST_F(QueueTest, AStorageThatRefusesTheWriteIsLoggedAndTheEventsStayQueued) {
  // Makes the storage throw on the queue's key, which stands for a disk that cannot be written.
  storage->failWrites = true;
  queue->queueEvent(event("a"));
  // The exception must end inside the queue: callers of flush see nothing of it, and the event
  // stays for a later write.
  EXPECT_NO_THROW(queue->flush());
  EXPECT_EQ(queue->getQueueSize(), 1);
  EXPECT_EQ(linesWith("Failed to persist the analytics queue").size(), 1u);
}

}  // namespace analytics_test
