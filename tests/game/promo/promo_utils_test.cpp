// Backgrounds of the promo screens and the image probe.

#include <gtest/gtest.h>

#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/display/stage.hpp"
#include "game/promo/promo_utils.hpp"
#include "tests/game/promo/promo_fixture.hpp"

namespace {

class PromoUtilsTest : public promotest::PromoTest {
 protected:
  engine::Stage stage_{960, 720};  // taller than the content area: the cover grows sideways
  std::shared_ptr<engine::Group> group_ = std::make_shared<engine::Group>();
};

TEST_F(PromoUtilsTest, BackgroundCoversTheWindowOrIsPlainBlue) {
  // The fixture ships no image of this name, so the same name succeeds in the caches and fails
  // among the resources below. broken.png does exist, which tests a file that cannot be decoded.
  engine::files::writeFile(dirs_.caches / "grid.png", promotest::pngBytes());
  engine::files::writeFile(dirs_.caches / "broken.png", "<html>");
  using engine::BaseDir;
  // The unsafe name is the subtle case: seen from the resource directory it leads to the real
  // grid.png in the caches. The file would load if opened, so the name itself has to be refused.
  const struct {
    const char* name;
    std::optional<std::string> file;
    std::optional<BaseDir> dir;
    bool image;
  } cases[] = {
      {"a cached image", "grid.png", BaseDir::Caches, true},
      {"a shipped image", "critterly.png", BaseDir::Resource, true},
      {"a cached name looked up among the shipped ones", "grid.png", BaseDir::Resource, false},
      {"not an image", "broken.png", BaseDir::Caches, false},
      {"no file name", std::nullopt, BaseDir::Caches, false},
      {"no directory", "grid.png", std::nullopt, false},
      {"an unsafe name", "../caches/grid.png", BaseDir::Resource, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The group is not emptied between cases, so each background is added after the earlier ones
    // and is looked for as the last child.
    auto bg = game::PromoUtils::loadBackground(*group_, stage_, dirs_, c.file, c.dir);
    ASSERT_NE(bg, nullptr);
    EXPECT_EQ(group_->numChildren() ? group_->child(group_->numChildren() - 1).get() : nullptr, bg.get());
    EXPECT_DOUBLE_EQ(bg->x, stage_.contentCenterX());
    EXPECT_DOUBLE_EQ(bg->y, stage_.contentCenterY());
    if (c.image) {
      ASSERT_NE(dynamic_cast<engine::Image*>(bg.get()), nullptr);
      // The longer side divided by the image's 4 pixels; a side of 960 would give 240. Both axes
      // take this one scale, so the square image keeps its shape and covers the shorter side as
      // well.
      const double cover = std::max(stage_.actualContentWidth(), stage_.actualContentHeight()) / 4;
      EXPECT_DOUBLE_EQ(bg->xScale, cover);
      EXPECT_DOUBLE_EQ(bg->yScale, cover);
    } else {
      // The fallback is sized to the window directly, so no scale is checked for it.
      auto* rect = dynamic_cast<engine::Rect*>(bg.get());
      ASSERT_NE(rect, nullptr);
      EXPECT_DOUBLE_EQ(rect->width(), stage_.actualContentWidth());
      EXPECT_DOUBLE_EQ(rect->height(), stage_.actualContentHeight());
      EXPECT_EQ(rect->fill, engine::Paint::solid(game::PromoUtils::backgroundColour()));
    }
  }
}

TEST_F(PromoUtilsTest, ImageProbeLoadsTheImage) {
  // A file with an image's name and other content. The probe must answer false for it, which a
  // plain check that the file exists would not.
  engine::files::writeFile(dirs_.resource / "Promo/Bundle/Images/fake.png", "not a png");
  EXPECT_TRUE(game::PromoUtils::androidImageFileExists(dirs_, "Promo/Bundle/Images/critterly.png"));
  EXPECT_FALSE(game::PromoUtils::androidImageFileExists(dirs_, "Promo/Bundle/Images/fake.png"));
  EXPECT_FALSE(game::PromoUtils::androidImageFileExists(dirs_, "Promo/Bundle/Images/none.png"));
  // The logger is an optional argument; given one, the probe reports the empty name as well as
  // answering false.
  EXPECT_FALSE(game::PromoUtils::androidImageFileExists(dirs_, "", &logger_));
  EXPECT_TRUE(logged("fileName is missing"));
  // fileExists() does not care about the content, but a directory does not count as a file.
  EXPECT_TRUE(game::PromoUtils::fileExists(dirs_, "Promo/Bundle/promoConfig.json"));
  EXPECT_FALSE(game::PromoUtils::fileExists(dirs_, "Promo/Bundle/Images"));
}

}  // namespace
