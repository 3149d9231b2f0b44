/*
 * Checks that equal seeds give equal sequences and that random ranges keep their bounds over many
 * draws.
 */
#include "engine/particles/random.hpp"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace engine {
namespace {

TEST(Random, SameSeedSameSequenceOtherSeedOther) {
  Random a(42), b(42), c(43);
  std::vector<std::uint64_t> sa, sb, sc;
  for (int i = 0; i < 16; ++i) {
    sa.push_back(a.next());
    sb.push_back(b.next());
    sc.push_back(c.next());
  }
  EXPECT_EQ(sa, sb);
  EXPECT_NE(sa, sc);
  a.reseed(42);
  EXPECT_EQ(a.next(), sa[0]);
}

TEST(Random, RangesHoldTheirBoundsAndReachEveryWholeNumber) {
  Random r(7);
  std::map<std::int64_t, int> seen;
  for (int i = 0; i < 20000; ++i) {
    double u = r.uniform();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    double v = r.uniform(-3, 5);
    ASSERT_GE(v, -3.0);
    ASSERT_LT(v, 5.0);
    std::int64_t k = r.integer(0, 4);
    ASSERT_GE(k, 0);
    ASSERT_LE(k, 4);
    ++seen[k];
  }
  ASSERT_EQ(seen.size(), 5u);  // both ends included
  // 20000 draws over 5 values average 4000 each. The seed is fixed, so the counts do not vary from
  // run to run.
  for (auto& [k, n] : seen) EXPECT_NEAR(n, 4000, 400) << k;
  EXPECT_EQ(r.integer(3, 3), 3);
  // With the second bound below the first, the first one comes back.
  EXPECT_EQ(r.integer(5, 1), 5);
  EXPECT_EQ(r.uniform(2, 2), 2);
}

}  // namespace
}  // namespace engine
