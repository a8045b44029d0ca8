/*
 * Sends media through the uploader to an emulator server on loopback and checks what the caller,
 * the server and the store folder end up with. The uploader gets its session, users and properties
 * from a function that reads the fixture's fields, so a test steers the next upload by changing
 * those fields. execute gives its result to an AwaitedCallback, whose get blocks the test until
 * the answer comes. The tests then compare that answer with the emulator's own records, the
 * recorded waits and the files in the folder, where a finished upload must leave no store.
 */
#include "ios-library/Internal/ComponentProviders/Components/tellovant_media_uploader_component.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <barrier>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <thread>
#include <vector>

#include "hostkit/device.h"
#include "sdk/error_code.h"
#include "sdk/internal/generated/tellovant_build_config.h"
#include "sdk/internal/core/component/component_resolver.h"
#include "sdk/internal/core/component/injector.h"
#include "sdk/internal/core/util/uuid.h"
#include "tests/support/cutting_tcp_proxy.h"
#include "tests/support/fake_sleeper.h"
#include "tests/support/fake_super_properties.h"
#include "tests/support/injection_scoped_default_injector.h"
#include "tests/support/started_emulator.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant::ios {
namespace {

using namespace std::chrono_literals;
using sdk::internal::core::AppId;
using sdk::internal::core::DeviceNetworkInformation;
using sdk::internal::core::MediaUploadSettings;
using sdk::internal::core::component::ComponentResolver;
using sdk::internal::core::component::Injector;
using sdk::internal::core::repository::CoreSessionRepo;
using sdk::internal::mediaupload::MediaContent;
using sdk::internal::mediaupload::MediaUrlCollection;
using sdk::internal::mediaupload::Purpose;
using sdk::usermanagement::PrivateUser;
using sdk::usermanagement::UserManagementUserRepo;

// Records the one answer of an upload; a second answer fails the test.
class AwaitedCallback final : public sdk::Callback<std::shared_ptr<MediaUrlCollection>> {
 public:
  // A success carries an empty error and a failure carries null URLs, so the error alone tells
  // which of the two came.
  void onSuccess(std::shared_ptr<MediaUrlCollection> urls) override { answer(std::move(urls), {}); }
  // Moved on, so the uploader's thread keeps no reference to the error that the test reads.
  void onFailure(sdk::TellovantExceptionPtr error) override { answer(nullptr, std::move(error)); }

  // Waits for the answer.
  std::pair<std::shared_ptr<MediaUrlCollection>, sdk::TellovantExceptionPtr> get() {
    // A promise gives out its future once and throws on a second request, so get may be called
    // once per callback. An answer that came before this call is not lost, because the promise
    // holds it.
    auto future = promise_.get_future();
    EXPECT_EQ(future.wait_for(60s), std::future_status::ready);
    return future.get();
  }

 private:
  void answer(std::shared_ptr<MediaUrlCollection> urls, sdk::TellovantExceptionPtr error) {
    // The first answer sees 0 here and a second one sees 1. ASSERT_EQ then returns before
    // set_value, which would throw on a promise that is already set. The count is atomic because
    // answers may come on a thread other than the test's.
    ASSERT_EQ(answers_++, 0) << "answered twice";
    promise_.set_value({std::move(urls), std::move(error)});
  }
  std::atomic<int> answers_{0};
  std::promise<std::pair<std::shared_ptr<MediaUrlCollection>, sdk::TellovantExceptionPtr>> promise_;
};

// A loopback port that takes connections and never answers them, so an upload sent there runs until
// the port closes, which resets the connections it holds.
class SilentPort {
 public:
  SilentPort() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The zeroed address asks for port 0, so the kernel picks a free port and getsockname writes
    // it back into address. Nothing here calls accept: the kernel completes connections into the
    // listen backlog, so a client can connect and send but gets no response.
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error("cannot listen on loopback");
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentPort() { close(); }
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/files/"; }
  void close() {
    if (listener_ >= 0) ::close(listener_);
    // Marks the port as closed, because the destructor closes again after a test has done so.
    // Without the reset, the second ::close could hit a descriptor number that something else has
    // since been given.
    listener_ = -1;
  }

 private:
  int listener_ = -1;
  int port_ = 0;
};

// Needs a size of at least 3, since the first three bytes are overwritten without a check.
// jpegBytes(20, 'f') gives ff d8 ff, the start of a JPEG file, followed by 17 bytes of 'f'.
std::vector<uint8_t> jpegBytes(size_t size, uint8_t fill) {
  std::vector<uint8_t> bytes(size, fill);
  bytes[0] = 0xff;
  bytes[1] = 0xd8;
  bytes[2] = 0xff;
  return bytes;
}

// The order of the fields matters, as they are built from top to bottom and destroyed in reverse.
// uploader comes last: its constructor takes folder and its function reads session, users and
// properties, so it must be gone before they are.
class TellovantMediaUploaderComponentTest : public ::testing::Test {
 protected:
  TellovantMediaUploaderComponentTest() {
    session->setAppId(AppId(std::string("emulator-app")));
    session->setMediaUploadSettings(std::make_shared<MediaUploadSettings>(server.baseUrl() + "/files/", std::nullopt));
    // The emulator makes uploads only for signed-in users: 1000001 and 1000002.
    for (const char* id : {"1000001", "1000002"}) EXPECT_EQ(test_support::signInNewUser(server.state()), id);
    users->setPrivateUser(PrivateUser::Builder("1000001").build());
    properties->networkInformation = std::make_shared<DeviceNetworkInformation>("MOBILE", "LTE");
    // The device profile is static state shared by the whole process. The destructor sets an empty
    // one again, so a later test does not report 17.2 as its system version.
    hostkit::DeviceProfile profile;
    profile.systemVersion = "17.2";
    hostkit::Device::setProfile(profile);
  }
  ~TellovantMediaUploaderComponentTest() override {
    hostkit::Device::setProfile({});
    std::filesystem::remove_all(folder);
  }

  // Uploads and waits for the answer.
  std::pair<std::shared_ptr<MediaUrlCollection>, sdk::TellovantExceptionPtr> upload(
      const std::vector<uint8_t>& bytes, Purpose purpose = Purpose::USER_AVATAR) {
    // Tests look into the folder as soon as this returns, so the uploader has to remove its store
    // before it answers, not after.
    auto callback = std::make_shared<AwaitedCallback>();
    uploader.execute(MediaContent::withImageData(bytes), purpose, callback);
    return callback->get();
  }

  // A folder that was never made counts as having no stores. The existence check must come first,
  // since is_empty throws on a missing path.
  bool storesLeft() const { return std::filesystem::exists(folder) && !std::filesystem::is_empty(folder); }

  test_support::ScopedFakeSleeper sleeper;
  test_support::StartedEmulator server;
  std::shared_ptr<CoreSessionRepo> session = std::make_shared<CoreSessionRepo>();
  std::shared_ptr<UserManagementUserRepo> users = std::make_shared<UserManagementUserRepo>();
  std::shared_ptr<test_support::FakeSuperProperties> properties = std::make_shared<test_support::FakeSuperProperties>();
  // The process id and the test's name keep test processes running side by side, and tests within
  // one process, out of each other's folders.
  std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                 ("uploader-" + std::to_string(::getpid()) + "-" +
                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // The function builds its Dependencies from the fields as they are at the time of the call. A
  // test can therefore replace users, or even set it to null, and the same uploader works with the
  // new value.
  TellovantMediaUploaderComponent uploader{
      [this] { return TellovantMediaUploaderComponent::Dependencies{session, users, properties}; }, folder};
};

TEST_F(TellovantMediaUploaderComponentTest, UploadsWithTheMetadataThenAnswersWithTheProcessedMediaThatCanBeFetched) {
  const auto image = jpegBytes(1500000, 'p');
  const auto [urls, error] = upload(image);
  ASSERT_FALSE(error) << error->what();
  ASSERT_TRUE(urls && urls->getImageUrl());
  const std::string url = *urls->getImageUrl();
  // Takes what lies between the last slash and the last dot. In "/media/ab12.jpg" the slash is at
  // 6 and the dot at 11, so it takes 11 - 6 - 1 = 4 characters from 7 on: "ab12". The next check
  // rebuilds the whole URL from this id, which rules out further path segments.
  const std::string id = url.substr(url.rfind('/') + 1, url.rfind('.') - url.rfind('/') - 1);
  EXPECT_EQ(url, server.baseUrl() + "/media/" + id + ".jpg");

  // The metadata is compared as a whole, so an extra key fails as well as a missing one. The owner
  // is the fixture's current user, and the network type joins its two network values with a slash.
  EXPECT_EQ(server.uploads().find(id)->metadata,
            (emulator::UploadStore::Metadata{
                {"purpose", "USER_AVATAR"},
                {"owner", "1000001"},
                {"os_version", "17.2"},
                {"sdk_version", std::string(sdk::internal::generated::TellovantBuildConfig::SDK_VERSION)},
                {"network_type", "MOBILE/LTE"},
                {"platform", "iOS"},
                {"app", "emulator-app"}}));
  // One answer "not ready" first: a poll after 1 second, another 5 seconds later.
  EXPECT_EQ(sleeper->durations(), (std::vector<std::chrono::milliseconds>{1s, 5s}));
  EXPECT_FALSE(storesLeft());

  httplib::Client media("127.0.0.1", server.port());
  // The client already knows host and port and wants a path, so the base URL is cut off the front
  // and "/media/<id>.jpg" remains.
  auto fetched = media.Get(url.substr(server.baseUrl().size()).c_str());
  ASSERT_TRUE(fetched);
  EXPECT_EQ(fetched->status, 200);
  EXPECT_EQ(fetched->body, std::string(image.begin(), image.end()));
}

TEST_F(TellovantMediaUploaderComponentTest, UploadsAndTheirReadinessChecksShareOneKeptAliveConnection) {
  test_support::CuttingTcpProxy proxy(server.port());
  session->setMediaUploadSettings(std::make_shared<MediaUploadSettings>(
      "http://127.0.0.1:" + std::to_string(proxy.port()) + "/files/", std::nullopt));
  // upload waits for its answer, so the second image starts only after the first one is done. The
  // connection must therefore outlive a whole upload to be used again.
  for (const auto& image : {jpegBytes(2500000, 'a'), jpegBytes(300, 'b')}) {
    const auto [urls, error] = upload(image);
    ASSERT_FALSE(error) << error->what();
    const std::string url = *urls->getImageUrl();
    const std::string id = url.substr(url.rfind('/') + 1, url.rfind('.') - url.rfind('/') - 1);
    EXPECT_EQ(server.uploads().find(id)->bytes, std::string(image.begin(), image.end()));
    // One check is answered "not ready" and the next one finds the media ready.
    EXPECT_EQ(server.uploads().find(id)->readinessChecks, 2);
  }
  // Two uploads were made, yet a single opening POST is expected, which is how the test tells that
  // both used the same connection.
  EXPECT_EQ(proxy.firstLines(), std::vector<std::string>{"POST /files/ HTTP/1.1"});
}

TEST_F(TellovantMediaUploaderComponentTest, EveryFailureIsA801WithItsReasonAndLeavesNoStore) {
  emulator::AppConfig small;
  small.appId = "small-app";
  // Each case uploads 20 bytes, twice this limit, so switching the session to this app is enough
  // to get a 413.
  small.uploadFileSizeLimit = 10;
  server.state().addApp(small);

  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string message;  // contained in the failure's message
  };
  const Case cases[] = {
      {"no current user", [&] { users = std::make_shared<UserManagementUserRepo>(); },
       "There is no current user to upload media for"},
      {"no user repository", [&] { users = nullptr; }, "There is no current user to upload media for"},
      {"no upload settings", [&] { session->setMediaUploadSettings(nullptr); }, "The session has no media upload endpoint"},
      {"an endpoint that is not http",
       [&] { session->setMediaUploadSettings(std::make_shared<MediaUploadSettings>("ftp://127.0.0.1/files/", std::nullopt)); },
       "The media upload endpoint must be an http or https URL"},
      {"an upload the server refuses", [&] { session->setAppId(AppId(std::string("small-app"))); }, "413"},
      {"a user the server has no session of",
       [&] { users->setPrivateUser(PrivateUser::Builder("999").build()); }, "403"},
      {"media that never gets ready", [&] { server.uploads().setNotReadyAnswers(100); }, "ResourceNotReady"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.arrange();
    const auto [urls, error] = upload(jpegBytes(20, 'f'));
    EXPECT_EQ(urls, nullptr);
    ASSERT_TRUE(error);
    // The seven cases share one error code, so only the text of the message tells them apart.
    EXPECT_EQ(error->getErrorCode(), sdk::ErrorCode::MEDIAUPLOAD_RESOURCE_NOT_READY);
    EXPECT_NE(std::string(error->what()).find(c.message), std::string::npos) << error->what();
    EXPECT_FALSE(storesLeft());

    // Puts back whatever a case may have changed, so cases do not depend on their order. The
    // repository is made anew because a case may have left users null, and one "not ready" answer
    // replaces the 100 of the last case.
    users = std::make_shared<UserManagementUserRepo>();
    users->setPrivateUser(PrivateUser::Builder("1000001").build());
    session->setAppId(AppId(std::string("emulator-app")));
    session->setMediaUploadSettings(std::make_shared<MediaUploadSettings>(server.baseUrl() + "/files/", std::nullopt));
    server.uploads().setNotReadyAnswers(1);
  }
  EXPECT_EQ(server.uploads().size(), 1u) << "only the never-ready media reached the server";
}

TEST_F(TellovantMediaUploaderComponentTest, TheRegisteredUploaderReadsTheCurrentSessionAndUserAtEachUpload) {
  test_support::TemporaryAppContainer app;
  auto resolver = std::make_shared<ComponentResolver>();
  resolver->injectTestRepository<CoreSessionRepo>(session);
  resolver->injectTestRepository<UserManagementUserRepo>(users);
  resolver->injectComponentInstance<sdk::internal::core::SuperProperties>(properties);
  test_support::InjectionScopedDefaultInjector coreInjector(std::make_shared<Injector>(resolver));
  // The default injector outlives this test, so its resolver is kept here and set again at the
  // end.
  const auto previous = TellovantInjector::defaultInjector().getComponentResolver();
  TellovantInjector::defaultInjector().setComponentResolver(resolver);
  server.uploads().setNotReadyAnswers(0);

  // Unlike the fixture's uploader, this one is given neither a dependencies function nor a folder.
  // It has to find the repositories through the resolver set above and put its stores into the app
  // container, which is checked below.
  TellovantMediaUploaderComponent registered;
  const auto ownerOf = [&](const std::vector<uint8_t>& bytes) -> std::string {
    auto callback = std::make_shared<AwaitedCallback>();
    registered.execute(MediaContent::withImageData(bytes), Purpose::USER_AVATAR, callback);
    const auto [urls, error] = callback->get();
    // An error's text is returned in place of the owner, so a failed upload shows its reason in
    // the comparison that follows.
    if (error) return error->what();
    const auto url = *urls->getImageUrl();
    // Takes 32 characters after the last slash, which drops the extension but relies on ids of
    // exactly that length.
    return server.uploads().find(url.substr(url.rfind('/') + 1, 32))->metadata.at("owner");
  };
  EXPECT_EQ(ownerOf(jpegBytes(50, 'a')), "1000001");
  // A new initialisation brings a new user repository.
  auto nextUsers = std::make_shared<UserManagementUserRepo>();
  nextUsers->setPrivateUser(PrivateUser::Builder("1000002").build());
  // registered is not rebuilt, so the second upload gets the new owner only if the uploader looks
  // the repository up again. The server accepts 1000002 because the fixture signed that user in
  // too.
  resolver->injectTestRepository<UserManagementUserRepo>(nextUsers);
  EXPECT_EQ(ownerOf(jpegBytes(50, 'b')), "1000002");

  const auto stores = app.dataPath() / "Library/Application Support";
  // The folder itself stays after the uploads; only the stores in it are gone.
  EXPECT_TRUE(std::filesystem::is_directory(stores));
  EXPECT_TRUE(std::filesystem::is_empty(stores));
  // The checks since the swap are EXPECTs, which do not return from the test, so a failed one does
  // not skip this.
  TellovantInjector::defaultInjector().setComponentResolver(previous);
}

TEST_F(TellovantMediaUploaderComponentTest, OverlappingUploadsEachAnswerTheirOwnCallback) {
  server.uploads().setNotReadyAnswers(0);
  const auto first = jpegBytes(700000, '1');
  const auto second = jpegBytes(900000, '2');
  auto firstCallback = std::make_shared<AwaitedCallback>();
  auto secondCallback = std::make_shared<AwaitedCallback>();
  // Both uploads are started before either answer is awaited. Their sizes and fill bytes differ,
  // so media delivered to the wrong callback would show in the comparison of bodies.
  uploader.execute(MediaContent::withImageData(first), Purpose::ACTIVITY_FEED, firstCallback);
  uploader.execute(MediaContent::withImageData(second), Purpose::CHAT, secondCallback);

  httplib::Client media("127.0.0.1", server.port());
  for (const auto& [callback, bytes] : {std::pair{firstCallback, first}, std::pair{secondCallback, second}}) {
    const auto [urls, error] = callback->get();
    ASSERT_FALSE(error) << error->what();
    const auto fetched = media.Get(urls->getImageUrl()->substr(server.baseUrl().size()).c_str());
    EXPECT_EQ(fetched->body, std::string(bytes.begin(), bytes.end()));
  }
}

TEST_F(TellovantMediaUploaderComponentTest, AnUploaderStartingRemovesTheStoresKilledUploadsLeftAndKeepsRunningOnes) {
  namespace fs = std::filesystem;
  using sdk::internal::core::util::Uuid;
  fs::create_directories(folder);
  const auto place = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    return name;
  };
  // Left by uploads killed in earlier launches: a store of this version, and one of an earlier version,
  // which holds the media after its state block.
  std::set<std::string> abandoned;
  {
    const std::string name = Uuid::randomText();
    // The store object ends with this block, so no running upload of this process is tied to its
    // name when the uploaders start.
    hostkit::TusUploadStore store(folder / name);
    store.create(5000);
    store.save({5000, 2000, "http://127.0.0.1:1/files/0123"});
    abandoned.insert(name);
  }
  std::string earlierForm = "tus-upload-store 1\nlength 5000\noffset 0\n";
  // Pads the text with zero bytes up to the size of the state block, so the 5000 media bytes begin
  // right behind it.
  earlierForm.resize(hostkit::TusUploadStore::STATE_BLOCK_SIZE, '\0');
  earlierForm += std::string(5000, 'm');
  abandoned.insert(place(Uuid::randomText(), earlierForm));
  // Not upload stores: a UUID-named file of other bytes, a store's bytes under another name, a folder.
  place(Uuid::randomText(), "the host's own file");
  // The same bytes were placed under a UUID name above and must be removed there but kept here, so
  // contents alone do not make a file an abandoned store.
  place("notes", earlierForm);
  fs::create_directory(folder / Uuid::randomText());
  const auto namesInFolder = [&] {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  };
  // Must be taken before an uploader runs, since it is the list of what has to survive. Five
  // entries less the two abandoned ones leave three.
  std::set<std::string> others = namesInFolder();
  for (const auto& name : abandoned) others.erase(name);
  ASSERT_EQ(others.size(), 3u);

  // Uploaders start at the same moment, each with an upload that runs until the port closes.
  SilentPort silent;
  session->setMediaUploadSettings(std::make_shared<MediaUploadSettings>(silent.url(), std::nullopt));
  constexpr int kUploaders = 6;
  std::vector<std::unique_ptr<TellovantMediaUploaderComponent>> uploaders;
  std::vector<std::shared_ptr<AwaitedCallback>> running;
  for (int i = 0; i < kUploaders; ++i) {
    uploaders.push_back(std::make_unique<TellovantMediaUploaderComponent>(
        [this] { return TellovantMediaUploaderComponent::Dependencies{session, users, properties}; }, folder));
    running.push_back(std::make_shared<AwaitedCallback>());
  }
  {
    // Each thread waits here until all six have arrived, so the execute calls begin together and
    // their clean-ups can meet each other's new stores.
    std::barrier start(kUploaders);
    // jthreads join when destroyed, and they go before the barrier because they are declared after
    // it. Past this block all six execute calls have returned.
    std::vector<std::jthread> threads;
    for (int i = 0; i < kUploaders; ++i) {
      // i is captured by value because the loop goes on changing it while the threads run.
      threads.emplace_back([&, i] {
        start.arrive_and_wait();
        uploaders[i]->execute(MediaContent::withImageData(jpegBytes(300, 'r')), Purpose::CHAT, running[i]);
      });
    }
  }
  // Leaves out only the three surviving entries, so an abandoned store that was not removed would
  // show up here.
  const auto runningStores = [&] {
    std::set<std::string> names = namesInFolder();
    for (const auto& name : others) names.erase(name);
    return names;
  };
  const auto kept = runningStores();
  // Nothing waits between the join and this look into the folder, so execute must have made its
  // store by the time it returns.
  EXPECT_EQ(kept.size(), static_cast<size_t>(kUploaders)) << "each running upload keeps its store";
  for (const auto& name : abandoned) EXPECT_FALSE(kept.contains(name)) << name << " is left";

  // One more uploader starts and uploads while they run.
  session->setMediaUploadSettings(std::make_shared<MediaUploadSettings>(server.baseUrl() + "/files/", std::nullopt));
  // This is the fixture uploader's first upload in this test, so it starts on a folder with six
  // stores in use. Its own store is gone once it answers, hence the unchanged set of names.
  const auto [urls, error] = upload(jpegBytes(300, 'n'));
  ASSERT_FALSE(error) << error->what();
  EXPECT_EQ(runningStores(), kept);

  // The running uploads end only now, each with an error, and a failed upload must remove its
  // store too. What is left is exactly what was there besides the abandoned stores.
  silent.close();
  for (const auto& callback : running) EXPECT_TRUE(callback->get().second);
  EXPECT_EQ(namesInFolder(), others);
}

}  // namespace
}  // namespace tellovant::ios
