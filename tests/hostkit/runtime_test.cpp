/*
 * Exercises a small object runtime: classes hold functions under selector names, and objects find
 * them through their class and its base when a selector is sent. The functions made by
 * describing() return prefix, class, selector and value, so each expected string shows which
 * implementation ran, for which class and under which name.
 */
#include "hostkit/runtime.h"

#include <gtest/gtest.h>

#include <string>

namespace tellovant::hostkit {
namespace {

constexpr Selector<std::string(int)> DESCRIBE{"describe:"};
constexpr Selector<std::string(int)> ORIGINAL_DESCRIBE{"originalDescribe:"};
// No class here gets this method; it stands for an unknown selector.
constexpr Selector<int()> COUNT{"count"};

Selector<std::string(int)>::Function describing(std::string prefix) {
  return [prefix](Object& self, std::string_view selector, int value) {
    // The class named is the receiver's, not the one that holds the method, hence
    // "base/Derived/describe:/1".
    return prefix + "/" + self.getClass()->name() + "/" + std::string(selector) + "/" + std::to_string(value);
  };
}

TEST(RuntimeTest, AnObjectAnswersWithItsClassesOwnOrInheritedMethod) {
  auto base = Class::allocate("Base");
  auto derived = Class::allocate("Derived", base);
  EXPECT_TRUE(base->addMethod(DESCRIBE, describing("base")));
  EXPECT_FALSE(base->addMethod(DESCRIBE, describing("again"))) << "a class keeps its own method";

  Object object(derived);
  EXPECT_TRUE(object.respondsToSelector(DESCRIBE.name));
  EXPECT_EQ(object.send(DESCRIBE, 1), "base/Derived/describe:/1");
  // The object already exists, so the next send shows that methods are looked up at each call.
  EXPECT_TRUE(derived->addMethod(DESCRIBE, describing("derived"))) << "an inherited method can be overridden";
  EXPECT_EQ(object.send(DESCRIBE, 2), "derived/Derived/describe:/2");
  EXPECT_EQ(Object(base).send(DESCRIBE, 3), "base/Base/describe:/3");
  EXPECT_TRUE(object.isKindOfClass(*base));
  EXPECT_FALSE(Object(base).isKindOfClass(*derived));

  EXPECT_FALSE(object.respondsToSelector(COUNT.name));
  EXPECT_THROW(object.send(COUNT), UnrecognizedSelectorException);
  // The name matches but the return type does not, and the send throws instead of calling the
  // function with the wrong signature.
  constexpr Selector<int(int)> otherSignature{"describe:"};
  EXPECT_THROW(object.send(otherSignature, 1), UnrecognizedSelectorException);
}

TEST(RuntimeTest, ExchangingImplementationsChangesOnlyTheClassThatExchanges) {
  auto base = Class::allocate("Base");
  auto derived = Class::allocate("Derived", base);
  auto sibling = Class::allocate("Sibling", base);
  base->addMethod(DESCRIBE, describing("app"));
  // The way a library hooks a method the class inherits: its own code under an alias, then exchanged.
  derived->addMethod(ORIGINAL_DESCRIBE, [](Object& self, std::string_view, int value) {
    // This reaches the app's method only once the exchange is done; before it, the alias names
    // this very function and the send would recurse without end.
    return "hook(" + self.send(ORIGINAL_DESCRIBE, value) + ")";
  });
  // Derived only inherits describe:, so the exchange must not touch Base, which Sibling also uses.
  derived->exchangeImplementations(DESCRIBE.name, ORIGINAL_DESCRIBE.name);

  Object first(derived);
  Object second(derived);
  EXPECT_EQ(first.send(DESCRIBE, 1), "hook(app/Derived/originalDescribe:/1)");
  EXPECT_EQ(second.send(DESCRIBE, 2), "hook(app/Derived/originalDescribe:/2)");
  EXPECT_EQ(Object(sibling).send(DESCRIBE, 3), "app/Sibling/describe:/3");
  EXPECT_EQ(Object(base).send(DESCRIBE, 4), "app/Base/describe:/4");
  EXPECT_FALSE(Object(base).respondsToSelector(ORIGINAL_DESCRIBE.name));

  EXPECT_THROW(derived->exchangeImplementations(DESCRIBE.name, COUNT.name), std::logic_error);
  EXPECT_EQ(first.send(DESCRIBE, 5), "hook(app/Derived/originalDescribe:/5)") << "a failed exchange changes nothing";
}

}  // namespace
}  // namespace tellovant::hostkit
