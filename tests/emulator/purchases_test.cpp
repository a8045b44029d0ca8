// The emulator's purchase functions through the generated client over HTTP: validation against
// checkpoints kept per app, the refusal of malformed receipts without repeating them, and the flat
// form of parseIAP.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulator/src/emulator_server.h"
#include "emulator/src/purchase_store.h"
#include "emulator/src/recorded_request.h"
#include "tests/emulator/olvex_test_client.h"

namespace tellovant::emulator {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing::errorOf;
using testing::OlvexTestClient;
using Code = olvex::THErrorCode;

std::vector<std::string> transactionIds(const olvex::THReceipt& answer) {
  std::vector<std::string> ids;
  for (const auto& item : answer.items) ids.push_back(item.transactionID);
  return ids;
}

// GoogleTest builds this fixture anew for each test, so a test starts with its own server, no
// checkpoints left by another test and a fresh user of the default app. The server has to be
// started before the sign-up, which goes through its port.
class EmulatorPurchasesTest : public ::testing::Test {
 protected:
  EmulatorPurchasesTest() {
    server_.start();
    AppConfig other;
    other.appId = "other-app";
    server_.state().addApp(other);
    session_ = testing::signUpAnonymous(server_.port(), EmulatorServer::kDefaultAppId).first;
  }

  // An empty session stands for the fixture's own user, so this helper cannot send an empty
  // session id. Each call makes a new client, so what one validation leaves for the next is held
  // by the server and named by the checkpoint in the answer.
  olvex::THReceipt validate(const std::string& receipt, const std::string& checkpoint,
                            const std::string& session = {}) {
    olvex::THReceipt answer;
    OlvexTestClient(server_.port())->validateIAP(answer, session.empty() ? session_ : session, receipt, "", checkpoint);
    return answer;
  }

  EmulatorServer server_;
  std::string session_;
  // The two entries differ in each field, so an answer that mixes up items or fields fails the
  // comparisons.
  const std::vector<ReceiptTransaction> history_{{"tx-1", "gems", 1700000000, 1}, {"tx-2", "coins", 1700000100, 3}};
};

TEST_F(EmulatorPurchasesTest, ValidationAnswersWhatIsNewerThanTheCheckpoint) {
  const auto first = validate(makeReceipt(history_), "");
  EXPECT_THAT(transactionIds(first), ElementsAre("tx-1", "tx-2"));
  EXPECT_EQ(first.items[1].productID, "coins");
  EXPECT_EQ(first.items[1].purchaseDate, 1700000100);
  EXPECT_EQ(first.items[1].quantity, 3);
  EXPECT_EQ(first.items[1].isValid, 1);
  EXPECT_FALSE(first.checkpoint.empty());

  auto receipt = history_;
  receipt.push_back({"tx-3", "gems", 1700000200, 1});
  // The receipt repeats tx-1 and tx-2, as a growing purchase history does. The first checkpoint
  // covers both, so tx-3 alone is answered.
  const auto second = validate(makeReceipt(receipt), first.checkpoint);
  EXPECT_THAT(transactionIds(second), ElementsAre("tx-3"));
  EXPECT_NE(second.checkpoint, first.checkpoint);
  // A checkpoint is cumulative: this one covers all three transactions of the receipt, not just
  // the one answered along with it.
  EXPECT_EQ(server_.purchases().coveredBy(EmulatorServer::kDefaultAppId, second.checkpoint).size(), 3u);

  // Nothing new: the same checkpoint again. An old checkpoint still answers what came after it.
  const auto again = validate(makeReceipt(receipt), second.checkpoint);
  EXPECT_THAT(again.items, IsEmpty());
  EXPECT_EQ(again.checkpoint, second.checkpoint);
  EXPECT_THAT(transactionIds(validate(makeReceipt(receipt), first.checkpoint)), ElementsAre("tx-3"));
}

TEST_F(EmulatorPurchasesTest, CheckpointsBelongToTheAppNotToTheUser) {
  const auto first = validate(makeReceipt(history_), "");
  const std::string otherUser = testing::signUpAnonymous(server_.port(), EmulatorServer::kDefaultAppId).first;
  // The same receipt and checkpoint sent by another user of the app find nothing new, so the
  // checkpoint is not tied to the session that obtained it.
  EXPECT_THAT(validate(makeReceipt(history_), first.checkpoint, otherUser).items, IsEmpty());

  const std::string otherApp = testing::signUpAnonymous(server_.port(), "other-app").first;
  // The receipt itself is well formed and was accepted before; the checkpoint alone causes the
  // refusal, because it was issued under the default app.
  const auto error = errorOf([&] { validate(makeReceipt(history_), first.checkpoint, otherApp); });
  EXPECT_EQ(error.errorCode, Code::InvalidIAPReceipt);
  EXPECT_EQ(error.errorMsg, "Invalid receipt: unknown checkpoint");
}

TEST_F(EmulatorPurchasesTest, MalformedReceiptsAreRefusedWithoutRepeatingThem) {
  // Each entry breaks one rule: not JSON, an object instead of a list, no transaction id, an empty
  // product id, a date that is no number, a quantity of zero, an id that is no text, the same id
  // twice, and lists nested too deeply. Each carries the marker SECRET, so a message that quotes
  // any part of the input around it can be recognised.
  const char* const receipts[] = {
      "SECRET",
      R"({"transactionId":"SECRET"})",
      R"([{"productId":"SECRET"}])",
      R"([{"transactionId":"SECRET","productId":""}])",
      R"([{"transactionId":"SECRET","productId":"gems","purchaseDate":"yesterday"}])",
      R"([{"transactionId":"SECRET","productId":"gems","quantity":0}])",
      R"([{"transactionId":["SECRET"],"productId":"gems"}])",
      R"([{"transactionId":"SECRET","productId":"gems"},{"transactionId":"SECRET","productId":"gems"}])",
      R"([[[[[[[[[[[[[[[[[[[["SECRET"]]]]]]]]]]]]]]]]]]]])",
  };
  for (const char* receipt : receipts) {
    SCOPED_TRACE(receipt);
    const auto error = errorOf([&] { validate(receipt, ""); });
    EXPECT_EQ(error.errorCode, Code::InvalidIAPReceipt);
    EXPECT_THAT(error.errorMsg, ::testing::StartsWith("Invalid receipt: "));
    EXPECT_EQ(error.errorMsg.find("SECRET"), std::string::npos);
  }
  // The receipt is good here and the session is not, so the error has to name the session and not
  // the receipt.
  EXPECT_EQ(errorOf([&] { validate(makeReceipt(history_), "", "stale"); }).errorCode, Code::InvalidSession);
}

TEST_F(EmulatorPurchasesTest, ParseIapListsEveryTransactionInTheFlatForm) {
  std::vector<olvex::THReceiptOld> parsed;
  OlvexTestClient(server_.port())->parseIAP(parsed, session_, makeReceipt(history_));
  ASSERT_EQ(parsed.size(), 2u);
  EXPECT_EQ(parsed[0].transactionID, "tx-1");
  // The history names no original transaction, and the flat form then repeats the transaction's
  // own id.
  EXPECT_EQ(parsed[0].originalTransactionID, "tx-1");
  EXPECT_EQ(parsed[0].productID, "gems");
  // The flat form gives the date as UTC text instead of seconds since 1970: 1700000000 becomes
  // 2023-11-14T22:13:20Z.
  EXPECT_EQ(parsed[0].purchaseDate, "2023-11-14T22:13:20Z");
  EXPECT_EQ(parsed[1].quantity, 3);
  // The text is a valid JSON list, but its element is a number and not a transaction.
  EXPECT_EQ(errorOf([&] { OlvexTestClient(server_.port())->parseIAP(parsed, session_, "[1]"); }).errorCode,
            Code::InvalidIAPReceipt);
}

TEST_F(EmulatorPurchasesTest, TheRequestLogHoldsReceiptsOnlyMasked) {
  const std::string receipt = makeReceipt(history_);
  validate(receipt, "");
  std::vector<olvex::THReceiptOld> parsed;
  OlvexTestClient(server_.port())->parseIAP(parsed, session_, receipt);
  for (const char* function : {"validateIAP", "parseIAP"}) {
    // The search runs over the raw recorded bytes, so a transaction id left in any field of the
    // call would be found.
    EXPECT_EQ(server_.requests().of(function).at(0).body.find("tx-1"), std::string::npos) << function;
  }
  // Masking must keep the recorded call decodable: the receipt is replaced by the text
  // MaskedSecret makes of it, while the empty checkpoint stays empty.
  testing::DecodedReply recorded(server_.requests().of("validateIAP").at(0).body);
  const auto arguments = recorded.read<olvex::OlvexService_validateIAP_args>();
  EXPECT_EQ(arguments.receipt, MaskedSecret::of(receipt).text());
  EXPECT_EQ(arguments.checkpoint, "");
}

}  // namespace
}  // namespace tellovant::emulator
