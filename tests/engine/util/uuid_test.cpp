/*
 * Checks that generated ids are lower-case version 4 UUIDs without repeats, and that the
 * recogniser takes the hyphenated form in either letter case.
 */
#include "engine/util/uuid.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(Uuid, IsRandomVersion4InCanonicalForm) {
  std::set<std::string> seen;
  for (int i = 0; i < 200; ++i) {
    std::string id = engine::makeUuid();
    ASSERT_TRUE(engine::isUuid(id)) << id;
    EXPECT_EQ(id[14], '4') << id;                                          // version 4 (random)
    EXPECT_NE(std::string("89ab").find(id[19]), std::string::npos) << id;  // RFC 4122 variant
    EXPECT_EQ(id.find_first_of("ABCDEF"), std::string::npos);
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 200u);
}

TEST(Uuid, RecognisesOnlyTheCanonicalForm) {
  EXPECT_TRUE(engine::isUuid("123E4567-e89b-12d3-a456-426614174000"));
  // In turn: empty, no hyphens, a digit short, a digit over, a letter that is not hexadecimal, and
  // a plus sign in a hyphen's place.
  for (const char* bad : {"", "123e4567e89b12d3a456426614174000", "123e4567-e89b-12d3-a456-42661417400",
                          "123e4567-e89b-12d3-a456-4266141740000", "g23e4567-e89b-12d3-a456-426614174000",
                          "123e4567-e89b-12d3+a456-426614174000"})
    EXPECT_FALSE(engine::isUuid(bad)) << bad;
}

}  // namespace
