// How the board looks when drawn: the square, the picture and the cut lines as one
// composed image, and every piece as one image with its outline laid over it.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/sdl_renderer.hpp"
#include "engine/testing/harness.hpp"
#include "game/core/logger.hpp"
#include "game/puzzle/board.hpp"
#include "game/puzzle/sheet_info.hpp"
#include "tests/game/puzzle/board/board_harness_fixture.hpp"

namespace game {
namespace {

namespace fs = std::filesystem;

int channel(std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 255); }

// a over b at opacity, per channel, opaque b.
std::uint32_t over(std::uint32_t a, std::uint32_t b, double opacity) {
  const double k = channel(a, 24) / 255.0 * opacity;
  std::uint32_t out = 0xff000000u;
  for (int shift : {16, 8, 0})
    out |= static_cast<std::uint32_t>(std::lround(channel(a, shift) * k + channel(b, shift) * (1 - k))) << shift;
  return out;
}

::testing::AssertionResult near(std::uint32_t got, std::uint32_t want, int tol = 2) {
  for (int shift : {24, 16, 8, 0})
    if (std::abs(channel(got, shift) - channel(want, shift)) > tol)
      return ::testing::AssertionFailure() << std::hex << "got " << got << ", want " << want;
  return ::testing::AssertionSuccess();
}

class BoardLookTest : public testing::BoardHarnessFixture {
 protected:
  void SetUp() override {
    rng.seed(5);
    withAudio = false;
    BoardHarnessFixture::SetUp();
    params.gameSceneBgColor = Rgb{0.2, 0.4, 0.6};
  }
  // A board of that count, dropped in and settled.
  Manager& build(int pieces) {
    BoardHarnessFixture::build(pieces);
    h->advance(2500);
    return *board;
  }
  // The touches of a finger that picks a piece up at its box centre and lets go
  // with the box centred on its place, delivered to the piece's own listener (a
  // piece of a crowded tray may lie under another).
  void placeByHand(int index, engine::TouchId id = 1) {
    auto& piece = *board->piece(index);
    auto centre = [&] {
      const auto& v = *piece.view();
      const auto& m = board->model().piece(index);
      return engine::Point{v.x + m.width * v.xScale / 2, v.y + m.height * v.yScale / 2};
    };
    const auto& r = board->model().piece(index).rightPlace;
    const engine::Point to{r.x + r.width / 2, r.y + r.height / 2};
    const auto start = centre();
    auto send = [&](engine::TouchPhase phase, engine::Point at) {
      engine::TouchEvent e{.phase = phase,
                           .id = id,
                           .x = at.x,
                           .y = at.y,
                           .xStart = start.x,
                           .yStart = start.y,
                           .time = h->now(),
                           .target = piece.view().get()};
      piece.touch(e);
    };
    send(engine::TouchPhase::began, start);
    const auto grown = centre();  // a tray piece grows to board scale around the finger
    const engine::Point target{start.x + to.x - grown.x, start.y + to.y - grown.y};
    send(engine::TouchPhase::moved, target);
    send(engine::TouchPhase::ended, target);
  }
  // Bitmap draws of one frame of the stage.
  std::uint64_t drawFrame() {
    const auto before = surface->stats().bitmapDraws;
    surface->renderFrame(h->stage(), h->now());
    return surface->stats().bitmapDraws - before;
  }

  std::unique_ptr<engine::SdlRenderer> surface = engine::SdlRenderer::offscreen(960, 640);
};

TEST_F(BoardLookTest, TheComposedBoardShowsEachDifficultyStep) {
  build(9);
  const auto& face = *board->boardFace();
  const double cs = h->stage().contentScale();
  ASSERT_TRUE(face.bitmap());
  ASSERT_EQ(face.bitmap()->width(), static_cast<int>(std::lround(384 * cs)));
  ASSERT_EQ(face.bitmap()->height(), static_cast<int>(std::lround(256 * cs)));
  const auto& picture = *board->colorPuzzle()->bitmap();
  const auto& cuts = *board->outlineImage()->bitmap();
  ASSERT_EQ(picture.width(), face.bitmap()->width()) << "the fixture compares pixels one to one";
  ASSERT_EQ(cuts.width(), face.bitmap()->width());
  // The most solid pixel of a cut line, and one between the lines.
  int lineX = -1, lineY = -1, openX = -1, openY = -1;
  std::uint32_t lineAlpha = 0;
  for (int y = 10; y < cuts.height() - 10; y += 3)
    for (int x = 10; x < cuts.width() - 10; x += 3) {
      const auto a = cuts.pixel(x, y) >> 24;
      if (a > lineAlpha) lineAlpha = a, lineX = x, lineY = y;
      if (a == 0 && openX < 0) openX = x, openY = y;
    }
  ASSERT_GE(lineX, 0);
  ASSERT_GE(openX, 0);
  ASSERT_GT(lineAlpha, 128u);
  const std::uint32_t bg = 0xff336699;  // (0.2, 0.4, 0.6)

  struct Step {
    int difficulty;
    double picture, cutLines;
  } steps[] = {{1, 0.1, 1}, {2, 0, 1}, {3, 0, 0}, {1, 0.1, 1}};
  int compositions = face.compositions();
  for (const auto& s : steps) {
    if (g.difficulty != s.difficulty) {
      board->toggleDifficulty();
      h->advance(250);
      EXPECT_GT(face.compositions(), compositions) << "composed again after the fade";
      compositions = face.compositions();
    }
    ASSERT_EQ(g.difficulty, s.difficulty);
    EXPECT_TRUE(face.upToDate()) << s.difficulty;
    const auto& b = *face.bitmap();
    const std::uint32_t open = over(picture.pixel(openX, openY), bg, s.picture);
    EXPECT_TRUE(near(b.pixel(openX, openY), open)) << "between the lines at step " << s.difficulty;
    const std::uint32_t line =
        over(cuts.pixel(lineX, lineY), over(picture.pixel(lineX, lineY), bg, s.picture), s.cutLines);
    EXPECT_TRUE(near(b.pixel(lineX, lineY), line)) << "on a line at step " << s.difficulty;
    for (int y = 0; y < b.height(); y += 37)
      for (int x = 0; x < b.width(); x += 41) ASSERT_EQ(b.pixel(x, y) >> 24, 255u) << "opaque at " << x << "," << y;
  }
}

TEST_F(BoardLookTest, AFrameDrawsTheBoardAsOneImageAndEachPieceAsOne) {
  ASSERT_TRUE(surface);
  build(72);
  const auto pieces = static_cast<std::uint64_t>(board->model().count());
  drawFrame();
  EXPECT_EQ(drawFrame(), 1 + pieces);
  // The board on screen is the composed image: its centre pixel where no piece lies.
  const auto shot = surface->readPixels();
  const auto c = board->boardCentre();
  const auto& face = *board->boardFace()->bitmap();
  const double s = h->stage().letterboxScale();
  const int sx = static_cast<int>(h->stage().letterboxOriginX() + c.x * s);
  const int sy = static_cast<int>(h->stage().letterboxOriginY() + c.y * s);
  EXPECT_TRUE(near(shot->pixel(sx, sy) | 0xff000000u, face.pixel(face.width() / 2, face.height() / 2), 3));

  // While the picture and the cut lines fade they are drawn as they are, then composed once.
  board->toggleDifficulty();
  const int before = board->boardFace()->compositions();
  h->advance(20);
  EXPECT_EQ(drawFrame(), 2 + pieces) << "the picture and the cut lines";
  h->advance(20);
  EXPECT_EQ(drawFrame(), 2 + pieces);
  h->advance(250);
  EXPECT_EQ(drawFrame(), 1 + pieces);
  EXPECT_EQ(drawFrame(), 1 + pieces);
  EXPECT_EQ(board->boardFace()->compositions(), before + 1);

  // Set from outside (the win shows the whole picture): drawn as is for a frame, then composed.
  board->colorPuzzle()->alpha = 1;
  EXPECT_FALSE(board->boardFace()->upToDate());
  EXPECT_EQ(drawFrame(), 2 + pieces);
  EXPECT_EQ(drawFrame(), 1 + pieces);
  EXPECT_TRUE(board->boardFace()->upToDate());
}

// Placed neighbours meet along soft mask edges; once every piece is placed nothing
// of the cut lines or the square may show between them.
TEST_F(BoardLookTest, ASolvedBoardShowsThePictureWithoutSeams) {
  ASSERT_TRUE(surface);
  build(72);
  const int n = board->model().count();
  for (int i = 0; i < n; ++i) {
    placeByHand(i);
    h->advance(250);
    ASSERT_TRUE(board->model().piece(i).rightPlace.state) << "piece " << i << " placed";
  }
  h->advance(500);
  ASSERT_TRUE(board->won());
  drawFrame();
  drawFrame();
  const auto shot = surface->readPixels();
  ASSERT_TRUE(shot);
  // The picture scaled as the board shows it on screen.
  const double s = h->stage().letterboxScale();
  const auto c = board->boardCentre();
  const int left = static_cast<int>(std::lround(h->stage().letterboxOriginX() + (c.x - 192) * s));
  const int top = static_cast<int>(std::lround(h->stage().letterboxOriginY() + (c.y - 128) * s));
  const int w = static_cast<int>(std::lround(384 * s)), hgt = static_cast<int>(std::lround(256 * s));
  auto source = engine::Bitmap::load(h->dirs().pathFor("Resource/Levels/1.jpg"));
  ASSERT_TRUE(source);
  auto picture = engine::scaleBitmap(*source, nullptr, w, hgt);
  ASSERT_TRUE(picture);
  // Everywhere inside the square's border (its 1-unit stroke lies on the rim).
  const int rim = static_cast<int>(std::ceil(s)) + 1;
  int worst = 0, worstX = -1, worstY = -1, off = 0;
  for (int y = rim; y < hgt - rim; ++y)
    for (int x = rim; x < w - rim; ++x) {
      const auto got = shot->pixel(left + x, top + y), want = picture->pixel(x, y);
      int d = 0;
      for (int shift : {16, 8, 0}) d = std::max(d, std::abs(channel(got, shift) - channel(want, shift)));
      if (d > 6) ++off;
      if (d > worst) worst = d, worstX = x, worstY = y;
    }
  EXPECT_EQ(off, 0) << "pixels off the picture; worst " << worst << " at " << worstX << "," << worstY;
  // A restart brings back the cut lines and every piece.
  board->restart(true, BoardParams{});
  EXPECT_GT(board->outlineImage()->alpha, 0);
  for (int i = 0; i < n; ++i) ASSERT_TRUE(board->piece(i)->view()->isVisible) << i;
}

TEST_F(BoardLookTest, EachPieceCarriesItsOutlineUntilItIsHidden) {
  build(9);
  for (int i = 0; i < board->model().count(); ++i) {
    auto& piece = *board->piece(i);
    ASSERT_TRUE(piece.withOutline()) << i;
    ASSERT_TRUE(piece.withoutOutline()) << i;
    const auto& with = *piece.withOutline();
    const auto& plain = *piece.withoutOutline();
    ASSERT_EQ(with.width(), plain.width());
    ASSERT_EQ(piece.image()->bitmap(), piece.withOutline()) << "shown at the start";
    auto outline = engine::Bitmap::load(h->dirs().pathFor(SheetInfo::outlinePath(9, board->model().piece(i).frameNum)));
    ASSERT_TRUE(outline);
    ASSERT_EQ(outline->width(), with.width()) << "the fixture compares pixels one to one";
    // Where the outline lies over the piece it is laid over it; elsewhere the piece is unchanged.
    int solid = 0, clear = 0;
    for (int y = 0; y < with.height(); ++y)
      for (int x = 0; x < with.width(); ++x) {
        const auto o = outline->pixel(x, y), p = plain.pixel(x, y);
        if (p >> 24 != 255) continue;
        if (o >> 24 > 128 && solid < 20) {
          ++solid;
          EXPECT_TRUE(near(with.pixel(x, y), over(o, p, 1))) << i << " at " << x << "," << y;
        } else if (o >> 24 == 0 && clear < 20) {
          ++clear;
          EXPECT_EQ(with.pixel(x, y), p) << i << " at " << x << "," << y;
        }
      }
    EXPECT_EQ(solid, 20) << i;
    EXPECT_EQ(clear, 20) << i;
  }
  // Hidden (the win), shown again by a restart; the box stays the same for touches.
  auto& first = *board->piece(0);
  const double w = first.image()->width();
  first.hideOutline();
  EXPECT_FALSE(first.outlineShown());
  EXPECT_EQ(first.image()->bitmap(), first.withoutOutline());
  EXPECT_DOUBLE_EQ(first.image()->width(), w);
  board->restart(true, BoardParams{});
  EXPECT_TRUE(first.outlineShown());
  EXPECT_EQ(first.image()->bitmap(), first.withOutline());
}

}  // namespace
}  // namespace game
