#pragma once
// A plain scene that hosts one board, for playing a picture straight from the
// command line (--level N --pieces K) and for tests: the board fills the scene's
// view; "d" steps the difficulty, "e" switches edges mode, "r" restarts the board.
// Leaving the scene saves the board (unless it was finished) and tears it down.

#include <memory>
#include <optional>
#include <string>

#include "engine/app/command_line.hpp"
#include "engine/input/input_manager.hpp"
#include "engine/scene/scene_manager.hpp"
#include "game/puzzle/board.hpp"
#include "game/puzzle/saved_board.hpp"

namespace game {

class App;

struct BoardDevOptions {
  std::optional<int> level;          // --level N: the picture
  std::optional<int> pieces;         // --pieces K: a fresh board of K pieces
  std::optional<std::string> pack;   // --pack ID: a pack's picture instead of the app's own
  bool wanted() const { return level.has_value(); }
};

// Adds --level, --pieces and --pack to the command line.
void registerBoardDevOptions(engine::CommandLine& cl, BoardDevOptions& options);

// The services of a board in an app.
BoardServices boardServicesOf(App& app, engine::InputManager& input, SavePuzzle& saves);

class BoardScene : public engine::Scene {
 public:
  static constexpr const char* kName = "BoardScene";

  BoardScene(App& app, engine::InputManager& input, BoardDevOptions options);
  ~BoardScene() override;

  void create(engine::SceneEvent& event) override;
  void show(engine::SceneEvent& event) override;
  void hide(engine::SceneEvent& event) override;

  Manager* board() { return board_.get(); }
  SavePuzzle& saves() { return saves_; }

 private:
  App& app_;
  engine::InputManager& input_;
  BoardDevOptions options_;
  BoardParams params_;
  SavePuzzle saves_;
  std::unique_ptr<Manager> board_;
  engine::Handle keys_;
};

// Registers BoardScene with the options under a scene name: under App::kMenuScene
// (from AppModules::registerScenes) the intro hands over to the board directly.
void registerBoardScene(App& app, engine::InputManager& input, const BoardDevOptions& options,
                        const std::string& sceneName = BoardScene::kName);
// Registers BoardScene under its own name and goes to it.
void openBoardScene(App& app, engine::InputManager& input, const BoardDevOptions& options);

}  // namespace game
