/*
 * Proves that the static host entry points forward to the bridge held by TellovantInternalHolder,
 * and that a bridge outlives a reset that happens in mid-call. The fixture installs a factory
 * making RecordingBridges; a host call fetches or creates the bridge, which writes the operation
 * and its arguments as one line of text, using the labels kept in Names. hostCalls() pairs host
 * calls with their expected lines, and two tests walk that table: one compares the text, the other
 * resets the library while the call is stopped inside the bridge. The last test races real bridges
 * against resets on several threads.
 */
#include <gtest/gtest.h>
#include <tellovant/constants.h>
#include <tellovant/tellovant_sdk.h>
#include <tellovant/tellovant_user.h>

#include <atomic>
#include <functional>
#include <latch>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "ios-library/Internal/tellovant_internal.h"
#include "ios-library/Internal/tellovant_internal_holder.h"
#include "hostkit/main_queue.h"
#include "ios-library/Invites/Plugins/tellovant_generic_invite_channel_plugin.h"
#include "tests/support/sample_images.h"
#include "tests/support/temporary_app_container.h"

namespace tellovant_test {

using namespace tellovant;
using ios::TellovantInternal;
using ios::TellovantInternalHolder;

// Makes an argument of the right type for calling a block whose label is wanted. Error is built
// from a text and a number; other types are value-initialised, so a number is 0, a flag false, a
// shared pointer null and a list empty. A block called this way has to cope with such values;
// those made by Names::block ignore them.
template <class T>
T sample() {
  if constexpr (std::is_same_v<T, Error>) {
    return Error("Tellovant", 0);
  } else {
    return T{};
  }
}

// What the host passes, by name: objects are named when the test makes them, blocks by what they are.
class Names {
 public:
  // Keys the name by the object's address and returns the same pointer, so the call can be wrapped
  // around the creation of an object. The map does not own the object: it has to stay alive while
  // its name is in use, or a later object at the same address would answer to the old name. Naming
  // an object again replaces its name.
  template <class T>
  std::shared_ptr<T> named(std::shared_ptr<T> object, std::string name) {
    names_[object.get()] = std::move(name);
    return object;
  }
  // A block that reports its label when the bridge calls it.
  template <class... A>
  std::function<void(A...)> block(std::string label) {
    // The block ignores its arguments and only notes its label. It holds a pointer to this Names,
    // which must therefore outlive it.
    return [this, label](A...) { called_ = label; };
  }

  // Tells a missing argument from an unknown one: null gives "nil", while an object that was never
  // named gives "?". No expected line contains "?", so a copy passed on in place of the host's own
  // object is noticed.
  std::string of(const void* object) const {
    if (object == nullptr) return "nil";
    auto found = names_.find(object);
    return found == names_.end() ? "?" : found->second;
  }
  // Calls the block the bridge received and answers the label it reported.
  template <class R, class... A>
  std::string of(const std::function<R(A...)>& block) {
    // An empty std::function must not be called, since that throws std::bad_function_call; it is
    // written like a null object.
    if (!block) return "nil";
    // Set before the call, so that a block that reports nothing gives "[?]" and not the label of
    // the block called before it.
    called_ = "?";
    // The argument types come from the block's own signature, with const and references stripped
    // so that sample() can return a value: a block taking const Error& gets a sample Error. What
    // the block returns, such as the bool of a notification handler, is dropped.
    block(sample<std::remove_cvref_t<A>>()...);
    return "[" + called_ + "]";
  }

 private:
  // Addresses as const void* let objects of unrelated types share one map. A lookup succeeds only
  // when the bridge receives the same address that was named.
  std::map<const void*, std::string> names_;
  // A single slot for the last label reported. Two threads describing blocks at the same time
  // would overwrite each other's label, so descriptions have to run one at a time.
  std::string called_;
};

// A bridge that records each operation it receives with its arguments.
class RecordingBridge final : public TellovantInternal {
 public:
  // Keeps a reference, so labels the test adds later are seen here too, and the Names must outlive
  // the bridge.
  explicit RecordingBridge(Names& names) : names_(names) {}

  // One line for each recorded operation, in order, written as name(argument, argument).
  std::vector<std::string> calls;
  // Runs as each operation begins, when set.
  std::function<void()> onCall;

  // The text is optional, so a host call that gives no app id shows up as initWithAppId(nil).
  void initWithAppId(Text appId) override { record("initWithAppId", appId); }
  void whenInitialized(TellovantBlock action) override { record("whenInitialized", action); }
  // The comma operator records first and then answers, since record() itself returns nothing. The
  // answers in this class are fixed values for the tests to compare with what the host methods
  // return.
  bool isInitialized() override { return record("isInitialized"), true; }
  bool setGlobalErrorHandler(TellovantErrorBlock handler) override {
    return record("setGlobalErrorHandler", handler), true;
  }
  bool removeGlobalErrorHandler() override { return record("removeGlobalErrorHandler"), true; }
  bool setLanguage(Text code) override { return record("setLanguage", code), true; }
  std::string language() override { return record("language"), "fr"; }
  void reset() override { record("reset"); }
  void trackApplicationDidBecomeActive() override { record("trackApplicationDidBecomeActive"); }
  void applicationDidBecomeInactive() override { record("applicationDidBecomeInactive"); }
  void handleOnStartUnityEvent() override { record("handleOnStartUnityEvent"); }
  void trackPurchaseData(std::shared_ptr<TellovantPurchaseData> p, TellovantBlock s, Failure f) override {
    record("trackPurchaseData", p, s, f);
  }

  bool setOnUserChangedHandler(TellovantBlock h) override { return record("setOnUserChangedHandler", h), true; }
  bool removeOnUserChangedHandler() override { return record("removeOnUserChangedHandler"), true; }
  Text userId() override { return record("userId"), "u1"; }
  Text displayName() override { return record("displayName"), "Ann"; }
  Text avatarUrl() override { return record("avatarUrl"), "https://a"; }
  bool isAnonymous() override { return record("isAnonymous"), false; }
  // The type has to be spelled out: a bare braced list is not an expression and can't stand after
  // the comma operator.
  TellovantDictionary authIdentities() override { return record("authIdentities"), TellovantDictionary{{"fb", "1"}}; }
  bool hasPublicPropertyForKey(Text k) override { return record("hasPublicPropertyForKey", k), true; }
  bool hasPrivatePropertyForKey(Text k) override { return record("hasPrivatePropertyForKey", k), true; }
  Text publicPropertyValueForKey(Text k) override { return record("publicPropertyValueForKey", k), "v"; }
  Text privatePropertyValueForKey(Text k) override { return record("privatePropertyValueForKey", k), "w"; }
  TellovantDictionary allPublicProperties() override {
    return record("allPublicProperties"), TellovantDictionary{{"a", "1"}};
  }
  TellovantDictionary allPrivateProperties() override {
    return record("allPrivateProperties"), TellovantDictionary{{"b", "2"}};
  }
  void updateDetails(std::shared_ptr<TellovantUserUpdate> u, TellovantBlock s, Failure f) override {
    record("updateDetails", u, s, f);
  }
  void setPublicPropertyValue(Text v, Text k, TellovantBlock s, Failure f) override {
    record("setPublicPropertyValue", v, k, s, f);
  }
  void setPrivatePropertyValue(Text v, Text k, TellovantBlock s, Failure f) override {
    record("setPrivatePropertyValue", v, k, s, f);
  }
  void removePublicPropertyForKey(Text k, TellovantBlock s, Failure f) override {
    record("removePublicPropertyForKey", k, s, f);
  }
  void removePrivatePropertyForKey(Text k, TellovantBlock s, Failure f) override {
    record("removePrivatePropertyForKey", k, s, f);
  }
  void setDisplayName(Text n, TellovantBlock s, Failure f) override { record("setDisplayName", n, s, f); }
  void setAvatarUrl(Text u, TellovantBlock s, Failure f) override { record("setAvatarUrl", u, s, f); }
  void setAvatar(std::shared_ptr<const Image> i, TellovantBlock s, Failure f) override { record("setAvatar", i, s, f); }
  void addAuthIdentity(std::shared_ptr<TellovantAuthIdentity> i, TellovantBlock s,
                       Result<std::shared_ptr<TellovantConflictUser>> c, Failure f) override {
    record("addAuthIdentity", i, s, c, f);
  }
  void removeAuthIdentityWithProviderId(Text p, TellovantBlock s, Failure f) override {
    record("removeAuthIdentityWithProviderId", p, s, f);
  }
  void switchUserToIdentity(std::shared_ptr<TellovantAuthIdentity> i, TellovantBlock s, Failure f) override {
    record("switchUserToIdentity", i, s, f);
  }
  void resetUserWithSuccess(TellovantBlock s, Failure f) override { record("resetUserWithSuccess", s, f); }

  void addFriend(Text u, Result<int32_t> s, Failure f) override { record("addFriend", u, s, f); }
  void addFriendsWithIds(Ids i, Text p, Result<int32_t> s, Failure f) override {
    record("addFriendsWithIds", i, p, s, f);
  }
  void removeFriend(Text u, Result<int32_t> s, Failure f) override { record("removeFriend", u, s, f); }
  void removeFriendsWithIds(Ids i, Text p, Result<int32_t> s, Failure f) override {
    record("removeFriendsWithIds", i, p, s, f);
  }
  // Both overloads record the same name. The number of arguments tells them apart: the longer one
  // has a text between the ids and the blocks.
  void setFriendsWithIds(Ids i, TellovantBlock s, Failure f) override { record("setFriendsWithIds", i, s, f); }
  void setFriendsWithIds(Ids i, Text p, TellovantBlock s, Failure f) override {
    record("setFriendsWithIds", i, p, s, f);
  }
  void isFriend(Text u, Result<bool> s, Failure f) override { record("isFriend", u, s, f); }
  void friendsCountWithSuccess(Result<int32_t> s, Failure f) override { record("friendsCountWithSuccess", s, f); }
  void friendsWithOffset(int32_t o, int32_t l, Result<List<TellovantPublicUser>> s, Failure f) override {
    record("friendsWithOffset", o, l, s, f);
  }
  void suggestedFriendsWithOffset(int32_t o, int32_t l, Result<List<TellovantSuggestedFriend>> s, Failure f) override {
    record("suggestedFriendsWithOffset", o, l, s, f);
  }
  void friendsReferencesWithSuccess(Result<List<TellovantUserReference>> s, Failure f) override {
    record("friendsReferencesWithSuccess", s, f);
  }
  void userWithId(Text u, Result<std::shared_ptr<TellovantPublicUser>> s, Failure f) override {
    record("userWithId", u, s, f);
  }
  void userWithId(Text u, Text p, Result<std::shared_ptr<TellovantPublicUser>> s, Failure f) override {
    record("userWithId", u, p, s, f);
  }
  void usersWithIds(Ids i, Text p, Result<std::map<std::string, std::shared_ptr<TellovantPublicUser>>> s,
                    Failure f) override {
    record("usersWithIds", i, p, s, f);
  }
  // The failure block comes before the result block here, the reverse of the operations around it,
  // and is recorded in that order. The host's Tellovant::findUsers takes them as result, then
  // failure, so the expected line "findUsers(usersQuery, [failure], [found])" also shows that they
  // were exchanged on the way.
  void findUsers(std::shared_ptr<TellovantUsersQuery> q, Failure f, Result<List<TellovantUserReference>> s) override {
    record("findUsers", q, f, s);
  }

  bool isInviteChannelAvailable(Text c) override { return record("isInviteChannelAvailable", c), true; }
  List<TellovantInviteChannel> inviteChannels() override {
    return record("inviteChannels"), List<TellovantInviteChannel>{};
  }
  bool registerInviteChannelPlugin(std::shared_ptr<TellovantInviteChannelPlugin> p, Text c) override {
    return record("registerInviteChannelPlugin", p, c), true;
  }
  void sendInviteWithChannelId(Text c, std::shared_ptr<TellovantInviteContent> content,
                               std::optional<TellovantLinkParams> l, TellovantBlock s, TellovantBlock cancel,
                               Failure f) override {
    record("sendInviteWithChannelId", c, content, l, s, cancel, f);
  }
  void createInviteLinkWithParams(std::optional<TellovantLinkParams> l, Result<Text> s, Failure f) override {
    record("createInviteLinkWithParams", l, s, f);
  }
  void referralDataWithSuccess(Result<std::shared_ptr<TellovantReferralData>> s, Failure f) override {
    record("referralDataWithSuccess", s, f);
  }
  void referredUsersWithSuccess(Result<List<TellovantReferredUser>> s, Failure f) override {
    record("referredUsersWithSuccess", s, f);
  }

  void stickyActivitiesForFeed(Text n, Result<List<TellovantActivityPost>> s, Failure f) override {
    record("stickyActivitiesForFeed", n, s, f);
  }
  void activitiesWithQuery(std::shared_ptr<TellovantActivitiesQuery> q, Result<List<TellovantActivityPost>> s,
                           Failure f) override {
    record("activitiesWithQuery", q, s, f);
  }
  void activityWithId(Text i, Result<std::shared_ptr<TellovantActivityPost>> s, Failure f) override {
    record("activityWithId", i, s, f);
  }
  void postActivity(std::shared_ptr<TellovantActivityPostContent> c, Text n,
                    Result<std::shared_ptr<TellovantActivityPost>> s, Failure f) override {
    record("postActivity", c, n, s, f);
  }
  void postComment(std::shared_ptr<TellovantActivityPostContent> c, Text i,
                   Result<std::shared_ptr<TellovantActivityPost>> s, Failure f) override {
    record("postComment", c, i, s, f);
  }
  void likeActivityWithId(Text i, bool l, Result<std::shared_ptr<TellovantActivityPost>> s, Failure f) override {
    record("likeActivityWithId", i, l, s, f);
  }
  void activityLikers(Text i, int32_t o, int32_t l, Result<List<TellovantPublicUser>> s, Failure f) override {
    record("activityLikers", i, o, l, s, f);
  }
  // The reason arrives as a 64-bit number and is written in digits: the spam reason appears as 1.
  void reportActivity(Text i, int64_t r, TellovantBlock s, Failure f) override { record("reportActivity", i, r, s, f); }
  void deleteActivity(Text i, TellovantBlock s, Failure f) override { record("deleteActivity", i, s, f); }
  void findTags(std::shared_ptr<TellovantTagsQuery> q, Result<std::vector<std::string>> s, Failure f) override {
    record("findTags", q, s, f);
  }
  void setNotificationHandler(TellovantNotificationHandler h) override { record("setNotificationHandler", h); }
  void registerForPushNotifications() override { record("registerForPushNotifications"); }
  void registerOnPushServerWithToken(Text t, TellovantBlock s, Failure f) override {
    record("registerOnPushServerWithToken", t, s, f);
  }
  void setPushNotificationsEnabled(bool e, TellovantBlock s, Failure f) override {
    record("setPushNotificationsEnabled", e, s, f);
  }
  void isPushNotificationsEnabledWithSuccess(Result<bool> s, Failure f) override {
    record("isPushNotificationsEnabledWithSuccess", s, f);
  }
  void notificationsWithQuery(std::shared_ptr<TellovantNotificationsQuery> q, Result<List<TellovantNotification>> s,
                              Failure f) override {
    record("notificationsWithQuery", q, s, f);
  }
  void notificationsCountWithQuery(std::shared_ptr<TellovantNotificationsCountQuery> q, Result<int32_t> s,
                                   Failure f) override {
    record("notificationsCountWithQuery", q, s, f);
  }
  void setNotificationsRead(Ids i, bool r, TellovantBlock s, Failure f) override {
    record("setNotificationsRead", i, r, s, f);
  }
  void sendNotification(Ids i, std::shared_ptr<TellovantNotificationContent> c,
                        Result<std::shared_ptr<TellovantNotificationsSummary>> s, Failure f) override {
    record("sendNotification", i, c, s, f);
  }

 private:
  // record() picks one of these overloads by the type of each argument. An operation with a new
  // kind of argument needs an overload of its own here, or it either fails to compile or is
  // converted to one of the types below.
  std::string describe(const Text& text) { return text.value_or("nil"); }
  std::string describe(const Ids& ids) {
    // A missing list gives "nil" and an empty one "[]", so the two stay apart. The ids 1 and 2
    // give "[1,2]".
    if (!ids) return "nil";
    std::string joined;
    for (const auto& id : *ids) joined += (joined.empty() ? "" : ",") + id;
    return "[" + joined + "]";
  }
  std::string describe(const std::optional<TellovantLinkParams>& params) {
    // Absent parameters give "nil", while a set that is present but empty gives "{}". The
    // sendInviteWithChannelId entries rely on this difference.
    if (!params) return "nil";
    std::string joined;
    for (const auto& [key, value] : *params) {
      // A value that isn't text is written as the word "image", without looking up its name. So
      // "promo" with x gives {promo=x}, and the avatar under "$image" gives {$image=image}.
      const auto* text = std::get_if<std::string>(&value);
      joined += (joined.empty() ? "" : ",") + key + "=" + (text ? *text : "image");
    }
    return "{" + joined + "}";
  }
  // Without this overload a flag would be promoted to int32_t and written as 1 or 0 in place of
  // the words the expected lines use.
  std::string describe(bool flag) { return flag ? "true" : "false"; }
  std::string describe(int32_t number) { return std::to_string(number); }
  std::string describe(int64_t number) { return std::to_string(number); }
  template <class T>
  std::string describe(const std::shared_ptr<T>& object) {
    // The lookup goes by address, so the very object the host passed has to arrive. A null pointer
    // gives "nil", as for the content in the shortest form of sendInviteWithChannelId.
    return names_.of(object.get());
  }
  template <class R, class... A>
  std::string describe(const std::function<R(A...)>& block) {
    // Describing a block runs it once with sample arguments, on the thread of the host call.
    return names_.of(block);
  }
  template <class... A>
  void record(const std::string& name, const A&... arguments) {
    // Runs before anything is described or stored. A test can therefore hold one operation here
    // while another thread records on the same bridge, and the two don't touch the list of calls
    // or the labels at once.
    if (onCall) onCall();
    // The fold below takes the arguments from left to right and puts ", " before each one after
    // the first. For addFriend the text 7 and two blocks become "7, [count], [failure]", stored as
    // "addFriend(7, [count], [failure])". With no arguments the text stays empty, which gives
    // "reset()".
    std::string joined;
    ((joined += (joined.empty() ? "" : ", ") + describe(arguments)), ...);
    calls.push_back(name + "(" + joined + ")");
  }

  Names& names_;
};

// Replaces the library's bridge factory for the length of one test. SetUp makes no bridge itself:
// the first host call that needs one runs the factory.
class TellovantEntryClassesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // setFactory returns the factory it replaces, which is kept for TearDown. The new one counts
    // its runs and saves the bridge it made, so the test can inspect the same object the library
    // uses.
    previousFactory = TellovantInternalHolder::setFactory([this] {
      ++bridgesMade;
      bridge = std::make_shared<RecordingBridge>(names);
      return bridge;
    });
  }
  // The factory from SetUp captures this fixture and must not stay in the holder once the fixture
  // is gone.
  void TearDown() override { TellovantInternalHolder::setFactory(previousFactory); }

  // The operations one host call reached.
  std::vector<std::string> callsOf(const std::function<void()>& hostCall) {
    // Cleared first, so the answer covers this one host call. Before the first call there is no
    // bridge to clear: the call makes it through the factory, and the second test of the pointer
    // then finds it. A host call that needs no bridge gives an empty list here.
    if (bridge) bridge->calls.clear();
    hostCall();
    return bridge ? bridge->calls : std::vector<std::string>{};
  }

  // Each public method once, with the bridge operation it must reach as the recording bridge writes it.
  std::vector<std::pair<std::function<void()>, std::string>> hostCalls() {
    // The blocks and objects are made once, and the lambdas below capture them by copy. That keeps
    // the named objects alive, and their addresses valid as keys, for as long as the returned
    // table exists. The labels are reached through the fixture, so the table must not outlive it.
    auto success = names.block<>("success");
    auto cancel = names.block<>("cancel");
    auto failure = names.block<const Error&>("failure");
    auto count = names.block<int32_t>("count");
    auto flag = names.block<bool>("flag");
    auto usersQuery = names.named(TellovantUsersQuery::usersByDisplayName("an"), "usersQuery");
    auto content = names.named(std::make_shared<TellovantMutableInviteContent>(), "inviteContent");
    // Held as the base type that the host method takes. The name is stored under the address of
    // the derived object but looked up through the base pointer, so both addresses have to be the
    // same. The invite content below depends on this too.
    std::shared_ptr<TellovantInviteChannelPlugin> plugin =
        names.named(std::make_shared<ios::TellovantGenericInviteChannelPlugin>(), "plugin");
    std::shared_ptr<TellovantInviteContent> inviteContent = content;
    auto identity = names.named(TellovantAuthIdentity::facebookIdentityWithAccessToken("t"), "identity");
    auto update = names.named(std::make_shared<TellovantUserUpdate>(), "update");
    auto avatar = names.named(Image::imageWithData(test_support::samplePng(3)), "avatar");
    auto purchase = names.named(std::make_shared<TellovantPurchaseData>(), "purchase");
    auto inboxQuery = names.named(TellovantNotificationsQuery::readAndUnread(), "inboxQuery");
    auto countQuery = names.named(TellovantNotificationsCountQuery::unread(), "countQuery");
    auto notification = names.named(TellovantNotificationContent::withText("hi"), "notificationContent");
    auto feedQuery = names.named(TellovantActivitiesQuery::postsForFeed("news"), "feedQuery");
    auto tagsQuery = names.named(TellovantTagsQuery::tagsForGlobalFeed(), "tagsQuery");
    auto postContent = names.named(std::make_shared<TellovantActivityPostContent>(), "postContent");
    auto posts = names.block<std::vector<std::shared_ptr<TellovantActivityPost>>>("posts");
    auto post = names.block<std::shared_ptr<TellovantActivityPost>>("post");
    const TellovantIds ids{"1", "2"};

    // An entry is a host call and the exact line it must leave on the bridge. A new host method is
    // covered by adding its entry here; both tests that walk the table then pick it up. Optional
    // arguments and overloads get entries of their own.
    return {
        {[=, this] { Tellovant::init(); }, "initWithAppId(nil)"},
        {[=, this] { Tellovant::initWithAppId("app-1"); }, "initWithAppId(app-1)"},
        {[=, this] { Tellovant::executeWhenInitialized(names.block<>("action")); }, "whenInitialized([action])"},
        {[=, this] { Tellovant::setGlobalErrorHandler(names.block<const Error&>("handler")); },
         "setGlobalErrorHandler([handler])"},
        {[=, this] { Tellovant::removeGlobalErrorHandler(); }, "removeGlobalErrorHandler()"},
        {[=, this] { Tellovant::setLanguage("de"); }, "setLanguage(de)"},
        {[=, this] { Tellovant::isInviteChannelAvailable("sms"); }, "isInviteChannelAvailable(sms)"},
        {[=, this] { Tellovant::inviteChannels(); }, "inviteChannels()"},
        {[=, this] { Tellovant::registerInviteChannelPlugin(plugin, "telegram"); },
         "registerInviteChannelPlugin(plugin, telegram)"},
        {[=, this] {
           // A dictionary of plain texts is accepted in place of link parameters and has to arrive
           // converted, as {promo=x}.
           Tellovant::sendInviteWithChannelId("sms", inviteContent, TellovantDictionary{{"promo", "x"}}, success,
                                              cancel, failure);
         },
         "sendInviteWithChannelId(sms, inviteContent, {promo=x}, [success], [cancel], [failure])"},
        {[=, this] {
           // Link parameters can also hold an image next to texts, which a plain dictionary can't,
           // so this form names its type.
           Tellovant::sendInviteWithChannelId("sms", inviteContent, TellovantLinkParams{{"$image", avatar}}, success,
                                              cancel, failure);
         },
         "sendInviteWithChannelId(sms, inviteContent, {$image=image}, [success], [cancel], [failure])"},
        {[=, this] {
           // std::nullopt here and {} in the next entry are two ways for a host to pass no
           // parameters. Both must compile without a cast and arrive as nil.
           Tellovant::sendInviteWithChannelId("sms", inviteContent, std::nullopt, success, cancel, failure);
         },
         "sendInviteWithChannelId(sms, inviteContent, nil, [success], [cancel], [failure])"},
        {[=, this] { Tellovant::sendInviteWithChannelId("sms", inviteContent, {}, success, cancel, failure); },
         "sendInviteWithChannelId(sms, inviteContent, nil, [success], [cancel], [failure])"},
        {[=, this] {
           // An empty optional of the dictionary type has to reach the bridge as absent
           // parameters, nil, and not be converted into an empty set, which would be written as
           // {}.
           const std::optional<TellovantDictionary> noData;
           Tellovant::sendInviteWithChannelId("sms", inviteContent, noData, success, cancel, failure);
         },
         "sendInviteWithChannelId(sms, inviteContent, nil, [success], [cancel], [failure])"},
        {[=, this] { Tellovant::sendInviteWithChannelId("sms", inviteContent, success, cancel, failure); },
         "sendInviteWithChannelId(sms, inviteContent, nil, [success], [cancel], [failure])"},
        {[=, this] { Tellovant::sendInviteWithChannelId("sms", success, cancel, failure); },
         "sendInviteWithChannelId(sms, nil, nil, [success], [cancel], [failure])"},
        {[=, this] {
           Tellovant::createInviteLinkWithParams(std::nullopt, names.block<Tellovant::Text>("link"), failure);
         },
         "createInviteLinkWithParams(nil, [link], [failure])"},
        {[=, this] { Tellovant::registerForPushNotifications(); }, "registerForPushNotifications()"},
        {[=, this] {
           // This handler must return a bool, which the blocks from names don't. It runs such a
           // block inside itself to report the label and then answers true. It is called when the
           // bridge describes it, with a null notification and false.
           Tellovant::setNotificationHandler(
               [&](const std::shared_ptr<TellovantNotification>&, bool) { return names.block<>("notified")(), true; });
         },
         "setNotificationHandler([notified])"},
        {[=, this] { Tellovant::registerOnPushServerWithToken("ab12", success, failure); },
         "registerOnPushServerWithToken(ab12, [success], [failure])"},
        {[=, this] { Tellovant::userWithId("7", names.block<std::shared_ptr<TellovantPublicUser>>("user"), failure); },
         "userWithId(7, [user], [failure])"},
        {[=, this] {
           Tellovant::userWithId("fb-7", "facebook", names.block<std::shared_ptr<TellovantPublicUser>>("user"),
                                 failure);
         },
         "userWithId(fb-7, facebook, [user], [failure])"},
        {[=, this] {
           Tellovant::usersWithIds(ids, "facebook",
                                   names.block<std::map<std::string, std::shared_ptr<TellovantPublicUser>>>("users"),
                                   failure);
         },
         "usersWithIds([1,2], facebook, [users], [failure])"},
        {[=, this] {
           Tellovant::findUsers(usersQuery, names.block<std::vector<std::shared_ptr<TellovantUserReference>>>("found"),
                                failure);
         },
         "findUsers(usersQuery, [failure], [found])"},
        {[=, this] {
           Tellovant::referralDataWithSuccess(names.block<std::shared_ptr<TellovantReferralData>>("data"), failure);
         },
         "referralDataWithSuccess([data], [failure])"},
        {[=, this] {
           Tellovant::referredUsersWithSuccess(
               names.block<std::vector<std::shared_ptr<TellovantReferredUser>>>("referred"), failure);
         },
         "referredUsersWithSuccess([referred], [failure])"},
        {[=, this] { Tellovant::announcementsForGlobalFeedWithSuccess(posts, failure); },
         "stickyActivitiesForFeed(g-global, [posts], [failure])"},
        {[=, this] { Tellovant::announcementsForFeed("news", posts, failure); },
         "stickyActivitiesForFeed(news, [posts], [failure])"},
        {[=, this] { Tellovant::activitiesWithQuery(feedQuery, posts, failure); },
         "activitiesWithQuery(feedQuery, [posts], [failure])"},
        {[=, this] { Tellovant::activityWithId("a1", post, failure); }, "activityWithId(a1, [post], [failure])"},
        {[=, this] { Tellovant::postActivityToGlobalFeed(postContent, post, failure); },
         "postActivity(postContent, g-global, [post], [failure])"},
        {[=, this] { Tellovant::postActivity(postContent, "news", post, failure); },
         "postActivity(postContent, news, [post], [failure])"},
        {[=, this] { Tellovant::postComment(postContent, "a1", post, failure); },
         "postComment(postContent, a1, [post], [failure])"},
        {[=, this] { Tellovant::likeActivityWithId("a1", true, post, failure); },
         "likeActivityWithId(a1, true, [post], [failure])"},
        {[=, this] {
           // Offset 3 and limit 9 are different numbers, so passing them on in the wrong order
           // would change the line.
           Tellovant::activityLikers("a1", 3, 9,
                                     names.block<std::vector<std::shared_ptr<TellovantPublicUser>>>("likers"), failure);
         },
         "activityLikers(a1, 3, 9, [likers], [failure])"},
        {[=, this] { Tellovant::reportActivity("a1", TellovantReportingReasonSpam, success, failure); },
         "reportActivity(a1, 1, [success], [failure])"},
        {[=, this] { Tellovant::deleteActivity("a1", success, failure); }, "deleteActivity(a1, [success], [failure])"},
        {[=, this] { Tellovant::findTags(tagsQuery, names.block<std::vector<std::string>>("tags"), failure); },
         "findTags(tagsQuery, [tags], [failure])"},
        {[=, this] { Tellovant::trackPurchaseData(purchase, success, failure); },
         "trackPurchaseData(purchase, [success], [failure])"},
        {[=, this] { Tellovant::trackApplicationDidBecomeActive(); }, "trackApplicationDidBecomeActive()"},
        {[=, this] { Tellovant::applicationDidBecomeInactive(); }, "applicationDidBecomeInactive()"},
        {[=, this] { Tellovant::handleOnStartUnityEvent(); }, "handleOnStartUnityEvent()"},

        {[=, this] { TellovantUser::setOnUserChangedHandler(names.block<>("changed")); },
         "setOnUserChangedHandler([changed])"},
        {[=, this] { TellovantUser::removeOnUserChangedHandler(); }, "removeOnUserChangedHandler()"},
        {[=, this] { TellovantUser::updateDetails(update, success, failure); },
         "updateDetails(update, [success], [failure])"},
        {[=, this] { TellovantUser::setPublicPropertyValue("v", "k", success, failure); },
         "setPublicPropertyValue(v, k, [success], [failure])"},
        {[=, this] { TellovantUser::setPrivatePropertyValue("v", "k", success, failure); },
         "setPrivatePropertyValue(v, k, [success], [failure])"},
        {[=, this] { TellovantUser::removePublicPropertyForKey("k", success, failure); },
         "removePublicPropertyForKey(k, [success], [failure])"},
        {[=, this] { TellovantUser::removePrivatePropertyForKey("k", success, failure); },
         "removePrivatePropertyForKey(k, [success], [failure])"},
        {[=, this] { TellovantUser::hasPublicPropertyForKey("k"); }, "hasPublicPropertyForKey(k)"},
        {[=, this] { TellovantUser::hasPrivatePropertyForKey("k"); }, "hasPrivatePropertyForKey(k)"},
        {[=, this] { TellovantUser::publicPropertyValueForKey("k"); }, "publicPropertyValueForKey(k)"},
        {[=, this] { TellovantUser::privatePropertyValueForKey("k"); }, "privatePropertyValueForKey(k)"},
        {[=, this] { TellovantUser::allPublicProperties(); }, "allPublicProperties()"},
        {[=, this] { TellovantUser::allPrivateProperties(); }, "allPrivateProperties()"},
        {[=, this] { TellovantUser::userId(); }, "userId()"},
        {[=, this] { TellovantUser::displayName(); }, "displayName()"},
        {[=, this] { TellovantUser::setDisplayName("Bo", success, failure); },
         "setDisplayName(Bo, [success], [failure])"},
        {[=, this] { TellovantUser::avatarUrl(); }, "avatarUrl()"},
        {[=, this] { TellovantUser::setAvatarUrl("https://b", success, failure); },
         "setAvatarUrl(https://b, [success], [failure])"},
        {[=, this] { TellovantUser::setAvatar(avatar, success, failure); }, "setAvatar(avatar, [success], [failure])"},
        {[=, this] { TellovantUser::isAnonymous(); }, "isAnonymous()"},
        {[=, this] {
           // Three blocks are passed, with the conflict block between success and failure. Their
           // labels in the expected line show that each one lands in its own place.
           TellovantUser::addAuthIdentity(identity, success,
                                          names.block<std::shared_ptr<TellovantConflictUser>>("conflict"), failure);
         },
         "addAuthIdentity(identity, [success], [conflict], [failure])"},
        {[=, this] { TellovantUser::removeAuthIdentityWithProviderId("facebook", success, failure); },
         "removeAuthIdentityWithProviderId(facebook, [success], [failure])"},
        {[=, this] { TellovantUser::switchUserToIdentity(identity, success, failure); },
         "switchUserToIdentity(identity, [success], [failure])"},
        {[=, this] { TellovantUser::authIdentities(); }, "authIdentities()"},
        {[=, this] { TellovantUser::resetWithSuccess(success, failure); },
         "resetUserWithSuccess([success], [failure])"},
        {[=, this] { TellovantUser::addFriend("7", count, failure); }, "addFriend(7, [count], [failure])"},
        {[=, this] { TellovantUser::addFriendsWithIds(ids, "facebook", count, failure); },
         "addFriendsWithIds([1,2], facebook, [count], [failure])"},
        {[=, this] { TellovantUser::removeFriend("7", count, failure); }, "removeFriend(7, [count], [failure])"},
        {[=, this] { TellovantUser::removeFriendsWithIds(ids, "facebook", count, failure); },
         "removeFriendsWithIds([1,2], facebook, [count], [failure])"},
        {[=, this] { TellovantUser::isFriend("7", flag, failure); }, "isFriend(7, [flag], [failure])"},
        {[=, this] { TellovantUser::friendsCountWithSuccess(count, failure); },
         "friendsCountWithSuccess([count], [failure])"},
        {[=, this] {
           TellovantUser::friendsWithOffset(
               0, 20, names.block<std::vector<std::shared_ptr<TellovantPublicUser>>>("friends"), failure);
         },
         "friendsWithOffset(0, 20, [friends], [failure])"},
        {[=, this] {
           TellovantUser::suggestedFriendsWithOffset(
               2, 5, names.block<std::vector<std::shared_ptr<TellovantSuggestedFriend>>>("suggested"), failure);
         },
         "suggestedFriendsWithOffset(2, 5, [suggested], [failure])"},
        {[=, this] {
           TellovantUser::friendsReferencesWithSuccess(
               names.block<std::vector<std::shared_ptr<TellovantUserReference>>>("references"), failure);
         },
         "friendsReferencesWithSuccess([references], [failure])"},
        {[=, this] { TellovantUser::setFriendsWithIds(ids, success, failure); },
         "setFriendsWithIds([1,2], [success], [failure])"},
        {[=, this] { TellovantUser::setFriendsWithIds(ids, "facebook", success, failure); },
         "setFriendsWithIds([1,2], facebook, [success], [failure])"},
        {[=, this] {
           TellovantUser::notificationsWithQuery(
               inboxQuery, names.block<std::vector<std::shared_ptr<TellovantNotification>>>("inbox"), failure);
         },
         "notificationsWithQuery(inboxQuery, [inbox], [failure])"},
        {[=, this] { TellovantUser::notificationsCountWithQuery(countQuery, count, failure); },
         "notificationsCountWithQuery(countQuery, [count], [failure])"},
        {[=, this] { TellovantUser::setNotificationsRead(ids, true, success, failure); },
         "setNotificationsRead([1,2], true, [success], [failure])"},
        {[=, this] { TellovantUser::setPushNotificationsEnabled(false, success, failure); },
         "setPushNotificationsEnabled(false, [success], [failure])"},
        {[=, this] { TellovantUser::isPushNotificationsEnabledWithSuccess(flag, failure); },
         "isPushNotificationsEnabledWithSuccess([flag], [failure])"},
        {[=, this] {
           TellovantUser::sendNotification(
               ids, notification, names.block<std::shared_ptr<TellovantNotificationsSummary>>("sent"), failure);
         },
         "sendNotification([1,2], notificationContent, [sent], [failure])"},
    };
  }

  // Declared ahead of bridge and therefore destroyed after it, as the bridge holds a reference to
  // these labels.
  Names names;
  // The bridge made last by the factory of SetUp, null until then. Holding it here keeps it and
  // its recorded calls readable after the library has dropped it.
  std::shared_ptr<RecordingBridge> bridge;
  // Counts the runs of the factory, which tells a bridge that was reused from one that was made
  // anew.
  int bridgesMade = 0;
  TellovantInternalHolder::Factory previousFactory;
};

TEST_F(TellovantEntryClassesTest, EachMethodReachesItsBridgeOperationWithItsArguments) {
  // The range-for keeps the returned table alive for the whole loop, and with it the named objects
  // its lambdas hold.
  for (const auto& [hostCall, expected] : hostCalls()) {
    // Whole lists are compared, so a host call that reaches a second operation, or none, fails as
    // well.
    EXPECT_EQ(callsOf(hostCall), std::vector<std::string>{expected});
  }
  // The first entry made the bridge, and all the later ones found it still in place.
  EXPECT_EQ(bridgesMade, 1);
}

// The expected values are the fixed answers written in RecordingBridge, so the two have to be
// changed together.
TEST_F(TellovantEntryClassesTest, AnswersComeBackFromTheBridgeUnchanged) {
  EXPECT_TRUE(Tellovant::isInitialized());
  EXPECT_EQ(Tellovant::language(), "fr");
  EXPECT_TRUE(Tellovant::setLanguage("fr"));
  EXPECT_EQ(TellovantUser::userId(), "u1");
  EXPECT_EQ(TellovantUser::publicPropertyValueForKey("k"), "v");
  EXPECT_FALSE(TellovantUser::isAnonymous());
  EXPECT_EQ(TellovantUser::authIdentities(), (TellovantDictionary{{"fb", "1"}}));
  // The host layer gives out the very bridge the factory made, compared by pointer.
  EXPECT_EQ(Tellovant::internal(), bridge);
}

TEST_F(TellovantEntryClassesTest, TheVersionNeedsNoBridgeAndResetDropsTheBridgeAfterResettingIt) {
  // Read before a bridge exists; the count of 0 afterwards shows that this call made none.
  EXPECT_EQ(Tellovant::sdkVersion(), "6.22.0");
  EXPECT_EQ(bridgesMade, 0);

  // There is no bridge yet, so reset() first gets one made, passes the reset on to it and then has
  // the holder drop it. That leaves one bridge made, one call recorded and nothing current.
  Tellovant::reset();
  EXPECT_EQ(bridgesMade, 1);
  EXPECT_EQ(bridge->calls, std::vector<std::string>{"reset()"});
  EXPECT_EQ(TellovantInternalHolder::current(), nullptr);
  // Keeps the first bridge alive after the factory overwrites the member, so the second can't sit
  // at the same address and unequal pointers do mean two objects.
  const auto resetOne = bridge;
  // The holder is empty after the reset, so this call runs the factory again and brings the count
  // to 2.
  Tellovant::isInitialized();
  EXPECT_EQ(bridgesMade, 2);
  EXPECT_NE(bridge, resetOne);
}

TEST_F(TellovantEntryClassesTest, ACallInsideTheBridgeWhileTheLibraryResetsKeepsItsBridgeUntilItReturns) {
  // A weak pointer watches the bridge without keeping it alive. An owning one, like the fixture's
  // bridge member, would hide the moment when the last user lets go.
  std::weak_ptr<RecordingBridge> made;
  // Copied into a bridge when the factory makes it, so it has to be set before the host call of
  // that round starts.
  std::function<void()> gate;
  // Takes the place of the factory from SetUp, so the fixture's own bridge member stays null in
  // this test. TearDown still puts back the factory that was there before SetUp.
  TellovantInternalHolder::setFactory([&] {
    auto fresh = std::make_shared<RecordingBridge>(names);
    fresh->onCall = gate;
    made = fresh;
    return fresh;
  });
  // In each round the caller thread gets a new bridge made and stops inside it. This thread then
  // resets the library, checks that the bridge is still alive, lets the call finish and checks
  // that the bridge is gone. Since it dies within its round, the next host call starts with a
  // fresh one.
  for (const auto& [hostCall, expected] : hostCalls()) {
    // The host's call stops inside the bridge until the reset has dropped that bridge.
    std::latch inside(1);
    // The first latch reports that the caller has reached the bridge, and this one lets it go on.
    // Both are made anew in each round because a latch can't be used twice.
    std::latch resetDone(1);
    std::atomic<bool> entered = false;
    gate = [&] {
      // reset() passes through this gate as well, since it calls into the same bridge. Only the
      // first arrival may stop: otherwise the resetting thread would wait for a latch that it
      // opens only after the reset, and both threads would block for good. The first latch would
      // also be counted down below zero.
      if (entered.exchange(true)) return;
      inside.count_down();
      resetDone.wait();
    };
    std::thread caller(hostCall);
    // When this returns, the factory has already set made, so it can be read on this thread. The
    // caller stands in onCall and has recorded nothing yet, which leaves the list of calls to the
    // reset below.
    inside.wait();
    Tellovant::reset();
    // The holder has let go of the bridge by now, so only the call still in progress can be
    // keeping it alive.
    EXPECT_FALSE(made.expired()) << expected << " lost its bridge while running";
    resetDone.count_down();
    // The call gives up its hold on the bridge by the time it returns, so the last check has to
    // wait for the join. The thread also uses the latches of this round, which must not go out of
    // scope before it ends.
    caller.join();
    EXPECT_TRUE(made.expired()) << expected << " kept the dropped bridge after returning";
  }
}

// Real bridges over the library's own components: host calls from several threads while the library
// is reset again and again.
TEST(TellovantResetRaceTest, CallsFromSeveralThreadsWhileTheLibraryResetsEndCleanly) {
  // Declared first and so destroyed last, after the callers have been joined and the queue
  // drained.
  test_support::TemporaryAppContainer app;
  auto& mainQueue = hostkit::MainQueue::main();
  // Bound before the caller threads start; the drain at the end runs on this same thread.
  mainQueue.bindToCurrentThread();
  // With a null factory the holder makes the library's own bridges. The one replaced is put back
  // at the end.
  const auto previousFactory = TellovantInternalHolder::setFactory(nullptr);
  std::atomic<bool> stop = false;
  // Rounds finished by all the callers together, not by each of them.
  std::atomic<int> rounds = 0;
  std::vector<std::thread> callers;
  for (int i = 0; i < 3; ++i) {
    callers.emplace_back([&] {
      // The flag is read once per round, so a caller finishes its six calls before it leaves. The
      // answers are dropped, because the test is about calls and resets overlapping without a
      // crash or a hang.
      while (!stop) {
        Tellovant::isInitialized();
        Tellovant::language();
        Tellovant::inviteChannels();
        TellovantUser::userId();
        TellovantUser::isAnonymous();
        TellovantUser::allPublicProperties();
        ++rounds;
      }
    });
  }
  for (int reset = 0; reset < 20; ++reset) {
    // The loop below waits until three more rounds have finished, whichever threads ran them, so
    // the 20 resets are spread over at least 60 rounds. If the callers got stuck in a call, the
    // wait would not end and the test would hang instead of failing.
    const int seen = rounds;
    // Each reset lands while calls are running.
    while (rounds < seen + 3) std::this_thread::yield();
    Tellovant::reset();
  }
  // The callers use locals of this test by reference, and the holder's factory, so they have to be
  // joined before either of these goes away.
  stop = true;
  for (auto& caller : callers) caller.join();
  // Nothing in this test passes an app id, so whichever bridge answers after the last reset is not
  // initialised.
  EXPECT_FALSE(Tellovant::isInitialized());
  // Drained after the joins, so no caller can add work behind it, and before the factory is put
  // back and the container is destroyed.
  mainQueue.drain();
  TellovantInternalHolder::setFactory(previousFactory);
}

}  // namespace tellovant_test
