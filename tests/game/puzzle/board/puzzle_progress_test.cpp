/*
 * Checks how a picture's completion percentage and best piece count are written into two maps that
 * the caller owns, keyed by pack and then picture number. The object under test writes straight
 * into those maps, so the tests read the outcome there.
 */
#include "game/puzzle/puzzle_progress.hpp"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(PuzzleProgress, CompletionIsTheWholePercentAndOpeningKeepsWhatIsThere) {
  ProgressMap completion, highest;
  PuzzleProgress progress(completion, highest, "animals", 4);
  progress.open();
  EXPECT_EQ(completion["animals"]["4"], "0") << "a picture seen for the first time";
  // 7 of 72 is 9.72 percent, cut to 9 rather than rounded to 10.
  progress.setCompletion(7, 72);
  EXPECT_EQ(completion["animals"]["4"], "9");
  progress.open();
  EXPECT_EQ(completion["animals"]["4"], "9") << "opening again keeps the progress";
  progress.setCompletion(72, 72);
  EXPECT_EQ(completion["animals"]["4"], "100");
  progress.resetCompletion();
  EXPECT_EQ(completion["animals"]["4"], "0");
  EXPECT_TRUE(highest.empty()) << "completion never touches the best counts";
  EXPECT_EQ(completion.size(), 1u);
  EXPECT_EQ(completion["animals"].size(), 1u) << "only its own picture";
}

TEST(PuzzleProgress, TheBestCountOnlyRises) {
  // Stored text that is no number, is empty, or is too large for 64 bits counts as no best, so the
  // new count replaces it.
  const struct {
    const char* stored;  // nullptr: no entry
    int pieceCount;
    const char* expected;
  } cases[] = {{nullptr, 30, "30"},
               {"56", 30, "56"},
               {"30", 56, "56"},
               {"72", 72, "72"},
               {"junk", 9, "9"},
               {"", 6, "6"},
               {"99999999999999999999", 12, "12"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "none");
    ProgressMap completion, highest;
    if (c.stored) highest["pack"]["4"] = c.stored;
    PuzzleProgress(completion, highest, "pack", 4).raiseHighest(c.pieceCount);
    EXPECT_EQ(highest["pack"]["4"], c.expected);
    EXPECT_TRUE(completion.empty());
  }
}

TEST(PuzzleProgress, WithoutAPackKeyOrMapsNothingIsWritten) {
  ProgressMap completion, highest;
  PuzzleProgress unnamed(completion, highest, "", 1);
  unnamed.open();
  unnamed.setCompletion(1, 6);
  unnamed.raiseHighest(6);
  EXPECT_TRUE(completion.empty());
  EXPECT_TRUE(highest.empty());
  // Built without arguments it has no maps to write to, so the four calls below must do nothing
  // and return.
  PuzzleProgress none;
  none.open();
  none.setCompletion(1, 6);
  none.resetCompletion();
  none.raiseHighest(6);
}

}  // namespace
}  // namespace game
