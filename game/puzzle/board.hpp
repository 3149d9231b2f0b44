#pragma once
// The board engine: one jigsaw board at a time in a group of its host scene. It
// builds the board of a picture (backing square, picture, cut lines, one masked
// piece per frame of the count's geometry table), shuffles the pieces into the
// two side trays and drops them in, handles their touches (several fingers, each
// piece held by one), places pieces, joins loose neighbours into groups, keeps
// the picture's progress, saves and restores the board, and offers the three
// helps: hints, difficulty steps and edges mode.
//
//   Manager board(services);
//   board.initWithLevelConfig(sceneGroup, levelEntry, {.appID = "animals", .isBundled = true});
//   ...
//   board.destroy();
//
// The model of the board (BoardModel) is the source of every rule and holds every
// piece's state, its drag included; the board hands it each touch and shows what
// it answers (a drop's outcome: the slides, the join, the sounds, the fades), and
// the pieces' views run the animations. The picture's progress marks are written
// through its PuzzleProgress. The win sequence and celebration are
// hooks (setWinSequence, setRestartHook), so the host decides what a finished
// board does; without a hook the board finishes plainly.
//
// Threading: everything runs on the event thread, except two steps of a build
// that it waits for: a count's masks, outlines and cut lines, when not kept from
// the last board, are decoded on a worker while the event thread decodes the
// picture, and the pieces' looks and the board's face are composed side by side.
// The build returns with the board complete.

#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/display/image.hpp"
#include "engine/display/shapes.hpp"
#include "engine/files/paths.hpp"
#include "engine/input/input_manager.hpp"
#include "engine/runtime/runtime.hpp"
#include "engine/tweens/tweens.hpp"
#include "game/core/global_state.hpp"
#include "game/core/screen.hpp"
#include "game/puzzle/board_model.hpp"
#include "game/puzzle/piece_atlas.hpp"
#include "game/puzzle/puzzle_piece.hpp"
#include "game/puzzle/puzzle_progress.hpp"
#include "game/puzzle/saved_board.hpp"

namespace game {

class Logger;
class LogLevelControl;

// The board under the pieces drawn as one opaque image: the backing square's
// fill, the picture and the cut lines at their alphas, composed at the board's
// pixel size, with the square's border drawn over it. The three layers stay the
// record of the board's look (tweens and the win change their alphas) but are not
// drawn themselves. While their look changes from frame to frame (a difficulty
// fade) the face draws them as they are; once it holds still for a frame, or when
// compose() is called, it composes them again. The layers share one box.
class BoardFace : public engine::Image {
 public:
  BoardFace(std::shared_ptr<engine::Rect> square, std::shared_ptr<engine::Image> picture,
            std::shared_ptr<engine::Image> cutLines);

  // Composes the layers as they are now at pixelScale device pixels per unit (the
  // last one used when 0); nothing when the image already shows them so.
  void compose(double pixelScale = 0);
  // Whether the composed image shows the layers as they are now.
  bool upToDate() const;
  // How many times the layers were composed (for tests and benchmarks).
  int compositions() const { return compositions_; }
  const std::shared_ptr<engine::Rect>& border() const { return border_; }

  void draw(engine::Renderer& r, const engine::Affine& parentToContent, double parentAlpha) override;
  void hashContent(std::uint64_t& h) const override;

 private:
  struct Look {
    double picture = -1, cutLines = -1, square = -1;
    std::uint64_t pictureBitmap = 0, cutLinesBitmap = 0;
    engine::Color fill;
    bool operator==(const Look&) const = default;
  };
  Look look() const;
  void drawLayers(engine::Renderer& r, const engine::Affine& parentToContent, double alpha);

  std::shared_ptr<engine::Rect> square_;
  std::shared_ptr<engine::Image> picture_, cutLines_;
  std::shared_ptr<engine::Rect> border_;
  Look composed_;   // the look of the image
  Look lastDrawn_;  // the look at the last draw
  int pixelWidth_ = 0, pixelHeight_ = 0;
  double pixelScale_ = 1;
  int compositions_ = 0;
};

// What the board runs on.
struct BoardServices {
  engine::Runtime& runtime;
  engine::Tweens& tweens;
  engine::InputManager& input;
  engine::Audio* audio = nullptr;
  const engine::BaseDirs& dirs;
  GlobalState& state;
  const AppConfig& config;
  const Screen& screen;
  std::mt19937& rng;
  SavePuzzle& saves;
  Logger* logger = nullptr;
  // The run's log level; at its top the first placed piece finishes the board
  // (unset: never).
  const LogLevelControl* logLevel = nullptr;
  double contentScale = 1;  // device pixels per content unit (pieces are composed for it)
  bool simulator = false;   // keeps the trays in piece order, like a test device
  std::string deviceModel;  // "iPad" centres the board a little higher
  std::function<void()> saveUserData;
  // Whether this is a developer device (it keeps the trays in piece order); unset: no.
  std::function<bool()> isDebugDevice;
  // The host hides its navigation while the finished picture shows and brings it
  // back after.
  std::function<void()> celebrationStarts;
  std::function<void()> celebrationEnds;
};

// Where the board's picture comes from, and the settings of its pack.
struct BoardParams {
  std::optional<std::string> appID;     // a pack id, "userPuzzles", or none for the app's own pictures
  bool isBundled = true;                // a pack's files lie among the resources (else in the documents)
  std::optional<Rgb> gameSceneBgColor;  // the backing square; unset: a pale sky
  // A pack picture's win effect by its id ("random" when the list has none).
  std::optional<std::vector<LevelEntry>> winParticles;
};

class Manager {
 public:
  static constexpr const char* kUserPuzzles = "userPuzzles";
  static constexpr const char* kPlacedSound = "Resource/Sounds/piecePlaced.mp3";

  explicit Manager(BoardServices services);
  ~Manager();
  Manager(const Manager&) = delete;
  Manager& operator=(const Manager&) = delete;

  // --- board life ---
  void initWithLevelConfig(const std::shared_ptr<engine::Group>& group, const LevelEntry& levelConfig,
                           const BoardParams& params);
  void initPuzzle(const LevelEntry& levelConfig, const BoardParams& params,
                  const std::shared_ptr<engine::Group>& group);
  void restart(bool fromButton, const BoardParams& params);
  void resetPieces(int pieces, const BoardParams& params, const std::shared_ptr<engine::Group>& group);
  // The first board of a picture with a count the player chose: its saved board and
  // progress emptied, then built once at that count (as initWithLevelConfig and
  // resetPieces in a row would leave it, without building the board twice).
  void initFresh(const std::shared_ptr<engine::Group>& group, const LevelEntry& levelConfig, int pieces,
                 const BoardParams& params);
  void destroy();

  // --- helps ---
  void stopHints();
  void toggleDifficulty();
  bool toggleEdges();
  bool hintStarted() const { return hintTimer_.active(); }

  // --- saving ---
  // Writes the picture's saved board from the pieces as they are (nominal scales,
  // positions within reach). False when there is no board or the write failed.
  bool saveState();
  // Empties the picture's saved board and sets its progress to "0".
  void clearSavedBoard();
  // The progress marks of the board's picture.
  PuzzleProgress& progress() { return progress_; }

  // --- what the host reads ---
  bool hasBoard() const { return !pieces_.empty(); }
  // How many boards this has built (each costs the picture's pieces composed anew).
  int boardsBuilt() const { return boardsBuilt_; }
  // Pieces in list order.
  std::vector<PuzzlePiece*> pieces() const;
  PuzzlePiece* piece(int index) const {
    return index >= 0 && index < static_cast<int>(byIndex_.size()) ? byIndex_[index].get() : nullptr;
  }
  const BoardModel& model() const { return model_; }
  BoardModel& model() { return model_; }
  const std::shared_ptr<engine::Image>& colorPuzzle() const { return colorPuzzle_; }
  const std::shared_ptr<engine::Image>& outlineImage() const { return outlineImage_; }
  const std::shared_ptr<engine::Rect>& bgSquare() const { return bgSquare_; }
  // What draws the square, the picture and the cut lines (one image).
  const std::shared_ptr<BoardFace>& boardFace() const { return boardFace_; }
  const std::shared_ptr<engine::Group>& boardGroup() const { return boardGroup_; }
  const LevelEntry& levelConfig() const { return levelConfig_; }
  int levelId() const { return levelId_; }
  const std::optional<std::string>& appId() const { return appId_; }
  const std::string& winParticle() const { return winParticle_; }
  bool edgesHidden() const { return model_.edgesHidden(); }
  bool allEdgesPlaced() const { return model_.allEdgesPlaced(); }
  bool piecesInPlace() const { return piecesInPlace_; }
  bool won() const { return won_; }
  // The edges-mode indicator of the host; its visibility follows edgesHidden.
  void setEdgesToggle(const std::shared_ptr<engine::DisplayObject>& indicator) { edgesToggle_ = indicator; }
  // Board centre used for the picture (content units).
  engine::Point boardCentre() const { return centre_; }

  // --- hooks ---
  // Runs once per board when every piece is placed (the celebration).
  void setWinSequence(std::function<void()> fn) { winSequence_ = std::move(fn); }
  // Runs at every restart after the shuffle (the celebration's set-up).
  void setRestartHook(std::function<void()> fn) { restartHook_ = std::move(fn); }

  // --- piece callbacks (the pieces call these) ---
  bool touch(int index, engine::TouchEvent& event);
  // The end of a slide into place: loose pieces to the front, edges mode ended
  // once the frame is placed, and the win sequence once every piece is.
  void win();
  // Ends the hold on a piece without a drop.
  void removeTouchFocus(int index);

 private:
  void buildPieces(const engine::BitmapPtr& picture, int pieceCount);
  // The masks, outlines and cut lines of a piece count, decoded from its atlas, or
  // from the piece files when the atlas is unreadable. Touches nothing of the board:
  // runs on any thread.
  struct Art {
    std::optional<PieceAtlas> atlas;
    engine::BitmapPtr cutLines;
    std::vector<std::string> errors;  // what went wrong, to be logged
  };
  static Art decodeArt(const engine::BaseDirs& dirs, int pieceCount);
  // Starts decoding a count's art on a worker unless it is kept (an empty future).
  bool artKept(int pieceCount) const;
  std::future<Art> startArt(int pieceCount) const;
  // Takes the art the worker decoded (or decodes it here when none was started).
  void finishArt(int pieceCount, std::future<Art> pending);
  engine::BitmapPtr loadPicture(const std::filesystem::path& file);
  void runDropIn(const std::vector<int>& side, bool skip);
  void checkDropInOver();
  void showPieces(const std::vector<int>& indices);
  void applyDifficulty(bool animate);
  // The picture's and the cut lines' alphas of the difficulty, set at once.
  void showDifficulty();
  // Composes the board's face as it is now (nothing when it shows that already).
  // It touches nothing but the face: it may run beside the pieces' composition.
  void composeFace();
  void hintStartTest();
  void startHints();
  // The drop handler: the model's drop, shown.
  void onPieceDrop(int index);
  DropArea dropArea() const;
  BoardRecordInfo recordInfo() const;
  void showEdges(const EdgesChange& change);
  void releaseTouches(const std::vector<engine::TouchId>& touches);
  bool writeRecord(const SavedPuzzle& record);
  void playPlacedSound();
  void slideIntoPlace(int index, bool withCallback);
  void finishPlainly();
  // The finished board: the picture whole at full opacity, no cut lines, no pieces.
  void showWholePicture();
  std::filesystem::path picturePath(const LevelEntry& level, const BoardParams& params) const;
  SavedBoardLimits limits() const;

  BoardServices s_;
  BoardModel model_;
  std::vector<std::unique_ptr<PuzzlePiece>> byIndex_;
  std::vector<int> pieces_;  // list order (indices), empty without a board
  std::shared_ptr<engine::Group> parent_;
  std::shared_ptr<engine::Group> boardGroup_;
  std::shared_ptr<engine::Image> colorPuzzle_;
  std::shared_ptr<engine::Image> outlineImage_;
  std::shared_ptr<engine::Rect> bgSquare_;
  std::shared_ptr<BoardFace> boardFace_;
  std::weak_ptr<engine::DisplayObject> edgesToggle_;
  LevelEntry levelConfig_;
  BoardParams params_;
  int boardsBuilt_ = 0;
  int levelId_ = 0;
  std::optional<std::string> appId_;
  std::string winParticle_ = "random";
  engine::Point centre_;
  TrayLayout trays_;
  PuzzleProgress progress_;
  bool piecesInPlace_ = false;
  bool won_ = false;
  bool restoredBoard_ = false;
  engine::Handle hintTimer_;
  engine::SoundId placedSound_;
  std::function<void()> winSequence_;
  std::function<void()> restartHook_;
  // The masks, outlines and cut lines of the last piece count stay decoded between
  // boards (a restart, the next picture) while that count is played.
  int artCount_ = 0;
  std::optional<PieceAtlas> atlas_;
  engine::BitmapPtr cutLines_;
  // The last picture stays decoded too (a restart of it), for as long as its file
  // is unchanged on disk.
  std::filesystem::path keptPicturePath_;
  std::filesystem::file_time_type keptPictureTime_{};
  std::uintmax_t keptPictureSize_ = 0;
  engine::BitmapPtr keptPicture_;
  engine::Lifetime lifetime_;  // last: callbacks capturing this end first
};

}  // namespace game
