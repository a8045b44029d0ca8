/*
 * Checks that function objects written in a short form can be called through the wider signature
 * of their base types, and that tuples keep exactly the values they were given. The small classes
 * override just the short form, so a call with the full signature shows whether the base forwards
 * to it.
 */
#include <gtest/gtest.h>

#include <concepts>
#include <memory>
#include <string>
#include <vector>

#include "sdk/internal/functional/func1.h"
#include "sdk/internal/functional/tuple.h"

namespace tellovant::sdk::internal::functional {
namespace {

// Has no content and no equality, so two values differ by address alone.
struct Value {};

class ConstantFunc : public Func<std::shared_ptr<Value>, std::shared_ptr<Value>> {
 public:
  explicit ConstantFunc(std::shared_ptr<Value> v) : v_(std::move(v)) {}
  std::shared_ptr<Value> call() override { return v_; }

 private:
  std::shared_ptr<Value> v_;
};

class CountingVoidFunc1 : public VoidFunc1<int> {
 public:
  void callVoid(int argument) override { seen.push_back(argument); }
  std::vector<int> seen;
};

class CountingVoidFunc : public VoidFunc<std::string> {
 public:
  void callVoid() override { ++calls; }
  int calls = 0;
};

// test() is protected, so callers go through the inherited call().
class IsEven : public Predicate<int> {
 protected:
  bool test(int argument) override { return argument % 2 == 0; }
};

TEST(FunctionTypesTest, AdaptersForwardToTheShortForm) {
  auto value = std::make_shared<Value>();
  ConstantFunc constant(value);
  // The call() declared in ConstantFunc hides the one-argument form it inherits, so that form is
  // reached through the base type.
  Func1<std::shared_ptr<Value>, std::shared_ptr<Value>>& asFunc1 = constant;
  EXPECT_EQ(asFunc1.call(nullptr), value);
  EXPECT_EQ(asFunc1.call(std::make_shared<Value>()), value);

  CountingVoidFunc1 voidFunc1;
  Func1<int, Void>& asVoidFunc1 = voidFunc1;
  // A function without a result still returns a Void value when called as a Func1.
  EXPECT_TRUE(asVoidFunc1.call(7) == Void{});
  EXPECT_EQ(voidFunc1.seen, (std::vector<int>{7}));

  CountingVoidFunc voidFunc;
  // The cast selects the one-argument callVoid, which the override without arguments hides; the
  // text is dropped and the count goes from 0 to 1.
  static_cast<VoidFunc1<std::string>&>(voidFunc).callVoid("ignored");
  EXPECT_EQ(voidFunc.calls, 1);

  IsEven even;
  EXPECT_TRUE(even.call(2));
  EXPECT_FALSE(even.call(3));

  auto triple = func1<int, int>([](int x) { return x * 3; });
  EXPECT_EQ(triple->call(4), 12);
}

TEST(FunctionTypesTest, TuplesHoldTheVeryValuesAndHaveNoEqualityOfTheirOwn) {
  auto a = std::make_shared<Value>(), b = std::make_shared<Value>();
  // A weak pointer does not keep the value alive, so after a.reset() the tuple's share is what
  // stops it from expiring.
  const std::weak_ptr<Value> watched = a;
  auto tuple = Tuple<std::shared_ptr<Value>, std::shared_ptr<Value>>::tupleFrom(a, b);
  EXPECT_EQ(tuple->first().get(), a.get());
  EXPECT_EQ(tuple->second().get(), b.get());
  a.reset();
  EXPECT_FALSE(watched.expired()) << "the tuple owns its members";

  // Members are moved in, so a value that cannot be copied travels too.
  auto owning = Tuple<std::unique_ptr<int>, std::string>::tupleFrom(std::make_unique<int>(7), "seven");
  EXPECT_EQ(*owning->first(), 7);
  static_assert(!std::equality_comparable<Tuple<int, int>>, "two tuples are the same only as one object");

  auto nullable = Tuple<std::shared_ptr<Value>, std::shared_ptr<Value>>::nullableTupleFrom(nullptr, nullptr);
  // This assignment compiles only if the nullable tuple's pointer converts to a plain tuple's, so
  // code that takes a Tuple accepts both.
  std::shared_ptr<Tuple<std::shared_ptr<Value>, std::shared_ptr<Value>>> asTuple = nullable;
  EXPECT_EQ(asTuple->first(), nullptr);
  EXPECT_EQ(asTuple->second(), nullptr);
}

}  // namespace
}  // namespace tellovant::sdk::internal::functional
