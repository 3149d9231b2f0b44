// Promo images: where each is found, and the prefetch against a loopback server.

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "game/promo/image_cache.hpp"
#include "game/promo/promo_config.hpp"
#include "game/promo/promo_info.hpp"
#include "tests/game/promo/promo_fixture.hpp"

namespace {

using engine::BaseDir;
using promotest::Answer;

// Gives each test a cache wired to the fixture's directories, runtime and loopback server. Tests
// either check a single name and wait for its download, or set a whole promo config and let the
// prefetch choose the names.
class ImageCacheTest : public promotest::PromoTest {
 protected:
  ImageCacheTest() : data_(env()), info_(env(), data_), cache_(env(), info_) {
    info_.init();
    // Set after cache_ is built, so the cache has to pick these addresses up later through env(),
    // not in its constructor.
    config_.urlBase = server_.base();
    config_.iconsFolder = "images/1/icons";
    config_.backgroundsFolder = "images/1/backgrounds";
  }
  // Checks the image and waits for its download to end: whether it came, or
  // nothing when it never ended. `meanwhile` runs right after the check.
  std::optional<bool> downloadOf(const std::string& name, const std::function<void()>& meanwhile = {}) {
    std::optional<bool> outcome;
    // The listener is in place before the check, so no outcome can be missed. It writes to a local
    // of this call, which is why a do-nothing listener replaces it before returning: a late
    // download would otherwise write to a dead variable.
    cache_.setDownloadListener([&](const std::string&, bool result) { outcome = result; });
    cache_.check(name);
    if (meanwhile) meanwhile();
    wait([&] { return outcome.has_value(); });
    cache_.setDownloadListener([](const std::string&, bool) {});
    return outcome;
  }
  void prefetch(const nlohmann::json& config) {
    info_.setConfig(config);
    cache_.fetchImages();
    // A failed ASSERT returns from this helper only; the calling test carries on.
    ASSERT_TRUE(wait([&] { return cache_.pendingDownloads() == 0; }));
  }
  // Declaration order matters: info_ is constructed from data_, and cache_ from info_.
  game::PromoData data_;
  game::PromoInfo info_;
  game::ImageCache cache_;
};

TEST_F(ImageCacheTest, TheCachesDirectoryWinsOverTheShippedImages) {
  engine::files::writeFile(dirs_.caches / "critterly.png", promotest::pngBytes());
  // This name exists in both places, as later tests get the shipped copy when the cached one is
  // unusable; stompadon.png is found only among the shipped images.
  cache_.check("critterly.png");
  cache_.check("stompadon.png");
  EXPECT_EQ(cache_.getImagePath("critterly.png"), BaseDir::Caches);
  EXPECT_EQ(cache_.getImagePath("stompadon.png"), BaseDir::Resource);
  EXPECT_EQ(cache_.pendingDownloads(), 0u);
}

TEST_F(ImageCacheTest, PrefetchRequestsEachMissingImageFromItsFolder) {
  // The only image the server has here. Its name contains a space, which goes out as %20 in the
  // request; the other requested names are answered with 404.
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
  // Requests may arrive in any order, so they are sorted before comparing.
  auto targets = server_.targets();
  std::sort(targets.begin(), targets.end());
  // Variants of an experiment come from a subfolder of the icons. Absent from the list are the
  // shipped critterly.png, the empty name, the one that climbs out of the folder and the one that
  // starts with a dot.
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

// The two error answers carry a valid PNG, so only their status can reject them. The cut one keeps
// the PNG signature and the start of its header, so a look at the first bytes alone would accept
// it.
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
    const auto ok = downloadOf("fresh.png");
    // No value means the download never ended, which is a different failure from ending with
    // false. Since every case reuses the same name, a failed download must not stop a later check
    // from trying again.
    ASSERT_TRUE(ok.has_value());
    EXPECT_FALSE(*ok);
    EXPECT_FALSE(cache_.getImagePath("fresh.png").has_value());
    // The folder must be empty, so a partly written file may not stay behind either.
    EXPECT_TRUE(engine::files::list(dirs_.caches).empty());
  }
}

// A caches folder that cannot be written fails the download, and the log says
// why rather than only the status of an answer that came whole.
TEST_F(ImageCacheTest, ADownloadIntoAnUnwritableFolderSaysWhy) {
  engine::files::writeFile(root_ / "blocker", "a file where a folder should be");
  // The parent of the new folder is a regular file, so creating the folder fails whatever rights
  // the user has.
  dirs_.caches = root_ / "blocker" / "caches";
  server_.set("/promo/images/1/icons/fresh.png", {200, promotest::pngBytes(), "image/png"});
  const auto ok = downloadOf("fresh.png");
  ASSERT_TRUE(ok.has_value());
  EXPECT_FALSE(*ok);
  EXPECT_TRUE(logged("Network error - download failed for 'fresh.png'"));
  EXPECT_TRUE(logged("Not a directory")) << "the reason is logged";
}

TEST_F(ImageCacheTest, NoMoreGamesListPrefetchesNothing) {
  prefetch(nlohmann::json::parse(R"({"apps": [{"id": 1, "icon": "x.png"}],
                                     "mainmenu": {"background": "menu.jpg"}})"));
  // Without the list even the main menu's background is not requested, though the config names
  // one.
  EXPECT_TRUE(server_.targets().empty());
  EXPECT_TRUE(logged("'moregames' section not found in promo config file"));
}

TEST_F(ImageCacheTest, AFileNamedTwiceIsRequestedOnce) {
  server_.set("/promo/images/1/icons/shared.png", {200, promotest::pngBytes(), "image/png"});
  prefetch(nlohmann::json::parse(R"({"apps": [{"id": 1, "icon": "shared.png"}, {"id": 2, "icon": "shared.png"}],
                                     "moregames": {"apps": [1, 2]}})"));
  // Both apps refer to the same file, and the second mention must not queue it again.
  EXPECT_EQ(server_.targets().size(), 1u);
  EXPECT_EQ(cache_.getImagePath("shared.png"), BaseDir::Caches);
}

// Sixteen thousand pixels a side in a few kilobytes: a one-bit grey PNG of zeros.
std::string bombPng() {
  // PNG stores its numbers with the highest byte first.
  auto be32 = [](std::uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  // The length field counts the data alone, while the checksum covers the type and the data.
  auto chunk = [&](const std::string& type, const std::string& data) {
    std::string body = type + data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    return be32(static_cast<std::uint32_t>(data.size())) + body + be32(static_cast<std::uint32_t>(crc));
  };
  const std::uint32_t side = 16000;
  // Each row is one filter byte plus 16000 / 8 = 2000 bytes of pixels, so the raw data is 2001 *
  // 16000 = 32016000 zero bytes, which compress to very little.
  std::string raw((1 + side / 8) * side, '\0');
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::string packed(size, '\0');
  // On entry size is the room in the buffer, on return the length really used; the resize below
  // cuts off the unused tail.
  compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            static_cast<uLong>(raw.size()), 9);
  packed.resize(size);
  // The lengths are given explicitly because the header fields contain zero bytes, at which a
  // plain literal would end.
  return std::string("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", be32(side) + be32(side) + std::string("\x01\0\0\0\0", 5)) +
         chunk("IDAT", packed) + chunk("IEND", "");
}

TEST_F(ImageCacheTest, ADecompressionBombIsRefusedAndNotCached) {
  // The image is well formed and its file small, so neither a decoding error nor the byte limit
  // can refuse it: its dimensions must.
  server_.set("/promo/images/1/icons/bomb.png", {200, bombPng(), "image/png"});
  const auto ok = downloadOf("bomb.png");
  ASSERT_TRUE(ok.has_value());
  EXPECT_FALSE(*ok);
  EXPECT_FALSE(cache_.getImagePath("bomb.png").has_value());
  EXPECT_TRUE(engine::files::list(dirs_.caches).empty());
  EXPECT_TRUE(logged("16000x16000 is over the limit"));
}

TEST_F(ImageCacheTest, AHugeListIsCutAndItsDownloadsRunAFewAtATime) {
  nlohmann::json apps = nlohmann::json::array(), ids = nlohmann::json::array();
  for (int i = 1; i <= 20000; ++i) {
    const std::string icon = "icon" + std::to_string(i) + ".png";
    if (i <= 12) server_.set("/promo/images/1/icons/" + icon, {200, promotest::pngBytes(), "image/png"});
    apps.push_back({{"id", i}, {"icon", icon}});
    // The first twelve ids run backwards from 12 to 1; from the thirteenth on they are 20013 and
    // up, which match no app. Only twelve images can therefore be requested.
    ids.push_back(i <= 12 ? 13 - i : 20000 + i);  // twelve apps, then ids of none
  }
  info_.setConfig({{"apps", apps}, {"moregames", {{"apps", ids}}}});
  EXPECT_EQ(info_.getValue("moregames.apps").size(), game::kMaxPromoListLength);
  EXPECT_EQ(info_.getInfo()["apps"].size(), game::kMaxPromoListLength);
  ASSERT_NE(info_.getAppInfo(7), nullptr);
  EXPECT_EQ((*info_.getAppInfo(7))["icon"], "icon7.png");
  EXPECT_EQ(info_.getAppInfo(20000), nullptr);  // cut from the list
  std::size_t mostInFlight = 0;
  cache_.setDownloadListener([&](const std::string&, bool) {});
  cache_.fetchImages();
  // Sampled once before waiting, so that the first batch counts, and then on every poll.
  mostInFlight = cache_.downloadsInFlight();
  ASSERT_TRUE(wait([&] {
    mostInFlight = std::max(mostInFlight, cache_.downloadsInFlight());
    return cache_.pendingDownloads() == 0;
  }));
  EXPECT_LE(mostInFlight, game::ImageCache::kMaxDownloadsInFlight);
  // Guards the upper bound above, which would also hold if nothing had ever been in flight.
  EXPECT_GT(mostInFlight, 0u);
  EXPECT_EQ(server_.targets().size(), 12u);
  EXPECT_EQ(cache_.getImagePath("icon1.png"), BaseDir::Caches);
}

TEST_F(ImageCacheTest, ACachedImageThatDoesNotDecodeIsRemovedAndFetchedAgain) {
  const struct {
    const char* name;
    std::string cached;
  } cases[] = {
      {"not an image", "garbage"}, {"a cut image", promotest::pngBytes().substr(0, 40)},  // a header, but no pixels
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server_.set("/promo/images/1/icons/critterly.png", {200, promotest::pngBytes(), "image/png"});
    engine::files::writeFile(dirs_.caches / "critterly.png", c.cached);
    const auto ok = downloadOf("critterly.png", [&] {
      // Garbage is turned down during the check itself, so the shipped image shows at once. The
      // cut file still has a readable header and passes for a cached image until the decode finds
      // its pixels missing.
      EXPECT_EQ(cache_.getImagePath("critterly.png"), c.cached == "garbage" ? BaseDir::Resource : BaseDir::Caches);
    });
    ASSERT_TRUE(ok.has_value());
    EXPECT_TRUE(*ok);
    EXPECT_EQ(cache_.getImagePath("critterly.png"), BaseDir::Caches);
    EXPECT_EQ(engine::files::readFile(dirs_.caches / "critterly.png", engine::ImageLimits::promo().maxFileBytes),
              promotest::pngBytes());
  }
}

TEST_F(ImageCacheTest, EveryIconFileCountsTowardsThePrefetchCap) {
  const std::size_t cap = game::PromoConfig::kMaxPrefetchIcons;
  const struct {
    const char* name;
    nlohmann::json apps;
    std::string lastTaken, firstLeft;
  } cases[] = {
      {"the variants of one experiment",
       [] {
         nlohmann::json experiment = {{"name", "five thousand faces"}};
         // The object keeps its keys in text order, where icon10 comes before icon2, yet v499.png
         // is expected last: the variants have to be taken in numeric order. With a.png in front,
         // v1 to v499 fill the 500 places.
         for (int i = 1; i <= 5000; ++i) experiment["icon" + std::to_string(i)] = "v" + std::to_string(i) + ".png";
         return nlohmann::json::array(
             {{{"id", 1}, {"icon", "a.png"}, {"experiment", experiment}}, {{"id", 2}, {"icon", "b.png"}}});
       }(),
       "v499.png", "v500.png"},
      {"icons and wide pictures",
       [] {
         nlohmann::json apps = nlohmann::json::array();
         // Two files per app: 250 apps fill the 500 places, so w250.jpg is the last one in and
         // i251.png the first one out.
         for (int i = 1; i <= 400; ++i)
           apps.push_back({{"id", i},
                           {"icon", "i" + std::to_string(i) + ".png"},
                           {"promoicon", "w" + std::to_string(i) + ".jpg"}});
         return apps;
       }(),
       "w250.jpg", "i251.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json ids = nlohmann::json::array();
    for (const auto& app : c.apps) ids.push_back(app["id"]);
    info_.setConfig({{"apps", c.apps}, {"moregames", {{"apps", ids}, {"background", "grid.jpg"}}}});
    {
      // Scoped so that it is gone before the files are planted. A cache keeps its answer about
      // what ships, so the same one could not see them afterwards.
      game::ImageCache cache(env(), info_);  // one run
      cache.fetchImages();
      EXPECT_EQ(cache.pendingDownloads(), cap + 1);  // the background comes on top
      EXPECT_TRUE(logged("names more than 500 icon files; the rest are not prefetched"));
    }
    // Shipped, each file that is looked up is recorded: which ones are.
    for (const auto& app : c.apps) {
      // Empty files will do, since only their presence is looked up. The names beyond the cap are
      // planted too, so a missing record for firstLeft proves that it was never looked up.
      for (const auto& file : game::PromoInfo::experimentCandidates(app))
        engine::files::writeFile(dirs_.resource / "Promo/Bundle/Images" / file, "");
      if (app.contains("promoicon"))
        engine::files::writeFile(dirs_.resource / "Promo/Bundle/Images" / app["promoicon"].get<std::string>(), "");
    }
    game::ImageCache cache(env(), info_);  // the next run
    cache.fetchImages();
    EXPECT_EQ(cache.getImagePath(c.lastTaken), BaseDir::Resource);
    EXPECT_FALSE(cache.getImagePath(c.firstLeft).has_value());
    // Only grid.jpg, which was not planted, still has to be downloaded.
    EXPECT_EQ(cache.pendingDownloads(), 1u);
  }
}

TEST_F(ImageCacheTest, WhetherAnImageShipsIsAskedOfTheFileSystemOncePerRun) {
  // Shipped, but it would not decode: it still ships, and is not fetched (the
  // screens draw the placeholder for it).
  engine::files::writeFile(dirs_.resource / "Promo/Bundle/Images/odd.png", "not decoded here");
  cache_.check("odd.png");
  EXPECT_EQ(cache_.getImagePath("odd.png"), BaseDir::Resource);
  // What ships does not change during a run: the answer is kept.
  cache_.check("stompadon.png");
  // With the file gone, only the remembered answer can still say Resource.
  std::filesystem::remove(dirs_.resource / "Promo/Bundle/Images/stompadon.png");
  cache_.check("stompadon.png");
  EXPECT_EQ(cache_.getImagePath("stompadon.png"), BaseDir::Resource);
  EXPECT_EQ(cache_.pendingDownloads(), 0u);
  // Gives a request started by mistake the time to reach the server before its targets are read.
  runtime_.advance(100);
  EXPECT_TRUE(server_.targets().empty());
}

TEST_F(ImageCacheTest, AnEndlessImageIsCutAtTheLimitOfAnImage) {
  server_.set("/promo/images/1/icons/endless.png", {200, std::string(64 * 1024, 'x'), "image/png", true});
  const auto ok = downloadOf("endless.png");
  ASSERT_TRUE(ok.has_value());
  EXPECT_FALSE(*ok);
  EXPECT_FALSE(cache_.getImagePath("endless.png").has_value());
  EXPECT_TRUE(engine::files::list(dirs_.caches).empty());
  // The server counts what it has sent, which can run ahead of what the cache has read when it
  // stops; the slack allows for that.
  EXPECT_LT(server_.endlessSent(), game::ImageCache::kMaxImageBytes + promotest::kInFlightSlack);
  EXPECT_TRUE(logged("too large"));
}

TEST_F(ImageCacheTest, ACachedFileLargerThanAnyImageIsReplacedUnread) {
  // An image with megabytes of trailing bytes, as an unbounded download could leave.
  engine::files::writeFile(dirs_.caches / "critterly.png",
                           promotest::pngBytes() + std::string(game::ImageCache::kMaxImageBytes, '\0'));
  server_.set("/promo/images/1/icons/critterly.png", {200, promotest::pngBytes(), "image/png"});
  // The shipped one meanwhile.
  const auto ok =
      downloadOf("critterly.png", [&] { EXPECT_EQ(cache_.getImagePath("critterly.png"), BaseDir::Resource); });
  ASSERT_TRUE(ok.has_value());
  EXPECT_TRUE(*ok);
  EXPECT_EQ(engine::files::readFile(dirs_.caches / "critterly.png", 1 << 20), promotest::pngBytes());
}

// A decode on the cache's worker is work on this machine: a headless run waits
// for it, so the count must come back down when its outcome is taken, whether or
// not the cache is still there to hear it.
TEST_F(ImageCacheTest, ADecodeCountsAsWorkUntilItsOutcomeIsTaken) {
  engine::files::writeFile(dirs_.caches / "critterly.png", promotest::pngBytes());
  const struct {
    const char* name;
    bool cacheGoesFirst;
  } cases[] = {{"heard by the cache", false}, {"the cache gone before the outcome", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      game::ImageCache cache(env(), info_);
      cache.check("critterly.png");
      // The decode is pending as soon as check returns. In the second round this also shows that
      // the first round's count went back to zero.
      EXPECT_EQ(runtime_.workInFlight(), 1);
      if (!c.cacheGoesFirst) {
        ASSERT_TRUE(wait([&] { return runtime_.workInFlight() == 0; }));
        EXPECT_EQ(cache.getImagePath("critterly.png"), BaseDir::Caches);
      }
    }
    // In the second case the cache was destroyed with its decode outstanding, so the runtime has
    // to take the outcome without it. In the first case the count is already zero here.
    ASSERT_TRUE(wait([&] { return runtime_.workInFlight() == 0; }));
  }
}

}  // namespace
