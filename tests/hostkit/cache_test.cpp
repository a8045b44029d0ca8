// The memory cache stand-in keeps its entries' costs within the limit by evicting the least recently
// used, and keeps no entry that alone costs more than the limit.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "hostkit/cache.h"

namespace tellovant::hostkit {
namespace {

TEST(CacheTest, EvictsTheLeastRecentlyUsedToStayWithinTheLimit) {
  Cache<std::string> cache(10);
  cache.setObject("a", std::make_shared<std::string>("A"), 4);
  cache.setObject("b", std::make_shared<std::string>("B"), 4);
  ASSERT_NE(cache.objectForKey("a"), nullptr);  // "b" is now the least recently used
  cache.setObject("c", std::make_shared<std::string>("C"), 4);
  EXPECT_EQ(cache.objectForKey("b"), nullptr);
  EXPECT_EQ(*cache.objectForKey("a"), "A");
  EXPECT_EQ(*cache.objectForKey("c"), "C");
  EXPECT_EQ(cache.totalCost(), 8u);

  cache.setObject("a", std::make_shared<std::string>("A2"), 2);
  EXPECT_EQ(*cache.objectForKey("a"), "A2");
  EXPECT_EQ(cache.totalCost(), 6u);

  cache.setObject("huge", std::make_shared<std::string>("H"), 11);
  EXPECT_EQ(cache.objectForKey("huge"), nullptr);
  EXPECT_EQ(cache.totalCost(), 6u);
  cache.removeAllObjects();
  EXPECT_EQ(cache.totalCost(), 0u);
  EXPECT_EQ(cache.objectForKey("c"), nullptr);
}

}  // namespace
}  // namespace tellovant::hostkit
