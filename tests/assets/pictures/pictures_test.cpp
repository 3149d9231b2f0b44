// Checks the built puzzle pictures, their thumbnails, the pack archives served
// to the stand-in and the pack list with its icons.
#include <SDL.h>
#include <SDL_image.h>
#include <zip.h>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Reduces the built pictures, thumbnails, backgrounds and icons to a few numbers and checks those
// against fixed limits. The count table is the reference: builtSets turns it into folders to walk,
// and the archive and pack-list tests look counts up in it by pack name. Images from disk and from
// zip entries both pass through toRgba, so signatureOf and statsOf can rely on one pixel layout.
// Signatures tell whether two images show the same thing, colour statistics whether one image has
// enough in it. The resource folder, the staging folder and the served archives must be built
// before the tests run.
const fs::path kResources = GLINTWOOD_RESOURCE_DIR;
const fs::path kStandinRoot = fs::path(GLINTWOOD_BINARY_DIR) / "standin-root";
// Serves as a folder name under Resource, as a key of kPackCounts and as the package expected
// first in the pack list, so all three must change together.
constexpr const char* kOwnPack = "se.velmora.puzzle.glintwood.free";

// Every pack of the per-pack settings with its picture count.
const std::map<std::string, int> kPackCounts = {
    {"se.velmora.puzzle.critterly.free", 24}, {"se.velmora.puzzle.cubbling.free", 24},
    {"se.velmora.puzzle.stompadon.free", 24}, {"se.velmora.puzzle.duskmoor.free", 30},
    {"se.velmora.puzzle.glintwood.free", 30}, {"se.velmora.puzzle.buzzleaf.free", 24},
    {"se.velmora.puzzle.barkwell.free", 30},  {"se.velmora.puzzle.barkwell2.free", 24},
    {"se.velmora.puzzle.hornglow.free", 24},  {"se.velmora.puzzle.gallopry.free", 24},
    {"se.velmora.puzzle.gallopry2.free", 24}, {"se.velmora.puzzle.motorby.free", 24},
    {"se.velmora.puzzle.whiskerly.free", 24}, {"se.velmora.puzzle.whiskerly2.free", 24},
    {"se.velmora.puzzle.gearlet.free", 36},   {"se.velmora.puzzle.turretine.free", 24},
    {"se.velmora.puzzle.vistaloom.free", 24}, {"com.quorvane.plimbo", 18},
};

// The packs whose archives the stand-in serves.
const std::vector<std::string> kArchivedPacks = {
    "se.velmora.puzzle.critterly.free",  "se.velmora.puzzle.stompadon.free",
    "se.velmora.puzzle.motorby.free",    "se.velmora.puzzle.whiskerly.free",
    "se.velmora.puzzle.barkwell.free",   "se.velmora.puzzle.buzzleaf.free",
    "se.velmora.puzzle.gallopry.free",   "com.quorvane.plimbo",
    "se.velmora.puzzle.hornglow.free",   "se.velmora.puzzle.duskmoor.free",
    "se.velmora.puzzle.gearlet.free",    "se.velmora.puzzle.turretine.free",
    "se.velmora.puzzle.vistaloom.free",  "se.velmora.puzzle.cubbling.free",
    "se.velmora.puzzle.whiskerly2.free", "se.velmora.puzzle.barkwell2.free",
    "se.velmora.puzzle.gallopry2.free"};

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Takes ownership of the loaded surface and frees it once the converted copy exists. A failed load
// arrives as null and leaves as null, so callers need only one check. RGBA32 puts the bytes in the
// order red, green, blue, alpha on every platform, which the p[0] to p[2] reads below depend on.
Surface toRgba(SDL_Surface* loaded) {
  if (!loaded) return nullptr;
  Surface owned(loaded);
  return Surface(SDL_ConvertSurfaceFormat(owned.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

Surface loadImage(const fs::path& path) { return toRgba(IMG_Load(path.c_str())); }

// The stream reads straight from the vector without copying it, so the bytes must stay alive until
// decoding ends, which is before this returns. The 1 makes IMG_Load_RW close the stream, also on
// failure.
Surface loadImage(const std::vector<std::uint8_t>& bytes) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  return toRgba(IMG_Load_RW(rw, 1));
}

// Large images are sampled on every other row and column: plenty for statistics.
int sampleStep(const SDL_Surface* s) { return s->w >= 600 ? 2 : 1; }

// A small signature of an image: a 24x16 grid of mean colours.
struct Signature {
  // Cells run row by row with three channel means each, so cell i starts at i * 3.
  std::vector<double> rgb;  // 24 * 16 * 3
};

// The grid is proportional to the image, so a 768x512 picture and its 162x108 thumbnail give
// signatures that can be compared cell by cell.
Signature signatureOf(const SDL_Surface* s) {
  constexpr int kW = 24, kH = 16;
  Signature sig;
  sig.rgb.assign(kW * kH * 3, 0.0);
  std::vector<int> counts(kW * kH, 0);
  const auto* px = static_cast<const std::uint8_t*>(s->pixels);
  const int step = sampleStep(s);
  for (int y = 0; y < s->h; y += step) {
    for (int x = 0; x < s->w; x += step) {
      // Rows are reached through pitch because a surface may pad them beyond w * 4 bytes.
      const std::uint8_t* p = px + y * s->pitch + x * 4;
      // Multiplying before dividing keeps the integer result within the grid. In a 648x432 image,
      // x = 646 and y = 430 give column 23 and row 15, so cell 15 * 24 + 23 = 383, the last one.
      int cell = (y * kH / s->h) * kW + (x * kW / s->w);
      for (int c = 0; c < 3; ++c) sig.rgb[cell * 3 + c] += p[c];
      ++counts[cell];
    }
  }
  // An image smaller than the grid leaves some cells without samples; the max avoids dividing by
  // zero and leaves those cells black.
  for (int i = 0; i < kW * kH; ++i)
    for (int c = 0; c < 3; ++c) sig.rgb[i * 3 + c] /= std::max(1, counts[i]);
  return sig;
}

// Mean absolute channel difference, 0 to 255.
double distance(const Signature& a, const Signature& b) {
  // Both signatures have 24 * 16 * 3 = 1152 values, so the index is valid for both.
  double sum = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(a.rgb[i] - b.rgb[i]);
  return sum / static_cast<double>(a.rgb.size());
}

struct ColourStats {
  double lumaStdDev = 0;
  double meanSaturation = 0;
  int hueBuckets = 0;       // of 12, among clearly coloured pixels
  int distinctColours = 0;  // of 4096 (4 bits a channel), each on at least 0.1 % of the pixels
};

// Makes one pass over the sampled pixels. Limits that depend on image size are taken relative to
// n, the samples counted, and not to the full pixel count.
ColourStats statsOf(const SDL_Surface* s) {
  const auto* px = static_cast<const std::uint8_t*>(s->pixels);
  double sum = 0, sumSq = 0, sat = 0;
  std::vector<int> hues(12, 0);
  std::vector<int> palette(4096, 0);
  int coloured = 0;
  const int step = sampleStep(s);
  int n = 0;
  for (int y = 0; y < s->h; y += step) {
    for (int x = 0; x < s->w; x += step) {
      ++n;
      const std::uint8_t* p = px + y * s->pitch + x * 4;
      double r = p[0] / 255.0, g = p[1] / 255.0, b = p[2] / 255.0;
      // Keeps the top four bits of each channel as one 12-bit index: (200, 100, 50) becomes 12, 6,
      // 3 and so 3072 + 96 + 3 = 3171. Small compression noise therefore mostly stays within one
      // entry.
      ++palette[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4)];
      // The weights add up to 1, so luma stays within 0 to 1 and its deviation is a fraction of
      // the full range.
      double luma = 0.299 * r + 0.587 * g + 0.114 * b;
      sum += luma;
      sumSq += luma * luma;
      double mx = std::max({r, g, b}), mn = std::min({r, g, b});
      double sv = mx > 0 ? (mx - mn) / mx : 0;
      sat += sv;
      // Greyish and very dark pixels have no dependable hue and are left out. The saturation limit
      // also guarantees mx > mn, so the division by d is defined.
      if (sv > 0.35 && mx > 0.25) {
        double h;
        double d = mx - mn;
        if (mx == r) {
          h = std::fmod((g - b) / d, 6.0);
        } else if (mx == g) {
          h = (b - r) / d + 2;
        } else {
          h = (r - g) / d + 4;
        }
        // Reds leaning to blue come out negative: (255, 0, 128) gives about -0.5, which wraps to
        // 5.5. Hue then runs from 0 to 6 around the colour circle.
        if (h < 0) h += 6;
        // Each bucket spans half a unit, or 30 degrees: orange (255, 128, 0) has h of about 0.502
        // and lands in bucket 1.
        ++hues[static_cast<int>(h * 2) % 12];
        ++coloured;
      }
    }
  }
  ColourStats st;
  double mean = sum / n;
  // Rounding can push the variance of a flat image slightly below zero, and the square root would
  // then be NaN.
  st.lumaStdDev = std::sqrt(std::max(0.0, sumSq / n - mean * mean));
  st.meanSaturation = sat / n;
  for (int h : hues)
    if (coloured > 0 && h > coloured / 100) ++st.hueBuckets;  // at least 1 % of the coloured pixels
  // A 768x512 picture is sampled at 384 * 256 = 98304 points, so a colour needs at least 99 of
  // them to count. This keeps stray edge pixels from passing as colours.
  for (int c : palette)
    if (c > n / 1000) ++st.distinctColours;
  return st;
}

struct Variant {
  const char* suffix;
  int width;
  int height;
};
// The three thumbnails are 162x108 at scales 1, 2 and 4, and the picture has the same 3:2 shape.
const Variant kVariants[] = {{".jpg", 768, 512}, {".png", 162, 108}, {"@2x.png", 324, 216}, {"@4x.png", 648, 432}};

// One set of pictures: where its files lie and how many it has.
struct PictureSet {
  std::string name;
  fs::path dir;
  int count;
};

// The archived packs are checked in their staging folders, as plain files. A pack missing from
// kPackCounts makes at() throw instead of passing with no pictures.
std::vector<PictureSet> builtSets() {
  std::vector<PictureSet> sets = {
      {"own", kResources / "Resource/Levels", 30},
      {"own pack", kResources / "Resource" / kOwnPack / "Levels", kPackCounts.at(kOwnPack)},
  };
  for (const auto& pack : kArchivedPacks)
    sets.push_back({pack, fs::path(GLINTWOOD_BINARY_DIR) / "pack-staging" / pack / "Levels", kPackCounts.at(pack)});
  return sets;
}

// Uses non-fatal checks, so one run reports every measure an image falls short on.
void expectColourful(const SDL_Surface* s, const std::string& what) {
  ColourStats st = statsOf(s);
  EXPECT_GT(st.lumaStdDev, 0.08) << what << " is nearly flat";
  EXPECT_GT(st.meanSaturation, 0.15) << what << " is washed out";
  EXPECT_GE(st.hueBuckets, 2) << what << " has too few hues";
  EXPECT_GE(st.distinctColours, 24) << what << " has too few colours";
}

class Pictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); }
  static void TearDownTestSuite() { IMG_Quit(); }
};

TEST_F(Pictures, EveryPictureAndThumbnailHasItsExactSize) {
  for (const auto& set : builtSets()) {
    for (int id = 1; id <= set.count; ++id) {
      for (const auto& v : kVariants) {
        fs::path file = set.dir / (std::to_string(id) + v.suffix);
        Surface img = loadImage(file);
        // Fatal, because the size checks below dereference the image.
        ASSERT_TRUE(img) << set.name << ": cannot load " << file;
        EXPECT_EQ(img->w, v.width) << file;
        EXPECT_EQ(img->h, v.height) << file;
      }
    }
    // Nothing beyond the count: the number of thumbnails is the picture count.
    EXPECT_FALSE(fs::exists(set.dir / (std::to_string(set.count + 1) + ".png"))) << set.name;
  }
}

TEST_F(Pictures, PicturesAreColourfulAndThumbnailsShowTheSamePicture) {
  for (const auto& set : builtSets()) {
    for (int id = 1; id <= set.count; ++id) {
      const std::string base = (set.dir / std::to_string(id)).string();
      Surface picture = loadImage(fs::path(base + ".jpg"));
      ASSERT_TRUE(picture) << base;
      expectColourful(picture.get(), base + ".jpg");
      Signature full = signatureOf(picture.get());
      for (const char* thumb : {".png", "@2x.png", "@4x.png"}) {
        Surface t = loadImage(fs::path(base + thumb));
        ASSERT_TRUE(t) << base << thumb;
        // Scaling shifts the cell means a little, hence a tolerance. It is half the 12.0 that
        // different pictures must exceed, which leaves a gap between same and different.
        EXPECT_LT(distance(full, signatureOf(t.get())), 6.0) << base << thumb << " shows another picture";
      }
    }
  }
}

TEST_F(Pictures, PicturesArePairwiseDistinctAcrossAllSets) {
  struct Entry {
    std::string name;
    Signature sig;
  };
  std::vector<Entry> all;
  for (const auto& set : builtSets()) {
    // Matches the set name given in builtSets; renaming it there would compare each picture with
    // its own copy and fail.
    if (set.name == "own pack") continue;  // the same pictures as "own", by design
    for (int id = 1; id <= set.count; ++id) {
      Surface img = loadImage(set.dir / (std::to_string(id) + "@4x.png"));
      ASSERT_TRUE(img);
      all.push_back({set.name + " #" + std::to_string(id), signatureOf(img.get())});
    }
  }
  // The 30 own pictures and 426 from the archived packs make 456. Without this check, a set that
  // went missing would quietly shrink the comparison.
  size_t expected = 30;
  for (const auto& pack : kArchivedPacks) expected += static_cast<size_t>(kPackCounts.at(pack));
  ASSERT_EQ(all.size(), expected);
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j)
      EXPECT_GT(distance(all[i].sig, all[j].sig), 12.0) << all[i].name << " looks like " << all[j].name;
}

TEST_F(Pictures, OwnPackFolderHoldsTheSamePicturesAsTheLevelList) {
  for (int id = 1; id <= 30; ++id) {
    for (const auto& v : kVariants) {
      const std::string name = std::to_string(id) + v.suffix;
      std::ifstream a(kResources / "Resource/Levels" / name, std::ios::binary);
      std::ifstream b(kResources / "Resource" / kOwnPack / "Levels" / name, std::ios::binary);
      std::string da((std::istreambuf_iterator<char>(a)), {}), db((std::istreambuf_iterator<char>(b)), {});
      // A file missing from both folders would read as two empty strings and compare equal, so
      // emptiness is ruled out first.
      ASSERT_FALSE(da.empty()) << name;
      EXPECT_EQ(da, db) << name;
    }
  }
}

// ---- pack archives ----------------------------------------------------------

struct ZipDeleter {
  // Closes the archive without writing anything back, which suits one opened read-only.
  void operator()(zip_t* z) const { zip_discard(z); }
};

// Maps entry names to unpacked bytes. An archive that cannot be opened gives an empty map, which
// callers check first. Folder entries are kept with no data, and an entry that cannot be read in
// full is left out, so it later shows up as missing.
std::map<std::string, std::vector<std::uint8_t>> readZip(const fs::path& path) {
  std::map<std::string, std::vector<std::uint8_t>> files;
  int err = 0;
  std::unique_ptr<zip_t, ZipDeleter> z(zip_open(path.c_str(), ZIP_RDONLY, &err));
  if (!z) return files;
  zip_int64_t n = zip_get_num_entries(z.get(), 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    zip_stat_t st;
    if (zip_stat_index(z.get(), i, 0, &st) != 0) continue;
    std::string name = st.name;
    std::vector<std::uint8_t> data;
    if (!name.empty() && name.back() != '/') {
      data.resize(st.size);
      zip_file_t* f = zip_fopen_index(z.get(), i, 0);
      if (!f) continue;
      zip_int64_t got = zip_fread(f, data.data(), st.size);
      zip_fclose(f);
      if (got != static_cast<zip_int64_t>(st.size)) continue;
    }
    files[name] = std::move(data);
  }
  return files;
}

TEST_F(Pictures, EachPackArchiveHoldsThePackFolderWithItsPictureCount) {
  const std::regex thumbnail(R"(Levels/([0-9]+)\.png)");
  // The empty alternative in each group admits the folder entry itself, such as "Levels/".
  const std::regex allowed(
      R"(Levels/(|[0-9]+(\.jpg|\.png|@2x\.png|@4x\.png))|Backgrounds/(|floor_levelscene\.jpg|overlay\.png|floor\.jpg)|)"
      R"(Sounds/(|music1\.mp3|levelCompleted\.mp3))");
  for (const auto& pack : kArchivedPacks) {
    SCOPED_TRACE(pack);
    fs::path archive = kStandinRoot / (pack + ".zip");
    auto files = readZip(archive);
    ASSERT_FALSE(files.empty()) << "cannot read " << archive;
    std::set<int> ids;
    for (const auto& [name, data] : files) {
      EXPECT_TRUE(std::regex_match(name, allowed)) << "unexpected entry " << name;
      std::smatch m;
      if (std::regex_match(name, m, thumbnail)) ids.insert(std::stoi(m[1]));
    }
    const int count = kPackCounts.at(pack);
    // With this many distinct ids, the lowest 1 and the highest equal to the count, no number in
    // between can be missing.
    ASSERT_EQ(static_cast<int>(ids.size()), count);
    EXPECT_EQ(*ids.begin(), 1);
    EXPECT_EQ(*ids.rbegin(), count);
    for (int id = 1; id <= count; ++id) {
      for (const auto& v : kVariants) {
        const std::string name = "Levels/" + std::to_string(id) + v.suffix;
        auto it = files.find(name);
        ASSERT_NE(it, files.end()) << name;
        Surface img = loadImage(it->second);
        ASSERT_TRUE(img) << name << " does not decode";
        EXPECT_EQ(img->w, v.width) << name;
        EXPECT_EQ(img->h, v.height) << name;
      }
    }
  }
}

// Every archive also carries the rest of its pack folder, and no two packs share
// a background or a tune.
TEST_F(Pictures, EachPackArchiveBringsItsOwnBackgroundsMusicAndCompletionSound) {
  struct Part {
    const char* name;
    int width, height;  // 0: a sound
  } parts[] = {{"Backgrounds/floor_levelscene.jpg", 1440, 960},
               {"Backgrounds/overlay.png", 960, 640},
               {"Backgrounds/floor.jpg", 1440, 960},
               {"Sounds/music1.mp3", 0, 0},
               {"Sounds/levelCompleted.mp3", 0, 0}};
  std::map<std::vector<std::uint8_t>, std::string> seen;  // bytes -> the pack that had them first
  for (const auto& pack : kArchivedPacks) {
    SCOPED_TRACE(pack);
    auto files = readZip(kStandinRoot / (pack + ".zip"));
    ASSERT_FALSE(files.empty());
    for (const auto& part : parts) {
      SCOPED_TRACE(part.name);
      auto it = files.find(part.name);
      ASSERT_NE(it, files.end());
      if (part.width) {
        Surface img = loadImage(it->second);
        ASSERT_TRUE(img) << "does not decode";
        EXPECT_EQ(img->w, part.width);
        EXPECT_EQ(img->h, part.height);
      } else {
        // An MP3 of some length: an ID3 tag or a frame sync first.
        const auto& b = it->second;
        // Also makes the three header bytes read below certain to exist.
        ASSERT_GT(b.size(), 8000u);
        const bool id3 = b[0] == 'I' && b[1] == 'D' && b[2] == '3';
        const bool sync = b[0] == 0xff && (b[1] & 0xe0) == 0xe0;
        EXPECT_TRUE(id3 || sync);
      }
      // The key is the full content, so only identical files collide. The map spans all packs and
      // parts, so two equal files within one pack fail too. On a collision, emplace keeps the old
      // entry and where names its pack.
      auto [where, fresh] = seen.emplace(it->second, pack);
      EXPECT_TRUE(fresh) << "the same as in " << where->second;
    }
  }
}

// ---- pack list and icons ----------------------------------------------------

nlohmann::json readPackList() {
  // Exceptions are turned off, so a missing or malformed file gives a discarded value that is not
  // an object. Callers must check is_object before looking inside.
  std::ifstream in(kResources / "Dynamic_Content/Resource/Config/content.json");
  return nlohmann::json::parse(in, nullptr, false);
}

TEST_F(Pictures, PackListNamesEveryPackOnceWithTheOwnPackFirstAndShipped) {
  nlohmann::json list = readPackList();
  ASSERT_TRUE(list.is_object());
  ASSERT_TRUE(list.contains("apps") && list["apps"].is_array());
  const auto& apps = list["apps"];
  ASSERT_FALSE(apps.empty());
  EXPECT_EQ(apps[0].value("package", ""), kOwnPack);
  EXPECT_EQ(apps[0].value("source", ""), "bundled");

  std::map<std::string, int> seen;
  int adverts = 0;
  for (const auto& entry : apps) {
    ASSERT_TRUE(entry.is_object());
    const std::string source = entry.value("source", "");
    EXPECT_TRUE(source.empty() || source == "bundled" || source == "advertisement") << source;
    // Adverts are only counted; they need no package and stay out of seen.
    if (source == "advertisement") {
      ++adverts;
      continue;
    }
    ASSERT_TRUE(entry.contains("package") && entry["package"].is_string());
    const std::string package = entry["package"];
    ++seen[package];
    if (package == "userPuzzles") {
      EXPECT_EQ(source, "bundled");
    }
  }
  EXPECT_EQ(adverts, 1);
  EXPECT_EQ(seen["userPuzzles"], 1);
  for (const auto& [pack, count] : kPackCounts) EXPECT_EQ(seen[pack], 1) << pack;
  // The lookups above have already added any absent name with a zero count, so the size exceeds 18
  // + 1 only when the list names an unknown package.
  EXPECT_EQ(seen.size(), kPackCounts.size() + 1) << "a package without settings in the pack list";
}

TEST_F(Pictures, ShippedPacksLieInTheResourcesAndDownloadablePacksOnTheStandin) {
  nlohmann::json list = readPackList();
  ASSERT_TRUE(list.is_object());
  for (const auto& entry : list["apps"]) {
    const std::string package = entry.value("package", "");
    if (package.empty() || package == "userPuzzles") continue;
    const fs::path levels = kResources / "Resource" / package / "Levels";
    if (entry.value("source", "") == "bundled") {
      SCOPED_TRACE(package);
      for (int id = 1; id <= kPackCounts.at(package); ++id) {
        EXPECT_TRUE(fs::is_regular_file(levels / (std::to_string(id) + ".jpg"))) << id;
        EXPECT_TRUE(fs::is_regular_file(levels / (std::to_string(id) + ".png"))) << id;
      }
    } else {
      // A pack's source decides where it may lie: a downloadable one must have an archive and no
      // Levels folder in the resources.
      EXPECT_FALSE(fs::exists(levels)) << package << " is downloaded, not shipped";
      EXPECT_TRUE(fs::is_regular_file(kStandinRoot / (package + ".zip"))) << package << " has no archive to download";
    }
  }
  for (const auto& pack : kArchivedPacks) EXPECT_TRUE(fs::is_regular_file(kStandinRoot / (pack + ".zip"))) << pack;
}

TEST_F(Pictures, EveryPackListEntryAndTheFallbackHaveAColourfulIcon) {
  nlohmann::json list = readPackList();
  ASSERT_TRUE(list.is_object());
  std::vector<std::string> names = {"defaulticon"};
  for (const auto& entry : list["apps"]) {
    if (entry.contains("package")) names.push_back(entry["package"]);
  }
  std::vector<std::pair<std::string, Signature>> sigs;
  for (const auto& name : names) {
    fs::path icon = kResources / "Dynamic_Content/Resource/Icons_Menu" / (name + ".jpg");
    Surface img = loadImage(icon);
    ASSERT_TRUE(img) << "cannot load " << icon;
    // Compares in whole numbers, so the ratio must be exact: 324x216 passes as 648 = 648. Together
    // with the width limit, the smallest icon accepted is 321x214.
    EXPECT_EQ(img->w * 2, img->h * 3) << icon << " is not 3:2";
    EXPECT_GE(img->w, 320) << icon;
    expectColourful(img.get(), icon.string());
    sigs.emplace_back(name, signatureOf(img.get()));
  }
  // The fallback icon takes part as well, so no pack can pass with a near copy of it.
  for (size_t i = 0; i < sigs.size(); ++i)
    for (size_t j = i + 1; j < sigs.size(); ++j)
      EXPECT_GT(distance(sigs[i].second, sigs[j].second), 12.0) << sigs[i].first << " vs " << sigs[j].first;
}

}  // namespace
