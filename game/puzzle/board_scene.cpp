/*
 * Reads the developer options for opening a picture straight from the command line and hosts one
 * board in a scene of its own. The option callbacks fill a BoardDevOptions, which the scene
 * factory copies into every BoardScene it builds. The scene then sets up a Manager in create,
 * connects the keys in show, and saves and destroys the board in hide.
 */
#include "game/puzzle/board_scene.hpp"

#include <stdexcept>

#include "engine/display/stage.hpp"
#include "game/core/app.hpp"

namespace game {

namespace {
// The whole text has to be the number: "12" gives 12, while "12x" stops after two of three
// characters and gives nothing. Empty or out-of-range text makes std::stoi throw, which also ends
// as nothing.
std::optional<int> wholeNumber(const std::string& text) {
  try {
    std::size_t used = 0;
    const int n = std::stoi(text, &used);
    if (used == text.size()) return n;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}
}  // namespace

// The callbacks keep a reference to options, so it must outlive the parsing. A value that fails
// its test is dropped silently and the option keeps what it had.
void registerBoardDevOptions(engine::CommandLine& cl, BoardDevOptions& options) {
  cl.addOption("level", "N", "open the board of picture N at once (a developer entry)",
               [&options](const std::string& v) {
                 if (auto n = wholeNumber(v); n && *n >= 1) options.level = *n;
               });
  cl.addOption("pieces", "K", "with --level: a fresh board of K pieces (6, 9, 12, 16, 30, 56 or 72)",
               [&options](const std::string& v) {
                 if (auto n = wholeNumber(v); n && BoardModel::isPieceCount(*n)) options.pieces = *n;
               });
  cl.addOption("pack", "ID", "with --level: the picture of an installed or shipped pack",
               [&options](const std::string& v) {
                 if (engine::isSafeName(v)) options.pack = v;
               });
}

// The lambda in saveUserData holds the app by reference, so the app must outlive the services.
BoardServices boardServicesOf(App& app, engine::InputManager& input, SavePuzzle& saves) {
  const auto& p = app.platform();
  return BoardServices{
      .runtime = p.runtime,
      .tweens = p.tweens,
      .input = input,
      .audio = &p.audio,
      .dirs = p.dirs,
      .state = app.state(),
      .screen = app.screen(),
      .rng = app.random(),
      .saves = saves,
      .logger = &app.logger(),
      .contentScale = p.stage.contentScale(),
      .simulator = p.profile.isSimulator(),
      .deviceModel = p.profile.model,
      .saveUserData = [&app] { app.userData().save(); },
  };
}

BoardScene::BoardScene(App& app, engine::InputManager& input, BoardDevOptions options)
    : app_(app), input_(input), options_(std::move(options)), saves_(app.platform().dirs, &app.state(), &app.logger()) {
  params_.appID = options_.pack;
  if (options_.pack) {
    // A pack among the resources is shipped; otherwise it was installed.
    params_.isBundled = app.platform().dirs.find("Resource/" + *options_.pack).has_value();
  }
}

BoardScene::~BoardScene() = default;

void BoardScene::create(engine::SceneEvent&) {
  auto& g = app_.state();
  LevelEntry level;
  level.id = options_.level.value_or(1);
  // For a pack, only the id is filled in, because g.levels is searched only when no pack was
  // named. An id that no entry has also leaves a level with just its id.
  if (!options_.pack)
    for (const auto& e : g.levels)
      if (e.id == level.id) level = e;
  board_ = std::make_unique<Manager>(boardServicesOf(app_, input_, saves_));
  if (options_.pieces) {
    // A chosen count always starts a fresh board, as the piece-count panel does.
    g.gameMode = *options_.pieces;
    // Cleared before initWithLevelConfig, so that the set-up meets no earlier saved board of this
    // picture.
    saves_.clear(params_.appID.value_or(""), level.id);
  }
  board_->initWithLevelConfig(view(), level, params_);
}

void BoardScene::show(engine::SceneEvent& event) {
  if (!event.did()) return;
  input_.setMultitouch(true);
  // Returning false leaves the key unhandled; this covers key releases and other keys.
  keys_ = input_.addKeyListener([this](const engine::KeyEvent& key) {
    if (key.phase != engine::KeyPhase::down || !board_) return false;
    if (key.keyName == "d") board_->toggleDifficulty();
    else if (key.keyName == "e") board_->toggleEdges();
    else if (key.keyName == "r") board_->restart(true, params_);
    else return false;
    return true;
  });
}

void BoardScene::hide(engine::SceneEvent& event) {
  if (!event.will()) return;
  // The keys go first, so no key press can reach a board that is being torn down. Saving has to
  // come before destroy, and a won board is not saved.
  keys_.cancel();
  input_.setMultitouch(false);
  if (board_) {
    if (!board_->won()) board_->saveState();
    board_->destroy();
  }
}

void registerBoardScene(App& app, engine::InputManager& input, const BoardDevOptions& options,
                        const std::string& sceneName) {
  // The factory copies options but refers to app and input, which must live as long as the
  // registration.
  app.platform().scenes.registerScene(sceneName, [&app, &input, options] {
    return std::make_unique<BoardScene>(app, input, options);
  });
}

void openBoardScene(App& app, engine::InputManager& input, const BoardDevOptions& options) {
  registerBoardScene(app, input, options);
  app.platform().scenes.gotoScene(BoardScene::kName);
}

}  // namespace game
