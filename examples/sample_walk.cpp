/*
 * Plays a scripted user session against the library and checks every answer it gets. A table of
 * steps runs in a fixed order; the steps make most of their asynchronous calls through result()
 * and done(), which pump the main queue until a block has filled a shared outcome. A failed check,
 * a reported error or a timeout throws, and run() turns the exception into a printed line and a
 * false answer. The steps depend on what earlier ones left behind: the two user ids, the invite
 * link, the first install and the running app life, besides what the server remembers. Moving or
 * dropping a step therefore tends to break later ones.
 */
#include "examples/sample_walk.h"

#include <tellovant/app_delegate_hooks.h>
#include <tellovant/tellovant.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <utility>

#include "examples/sample_app.h"
#include "hostkit/bundle.h"
#include "hostkit/device.h"
#include "hostkit/file_manager.h"
#include "hostkit/image.h"
#include "hostkit/main_queue.h"
#include "hostkit/message_compose_view_controller.h"
#include "hostkit/payment_queue.h"
#include "hostkit/products_request.h"
#include "hostkit/url.h"
#include "hostkit/user_notification_center.h"
#include "hostkit/window.h"

namespace tellovant::sample {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What a step did not get; the walk stops there.
class StepFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws instead of answering, so the lines after a check may rely on what it established. The
// message is an ordinary argument and is built even when the condition holds, so it must not read
// through a pointer or optional that the condition is there to guard.
void check(bool condition, const std::string& what) {
  if (!condition) throw StepFailed(what);
}

std::string describe(const Error& error) {
  return error.localizedDescription() + " (" + error.domain() + " " + std::to_string(error.code()) + ")";
}

// One call's outcome, filled on the main thread by the library's blocks.
template <class T>
struct Outcome {
  // Both fields empty means no block has run yet; the waits end as soon as either one is set.
  std::optional<T> value;
  std::optional<Error> error;
};

// The value of calls that succeed without a result. Setting it makes the optional non-empty, which
// is how result() notices the success.
struct Nothing {};

class Walk {
 public:
  // The world and the stream are kept by reference and must outlive the walk; the folder is the
  // walk's own copy.
  Walk(SampleWorld& world, std::string folder, std::ostream& out)
      : world_(world), folder_(std::move(folder)), out_(out) {}

  bool run() {
    // The order matters. For example, invites() creates the link that referral() opens, referral()
    // sends the notification that inbox() reads, and analytics() looks for events that come from
    // the tapped push and the purchase.
    const std::vector<std::pair<const char*, void (Walk::*)()>> steps = {
        {"Launch: the library initialises itself", &Walk::firstLaunch},
        {"Second launch: the stored credentials sign the same user in", &Walk::secondLaunch},
        {"Profile and properties", &Walk::profile},
        {"Friends and suggested friends", &Walk::friends},
        {"An invite by text message, and an invite link", &Walk::invites},
        {"A feed post with a picture, a comment and a like", &Walk::feed},
        {"The invite link opens the app on a second device: a referral", &Walk::referral},
        {"Back on the first device: the referred user, and the notification in the inbox", &Walk::inbox},
        {"A push tapped", &Walk::pushTapped},
        {"A purchase in the App Store, validated by the server", &Walk::purchase},
        {"An identity, and a switch of user", &Walk::identity},
        {"Analytics flushed and counted by the server", &Walk::analytics},
        {"The language switched", &Walk::language},
    };
    out_ << "Tellovant " << Tellovant::sdkVersion() << " sample app against " << world_.serverDescription() << "\n";
    // The devices are phones of this decade, whatever machine plays them.
    const auto machine = hostkit::Device::profile();
    hostkit::DeviceProfile phone;
    phone.systemVersion = "17.4";
    phone.machine = "iPhone15,2";
    phone.preferredLanguages = std::vector<std::string>{"en-GB"};
    // The profile is shared by the whole process, so it is set before the first launch and holds
    // for both devices.
    hostkit::Device::setProfile(phone);
    // Puts the machine's own profile back on every way out of run(), including the early return
    // after a failed step. The app life is reset before either return, so it still ends under the
    // phone's profile.
    struct RestoreMachine {
      hostkit::DeviceProfile profile;
      ~RestoreMachine() { hostkit::Device::setProfile(profile); }
    } restore{machine};
    const auto started = Clock::now();
    for (size_t i = 0; i < steps.size(); ++i) {
      out_ << "\n[" << (i + 1) << "/" << steps.size() << "] " << steps[i].first << "\n" << std::flush;
      try {
        (this->*steps[i].second)();
      } catch (const std::exception& e) {
        // Catches any standard exception, not just StepFailed, so a file system error while a
        // receipt is written also ends the walk with a message instead of escaping to the caller.
        out_ << "    FAILED: " << e.what() << "\n";
        life_.reset();
        return false;
      }
    }
    life_.reset();
    out_ << "\nEvery step did what it should (" << seconds(Clock::now() - started) << ").\n";
    return true;
  }

 private:
  // Cuts down to whole tenths without rounding: 1,260 ms gives 12 tenths and reads "1.2 s"; the
  // default timeout of 20 s reads "20.0 s".
  static std::string seconds(Clock::duration elapsed) {
    const auto tenths = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 100;
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
  }

  // Flushed at once, so the lines keep their place among what the library writes to the console.
  void say(const std::string& line) { out_ << "    " << line << "\n" << std::flush; }

  // Runs the main thread until `done` holds, showing progress while it takes a while; fails the step
  // after `timeout`.
  void waitFor(const std::string& what, const std::function<bool()>& done, Clock::duration timeout = 20s) {
    auto& queue = hostkit::MainQueue::main();
    const auto started = Clock::now();
    bool shown = false;
    // The queue runs in slices of half a second. A wait that is over within the first slice prints
    // nothing; after that each slice adds a dot. The timeout is compared only between slices, so a
    // failure can come about one slice late.
    while (!queue.runUntil(done, 500ms)) {
      if (!shown) {
        out_ << "    waiting for " << what << " ";
        shown = true;
      }
      out_ << "." << std::flush;
      if (Clock::now() - started > timeout) {
        // Ends the line of dots, so that the FAILED line printed by run() starts on a line of its
        // own.
        out_ << "\n";
        throw StepFailed("no answer for " + what + " within " + seconds(timeout));
      }
    }
    if (shown) out_ << " " << seconds(Clock::now() - started) << "\n" << std::flush;
  }

  // Calls the library with blocks for a result and a failure, and waits for the outcome.
  template <class T>
  T result(const std::string& what, const std::function<void(TellovantResultBlock<T>, TellovantErrorBlock)>& call) {
    // The blocks share ownership of the outcome. If the wait times out and this method is left by
    // an exception, an answer that arrives later still writes to live memory.
    auto outcome = std::make_shared<Outcome<T>>();
    call([outcome](T value) { outcome->value = std::move(value); },
         [outcome](const Error& error) { outcome->error = error; });
    waitFor(what, [&] { return outcome->value || outcome->error; });
    // The wait ended because one of the two was set, so once the error is ruled out the value is
    // known to be there.
    if (outcome->error) throw StepFailed(what + " failed: " + describe(*outcome->error));
    return std::move(*outcome->value);
  }
  // Adapts calls whose success block takes no argument to result(): the wrapper passes a Nothing
  // on, so waiting, timeout and error handling stay in one place. The success block is copied into
  // the wrapper because the library may call it after this lambda has returned.
  void done(const std::string& what, const std::function<void(TellovantBlock, TellovantErrorBlock)>& call) {
    result<Nothing>(what, [&](TellovantResultBlock<Nothing> success, TellovantErrorBlock failure) {
      call([success] { success(Nothing{}); }, std::move(failure));
    });
  }

  // A new life of the app of the current install; the one before ends first.
  void launch(const hostkit::LaunchOptions& options = {}) {
    // Ends the old life explicitly. The assignment below would otherwise build the new life first
    // and destroy the old one afterwards, with both existing at once. The install to launch from
    // must already have been activated.
    life_.reset();
    auto libraries = std::vector<hostkit::LibraryImage>{libraryImage()};
    for (auto& extra : world_.extraLibraries()) libraries.push_back(std::move(extra));
    // Shared with the block for the same reason as in result(): the block may run after a timeout
    // has left this method.
    auto initialised = std::make_shared<bool>(false);
    life_ = std::make_unique<SampleAppLife>(libraries, options);
    Tellovant::executeWhenInitialized([initialised] { *initialised = true; });
    // Once this wait is over the steps can ask for the current user straight away, so none of them
    // has to wait for the sign-in itself.
    waitFor("the library to sign in", [&] { return *initialised; });
    check(life_->launched(), "the app's own launch method did not run");
    // The app's Info.plist lets the library register for pushes once it is signed in.
    waitFor("the device token", [&] { return life_->deviceToken().has_value(); });
  }

  // The App Store's receipt of the current install, holding `purchases`.
  void writeReceipt(const std::vector<SampleWorld::Purchase>& purchases) {
    // The path comes from the main bundle, so the intended install has to be active before this is
    // called. A fresh install may lack the directory, hence its creation first.
    const auto receipt = hostkit::Bundle::mainBundle()->appStoreReceiptURL();
    std::filesystem::create_directories(receipt.parent_path());
    hostkit::FileManager::writeAtomically(receipt, world_.receiptOf(purchases), 0600);
  }

  // Turns a missing user into a failed step, so callers get a plain string to compare or store.
  std::string currentUserId() {
    const auto id = TellovantUser::userId();
    check(id.has_value(), "the library has no current user");
    return *id;
  }

  // --- Steps ---------------------------------------------------------------------------------------

  void firstLaunch() {
    // The device sends text messages; the app came from the App Store, with its receipt, and sells gems.
    hostkit::MessageComposeViewController::setCapabilities(true, true);
    // The product id "gems" is the one purchase() uses later; the two have to stay the same.
    hostkit::ProductsRequest::setCatalog({{"gems", "A bag of gems", 0.99, "EUR"}});
    // Kept in a member because inbox() comes back to this device after referral() has used another
    // one. Each install gets its own folder, so their stored data stay apart.
    install_ = std::make_unique<SampleInstall>(folder_ + "/device-1", world_.appId());
    install_->activate();
    // A receipt without purchases is in place before the launch; purchase() later replaces it with
    // one that holds the gems.
    writeReceipt({});
    say("a fresh install whose Info.plist holds the app id \"" + world_.appId() + "\"");
    launch();
    me_ = currentUserId();
    check(TellovantUser::isAnonymous(), "the first user should be anonymous");
    say("initialised at launch; anonymous user " + me_);
  }

  void secondLaunch() {
    // No install is activated here: the first one is still current, and what it stored is exactly
    // what this step tests.
    launch();
    const auto id = currentUserId();
    check(id == me_, "the second launch signed in as " + id + " instead of " + me_);
    say("the app was launched again: signed in as the same user " + id);
  }

  void profile() {
    done("the display name", [](auto ok, auto fail) { TellovantUser::setDisplayName("Ann", ok, fail); });
    // Both properties travel in one update, while "team" is set below by a call of its own, so
    // both ways of changing a property are exercised.
    auto update = std::make_shared<TellovantUserUpdate>();
    update->setPublicPropertyValue("7", "level");
    update->setPrivatePropertyValue("teal", "favourite_colour");
    done("the profile update", [&](auto ok, auto fail) { TellovantUser::updateDetails(update, ok, fail); });
    done("a public property", [](auto ok, auto fail) { TellovantUser::setPublicPropertyValue("red", "team", ok, fail); });
    check(TellovantUser::displayName() == "Ann", "the display name did not change");
    check(TellovantUser::publicPropertyValueForKey("level") == "7", "the public property \"level\" is not 7");
    check(TellovantUser::publicPropertyValueForKey("team") == "red", "the public property \"team\" is not red");
    check(TellovantUser::privatePropertyValueForKey("favourite_colour") == "teal",
          "the private property \"favourite_colour\" is not teal");
    say("display name \"Ann\"; public level=7, team=red; private favourite_colour=teal");

    // What others see of this user, read back from the server.
    const auto seen = result<std::shared_ptr<TellovantPublicUser>>(
        "the public profile", [&](auto ok, auto fail) { Tellovant::userWithId(me_, ok, fail); });
    // The pointer is tested first, so a missing profile fails the check instead of being read
    // through.
    check(seen && seen->displayName() == "Ann" && seen->publicPropertyForKey("level") == "7",
          "the server's public profile does not show the change");
    check(!seen->publicPropertyForKey("favourite_colour"), "a private property is public");
    say("others see \"Ann\" with level 7, and not the private property");
  }

  void friends() {
    const auto people = world_.friendsOnTheApp();
    // Both entries are needed: the first becomes Ann's friend, the second must then turn up as a
    // suggestion.
    check(people.size() == 2, "the world has no two people");
    const auto& bo = people[0];
    const auto count =
        result<int32_t>("adding a friend", [&](auto ok, auto fail) { TellovantUser::addFriend(bo.userId, ok, fail); });
    check(count == 1, "the friends count after adding one is " + std::to_string(count));
    const auto list = result<std::vector<std::shared_ptr<TellovantPublicUser>>>(
        "the friends list", [](auto ok, auto fail) { TellovantUser::friendsWithOffset(0, 10, ok, fail); });
    check(list.size() == 1 && list[0]->userId() == bo.userId, "the friends list does not hold " + bo.displayName);
    say("added " + bo.displayName + " as a friend; friends: " + list[0]->displayName().value_or("?"));

    const auto suggested = result<std::vector<std::shared_ptr<TellovantSuggestedFriend>>>(
        "suggested friends", [](auto ok, auto fail) { TellovantUser::suggestedFriendsWithOffset(0, 10, ok, fail); });
    // The second person was not added, but is a friend of the first, who now is Ann's friend. That
    // makes one friend in common and exactly one suggestion expected.
    check(suggested.size() == 1 && suggested[0]->userId() == people[1].userId,
          "the suggested friends do not hold " + people[1].displayName);
    say("suggested: " + suggested[0]->displayName().value_or("?") + " (" +
        std::to_string(suggested[0]->mutualFriendsCount()) + " friend in common)");
  }

  void invites() {
    std::string names;
    for (const auto& channel : Tellovant::inviteChannels()) {
      names += (names.empty() ? "" : ", ") + channel->name().value_or("?");
    }
    check(!names.empty(), "the server offers no invite channels");
    say("channels: " + names);

    // The rest of the step needs this channel, so its absence is reported here rather than as a
    // composer that does not show up.
    check(Tellovant::isInviteChannelAvailable("sms"), "the message channel is not available");
    auto content = std::make_shared<TellovantMutableInviteContent>();
    content->setText("Play with me in the sample app: [APP_INVITE_URL]");
    // The value records which block ran, "sent" or "cancelled". Both end the wait, and the check
    // after it tells them apart.
    auto outcome = std::make_shared<Outcome<std::string>>();
    Tellovant::sendInviteWithChannelId(
        "sms", content, std::optional<TellovantDictionary>{}, [outcome] { outcome->value = "sent"; },
        [outcome] { outcome->value = "cancelled"; }, [outcome](const Error& error) { outcome->error = error; });
    const auto root = hostkit::Window::keyWindow().rootViewController();
    std::shared_ptr<hostkit::MessageComposeViewController> composer;
    // The cast gives null both when nothing is presented and when it is some other controller, so
    // the wait goes on in either case. An error ends it too; otherwise a refused invite would be
    // noticed only after the full timeout.
    waitFor("the message composer", [&] {
      composer = std::dynamic_pointer_cast<hostkit::MessageComposeViewController>(root->presentedViewController());
      return composer != nullptr || outcome->error.has_value();
    });
    if (outcome->error) throw StepFailed("the invite failed: " + describe(*outcome->error));
    const auto body = composer->body().value_or("");
    // The text was set with the placeholder [APP_INVITE_URL], so finding "http" in the body shows
    // that a link has taken its place.
    check(body.find("http") != std::string::npos, "the message holds no invite link: " + body);
    say("the message composer shows \"" + body + "\"; the user sends it");
    // Stands for the user pressing send. The wait below then ends on whichever of the three blocks
    // runs.
    composer->userFinishes(hostkit::MessageComposeResult::Sent);
    waitFor("the invite to be sent", [&] { return outcome->value || outcome->error; });
    if (outcome->error) throw StepFailed("the invite failed: " + describe(*outcome->error));
    check(*outcome->value == "sent", "the invite was " + *outcome->value);
    say("invite sent");

    const auto link = result<std::optional<std::string>>("an invite link", [](auto ok, auto fail) {
      Tellovant::createInviteLinkWithParams(TellovantLinkParams{{"campaign", std::string("sample")}}, ok, fail);
    });
    // The result is itself an optional, so a successful call can still bring no link; that is
    // tested before the text. Searching backwards from position 0 matches only at the start, so
    // this asks whether the link begins with "http".
    check(link && link->rfind("http", 0) == 0, "the invite link is not a web link");
    inviteLink_ = *link;
    say("invite link: " + inviteLink_);
  }

  void feed() {
    // A picture the app draws: 48 by 48 pixels of a gradient.
    constexpr uint32_t side = 48;
    std::vector<uint8_t> rgba;
    for (uint32_t y = 0; y < side; ++y) {
      for (uint32_t x = 0; x < side; ++x) {
        // Four bytes per pixel, row by row, 48 * 48 * 4 = 9,216 in all. The coordinates end at 47,
        // so the largest product is 235 and fits in a byte; a side above 52 would make the
        // gradient wrap around.
        rgba.insert(rgba.end(), {static_cast<uint8_t>(x * 5), static_cast<uint8_t>(y * 5), 160, 255});
      }
    }
    const auto png = hostkit::Image(side, side, std::move(rgba)).pngRepresentation();
    check(png.has_value(), "the app could not draw its picture");
    auto content = std::make_shared<TellovantActivityPostContent>();
    content->setText("Level 7 done! #sample");
    content->setImage(Image::imageWithData(*png));

    const auto post = result<Tellovant::Post>(
        "the post (its picture goes first, over tus)",
        [&](auto ok, auto fail) { Tellovant::postActivityToGlobalFeed(content, ok, fail); });
    check(post && post->activityId(), "the post has no id");
    const auto id = *post->activityId();
    check(post->imageUrl().has_value(), "the post has no picture");
    say("posted \"" + post->text().value_or("") + "\" with a " + std::to_string(side) + "x" + std::to_string(side) +
        " picture uploaded to " + *post->imageUrl());

    auto comment = std::make_shared<TellovantActivityPostContent>();
    comment->setText("Well played!");
    // The returned posts of the comment and the like are dropped on purpose: only a failure
    // matters here, and the feed read below shows whether both took effect.
    result<Tellovant::Post>("the comment", [&](auto ok, auto fail) { Tellovant::postComment(comment, id, ok, fail); });
    result<Tellovant::Post>("the like", [&](auto ok, auto fail) { Tellovant::likeActivityWithId(id, true, ok, fail); });

    const auto feed = result<Tellovant::Posts>("the global feed", [](auto ok, auto fail) {
      Tellovant::activitiesWithQuery(TellovantActivitiesQuery::postsForGlobalFeed(), ok, fail);
    });
    // Looks the post up by id, so the check holds wherever the post stands in the feed.
    const auto found = std::find_if(feed.begin(), feed.end(), [&](const auto& p) { return p->activityId() == id; });
    check(found != feed.end(), "the post is not in the global feed");
    check((*found)->likesCount() == 1 && (*found)->isLikedByMe(), "the post is not liked once, by Ann");
    check((*found)->commentsCount() == 1, "the post has not one comment");
    const auto comments = result<Tellovant::Posts>("the comments", [&](auto ok, auto fail) {
      Tellovant::activitiesWithQuery(TellovantActivitiesQuery::commentsToPost(id), ok, fail);
    });
    check(comments.size() == 1 && comments[0]->text() == "Well played!", "the comment does not read back");
    const auto author = (*found)->author();
    say("read back from the global feed: by " + (author ? author->displayName().value_or("?") : "?") + ", " +
        std::to_string((*found)->likesCount()) + " like, comment \"" + comments[0]->text().value_or("") + "\"");
  }

  void referral() {
    // Dee taps Ann's link on another device, installs the app and opens it from the link.
    auto second = std::make_unique<SampleInstall>(folder_ + "/device-2", world_.appId());
    // Makes the second device the current one, so the receipt and the launch below belong to it.
    // This install is local to the step and goes away when the method returns.
    second->activate();
    writeReceipt({});
    hostkit::LaunchOptions options;
    options.url = hostkit::Url::urlWithString(inviteLink_);
    options.sourceApplication = "com.apple.mobilesafari";
    check(options.url.has_value(), "the invite link is no URL");
    say("a fresh install on a second device, opened from the invite link");
    launch(options);
    dee_ = currentUserId();
    // A fresh install has no stored credentials of Ann, so the same id here would mean that the
    // two devices share state.
    check(dee_ != me_, "the second install signed in as Ann");

    const auto referral = result<std::shared_ptr<TellovantReferralData>>(
        "the referral data", [](auto ok, auto fail) { Tellovant::referralDataWithSuccess(ok, fail); });
    check(referral != nullptr, "the app does not know it was opened through an invite");
    check(referral->referrerUserId() == me_, "the referrer is " + referral->referrerUserId().value_or("nobody"));
    const auto campaign = referral->linkParams().find("campaign");
    // The end test comes first because the value is read through the iterator. "sample" is what
    // invites() put into the link.
    check(campaign != referral->linkParams().end() && campaign->second == "sample",
          "the link's parameters did not come along");
    say("referred by Ann (" + me_ + "), link parameters campaign=" + campaign->second);

    // The name has to be set before the notification is sent: inbox() expects the placeholder
    // [SENDER_DISPLAY_NAME] to read "Dee".
    done("Dee's name", [](auto ok, auto fail) { TellovantUser::setDisplayName("Dee", ok, fail); });
    result<int32_t>("Dee befriending Ann", [&](auto ok, auto fail) { TellovantUser::addFriend(me_, ok, fail); });
    auto content = TellovantNotificationContent::withText("[SENDER_DISPLAY_NAME] joined thanks to you!");
    content->setTitle("Thank you");
    const auto summary = result<std::shared_ptr<TellovantNotificationsSummary>>(
        "the notification", [&](auto ok, auto fail) { TellovantUser::sendNotification(TellovantIds{me_}, content, ok, fail); });
    check(summary && summary->successfullySentCount() == 1, "the notification reached nobody");
    say("Dee (" + dee_ + ") made Ann a friend and sent her a notification");

    // The life on the second device ends before its install is destroyed at the end of this
    // method. Activating the first install afterwards makes the launch in inbox() start there.
    life_.reset();
    install_->activate();
  }

  void inbox() {
    launch();
    check(currentUserId() == me_, "the first device is not signed in as Ann");
    const auto referred = result<std::vector<std::shared_ptr<TellovantReferredUser>>>(
        "the referred users", [](auto ok, auto fail) { Tellovant::referredUsersWithSuccess(ok, fail); });
    check(referred.size() == 1 && referred[0]->userId() == dee_, "Dee is not among Ann's referred users");
    say("Ann's referred users: " + referred[0]->displayName().value_or("?") + ", installed through \"" +
        referred[0]->installationChannel().value_or("?") + "\"");

    const auto unread = result<std::vector<std::shared_ptr<TellovantNotification>>>("the inbox", [](auto ok, auto fail) {
      TellovantUser::notificationsWithQuery(TellovantNotificationsQuery::unread(), ok, fail);
    });
    // The exact text shows that the sender placeholder was filled in. The size is tested first, so
    // the first element is read only when it exists.
    check(unread.size() == 1 && unread[0]->text() == "Dee joined thanks to you!",
          "the inbox does not hold Dee's notification");
    say("inbox: \"" + unread[0]->title() + ": " + unread[0]->text() + "\" (unread)");
    done("marking it read", [&](auto ok, auto fail) {
      TellovantUser::setNotificationsRead(TellovantIds{unread[0]->notificationId()}, true, ok, fail);
    });
    // Asks for the count in a separate call instead of trusting the success of the marking alone.
    const auto left = result<int32_t>("the unread count", [](auto ok, auto fail) {
      TellovantUser::notificationsCountWithQuery(TellovantNotificationsCountQuery::unread(), ok, fail);
    });
    check(left == 0, "the notification is still unread");
    say("marked read: no unread notification left");
  }

  void pushTapped() {
    // Tested before the payload, so a device that was not registered is told apart from a push
    // that was not delivered.
    check(world_.hasPushDevice(me_), "Ann's device is not registered for pushes");
    const auto payload = world_.lastPushTo(me_);
    check(payload.has_value(), "no push was delivered to Ann's device");
    // The app's handler of the library's pushes; it keeps what it got.
    struct Handled {
      std::shared_ptr<TellovantNotification> notification;
      bool clicked = false;
    };
    // The handler stays set after this step, so it shares ownership of the record instead of
    // referring to a local variable.
    auto handled = std::make_shared<Handled>();
    Tellovant::setNotificationHandler([handled](const std::shared_ptr<TellovantNotification>& notification, bool clicked) {
      handled->notification = notification;
      handled->clicked = clicked;
      return true;
    });
    // The push arrived while the app was in the background; the user taps it.
    life_->application().enterBackground();
    hostkit::UserNotificationCenter::current().openNotification({hostkit::Notification{"push-1", *payload}}, nullptr);
    waitFor("the library to hand the push to the app", [&] { return handled->notification != nullptr; });
    check(handled->clicked, "the push was not reported as tapped");
    say("the push \"" + handled->notification->text() + "\" was tapped; the app's handler got it");
    // The steps that follow run in this same life without a new launch, so the app is brought back
    // to the foreground for them.
    life_->application().becomeActive();
  }

  void purchase() {
    // The user buys gems in the App Store: the store's receipt now holds the purchase.
    const SampleWorld::Purchase gems{"sample-tx-1", "gems"};
    // The receipt is written before the payment queue reports the transaction, so whoever reads it
    // on that report already finds the purchase in it.
    writeReceipt({gems});
    hostkit::PaymentQueue::defaultQueue().updateTransactions(
        {{gems.transactionId, gems.productId, hostkit::PaymentTransactionState::Purchased}});
    say("the user bought \"" + gems.productId + "\" (transaction " + gems.transactionId + ")");
    // The app is given no block for this, so the wait asks the world again and again until the
    // server has seen the transaction.
    waitFor("the server's validation", [&] { return world_.purchaseValidated(gems.transactionId); });
    say("the library had the App Store receipt validated by the server");
  }

  void identity() {
    // The same identity object is used twice: first to attach it to Ann, then to find the way back
    // to her after the reset.
    const auto login = TellovantAuthIdentity::customIdentityForProvider("sample-login", "ann@example.org", "ann-token");
    done("adding the identity", [&](auto ok, auto fail) {
      TellovantUser::addAuthIdentity(
          login, ok,
          [fail](std::shared_ptr<TellovantConflictUser>) {
            // done() knows only success and failure. Without passing the conflict on as an error,
            // an identity owned by someone else would leave the wait running until its timeout.
            fail(Error("SampleApp", 1, {{std::string(Error::kLocalizedDescriptionKey), std::string("another user owns it")}}));
          },
          fail);
    });
    check(!TellovantUser::isAnonymous(), "the user with an identity is still anonymous");
    check(TellovantUser::authIdentities().count("sample-login") == 1, "the identity is not listed");
    say("identity sample-login/ann@example.org added: the user is no longer anonymous");

    done("a new user", [](auto ok, auto fail) { TellovantUser::resetWithSuccess(ok, fail); });
    const auto other = currentUserId();
    // Both parts are needed: a new id shows that Ann was left, and being anonymous shows that her
    // identity did not move along.
    check(other != me_ && TellovantUser::isAnonymous(), "the reset did not give a new anonymous user");
    say("reset: now the new anonymous user " + other);

    done("the switch", [&](auto ok, auto fail) { TellovantUser::switchUserToIdentity(login, ok, fail); });
    check(currentUserId() == me_, "the switch did not sign in as " + me_);
    check(TellovantUser::displayName() == "Ann", "the switched user is not Ann");
    say("switched to the user of the identity: back to " + me_ + " (Ann)");
  }

  void analytics() {
    // The reset of the step before sent what was queued; the server counts each event once.
    std::vector<std::string> events;
    // Holds `events` by reference, so each poll searches the list that was fetched just before.
    const auto counted = [&](std::string_view name) {
      return std::find(events.begin(), events.end(), name) != events.end();
    };
    try {
      waitFor("the analytics events at the server", [&] {
        events = world_.analyticsEventsOf(me_);
        return counted("inapp_purchase") && counted("push_notification_clicked");
      });
    } catch (const StepFailed&) {
      // Replaces the plain timeout message with the names that did arrive. `events` lives outside
      // the wait and still holds the list of the last poll.
      throw StepFailed("the server lacks the purchase or the tapped push of Ann; it counted: " + eventList(events));
    }
    say("the server counted " + std::to_string(events.size()) + " events of Ann: " + eventList(events));
  }

  // Groups equal names and lists them in the map's sorted order, not in order of arrival: b, a, b
  // gives "a, b x2", and an empty list gives "none".
  static std::string eventList(const std::vector<std::string>& events) {
    std::map<std::string, int> counts;
    for (const auto& name : events) ++counts[name];
    std::string listed;
    for (const auto& [name, count] : counts) {
      listed += (listed.empty() ? "" : ", ") + name + (count > 1 ? " x" + std::to_string(count) : "");
    }
    return listed.empty() ? "none" : listed;
  }

  void language() {
    check(Tellovant::setLanguage(std::string(Tellovant_Languages_German)), "German was refused");
    check(Tellovant::language() == Tellovant_Languages_German, "the language is not German");
    std::optional<std::string> message;
    for (const auto& channel : Tellovant::inviteChannels()) {
      if (channel->channelId() == "sms") message = channel->name();
    }
    // An empty optional is not equal to any text, so a missing channel fails here as well, and the
    // line below can read the message.
    check(message == "Nachricht", "the message channel reads \"" + message.value_or("") + "\" in German");
    say("language: " + Tellovant::language() + "; the message channel now reads \"" + *message + "\"");
    // The change above was checked on the device alone; the server learns of it separately, so
    // this polls until "de" is among the languages of Ann's sessions.
    waitFor("the server to hear of it", [&] { return world_.sessionLanguagesOf(me_).count("de") == 1; });
    say("the server's session of Ann speaks German now");
  }

  SampleWorld& world_;
  const std::string folder_;
  std::ostream& out_;
  std::unique_ptr<SampleInstall> install_;
  // Declared after the install, so that it is destroyed first and a life does not outlast the
  // install it runs in.
  std::unique_ptr<SampleAppLife> life_;
  // Ann's user id, set by the first launch. Later steps compare against it to tell whether the
  // right user is signed in.
  std::string me_;
  std::string dee_;
  std::string inviteLink_;
};

}  // namespace

// The walk is a temporary, so the install it still holds is released before the answer reaches the
// caller.
bool runSampleWalk(SampleWorld& world, const std::string& folder, std::ostream& out) {
  return Walk(world, folder, out).run();
}

}  // namespace tellovant::sample
