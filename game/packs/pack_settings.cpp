/*
 * Holds a fixed table of pack rows and answers lookups in it. The table is filled on the first
 * lookup and then shared: callers get references or pointers into it, not copies. A package
 * without a row gets the default row, and a picture without an effect gets the random one.
 */
#include "game/packs/pack_settings.hpp"

namespace game {

namespace {

// Maps channels of 0 to 255 onto 0 to 1. The divisor is a double: 220 gives about 0.863, where an
// integer division would give 0.
Rgb rgb255(int r, int g, int b) { return Rgb{r / 255.0, g / 255.0, b / 255.0}; }

PackSettings randomRow(Rgb colour, int pictures) {
  PackSettings s;
  s.gameSceneBgColor = colour;
  s.winParticles = DlcConfig::createWinParticles(pictures);
  return s;
}

// Names one effect per picture. Ids follow the array, from 1 to 18, and winParticleFor finds an
// effect by its position, so inserting or reordering a name shifts the effects of other pictures.
PackSettings partnerRow() {
  static const char* const effects[] = {"Scene_01_05_particle",       "Scene_02_03_07_08_15_particle",
                                        "Scene_03_07_08_15_particle", "Scene_04_particle",
                                        "Scene_05_particle",          "Scene_06_particle",
                                        "Scene_07_08_15_particle",    "Scene_08_15_particle",
                                        "Scene_09_particle",          "Scene_10_11_13_14_particle",
                                        "Scene_11_13_14_particle",    "Scene_12_particle",
                                        "Scene_13_14_particle",       "Scene_14_particle",
                                        "Scene_15_particle",          "Scene_16_particle",
                                        "Scene_17_particle",          "Scene_18_particle"};
  PackSettings s;
  s.gameSceneBgColor = rgb255(214, 222, 154);
  std::vector<LevelEntry> list;
  int id = 1;
  for (const char* e : effects) {
    LevelEntry entry;
    entry.id = id++;
    entry.winParticle = e;
    list.push_back(std::move(entry));
  }
  s.winParticles = std::move(list);
  return s;
}

std::map<std::string, PackSettings, std::less<>> buildConfig() {
  const Rgb sky = rgb255(220, 245, 247), sand = rgb255(230, 219, 170), dusk = rgb255(241, 167, 122),
            rose = rgb255(255, 153, 153), mint = rgb255(191, 248, 210), meadow = rgb255(238, 241, 214),
            cream = rgb255(251, 239, 206), steel = rgb255(199, 203, 217), blush = rgb255(239, 213, 222);
  // The transparent std::less<> lets find search with a string_view without building a std::string
  // first.
  std::map<std::string, PackSettings, std::less<>> c;
  PackSettings fallback;
  fallback.gameSceneBgColor = sky;
  // This row has to stay: settingsFor dereferences it without a check.
  c[DlcConfig::kDefault] = fallback;
  c["se.velmora.puzzle.critterly.free"] = randomRow(sky, 24);
  c["se.velmora.puzzle.cubbling.free"] = randomRow(sky, 24);
  c["se.velmora.puzzle.stompadon.free"] = randomRow(sand, 24);
  c["se.velmora.puzzle.duskmoor.free"] = randomRow(dusk, 30);
  c["se.velmora.puzzle.glintwood.free"] = randomRow(rose, 30);
  c["se.velmora.puzzle.buzzleaf.free"] = randomRow(mint, 24);
  c["se.velmora.puzzle.barkwell.free"] = randomRow(meadow, 30);
  c["se.velmora.puzzle.barkwell2.free"] = randomRow(meadow, 24);
  c["se.velmora.puzzle.hornglow.free"] = randomRow(sky, 24);
  c["se.velmora.puzzle.gallopry.free"] = randomRow(cream, 24);
  c["se.velmora.puzzle.gallopry2.free"] = randomRow(cream, 24);
  c["se.velmora.puzzle.motorby.free"] = randomRow(steel, 24);
  c["se.velmora.puzzle.whiskerly.free"] = randomRow(blush, 24);
  c["se.velmora.puzzle.whiskerly2.free"] = randomRow(blush, 24);
  c["se.velmora.puzzle.gearlet.free"] = randomRow(steel, 36);
  c["se.velmora.puzzle.turretine.free"] = randomRow(steel, 24);
  c["se.velmora.puzzle.vistaloom.free"] = randomRow(steel, 24);
  c["com.quorvane.plimbo"] = partnerRow();
  return c;
}

}  // namespace

const std::map<std::string, PackSettings, std::less<>>& DlcConfig::config() {
  // The first caller builds the table; the language makes concurrent first calls wait until it is
  // done.
  static const auto table = buildConfig();
  return table;
}

const PackSettings* DlcConfig::find(std::string_view packageName) {
  const auto& c = config();
  auto it = c.find(packageName);
  return it == c.end() ? nullptr : &it->second;
}

const PackSettings& DlcConfig::settingsFor(std::string_view packageName) {
  const PackSettings* row = find(packageName);
  return row ? *row : *find(kDefault);
}

std::vector<LevelEntry> DlcConfig::createWinParticles(int count) {
  std::vector<LevelEntry> out;
  // A count of zero or less gives an empty list.
  for (int i = 1; i <= count; ++i) {
    LevelEntry e;
    e.id = i;
    e.winParticle = kRandom;
    out.push_back(std::move(e));
  }
  return out;
}

std::string DlcConfig::winParticleFor(const std::optional<std::vector<LevelEntry>>& winParticles, int levelId) {
  // Ids start at 1 and the vector at 0: with 24 entries, id 1 reads index 0, id 24 reads index 23,
  // and 0 or 25 gives "random". The entry's own id is not compared.
  if (!winParticles || levelId < 1 || levelId > static_cast<int>(winParticles->size())) return kRandom;
  const std::string& name = (*winParticles)[levelId - 1].winParticle;
  return name.empty() ? std::string(kRandom) : name;
}

}  // namespace game
