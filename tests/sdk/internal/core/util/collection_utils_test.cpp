/*
 * Checks the copy helpers and the order-blind comparison of `CollectionUtils`. Copies must not
 * follow later changes to their source, and an absent source gives an empty copy. The comparison
 * tells absent from empty and compares elements by content.
 */
#include "sdk/internal/core/util/collection_utils.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tellovant::sdk::internal::core::util {
namespace {

using Strings = std::vector<std::string>;

TEST(CollectionUtilsTest, CopiesAreIndependentAndAbsentGivesEmpty) {
  std::map<std::string, std::string> map{{"a", "1"}, {"b", "2"}};
  auto mapCopy = CollectionUtils::safetyMapCopy(map);
  map["a"] = "changed";
  EXPECT_EQ(mapCopy.size(), 2u);
  EXPECT_EQ(mapCopy.at("a"), "1");
  EXPECT_TRUE(CollectionUtils::safetyMapCopy(std::optional<std::map<std::string, int>>()).empty());

  auto list = std::make_shared<Strings>(Strings{"c", "a", "b"});
  auto listCopy = CollectionUtils::safetyListCopy(list);
  list->push_back("d");
  EXPECT_EQ(listCopy, (Strings{"c", "a", "b"}));
  EXPECT_TRUE(CollectionUtils::safetyListCopy(std::shared_ptr<Strings>()).empty());
}

TEST(CollectionUtilsTest, EqualIgnoreOrderCases) {
  using List = std::optional<Strings>;
  struct Case {
    List a;
    List b;
    bool equal;
  };
  // Sizes matter although repeats are not counted: {a, b} against {a, b, b} is unequal because 2
  // differs from 3.
  const Case cases[] = {
      {std::nullopt, std::nullopt, true},
      {Strings{}, std::nullopt, false},
      {Strings{}, Strings{}, true},
      {Strings{"a", "b", "c"}, Strings{"c", "a", "b"}, true},
      {Strings{"a", "b"}, Strings{"a", "b", "b"}, false},
      // Counts of repeats are not compared.
      {Strings{"x", "x", "y"}, Strings{"x", "y", "y"}, true},
      // Same size, but one holds an element the other lacks: unequal in both directions.
      {Strings{"x", "x", "y"}, Strings{"x", "y", "z"}, false},
      {Strings{"a"}, Strings{"A"}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CollectionUtils::equalIgnoreOrder(c.a, c.b), c.equal);
    // Swapping catches a one-way containment test: each element of {x, x, y} occurs in {x, y, z},
    // yet z is missing the other way round.
    EXPECT_EQ(CollectionUtils::equalIgnoreOrder(c.b, c.a), c.equal) << "arguments swapped";
  }
}

TEST(CollectionUtilsTest, EqualIgnoreOrderComparesSharedObjectsByContent) {
  using Items = std::vector<std::shared_ptr<std::string>>;
  // The two "m1" strings are separate allocations, so comparing addresses would call the lists
  // unequal. The null entries must match each other as well, at different positions.
  Items a{std::make_shared<std::string>("m1"), nullptr};
  Items b{nullptr, std::make_shared<std::string>("m1")};
  Items c{std::make_shared<std::string>("m2"), nullptr};
  EXPECT_TRUE(CollectionUtils::equalIgnoreOrder(a, b));
  EXPECT_FALSE(CollectionUtils::equalIgnoreOrder(a, c));
}

}  // namespace
}  // namespace tellovant::sdk::internal::core::util
