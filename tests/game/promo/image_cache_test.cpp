// Promo images: where each is found, and the prefetch against a loopback server.

#include <gtest/gtest.h>

#include "game/promo/image_cache.hpp"
#include "game/promo/promo_info.hpp"
#include "tests/game/promo/promo_fixture.hpp"

namespace {

using engine::BaseDir;
using promotest::Answer;

class ImageCacheTest : public promotest::PromoTest {
 protected:
  ImageCacheTest() : data_(env()), info_(env(), data_), cache_(env(), info_) {
    info_.init();
    g_.urlBase = server_.base();
    g_.iconsFolder = "images/1/icons";
    g_.backgroundsFolder = "images/1/backgrounds";
  }
  void prefetch(const nlohmann::json& config) {
    info_.setConfig(config);
    cache_.fetchImages();
    ASSERT_TRUE(wait([&] { return cache_.pendingDownloads() == 0; }));
  }
  game::PromoData data_;
  game::PromoInfo info_;
  game::ImageCache cache_;
};

TEST_F(ImageCacheTest, TheCachesDirectoryWinsOverTheShippedImages) {
  engine::files::writeFile(dirs_.caches / "critterly.png", promotest::pngBytes());
  cache_.check("critterly.png");
  cache_.check("stompadon.png");
  EXPECT_EQ(cache_.getImagePath("critterly.png"), BaseDir::Caches);
  EXPECT_EQ(cache_.getImagePath("stompadon.png"), BaseDir::Resource);
  EXPECT_EQ(cache_.pendingDownloads(), 0u);
}

TEST_F(ImageCacheTest, PrefetchRequestsEachMissingImageFromItsFolder) {
  server_.set("/promo/images/1/icons/new icon.png", {200, promotest::pngBytes(), "image/png"});
  prefetch(nlohmann::json::parse(R"({
    "apps": [
      {"id": 1, "icon": "critterly.png", "promoicon": ""},
      {"id": 2, "icon": "new icon.png", "promoicon": "wide.jpg",
       "experiment": {"name": "e", "icon1": "v1.png", "icon2": "v2.png"}},
      {"id": 3, "icon": "../../secret.png", "promoicon": ".hidden.jpg"}
    ],
    "moregames": {"apps": [1, 2, 3, 5], "background": "grid.jpg"},
    "mainmenu": {"background": "menu.jpg"}
  })"));
  auto targets = server_.targets();
  std::sort(targets.begin(), targets.end());
  EXPECT_EQ(targets, (std::vector<std::string>{
                         "/promo/images/1/backgrounds/grid.jpg",
                         "/promo/images/1/backgrounds/menu.jpg",
                         "/promo/images/1/icons/experiments/v1.png",
                         "/promo/images/1/icons/experiments/v2.png",
                         "/promo/images/1/icons/new%20icon.png",
                         "/promo/images/1/icons/wide.jpg",
                     }));
  EXPECT_EQ(cache_.getImagePath("critterly.png"), BaseDir::Resource);
  EXPECT_EQ(cache_.getImagePath("new icon.png"), BaseDir::Caches);
  EXPECT_TRUE(engine::files::exists(dirs_.caches / "new icon.png"));
  EXPECT_FALSE(cache_.getImagePath("wide.jpg").has_value());  // 404: nothing recorded
  EXPECT_FALSE(cache_.getImagePath("../../secret.png").has_value());
  EXPECT_TRUE(logged("No app info for id '5'"));
}

TEST_F(ImageCacheTest, AnAnswerThatIsNotAnImageLeavesNothingInTheCache) {
  const struct {
    const char* name;
    Answer answer;
  } cases[] = {
      {"404", {404, promotest::pngBytes(), "image/png"}},
      {"500", {500, promotest::pngBytes(), "image/png"}},
      {"an HTML page", {200, "<html>captive portal</html>", "text/html"}},
      {"truncated bytes", {200, promotest::pngBytes().substr(0, 20), "image/png"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.set("/promo/images/1/icons/fresh.png", c.answer);
    bool ended = false, ok = true;
    cache_.setDownloadListener([&](const std::string&, bool result) {
      ended = true;
      ok = result;
    });
    cache_.check("fresh.png");
    ASSERT_TRUE(wait([&] { return ended; }));
    EXPECT_FALSE(ok);
    EXPECT_FALSE(cache_.getImagePath("fresh.png").has_value());
    EXPECT_TRUE(engine::files::list(dirs_.caches).empty());
  }
}

TEST_F(ImageCacheTest, NoMoreGamesListPrefetchesNothing) {
  prefetch(nlohmann::json::parse(R"({"apps": [{"id": 1, "icon": "x.png"}],
                                     "mainmenu": {"background": "menu.jpg"}})"));
  EXPECT_TRUE(server_.targets().empty());
  EXPECT_TRUE(logged("'moregames' section not found in promo config file"));
}

TEST_F(ImageCacheTest, AFileNamedTwiceIsRequestedOnce) {
  server_.set("/promo/images/1/icons/shared.png", {200, promotest::pngBytes(), "image/png"});
  prefetch(nlohmann::json::parse(R"({"apps": [{"id": 1, "icon": "shared.png"}, {"id": 2, "icon": "shared.png"}],
                                     "moregames": {"apps": [1, 2]}})"));
  EXPECT_EQ(server_.targets().size(), 1u);
  EXPECT_EQ(cache_.getImagePath("shared.png"), BaseDir::Caches);
}

}  // namespace
