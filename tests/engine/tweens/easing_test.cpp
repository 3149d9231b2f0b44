/*
 * Checks the easing curves as plain functions from progress to value, and the lookup that turns a
 * name into one of them. Curves are tested at their ends, at known points between, and for
 * overshoot. The lookup tests compare function pointers, so they show which curve was chosen, not
 * just a similar result.
 */
#include "engine/tweens/easing.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace engine {
namespace {

TEST(Easing, EveryEquationStartsAtZeroAndEndsAtOne) {
  for (const std::string& name : easing::names()) {
    EasingFn fn = easing::byName(name);
    ASSERT_NE(fn, nullptr) << name;
    EXPECT_NEAR(fn(0.0), 0.0, 1e-9) << name;
    EXPECT_NEAR(fn(1.0), 1.0, 1e-9) << name;
  }
}

TEST(Easing, MidValuesFollowTheStandardCurves) {
  struct Case {
    const char* name;
    double p;
    // Worked out by hand. For inOutQuad the first half is 2p^2, so 0.25 gives 0.125, and the
    // second half mirrors it: 1 - 0.125 = 0.875 at 0.75. In the same way inBounce at 0.5 is 1 -
    // 0.765625.
    double expected;
  } cases[] = {
      {"linear", 0.25, 0.25},
      {"inQuad", 0.5, 0.25},
      {"outQuad", 0.5, 0.75},
      {"inOutQuad", 0.25, 0.125},
      {"inOutQuad", 0.75, 0.875},
      {"inCubic", 0.5, 0.125},
      {"outCubic", 0.5, 0.875},
      {"inOutCubic", 0.25, 0.0625},
      {"inQuart", 0.5, 0.0625},
      {"outQuart", 0.5, 0.9375},
      {"inExpo", 0.5, std::pow(2.0, -5)},
      {"outExpo", 0.5, 1 - std::pow(2.0, -5)},
      {"inOutExpo", 0.5, 0.5},
      {"inOutExpo", 0.25, std::pow(2.0, -5) / 2},
      {"inSine", 0.5, 1 - std::cos(M_PI / 4)},
      {"outSine", 0.5, std::sin(M_PI / 4)},
      {"inOutSine", 0.5, 0.5},
      {"inBack", 0.5, 0.125 * (2.70158 - 2 * 1.70158)},  // p^2 ((s+1)p - s)
      {"outBounce", 0.5, 0.765625},
      {"inBounce", 0.5, 0.234375},
      {"inOutBounce", 0.5, 0.5},
  };
  for (const auto& c : cases) {
    Easing e(c.name);
    // An unknown name falls back to linear, which would still pass the rows that expect 0.5 at
    // 0.5.
    ASSERT_TRUE(e.isKnown()) << c.name;
    EXPECT_NEAR(e(c.p), c.expected, 1e-9) << c.name << " at " << c.p;
  }
}

TEST(Easing, BackAndElasticOvershoot) {
  // outBack goes past the end before settling; inBack dips below the start.
  double maxOutBack = 0, minInBack = 0, maxOutElastic = 0;
  // The true peak may lie between two of the 101 samples, hence the wide tolerance below.
  for (int i = 0; i <= 100; ++i) {
    const double p = i / 100.0;
    maxOutBack = std::max(maxOutBack, easing::outBack(p));
    minInBack = std::min(minInBack, easing::inBack(p));
    maxOutElastic = std::max(maxOutElastic, easing::outElastic(p));
  }
  EXPECT_NEAR(maxOutBack, 1.1, 0.01);  // the classic 10 % overshoot
  EXPECT_NEAR(minInBack, -0.1, 0.01);
  EXPECT_GT(maxOutElastic, 1.3);
}

TEST(Easing, NamesAreResolvedAndUnknownNamesMeanLinear) {
  EXPECT_EQ(Easing("outBack").fn(), &easing::outBack);
  EXPECT_EQ(Easing("easing.inOutExpo").fn(), &easing::inOutExpo);
  EXPECT_EQ(Easing(std::string("inOutQuad")).fn(), &easing::inOutQuad);
  Easing none;
  EXPECT_EQ(none.fn(), &easing::linear);
  // No name at all counts as known, unlike a misspelt one, although both resolve to linear.
  EXPECT_TRUE(none.isKnown());
  Easing bogus("outWobble");
  EXPECT_FALSE(bogus.isKnown());
  EXPECT_EQ(bogus.fn(), &easing::linear);
  EXPECT_EQ(easing::byName("OutBack"), nullptr);  // names are case-sensitive
}

}  // namespace
}  // namespace engine
