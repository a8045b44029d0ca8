/*
 * Checks the translation of server error records into a single SDK exception. A table fixes the
 * code mapping, then whole lists are adapted to see which error supplies the exception's code and
 * message and what is kept of the others. The last test covers lists from which no such exception
 * can be made.
 */
#include "sdk/internal/core/communication/tellovant_thrifty_exception_adapter.h"

#include <gtest/gtest.h>

#include "sdk/internal/core/exception/runtime_errors.h"

namespace tellovant::sdk::internal::core::communication {
namespace {

using generated::thrifty::THError;
using generated::thrifty::THErrorCode;
using generated::thrifty::THErrors;

// Both fields may stay unset, which is how the tests below build errors without a code or a
// message.
THError thError(std::optional<THErrorCode> code, std::optional<std::string> message = std::nullopt) {
  THError error;
  error.errorCode = code;
  error.errorMsg = std::move(message);
  return error;
}

// The cast is to a reference, so a result of another type throws std::bad_cast and fails the test.
// The returned reference borrows from the pointer, which must outlive it.
const TellovantApiException& api(const TellovantExceptionPtr& error) {
  return dynamic_cast<const TellovantApiException&>(*error);
}

TEST(TellovantThriftyExceptionAdapterTest, TranslatesEveryServerCodeOfTheTable) {
  // Several server codes share one SDK code, for example MissingFields and EMNotFound both give
  // 204, so the mapping can't be reversed.
  const std::pair<THErrorCode, int32_t> table[] = {
      {THErrorCode::MissingFields, 204},          {THErrorCode::InvalidSession, 202},
      {THErrorCode::IdentityAlreadyExists, 101},  {THErrorCode::InvalidUserOrPassword, 204},
      {THErrorCode::PlatformNotEnabled, 209},     {THErrorCode::EMFieldCannotBeNull, 204},
      {THErrorCode::EMFieldHasInvalidLength, 204}, {THErrorCode::EMInvalidProperties, 204},
      {THErrorCode::EMInvalidEnumGiven, 204},     {THErrorCode::EMResourceAlreadyExists, 101},
      {THErrorCode::EMFieldMismatch, 204},        {THErrorCode::EMUnauthorized, 205},
      {THErrorCode::EMNotFound, 204},             {THErrorCode::AFOlderXorNewer, 204},
      {THErrorCode::AFInvalidNewer, 204},         {THErrorCode::AFInvalidOlder, 204},
      {THErrorCode::AFInvalidLanguage, 204},      {THErrorCode::AFInvalidImageUrl, 204},
      {THErrorCode::AFActivityNotFound, 207},     {THErrorCode::AFAuthorActivityNotFound, 207},
      {THErrorCode::AFBanForbidden, 208},         {THErrorCode::BCErrProcessAppOpenNoMatch, 102},
      // Codes without a translation.
      {THErrorCode::UnknownError, 0},             {THErrorCode::EMNotAuthenticated, 0},
      {THErrorCode::AFRelatedActivityNotFound, 0}, {THErrorCode::RateLimited, 0},
  };
  for (const auto& [server, sdk] : table) {
    EXPECT_EQ(TellovantThriftyExceptionAdapter::mapErrorCode(server), sdk)
        << "server code " << static_cast<int32_t>(server);
  }
  // A missing code ends up as 0, just like a code without a translation.
  EXPECT_EQ(TellovantThriftyExceptionAdapter::mapErrorCode(std::nullopt), 0);
}

TEST(TellovantThriftyExceptionAdapterTest, ExceptionTakesTheFirstErrorAndKeepsAllInOrder) {
  THErrors errors;
  THError banned = thError(THErrorCode::AFBanForbidden, "banned");
  banned.context = std::unordered_map<std::string, std::string>{{"a", "1"}, {"b", "2"}, {"c", "3"}};
  // The second error has neither message nor context, to show further down that absent fields stay
  // absent.
  errors.errors = std::vector<THError>{banned, thError(THErrorCode::BCErrProcessAppOpenNoMatch)};

  auto error = TellovantThriftyExceptionAdapter::adapt(errors);
  const auto& adapted = api(error);
  // Taken from the first error; with the two swapped, it would be 102.
  EXPECT_EQ(adapted.getErrorCode(), 208);
  EXPECT_EQ(adapted.message(), std::optional<std::string>("banned"));
  // 102 belongs to the second error only, so the search must go through the whole list.
  EXPECT_TRUE(adapted.contains(102));
  ASSERT_EQ(adapted.getApiErrors()->size(), 2u);
  const auto& first = *adapted.getApiErrors()->at(0);
  // Equality of unordered maps ignores the order of entries, hence the separate comparison of the
  // key sequences below.
  EXPECT_EQ(first.getContext(), banned.context);
  // The context reaches the ApiError with its entries in the same order.
  std::vector<std::string> expectedOrder, actualOrder;
  for (const auto& entry : *banned.context) expectedOrder.push_back(entry.first);
  for (const auto& entry : *first.getContext()) actualOrder.push_back(entry.first);
  EXPECT_EQ(actualOrder, expectedOrder);
  const auto& second = *adapted.getApiErrors()->at(1);
  EXPECT_EQ(second.getErrorCode(), 102);
  EXPECT_EQ(second.getMessage(), std::nullopt);
  EXPECT_EQ(second.getContext(), std::nullopt);
}

TEST(TellovantThriftyExceptionAdapterTest, FirstErrorWithoutCodeOrMessageGivesUnknownAndNoMessage) {
  // adapt also accepts the bare vector, without the THErrors record around it.
  auto error = TellovantThriftyExceptionAdapter::adapt(std::vector<THError>{thError(std::nullopt)});
  EXPECT_EQ(error->getErrorCode(), 0);
  EXPECT_EQ(error->message(), std::nullopt);
  auto invalid = TellovantThriftyExceptionAdapter::adapt(std::vector<THError>{thError(THErrorCode::InvalidSession, "expired")});
  EXPECT_EQ(invalid->getErrorCode(), 202);
  EXPECT_EQ(invalid->message(), std::optional<std::string>("expired"));
}

TEST(TellovantThriftyExceptionAdapterTest, MissingOrEmptyListIsAFailureOfItsOwn) {
  // A default record has no list at all, which counts as a null-value error; a list that is set
  // but empty must fail differently.
  EXPECT_THROW(TellovantThriftyExceptionAdapter::adapt(THErrors()), exception::NullPointerException);
  THErrors empty;
  empty.errors = std::vector<THError>{};
  // Handlers are tried in order, so the null-value error has to be named before the broader
  // RuntimeException, whose empty handler is the passing outcome. EXPECT_THROW could not exclude
  // the narrower type.
  try {
    TellovantThriftyExceptionAdapter::adapt(empty);
    FAIL() << "an empty list must not give an exception to report";
  } catch (const exception::NullPointerException&) {
    FAIL() << "an empty list is not a null-value error";
  } catch (const exception::RuntimeException&) {
  }
}

}  // namespace
}  // namespace tellovant::sdk::internal::core::communication
