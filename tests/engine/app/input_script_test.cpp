/*
 * Checks that script text becomes a list of actions in time order, that malformed text and
 * unreadable files fail with messages that say where, and that a drag is spread over frames. Most
 * parser tests hand strings straight to InputScript::parse; those for load go through a scratch
 * folder. The DragMotion tests build an action with dragOf and then drive the motion by frame
 * times, asking moveDue before finished for each frame.
 */
#include "engine/app/input_script.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/engine/files/hostile_files.hpp"
#include "tests/engine/files/scratch_dir.hpp"

namespace engine {
namespace {

TEST(InputScript, ParsesEveryActionInTimeOrder) {
  auto s = InputScript::parse(
      "# a comment\n"
      "\n"
      "at 3000 drag 100 200 300 250 500   # swipe\n"
      "at 1200 tap 240.5 160\n"
      "at 4000 key back\r\n"
      "at 1200 suspend\n"
      "at 6000 resume\n"
      "at 7000 memorywarning\n");
  // Six actions from eight lines: the comment and the blank line give none.
  ASSERT_EQ(s.actions.size(), 6u);
  using K = ScriptAction::Kind;
  EXPECT_EQ(s.actions[0].kind, K::tap);  // equal times keep their file order
  EXPECT_EQ(s.actions[0].x1, 240.5);
  // Lines count from 1 and include those that give no action: comment 1, blank 2, drag 3, tap 4.
  // The number stays with the action when sorting moves it.
  EXPECT_EQ(s.actions[0].line, 4);
  EXPECT_EQ(s.actions[1].kind, K::suspend);
  EXPECT_EQ(s.actions[2].kind, K::drag);
  EXPECT_EQ(s.actions[2].x2, 300);
  EXPECT_EQ(s.actions[2].y2, 250);
  EXPECT_EQ(s.actions[2].durationMs, 500);
  // This line ends in "\r\n"; a carriage return left in place would make the name "back\r".
  EXPECT_EQ(s.actions[3].keyName, "back");
  EXPECT_EQ(s.actions[4].kind, K::resume);
  EXPECT_EQ(s.actions[5].kind, K::memoryWarning);
  EXPECT_EQ(s.endMs(), 7000);
}

TEST(InputScript, MalformedLinesNameTheLine) {
  struct Case {
    const char* text;
    // A part of the message is enough to match. The cases with "in.txt:" also pin the name passed
    // to parse and the line, 2 where a newline comes first.
    const char* message;
  } cases[] = {
      {"tap 1 2", "in.txt:1: a line starts with 'at MS'"},
      {"at soon tap 1 2", "expected a number for the time"},
      {"at -1 tap 1 2", "must not be negative"},
      {"at 5", "missing action"},
      {"\nat 5 tap 1", "in.txt:2: expected a number for y"},
      {"at 5 tap 1 2 3", "unexpected '3'"},
      {"at 5 drag 1 2 3 4", "expected a number for the duration"},
      {"at 5 drag 1 2 3 4 -9", "duration must not be negative"},
      {"at 5 key", "missing key name"},
      {"at 5 jump", "unknown action 'jump'"},
      {"at 5 tap 1 nan", "expected a number for y"},
  };
  for (const auto& c : cases) {
    try {
      InputScript::parse(c.text, "in.txt");
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  testsupport::ScratchDir dir;
  // A file that cannot be read is a runtime_error, while bad text is an invalid_argument. The two
  // are unrelated types, so a caller can tell them apart.
  EXPECT_THROW(InputScript::load(dir / "no-such-folder" / "script.txt"), std::runtime_error);
}

// A dropped file's path is the rest of the line: a '#' inside a name is part of
// it, a comment begins only at a '#' that starts a word, and double quotes hold
// a path with " #" in it.
TEST(InputScript, DroppedPathsKeepTheirHashes) {
  struct Case {
    const char* line;
    const char* path;
  } cases[] = {
      {"at 1 dropfile /photos/cat#2.jpg", "/photos/cat#2.jpg"},
      {"at 1 dropfile /photos/#1/cat.jpg", "/photos/#1/cat.jpg"},
      {"at 1 dropfile /photos/cat#2.jpg   # the second cat", "/photos/cat#2.jpg"},
      {"at 1 dropfile /my photos/cat.jpg\t# tabbed comment", "/my photos/cat.jpg"},
      {"at 1 dropfile \"/party #2/cat.jpg\"", "/party #2/cat.jpg"},
      {"at 1 dropfile \"/party #2/cat.jpg\"  # quoted, then a comment", "/party #2/cat.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    auto s = InputScript::parse(c.line);
    ASSERT_EQ(s.actions.size(), 1u);
    EXPECT_EQ(s.actions[0].kind, ScriptAction::Kind::dropFile);
    EXPECT_EQ(s.actions[0].path, std::filesystem::path(c.path));
  }
  // Other actions keep their comments as before.
  EXPECT_EQ(InputScript::parse("at 1 tap 2 3 #4").actions.at(0).y1, 3);
  // A quote that never closes, text after the closing quote, and a quoted path with nothing in it.
  for (const char* bad : {"at 1 dropfile \"/no/end.jpg", "at 1 dropfile \"/a.jpg\" b", "at 1 dropfile \"\""}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(InputScript::parse(bad), std::invalid_argument);
  }
}

// A script that is not a file written for it fails with a message naming it, at
// once: never a bare std::bad_alloc, never a wait on a FIFO.
TEST(InputScript, HostileFilesAreReportedUnread) {
  testsupport::ScratchDir dir;
  for (testsupport::Hostile h : testsupport::kHostileFiles) {
    SCOPED_TRACE(testsupport::hostileName(h));
    const auto file = dir / "script.txt";
    testsupport::plantHostile(h, file);
    try {
      InputScript::load(file);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      // Only std::runtime_error is caught above. A std::bad_alloc is not one, so it would leave
      // the loop and fail the test.
      EXPECT_NE(std::string(e.what()).find("cannot read input script " + file.string() + ": "), std::string::npos)
          << e.what();
    }
  }
}

// The drag runs level from x 0 to x 100, so the x of a move reads as the percentage of the way
// done.
ScriptAction dragOf(double atMs, double durationMs) {
  ScriptAction a;
  a.kind = ScriptAction::Kind::drag;
  a.atMs = atMs;
  a.x1 = 0, a.y1 = 10, a.x2 = 100, a.y2 = 10;
  a.durationMs = durationMs;
  return a;
}

TEST(DragMotion, MovesOneAFrameAndEndsTheFrameAfterTheLast) {
  DragMotion drag(dragOf(1000, 40), 10);  // 4 moves
  std::vector<double> xs;
  double endedAt = -1;
  // The first frame, at 1000, is the start of the drag and gives no move. The moves come at 1010,
  // 1020, 1030 and 1040, 25 apart, and the drag ends one frame later, at 1050.
  for (double now = 1000; now <= 1100 && endedAt < 0; now += 10) {
    if (auto p = drag.moveDue(now)) xs.push_back(p->x);
    if (drag.finished(now)) endedAt = now;
  }
  EXPECT_EQ(xs, (std::vector<double>{25, 50, 75, 100}));
  EXPECT_EQ(endedAt, 1050);
  EXPECT_EQ(drag.endMs(), 1050);
  // A zero-length drag still moves once.
  DragMotion quick(dragOf(0, 0), 10);
  EXPECT_EQ(quick.moveDue(10)->x, 100);
  EXPECT_TRUE(quick.finished(20));
}

TEST(DragMotion, AVeryLongDragCostsNothingInAdvance) {
  // At 60 frames a second, 1e12 ms is about 6e10 moves, far too many to list when the drag is
  // made. Each must be worked out when asked for.
  for (double duration : {1e9, 1e10, 1e12}) {
    SCOPED_TRACE(duration);
    DragMotion drag(dragOf(0, duration), 1000.0 / 60);
    auto first = drag.moveDue(1000.0 / 60);
    ASSERT_TRUE(first);
    EXPECT_GT(first->x, 0);
    EXPECT_LT(first->x, 1e-3);
    EXPECT_FALSE(drag.finished(1e6));
    // A frame that skips ahead gives only the latest move.
    auto later = drag.moveDue(duration / 2);
    ASSERT_TRUE(later);
    EXPECT_NEAR(later->x, 50, 1);
    // The same time asked again gives nothing, since its move has been handed out.
    EXPECT_FALSE(drag.moveDue(duration / 2));
  }
}

}  // namespace
}  // namespace engine
