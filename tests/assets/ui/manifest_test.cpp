// The manifest check (resources/manifest.cmake run as a script): it expands the
// brace forms, passes when every file is there and fails naming what is missing.
#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/assets/ui/asset_lists.hpp"

namespace {

namespace fs = std::filesystem;

struct CheckRun {
  // Stays -1 when the shell can't be started, so a run that never happened can't read as success,
  // which is 0.
  int status = -1;
  std::string output;
};

CheckRun runCheck(const fs::path& manifest, const fs::path& resources) {
  // The -D values must come before -P for the script to see them. CMake writes its errors to
  // stderr and popen reads only stdout, so 2>&1 is what brings them into output.
  std::string cmd = std::string("\"") + GLINTWOOD_CMAKE + "\" -DMANIFEST=\"" + manifest.string() +
                    "\" -DRESOURCE_DIR=\"" + resources.string() + "\" -P \"" +
                    (assets::sourceDir() / "resources/manifest.cmake").string() + "\" 2>&1";
  CheckRun r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf{};
  while (std::fgets(buf.data(), buf.size(), p)) r.output += buf.data();
  // pclose gives a wait status, not the plain exit code: exit 1 arrives as 256 on Linux. Compare
  // it only with zero.
  r.status = pclose(p);
  return r;
}

class ManifestCheck : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    // Process id and test name together keep tests that run in parallel out of each other's
    // folders.
    dir = fs::temp_directory_path() / ("glintwood-manifest-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "res");
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path writeManifest(const std::string& text) {
    auto path = dir / "manifest.txt";
    // The unnamed stream closes at the end of the statement, so the text is on disk before CMake
    // reads it.
    std::ofstream(path) << text;
    return path;
  }
  void touch(const std::string& rel) {
    fs::create_directories((dir / "res" / rel).parent_path());
    std::ofstream(dir / "res" / rel) << "x";
  }
};

TEST_F(ManifestCheck, PassesWhenEveryExpandedFileExists) {
  // {N:2,3} also binds N for the later {1..N}: 2 masks for N=2 and 3 for N=3. With the font, 2
  // sounds and 3 x 2 levels that makes 1 + 5 + 2 + 6 = 14.
  auto m =
      writeManifest("# comment\n\nfont.ttf\nMasks/{N:2,3}/{1..N}.png\nSounds/{a,b}.mp3\nLevels/{1..3}.{jpg,png}\n");
  for (const char* f : {"font.ttf", "Masks/2/1.png", "Masks/2/2.png", "Masks/3/1.png", "Masks/3/2.png", "Masks/3/3.png",
                        "Sounds/a.mp3", "Sounds/b.mp3"})
    touch(f);
  for (int i = 1; i <= 3; ++i) {
    touch("Levels/" + std::to_string(i) + ".jpg");
    touch("Levels/" + std::to_string(i) + ".png");
  }
  CheckRun r = runCheck(m, dir / "res");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("all 14 named assets"), std::string::npos) << r.output;
}

TEST_F(ManifestCheck, FailsNamingEachMissingFile) {
  // Names 2 + 3 + 2 = 7 files, of which four are made below, so three are missing.
  auto m = writeManifest("Masks/{N:2,3}/{1..N}.png\nSounds/{a,b}.mp3\n");
  for (const char* f : {"Masks/2/1.png", "Masks/2/2.png", "Masks/3/1.png", "Sounds/a.mp3"}) touch(f);
  fs::create_directories(dir / "res/Masks/3/3.png");  // a folder is not the file
  CheckRun r = runCheck(m, dir / "res");
  EXPECT_NE(r.status, 0);
  EXPECT_NE(r.output.find("3 of 7 named assets are missing"), std::string::npos) << r.output;
  for (const char* f : {"Masks/3/2.png", "Masks/3/3.png", "Sounds/b.mp3"})
    EXPECT_NE(r.output.find(f), std::string::npos) << f;
  EXPECT_EQ(r.output.find("Masks/2/1.png"), std::string::npos);
}

TEST_F(ManifestCheck, RejectsMalformedLines) {
  // In turn: a range whose N was never bound, an empty alternative, a descending range and an
  // unclosed brace.
  for (const char* bad : {"Masks/{1..N}.png\n", "a/{x,}.png\n", "a/{3..1}.png\n", "a/{x.png\n"}) {
    SCOPED_TRACE(bad);
    CheckRun r = runCheck(writeManifest(bad), dir / "res");
    EXPECT_NE(r.status, 0);
    // This prefix marks a line the script can't read; a nonzero status alone would also come from
    // missing files.
    EXPECT_NE(r.output.find("manifest:"), std::string::npos) << r.output;
  }
}

// The real manifest reads cleanly and names every file the interface art and
// sound lists make for the resource directory that a screen asks for.
TEST_F(ManifestCheck, RealManifestListsTheInterfaceAssets) {
  CheckRun r = runCheck(assets::sourceDir() / "resources/manifest.txt", dir / "res");
  // The resource folder is empty, so the check fails and prints each name it expanded; that output
  // serves as the list to search.
  ASSERT_NE(r.status, 0);
  ASSERT_EQ(r.output.find("manifest:"), std::string::npos) << r.output;
  // The line break and indent before the name and the break after it demand a whole line, so a
  // longer path that merely contains the name doesn't count.
  for (const char* f : {"Resource/Images/Buttons/close.png", "Resource/Images/Masks/72/72.png",
                        "Resource/Images/Particles/Scene_18_particles.png", "Resource/Sounds/splash2.mp3",
                        "Resource/Levels/30.jpg", "Promo/Images/header.png", "Quicksand-Bold.ttf"})
    EXPECT_NE(r.output.find(std::string("\n    ") + f + "\n"), std::string::npos) << f;
}

}  // namespace
