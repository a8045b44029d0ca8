/*
 * Describes server operations as Calls (method name, logged parameters, body, reply mapper) and
 * hands them to makeCall, which returns a stream. Arguments are converted to wire records while
 * the method runs, so a null request raises straight to the caller; the network work starts on
 * subscription, when an attempt gets a client, runs the body and maps the reply. Apart from
 * authentication, bodies read the session id from the shared holder as they run, so an attempt
 * made after a re-authentication picks up the new session. The pipeline's logging and retry
 * helpers, used by makeCall, are defined here too.
 */
#include "sdk/internal/core/communication/thrifty_communication_layer.h"

#include <exception>
#include <string>
#include <utility>

#include "sdk/error_code.h"
#include "sdk/internal/core/communication/thrifty_call_pipeline.h"
#include "sdk/internal/core/communication/thrifty_methods.h"
#include "sdk/internal/core/exception/runtime_errors.h"
#include "sdk/internal/core/exception/tellovant_exception_adapter.h"
#include "sdk/internal/core/func/invalid_session_handler_func.h"
#include "sdk/internal/core/func/timeout_retry_func.h"
#include "sdk/internal/core/log/tv_log.h"
#include "sdk/socialgraph/social_graph_thrifty_converter.h"
#include "sdk/usermanagement/thrifty_user_management_converter.h"

namespace tellovant::sdk::internal::core::communication {

namespace pipeline {

log::Log& logger() {
  return log::TvLog::of<ThriftyCommunicationLayer>();
}

bool debugEnabled() {
  // The cast is unchecked and relies on logger() handing out a TvLog. Levels compare by number, so
  // DEBUG itself and any level with a higher value turn the debug lines on.
  return static_cast<log::TvLog&>(logger()).currentLogLevel().value() >= log::Log::Level::DEBUG.value();
}

std::string errorText(const std::exception_ptr& error) {
  // A rethrow is how the type behind an exception_ptr is found. Rethrowing a null pointer is
  // undefined, hence the check; a null one, like an error of another type, falls through to
  // toStringOf.
  try {
    if (error) std::rethrow_exception(error);
  } catch (const TellovantApiException& apiError) {
    return apiError.toString();
  } catch (...) {
  }
  return exception::toStringOf(error);
}

std::shared_ptr<func::RetryFunc> newCallRetryPolicy(bool reauthenticate,
                                                    func::InvalidSessionHandlerFunc::Factory& sessionPolicies) {
  std::shared_ptr<func::RetryFunc> onOtherFailures;
  if (reauthenticate) {
    onOtherFailures = sessionPolicies.create(3);
  } else {
    // authenticateSdk is itself the re-authentication and so must not start another one.
    onOtherFailures = std::make_shared<func::PassThroughRetryFunc>();
  }
  // The time-out policy is the outer one and so sees a failure first; it holds the other policy
  // for what is not a time-out.
  return std::make_shared<func::TimeoutRetryFunc>(std::move(onOtherFailures), 3, 1, util::TimeUnit::SECONDS);
}

}  // namespace pipeline

namespace {

using namespace pipeline;
using exception::NullPointerException;
using functional::Void;
using functional::reactive::Subscriber;
using usermanagement::ThriftyUserManagementConverter;

// The suggested friends of a reply, each with its mutual friends count.
class SuggestedFriendsMapper final
    : public ThriftyCommunicationLayer::MapListFunc<thrifty::THSuggestedFriend, std::shared_ptr<socialgraph::SuggestedFriend>> {
 protected:
  // Gives only the conversion of one element; going through the list is left to the MapListFunc
  // base, which is why getSuggestedFriends wraps this class with newMapper and not newListMapper.
  std::shared_ptr<socialgraph::SuggestedFriend> map(thrifty::THSuggestedFriend element) override {
    return socialgraph::SocialGraphThriftyConverter::convert(element);
  }
};

// The logged parameters of the by-identity friend operations.
std::shared_ptr<Params> providerParams(const CommunicationLayer::OptionalText& providerId,
                                       const CommunicationLayer::OptionalTexts& providerUserIds) {
  auto params = Params::pair("providerId", providerId);
  params->plus("providerUserIds", providerUserIds);
  return params;
}

// The logged parameters of a page of friends.
std::shared_ptr<Params> pageParams(int32_t offset, int32_t limit) {
  // Entries sit in a map sorted by name, so limit comes before offset whatever the order of these
  // calls.
  auto params = Params::pair("limit", limit);
  params->plus("offset", offset);
  return params;
}

// The identity record sent for `identity`, converted now.
std::shared_ptr<const thrifty::THIdentity> wireIdentityOf(const std::shared_ptr<usermanagement::AuthIdentity>& identity) {
  // addIdentity and getPrivateUser have no null check of their own and rely on this one. It raises
  // before a stream exists, so the caller gets it from the method and not through onError.
  if (!identity) throw NullPointerException(std::string("identity can not be null"));
  return std::make_shared<const thrifty::THIdentity>(ThriftyUserManagementConverter::convert(*identity));
}

class NoReferrerMatch final : public ApiErrorPredicate {
 protected:
  bool test(const TellovantApiException& error) override { return error.contains(ErrorCode::NO_REFERRER_MATCH); }
};

}  // namespace

ThriftyCommunicationLayer::ThriftyCommunicationLayer(std::shared_ptr<network::OlvexClientFactory> olvexClientFactory,
                                                     std::shared_ptr<CoreSessionRepoHolder> sessionRepoHolder)
    : olvexClientFactory_(std::move(olvexClientFactory)), sessionRepoHolder_(std::move(sessionRepoHolder)) {
  // The members are tested and not the parameters, which were moved from just above.
  // sessionPolicies_ is not set in this constructor, yet makeCall dereferences it, so it has to be
  // in place before the first operation is called.
  if (!olvexClientFactory_) throw NullPointerException(std::string("olvexClientFactory"));
  if (!sessionRepoHolder_) throw NullPointerException(std::string("sessionRepoHolder"));
}

// Asks the holder anew each time. A null repository gives an empty optional, while an exception
// raised by the provider, as when no session exists yet, passes through to the caller.
std::optional<std::string> ThriftyCommunicationLayer::getSessionId() const { return sessionIdOf(*sessionRepoHolder_); }

std::shared_ptr<ApiErrorPredicate> ThriftyCommunicationLayer::isNoReferrerMatch() {
  // The shared_ptr is allocated and never freed, so the predicate stays usable while other statics
  // are destroyed at exit. Initialisation of a local static is thread-safe, and callers share the
  // one instance.
  static const auto& predicate = *new std::shared_ptr<ApiErrorPredicate>(std::make_shared<NoReferrerMatch>());
  return predicate;
}

// --- Reply mappers -------------------------------------------------------------------------------------

std::shared_ptr<usermanagement::PrivateUser> ThriftyCommunicationLayer::PrivateUserMapper::call(
    thrifty::THPrivateUser reply) {
  return ThriftyUserManagementConverter::convert(reply);
}

std::shared_ptr<usermanagement::PublicUser> ThriftyCommunicationLayer::PublicUserMapper::call(thrifty::THPublicUser reply) {
  return ThriftyUserManagementConverter::convert(reply);
}

std::shared_ptr<usermanagement::UserReference> ThriftyCommunicationLayer::UserReferenceMapper::call(
    thrifty::THUserReference reply) {
  return ThriftyUserManagementConverter::convert(reply);
}

ThriftyCommunicationLayer::PublicUsersByKey ThriftyCommunicationLayer::PublicUsersMapMapper::call(
    std::unordered_map<std::string, thrifty::THPublicUser> reply) {
  PublicUsersByKey users;
  users.reserve(reply.size());
  for (const auto& [key, user] : reply) users.emplace(key, ThriftyUserManagementConverter::convert(user));
  return users;
}

// --- Pipeline ------------------------------------------------------------------------------------------

ThriftyCommunicationLayer::Client ThriftyCommunicationLayer::createOlvexClient(network::OlvexClientFactory& factory) {
  // Runs once per attempt, so a retry asks the factory again. This happens before
  // OlvexFunction::attempt is entered, outside the translation done there, so failures, a null
  // client included, are logged and converted here. The factory is a parameter so that the stream
  // can hold it without holding the layer.
  try {
    Client client = factory.create();
    if (!client) throw NullPointerException(std::string("The client factory gave no client"));
    return client;
  } catch (...) {
    const auto error = std::current_exception();
    logger().error("Failed to open socket, error: %s", exception::messageOf(error));
    std::rethrow_exception(exception::TellovantExceptionAdapter::upgradeToTellovantException(error).exceptionPtr());
  }
}

// --- Session ------------------------------------------------------------------------------------------

ThriftyCommunicationLayer::Observable<std::shared_ptr<usermanagement::AuthResponse>>
ThriftyCommunicationLayer::authenticateSdk(std::shared_ptr<usermanagement::AuthRequest> request) {
  if (!request) throw NullPointerException(std::string("request can not be null"));
  // The record is made once and shared by the log parameters and the body, so every retry sends
  // the same request even if the caller changes its AuthRequest meanwhile.
  auto wire = std::make_shared<const thrifty::THSdkAuthRequest>(ThriftyUserManagementConverter::convert(*request));
  // Uses body and not sessionBody because no session id goes with this request. makeCall compares
  // the method name with AUTHENTICATE_SDK to leave out re-authentication; under another name an
  // expired session here could start a second authentication from within the first.
  return makeCall(Call<thrifty::THSdkAuthResponse>::to(ThriftyMethods::AUTHENTICATE_SDK)
                      .with(Params::pair("request", wire))
                      .make(body<thrifty::THSdkAuthResponse>(
                          [wire](thrifty::OlvexSync& client) { return client.authenticateSdk(*wire); }))
                      .map(mapper<thrifty::THSdkAuthResponse, std::shared_ptr<usermanagement::AuthResponse>>(
                          [](thrifty::THSdkAuthResponse reply) { return ThriftyUserManagementConverter::convert(reply); })));
}

ThriftyCommunicationLayer::Observable<Void> ThriftyCommunicationLayer::updateSession(
    std::shared_ptr<SuperProperties> superProperties) {
  if (!superProperties) throw NullPointerException(std::string("superProperties can not be null"));
  auto wire = std::make_shared<const thrifty::THSuperProperties>(ThriftyUserManagementConverter::convert(*superProperties));
  // The Void stream has no place for the server's bool, so a subscriber learns only that the call
  // completed.
  return makeCall(Call<bool>::to(ThriftyMethods::UPDATE_SESSION)
                      .with(Params::pair("superProperties", wire))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::updateSession, wire))
                      .asVoid());
}

// --- Users --------------------------------------------------------------------------------------------

template <class W>
ThriftyCommunicationLayer::PrivateUserResult ThriftyCommunicationLayer::makePrivateUserCall(
    std::string_view method, std::string param, std::shared_ptr<const W> wire,
    thrifty::THPrivateUser (thrifty::OlvexSync::*function)(thrifty::Arg<std::string>, thrifty::Arg<W>)) const {
  // The body dereferences wire when it runs, so it must not be null; the callers pass a fresh
  // make_shared or the result of wireIdentityOf. The client method returns a plain THPrivateUser,
  // so a server error arrives as a raised THErrors, which OlvexFunction catches and turns into a
  // value for makeCall.
  return makeCall(Call<thrifty::THPrivateUser>::to(method)
                      .with(Params::pair(std::move(param), wire))
                      .make(sessionBody(sessionRepoHolder_, function, wire))
                      .map(newMapper<PrivateUserMapper>()));
}

ThriftyCommunicationLayer::PrivateUserResult ThriftyCommunicationLayer::updateUser(
    std::shared_ptr<usermanagement::UserUpdateInternal> update) {
  if (!update) throw NullPointerException(std::string("update can not be null"));
  return makePrivateUserCall(ThriftyMethods::UPDATE_USER, "privateUser",
                             std::make_shared<const thrifty::THPrivateUser>(ThriftyUserManagementConverter::convert(*update)),
                             &thrifty::OlvexSync::updateUser);
}

ThriftyCommunicationLayer::PrivateUserResult ThriftyCommunicationLayer::addIdentity(
    std::shared_ptr<usermanagement::AuthIdentity> identity) {
  return makePrivateUserCall(ThriftyMethods::ADD_IDENTITY, "identity", wireIdentityOf(identity),
                             &thrifty::OlvexSync::addIdentity);
}

ThriftyCommunicationLayer::PrivateUserResult ThriftyCommunicationLayer::removeIdentity(OptionalText providerId) {
  thrifty::THIdentity identity;
  // Only the provider is filled in; the other fields keep their defaults. An absent providerId is
  // not turned away here and is sent as absent.
  identity.provider = std::move(providerId);
  return makePrivateUserCall(ThriftyMethods::REMOVE_IDENTITY, "identity",
                             std::make_shared<const thrifty::THIdentity>(std::move(identity)),
                             &thrifty::OlvexSync::removeIdentity);
}

ThriftyCommunicationLayer::PrivateUserResult ThriftyCommunicationLayer::getPrivateUser(
    std::shared_ptr<usermanagement::AuthIdentity> identity) {
  return makePrivateUserCall(ThriftyMethods::GET_PRIVATE_USER, "identity", wireIdentityOf(identity),
                             &thrifty::OlvexSync::getPrivateUserByIdentity);
}

ThriftyCommunicationLayer::Observable<ThriftyCommunicationLayer::List<usermanagement::UserReference>>
ThriftyCommunicationLayer::findUsers(std::shared_ptr<usermanagement::UsersQuery> query) {
  if (!query) throw NullPointerException(std::string("query can not be null"));
  auto wire = std::make_shared<const thrifty::THUsersQuery>(ThriftyUserManagementConverter::convert(*query));
  return makeCall(Call<std::vector<thrifty::THUserReference>>::to(ThriftyMethods::FIND_USERS)
                      .with(Params::pair("query", wire))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::findUsers, wire))
                      .map(newListMapper<UserReferenceMapper>()));
}

ThriftyCommunicationLayer::Observable<std::shared_ptr<usermanagement::PublicUser>>
ThriftyCommunicationLayer::getPublicUserById(OptionalText userId) {
  // userId is copied twice, once for the log and once for the body. Moving it into the first would
  // leave the body with a moved-from text. An absent id is sent on without a check.
  return makeCall(Call<thrifty::THPublicUser>::to(ThriftyMethods::GET_PUBLIC_USER)
                      .with(Params::pair("userId", userId))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::getPublicUser, userId))
                      .map(newMapper<PublicUserMapper>()));
}

ThriftyCommunicationLayer::Observable<ThriftyCommunicationLayer::PublicUsersByKey>
ThriftyCommunicationLayer::getPublicUsersByAuthIdentities(OptionalText providerId, OptionalTexts providerUserIds) {
  // sessionBody passes its held values after the session id in the order given here, which must
  // match the client method's parameters.
  return makeCall(Call<std::unordered_map<std::string, thrifty::THPublicUser>>::to(
                      ThriftyMethods::GET_PUBLIC_USERS_BY_AUTH_IDENTITIES)
                      .with(providerParams(providerId, providerUserIds))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::getPublicUsersByIdentity, providerId,
                                        providerUserIds))
                      .map(newMapper<PublicUsersMapMapper>()));
}

// --- Friends ------------------------------------------------------------------------------------------

ThriftyCommunicationLayer::Observable<int32_t> ThriftyCommunicationLayer::addFriend(OptionalText userId) {
  // Without a map step the server's number reaches the subscriber unchanged. The body can run
  // again after a time-out, so one call may send the request more than once.
  return makeCall(Call<int32_t>::to(ThriftyMethods::ADD_FRIEND)
                      .with(Params::pair("userId", userId))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::addFriend, userId)));
}

ThriftyCommunicationLayer::Observable<int32_t> ThriftyCommunicationLayer::addFriendsByAuthIdentities(
    OptionalText providerId, OptionalTexts providerUserIds) {
  return makeCall(Call<int32_t>::to(ThriftyMethods::ADD_FRIENDS_BY_AUTH_IDENTITIES)
                      .with(providerParams(providerId, providerUserIds))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::addFriendsByIdentity,
                                        providerId, providerUserIds)));
}

ThriftyCommunicationLayer::Observable<int32_t> ThriftyCommunicationLayer::removeFriend(OptionalText userId) {
  return makeCall(Call<int32_t>::to(ThriftyMethods::REMOVE_FRIEND)
                      .with(Params::pair("userId", userId))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::removeFriend, userId)));
}

ThriftyCommunicationLayer::Observable<int32_t> ThriftyCommunicationLayer::removeFriendsByAuthIdentities(
    OptionalText providerId, OptionalTexts providerUserIds) {
  return makeCall(Call<int32_t>::to(ThriftyMethods::REMOVE_FRIENDS_BY_AUTH_IDENTITIES)
                      .with(providerParams(providerId, providerUserIds))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::removeFriendsByIdentity,
                                        providerId, providerUserIds)));
}

ThriftyCommunicationLayer::Observable<int32_t> ThriftyCommunicationLayer::setFriends(OptionalTexts userIds) {
  // An absent list and an empty one are not folded together: the value goes to the client as the
  // caller gave it.
  return makeCall(Call<int32_t>::to(ThriftyMethods::SET_FRIENDS)
                      .with(Params::pair("userIds", userIds))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::setFriends, userIds)));
}

ThriftyCommunicationLayer::Observable<int32_t> ThriftyCommunicationLayer::setFriendsByAuthIdentities(
    OptionalText providerId, OptionalTexts providerUserIds) {
  return makeCall(Call<int32_t>::to(ThriftyMethods::SET_FRIENDS_BY_AUTH_IDENTITIES)
                      .with(providerParams(providerId, providerUserIds))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::setFriendsByIdentity,
                                        providerId, providerUserIds)));
}

ThriftyCommunicationLayer::Observable<bool> ThriftyCommunicationLayer::isFriend(OptionalText userId) {
  return makeCall(Call<bool>::to(ThriftyMethods::IS_FRIEND)
                      .with(Params::pair("userId", userId))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::isFriend, userId)));
}

ThriftyCommunicationLayer::Observable<int32_t> ThriftyCommunicationLayer::getFriendsCount() {
  // No values are held, so the session id is the client method's only argument, and with is left
  // out as there is nothing to log.
  return makeCall(Call<int32_t>::to(ThriftyMethods::GET_FRIENDS_COUNT)
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::getFriendsCount)));
}

ThriftyCommunicationLayer::Observable<ThriftyCommunicationLayer::List<usermanagement::PublicUser>>
ThriftyCommunicationLayer::getFriends(int32_t offset, int32_t limit) {
  // offset and limit are both int32_t, so swapping them compiles without complaint; they must stay
  // in this order here and in pageParams. With offset 20 and limit 10 the client gets the session
  // id, 20, 10. No range is checked.
  return makeCall(Call<std::vector<thrifty::THPublicUser>>::to(ThriftyMethods::GET_FRIENDS)
                      .with(pageParams(offset, limit))
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::getFriends, offset, limit))
                      .map(newListMapper<PublicUserMapper>()));
}

ThriftyCommunicationLayer::Observable<ThriftyCommunicationLayer::List<socialgraph::SuggestedFriend>>
ThriftyCommunicationLayer::getSuggestedFriends(int32_t offset, int32_t limit) {
  using Reply = std::vector<thrifty::THSuggestedFriend>;
  return makeCall(Call<Reply>::to(ThriftyMethods::GET_SUGGESTED_FRIENDS)
                      .with(pageParams(offset, limit))
                      .make(body<Reply>([holder = sessionRepoHolder_, offset, limit](thrifty::OlvexSync& client) {
                        // Logged on every attempt, whereas makeCall logs its own line once as the
                        // call is built, so with debug on a call retried twice shows this line
                        // three times.
                        logger().debug("Calling %s with params: [offset: %d, limit: %d]",
                                       ThriftyMethods::GET_SUGGESTED_FRIENDS, offset, limit);
                        return client.getSuggestedFriends(sessionIdOf(*holder), offset, limit);
                      }))
                      .map(newMapper<SuggestedFriendsMapper>()));
}

ThriftyCommunicationLayer::Observable<ThriftyCommunicationLayer::List<usermanagement::UserReference>>
ThriftyCommunicationLayer::getFriendsReferences() {
  // Log lines show this operation under the mention-friends method name, which differs from the
  // C++ method's. Elements are converted as in findUsers.
  return makeCall(Call<std::vector<thrifty::THUserReference>>::to(ThriftyMethods::GET_MENTION_FRIENDS)
                      .make(sessionBody(sessionRepoHolder_, &thrifty::OlvexSync::getMentionFriends))
                      .map(newListMapper<UserReferenceMapper>()));
}

}  // namespace tellovant::sdk::internal::core::communication
