/*
 * Runs resumable uploads against an emulator and checks what reaches the server, what the store
 * holds and which error ends a failed run. The fixture builds a TusUpload over a copy of the
 * bytes, run() starts it and turns its two callbacks into one variant, and uploadedBytes() looks
 * the result up on the server. Where a test needs a failure, it points the upload at a cutting
 * proxy, a stopped server or a CreationServer instead. A test that plants a stored state saves it
 * after building the upload and before run(). The last tests cover TusUploadStore and HttpClient
 * on their own.
 */
#include "hostkit/tus_upload.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "emulator/src/emulator_server.h"
#include "hostkit/http_client.h"
#include "hostkit/tus_upload_store.h"
#include "tests/support/calls_after_fork.h"
#include "tests/support/cutting_tcp_proxy.h"
#include "tests/support/emulator_in_another_process.h"
#include "tests/support/emulator_media.h"
#include "tests/support/started_emulator.h"

namespace tellovant::hostkit {
namespace {

using namespace std::chrono_literals;
using Outcome = std::variant<std::string, Error>;

// Byte i is the low byte of i * 7919 / 8: 0 for i = 0, 989 and so 221 for i = 1, 187 for i = 2.
// Neighbouring bytes always differ, so a part stored one byte off shows up in the comparison.
std::vector<uint8_t> patternBytes(size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 7919) >> 3);
  return bytes;
}

// Built from the iterator range, so zero bytes in the pattern do not end the text early.
std::string asText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class TusUploadTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so `folder` is still valid here. A folder that was
  // never made is no error for remove_all.
  ~TusUploadTest() override { std::filesystem::remove_all(folder); }

  // The counter gives each call its own path, starting with store-1, so two uploads of one test
  // never share a state file.
  std::shared_ptr<TusUploadStore> newStore() {
    return std::make_shared<TusUploadStore>(folder / ("store-" + std::to_string(++stores)));
  }

  // An upload of a copy of `data` that only the upload keeps, for the emulator's app and owned by its signed-in
  // user unless `metadata` says otherwise.
  std::shared_ptr<TusUpload> upload(const std::vector<uint8_t>& data, std::string endpoint = "",
                                    std::shared_ptr<TusUploadStore> store = nullptr,
                                    std::optional<TusUpload::Metadata> metadata = std::nullopt) {
    // The same copy is passed twice, as the bytes to send and as the owner that keeps them alive.
    // The local pointer goes away on return, which leaves the upload's reference as the one that
    // counts.
    auto copy = std::make_shared<const std::vector<uint8_t>>(data);
    return TusUpload::createFromData(endpoint.empty() ? server.baseUrl() + "/files/" : endpoint,
                                     store ? store : newStore(), *copy, copy, {},
                                     metadata.value_or(TusUpload::Metadata{{"app", "emulator-app"}, {"owner", owner}}));
  }

  // Starts the upload and waits for its one outcome.
  static Outcome run(const std::shared_ptr<TusUpload>& upload, int32_t retries) {
    // The promise is shared because both blocks need it and a promise can not be copied. The
    // blocks hold it by value, so they do not depend on this function's stack. A second outcome
    // would make set_value throw.
    auto outcome = std::make_shared<std::promise<Outcome>>();
    // The retry count and both blocks are set before resume(), so that no outcome can come before
    // there is a block to take it.
    upload->setRetryCount(retries);
    upload->setResultBlock([outcome](const std::string& url) { outcome->set_value(url); });
    upload->setFailureBlock([outcome](const Error& error) { outcome->set_value(error); });
    upload->resume();
    // Taking the future after the start loses nothing: the promise keeps a value that was set
    // earlier.
    auto result = outcome->get_future();
    // An ASSERT can not stand here, as it returns without a value and this function has to return
    // one.
    EXPECT_EQ(result.wait_for(60s), std::future_status::ready);
    return result.get();
  }

  // The upload's id is what follows the last slash: ".../files/0123" gives "0123". The server must
  // know the id, since the result of find() is used unchecked.
  std::string uploadedBytes(const std::string& url) {
    return server.uploads().find(url.substr(url.rfind('/') + 1))->bytes;
  }

  // Must stay above `owner`, whose initializer signs a user in on this server; members are
  // initialized in the order of their declaration.
  test_support::StartedEmulator server;
  const std::string owner = test_support::signInNewUser(server.state());
  // The process id and the test's name keep runs that go on at the same time out of each other's
  // stores.
  std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                 ("tus-upload-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  int stores = 0;
};

TEST_F(TusUploadTest, SendsTheCallersBytesInPartsOnOneConnectionAndAnswersWithTheResourceUrl) {
  // Two whole parts and 12345 bytes more, so the end of the data does not fall on the end of the
  // second part.
  const auto data = patternBytes(2 * TusUpload::CHUNK_SIZE + 12345);
  test_support::CuttingTcpProxy proxy(server.port());
  const std::string endpoint = "http://127.0.0.1:" + std::to_string(proxy.port()) + "/files/";
  auto store = newStore();
  // The note holds a comma, a space and a non-ASCII letter. The first two separate entries and
  // values in the metadata header, so they arrive intact only when values are encoded.
  auto tus = upload(data, endpoint, store,
                    TusUpload::Metadata{{"app", "emulator-app"}, {"owner", owner}, {"note", "a,b é"}, {"empty", ""}});
  // The store holds the state only; the bytes stay the caller's, kept alive by the upload.
  EXPECT_EQ(std::filesystem::file_size(store->path()), TusUploadStore::STATE_BLOCK_SIZE);

  const auto outcome = run(tus, 0);
  // The message after << is evaluated only when the check fails, so std::get<Error> does not throw
  // on a success.
  ASSERT_TRUE(std::holds_alternative<std::string>(outcome)) << std::get<Error>(outcome).description;
  const auto& url = std::get<std::string>(outcome);
  // The URL carries the proxy's port and not the server's own, so the GET below passes through the
  // proxy as well.
  EXPECT_TRUE(url.starts_with(endpoint)) << url;
  EXPECT_EQ(uploadedBytes(url), asText(data));
  EXPECT_EQ(server.uploads().find(url.substr(url.rfind('/') + 1))->metadata,
            (emulator::UploadStore::Metadata{{"app", "emulator-app"}, {"owner", owner}, {"note", "a,b é"}, {"empty", ""}}));
  // The fields are the total length, the confirmed offset and the upload's URL. Both numbers are
  // equal once everything is confirmed.
  EXPECT_EQ(store->load(), (TusUploadStore::State{data.size(), data.size(), url}));

  // A later request to the same host, such as the readiness check, goes out on the same connection.
  EXPECT_EQ(HttpClient().send("GET", url, {}).status, 204);
  // One entry although several requests were sent: a second connection would have added its own
  // first line. The GET came from a new HttpClient, so the kept connection is not tied to one
  // client object.
  EXPECT_EQ(proxy.firstLines(), std::vector<std::string>{"POST /files/ HTTP/1.1"});
}

TEST_F(TusUploadTest, TakesUpFromTheServersOffsetAfterTheConnectionIsCut) {
  const auto data = patternBytes(3 * TusUpload::CHUNK_SIZE);
  test_support::CuttingTcpProxy proxy(server.port());
  // Cut during the second part, after the first one was confirmed.
  proxy.cutAfter(TusUpload::CHUNK_SIZE + TusUpload::CHUNK_SIZE / 2);
  const auto outcome = run(upload(data, "http://127.0.0.1:" + std::to_string(proxy.port()) + "/files/"), 2);

  ASSERT_TRUE(std::holds_alternative<std::string>(outcome)) << std::get<Error>(outcome).description;
  EXPECT_EQ(uploadedBytes(std::get<std::string>(outcome)), asText(data));
  const auto afterCut = proxy.afterCut();
  EXPECT_TRUE(afterCut.cut);
  EXPECT_TRUE(afterCut.firstLine.starts_with("HEAD /files/")) << afterCut.firstLine;
  // Resuming at the end of the first part would send two whole parts and the headers, which is
  // over this bound. Staying below it means that the server's offset, which includes what arrived
  // of the cut part, was used; about one and a half parts are left then.
  EXPECT_LT(afterCut.bytesToServer, 2 * TusUpload::CHUNK_SIZE) << "went on from the offset, not from 0";
}

// The same cut as in the test above, but with no retry the first transport failure is the outcome.
TEST_F(TusUploadTest, ReportsTheFailureWhenNoRetryIsLeftAndKeepsTheConfirmedOffset) {
  test_support::CuttingTcpProxy proxy(server.port());
  proxy.cutAfter(TusUpload::CHUNK_SIZE + TusUpload::CHUNK_SIZE / 2);
  auto store = newStore();
  const auto outcome = run(upload(patternBytes(3 * TusUpload::CHUNK_SIZE),
                                  "http://127.0.0.1:" + std::to_string(proxy.port()) + "/files/", store),
                           0);

  ASSERT_TRUE(std::holds_alternative<Error>(outcome));
  EXPECT_EQ(std::get<Error>(outcome).domain, "TusUpload");
  EXPECT_EQ(std::get<Error>(outcome).code, TusUpload::TRANSPORT_FAILED);
  // The half part that followed got no answer, so the stored offset stays at exactly one part,
  // whatever the server received beyond it.
  EXPECT_EQ(store->load().offset, TusUpload::CHUNK_SIZE);
  // Zero bytes rules out a HEAD that asks for the offset too, not just a new part.
  EXPECT_EQ(proxy.afterCut().bytesToServer, 0u) << "no new attempt";
}

TEST_F(TusUploadTest, RefusalsEndTheUploadAtOnceWithTheirKind) {
  emulator::AppConfig small;
  small.appId = "small-app";
  // The upload below has 11 bytes, one over this limit, which the server answers with 413.
  small.uploadFileSizeLimit = 10;
  server.state().addApp(small);
  const auto refused = run(upload(patternBytes(11), "", nullptr, TusUpload::Metadata{{"app", "small-app"}}), 2);
  ASSERT_TRUE(std::holds_alternative<Error>(refused));
  EXPECT_EQ(std::get<Error>(refused).code, TusUpload::STATUS_REFUSED);
  EXPECT_NE(std::get<Error>(refused).description.find("413"), std::string::npos);

  // Nothing listens on the port of a stopped server.
  emulator::EmulatorServer stopped;
  stopped.start();
  const std::string deadEndpoint = stopped.baseUrl() + "/files/";
  stopped.stop();
  const auto unreachable = run(upload(patternBytes(11), deadEndpoint), 2);
  ASSERT_TRUE(std::holds_alternative<Error>(unreachable));
  EXPECT_EQ(std::get<Error>(unreachable).code, TusUpload::TRANSPORT_FAILED);

  // A store that holds the state of an upload of another length.
  auto store = newStore();
  // The upload is built first because building it writes its own state, for 11 bytes, into the
  // store. The save then replaces that with a length of 20; the other way round the mismatch would
  // be gone.
  auto mismatched = upload(patternBytes(11), "", store);
  store->save({20, 0, std::nullopt});
  const auto storeFailure = run(mismatched, 2);
  ASSERT_TRUE(std::holds_alternative<Error>(storeFailure));
  EXPECT_EQ(std::get<Error>(storeFailure).code, TusUpload::STORE_FAILED);
  // None of the three failures may leave an upload on the server. For the last one, this means the
  // store is checked before anything is created.
  EXPECT_EQ(server.uploads().size(), 0u);
}

// A server that answers every creation with `status` and the Location `location`, counting them.
class CreationServer {
 public:
  // Binding comes before the thread starts, so port_ is set once and endpoint() is valid as soon
  // as the constructor returns. The handler captures the status and the location by value, since
  // it outlives the arguments.
  CreationServer(int status, std::string location) {
    server_.Post("/files/", [this, status, location](const httplib::Request&, httplib::Response& response) {
      ++creations;
      response.status = status;
      response.set_header("Location", location);
    });
    // One request per connection, so that stopping waits for no kept-alive connection.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    // Bound and listening already; connections wait until the loop takes them.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~CreationServer() {
    // stop() makes listen_after_bind return, which lets join() finish. The thread has to end
    // before server_ is destroyed, as it runs inside it.
    server_.stop();
    thread_.join();
  }
  std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(port_) + "/files/"; }

  // Raised on the server's threads and read on the test's, hence atomic.
  std::atomic<int> creations{0};

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

TEST_F(TusUploadTest, ACurableFailureStartsAsManyNewAttemptsAsTheRetryCountAndABrokenOneNone) {
  CreationServer unavailable(503, "/files/1");
  for (const int32_t retries : {0, 2}) {
    // The server is used for both rounds, so the count starts again: 1 creation is expected with 0
    // retries and 3 with 2.
    unavailable.creations = 0;
    const auto outcome = run(upload(patternBytes(10), unavailable.endpoint()), retries);
    ASSERT_TRUE(std::holds_alternative<Error>(outcome));
    EXPECT_EQ(std::get<Error>(outcome).code, TusUpload::STATUS_REFUSED);
    EXPECT_EQ(unavailable.creations, retries + 1);
  }

  // A 201 with an ftp Location breaks the protocol. Asking again would not help, so one creation
  // is expected although two retries are allowed.
  CreationServer elsewhere(201, "ftp://127.0.0.1/files/1");
  const auto outcome = run(upload(patternBytes(10), elsewhere.endpoint()), 2);
  ASSERT_TRUE(std::holds_alternative<Error>(outcome));
  EXPECT_EQ(std::get<Error>(outcome).code, TusUpload::PROTOCOL_VIOLATED);
  EXPECT_EQ(std::get<Error>(outcome).description,
            "The upload server gave a Location that is not an http or https URL: ftp://127.0.0.1/files/1");
  EXPECT_EQ(elsewhere.creations, 1);
}

TEST_F(TusUploadTest, CreatesTheUploadAnewWhenTheServerNoLongerKnowsIt) {
  const auto data = patternBytes(100);
  auto store = newStore();
  auto tus = upload(data, "", store);
  // Claims 40 of 100 bytes as confirmed at a URL this server never gave out. Saved after the
  // upload is built, or building it would overwrite the claim.
  store->save({data.size(), 40, server.baseUrl() + "/files/0123"});

  // With no retry allowed, success shows that creating the upload anew does not count as one. All
  // 100 bytes must arrive, so the stored offset of 40 has to be dropped with the old URL.
  const auto outcome = run(tus, 0);
  ASSERT_TRUE(std::holds_alternative<std::string>(outcome)) << std::get<Error>(outcome).description;
  EXPECT_NE(std::get<std::string>(outcome), server.baseUrl() + "/files/0123");
  EXPECT_EQ(uploadedBytes(std::get<std::string>(outcome)), asText(data));
}

TEST_F(TusUploadTest, RefusesEndpointsOtherThanHttpAndBadMetadataKeys) {
  const auto data = patternBytes(4);
  // Building the upload throws already, so these mistakes never reach the failure block. The last
  // two have the right form only in part: one lacks a scheme, the other a host.
  for (const char* endpoint : {"ftp://127.0.0.1/files/", "file:///tmp/x", "/files/", "http://"}) {
    EXPECT_THROW(upload(data, endpoint), std::invalid_argument) << endpoint;
  }
  // A space ends a key and a comma ends an entry in the encoded metadata, so neither may be part
  // of a key.
  for (const char* key : {"", "a b", "a,b"}) {
    EXPECT_THROW(upload(data, "", nullptr, TusUpload::Metadata{{key, "v"}}), std::invalid_argument) << key;
  }
  // Values are written in Base64: "value" becomes dmFsdWU= and the two UTF-8 bytes of "é" become
  // w6k=. An empty value leaves the key alone, without a space, and the entries keep the order
  // given.
  EXPECT_EQ(TusUpload::encodeMetadata({{"k", "value"}, {"empty", ""}, {"u", "é"}}), "k dmFsdWU=,empty,u w6k=");
}

TEST_F(TusUploadTest, TakesTheLocationsUrlUnlessItLeavesHttpsForPlainHttp) {
  struct Case {
    const char* endpoint;
    const char* location;
    const char* url;  // none: refused
  };
  // Moving to another host is fine, and so is moving from http to https. Leaving https is refused
  // even on the same host, and the upper-case row shows that the schemes are compared without
  // regard to case.
  for (const Case& c : {
           Case{"https://up.test/files/", "/files/1", "https://up.test/files/1"},
           Case{"https://up.test/files/", "https://store.test/1", "https://store.test/1"},
           Case{"http://up.test/files/", "https://store.test/1", "https://store.test/1"},
           Case{"http://up.test/files/", "http://store.test/1", "http://store.test/1"},
           Case{"https://up.test/files/", "http://store.test/1", nullptr},
           Case{"https://up.test/files/", "http://up.test/files/1", nullptr},
           Case{"HTTPS://up.test/files/", "HTTP://store.test/1", nullptr},
           Case{"http://up.test/files/", "ftp://store.test/1", nullptr},
       }) {
    SCOPED_TRACE(std::string(c.endpoint) + " + " + c.location);
    if (c.url) {
      EXPECT_EQ(TusUpload::uploadUrlAt(c.endpoint, c.location), c.url);
    } else {
      EXPECT_THROW(TusUpload::uploadUrlAt(c.endpoint, c.location), std::invalid_argument);
    }
  }
  // EXPECT_THROW checks only the type, so the message is checked by catching the exception here.
  try {
    TusUpload::uploadUrlAt("https://up.test/files/", "http://store.test/1");
    ADD_FAILURE() << "a downgrade to http was taken";
  } catch (const std::invalid_argument& refused) {
    EXPECT_STREQ(refused.what(),
                 "The upload server gave a plain http Location for an upload made over https: http://store.test/1");
  }
}

TEST(TusUploadStoreTest, KeepsTheStateInOneFileReadsTheEarlierLayoutAndRefusesADamagedOne) {
  const auto path = std::filesystem::path(::testing::TempDir()) / ("tus-store-" + std::to_string(::getpid()));
  TusUploadStore store(path);
  store.create(10);
  // The mask drops bits such as set-user-id, which leaves the rwx bits to compare with 0600.
  EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  EXPECT_EQ(std::filesystem::file_size(path), TusUploadStore::STATE_BLOCK_SIZE);
  EXPECT_EQ(store.load(), (TusUploadStore::State{10, 0, std::nullopt}));

  store.save({10, 4, "http://example.test/files/1"});
  // A second store on the same path has to read the file, so this does not pass on what `store`
  // holds in memory.
  EXPECT_EQ(TusUploadStore(path).load(), (TusUploadStore::State{10, 4, "http://example.test/files/1"}));
  // Line breaks in the URL and a URL longer than the state block are refused. The load further
  // down still finds offset 4 and the old URL, so a refused save changes nothing.
  EXPECT_THROW(store.save({10, 4, "http://example.test/\r\nx"}), std::invalid_argument);
  EXPECT_THROW(store.save({10, 4, "http://example.test/" + std::string(TusUploadStore::STATE_BLOCK_SIZE, 'x')}),
               std::invalid_argument);

  // Stores made by earlier versions hold the upload's bytes after the state block.
  std::filesystem::resize_file(path, TusUploadStore::STATE_BLOCK_SIZE + 10);
  EXPECT_EQ(TusUploadStore(path).load(), (TusUploadStore::State{10, 4, "http://example.test/files/1"}));
  // For a length of 10 the file is either the block alone or the block and 10 bytes. Neither size
  // here fits, so the load must throw instead of trusting the numbers in the block.
  for (const uintmax_t size : {TusUploadStore::STATE_BLOCK_SIZE + 5, uintmax_t{100}}) {
    std::filesystem::resize_file(path, size);
    EXPECT_THROW(TusUploadStore(path).load(), std::runtime_error) << "a store cut to " << size << " bytes";
  }
  store.remove();
  EXPECT_FALSE(std::filesystem::exists(path));
  // Removing a store that is already gone is no error.
  EXPECT_NO_THROW(store.remove());
}

TEST(HttpClientTest, ResolvesLocationsAndKnowsHttpUrls) {
  struct Case {
    const char* reference;
    const char* resolved;
  };
  for (const Case& c : {Case{"/files/1", "http://h:1/files/1"}, Case{"1", "http://h:1/up/1"},
                        Case{"https://other/x", "https://other/x"}, Case{"//other/y", "http://other/y"}}) {
    EXPECT_EQ(HttpClient::resolve("http://h:1/up/", c.reference), c.resolved) << c.reference;
  }
  for (const char* url : {"http://h/x", "https://h:8/"}) EXPECT_TRUE(HttpClient::isHttpUrl(url)) << url;
  for (const char* url : {"ftp://h/x", "file:///etc/passwd", "/relative", "", "javascript:alert(1)"}) {
    EXPECT_FALSE(HttpClient::isHttpUrl(url)) << url;
  }
}

// After a fork, the parent and the child send requests through the connections the parent kept: each
// gets the answers to its own requests. The emulator serves from a process of its own, so that this one
// forks with no thread but the test's.
TEST(HttpClientTest, AfterAForkParentAndChildEachGetTheirOwnAnswers) {
  const std::map<std::string, std::string> bodies{{"parent", "the parent's media"}, {"child", "the child's media"}};
  const test_support::EmulatorInAnotherProcess server([&](emulator::EmulatorServer& emulator) {
    std::vector<std::string> urls;
    // The map is walked in key order, child before parent. The loop that fills `urls` walks the
    // same map, so each URL returns to the name it was made for.
    for (const auto& [who, body] : bodies) urls.push_back(test_support::serveMedia(emulator, body));
    return urls;
  });
  ASSERT_EQ(server.prepared().size(), bodies.size());
  std::map<std::string, std::string> urls;
  for (size_t i = 0; const auto& [who, body] : bodies) urls[who] = server.prepared()[i++];
  // An answer taken by the other process would hold its request up for the whole time-out.
  HttpClient client(2s);
  client.keepResponseBodies(1024);
  for (int round = 0; round < 10; ++round) {
    // Sent before each fork, so that there is an open connection for both processes to inherit.
    ASSERT_EQ(client.send("GET", urls["parent"], {}).body, bodies.at("parent"));  // a connection kept
    const auto wrong = test_support::runInParentAndForkedChild([&](const std::string& who, const auto& together) {
      // Failures are counted and returned, since a failed gtest check in the child would be
      // recorded only in the child's memory.
      int wrongAnswers = 0;
      for (int i = 0; i < 5; ++i) {
        together();
        try {
          const auto answer = client.send("GET", urls[who], {});
          wrongAnswers += answer.status == 200 && answer.body == bodies.at(who) ? 0 : 1;
        } catch (const HttpTransportError&) {
          // A time-out or a broken connection counts as a wrong answer too, and must not leave the
          // loop as an exception.
          ++wrongAnswers;
        }
      }
      return wrongAnswers;
    });
    EXPECT_EQ(wrong.parent, 0) << "round " << round;
    EXPECT_EQ(wrong.child, 0) << "round " << round;
  }
}

}  // namespace
}  // namespace tellovant::hostkit
