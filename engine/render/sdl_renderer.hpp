#pragma once
// Draws the display tree with SDL_Renderer, onto a window or onto an offscreen
// software surface (headless). The stage is letterboxed: the window is cleared to
// black and the content area is scaled to fit and centred. Batching is on.
// Textures are made from bitmaps the first time they are drawn and kept per
// bitmap (id and version) until the bitmap goes away.
//
// Frame time: renderFrame(stage, nowMs) hands nowMs to the objects (sprites
// animate by it); pass the runtime's frame clock.

#include <SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/display/bitmap.hpp"
#include "engine/display/renderer.hpp"
#include "engine/display/stage.hpp"

namespace engine {

class SdlRenderer : public Renderer {
 public:
  // On a window: the default (accelerated) driver, falling back to software.
  static std::unique_ptr<SdlRenderer> forWindow(SDL_Window* window, bool vsync = true);
  // On a new w by h pixel software surface, owned by the renderer.
  static std::unique_ptr<SdlRenderer> offscreen(int w, int h);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  // One frame: clear to black, draw the stage letterboxed into the output size,
  // present. The stage's window size should match outputSize (resize it first).
  void renderFrame(Stage& stage, double nowMs);
  // The same without the present: everything is drawn (flushed) when it returns.
  void drawFrame(Stage& stage, double nowMs);
  // Lower-level: clear, draw one object with a content -> pixel view, flush.
  void clear(Color c);
  void drawObject(DisplayObject& obj, const Affine& contentToPixels, const Affine& parentToContent,
                  double parentAlpha = 1);
  void present();

  int outputWidth() const;
  int outputHeight() const;
  // What is on the output now, as a bitmap, and saved as a PNG.
  BitmapPtr readPixels();
  bool savePng(const std::filesystem::path& file);

  SDL_Renderer* sdl() const { return renderer_; }
  // The offscreen target (nullptr on a window).
  SDL_Surface* surface() const { return surface_; }

  struct Stats {
    std::uint64_t texturesCreated = 0;
    std::uint64_t textureUploads = 0;  // creations and updates
    std::uint64_t bitmapDraws = 0;
    std::uint64_t triangleDraws = 0;
    std::uint64_t offscreenDraws = 0;
    std::uint64_t scaledCopiesMade = 0;
  };
  const Stats& stats() const { return stats_; }
  std::size_t cachedTextures() const { return textures_.size(); }
  // Drops textures of bitmaps nobody holds any more (renderFrame does it now and then).
  void purgeTextures();

  // Renderer
  void drawTriangles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount) override;
  void drawBitmap(const std::shared_ptr<Bitmap>& bitmap, const PixelRect& src, const Affine& toContent, double w,
                  double h, Color tint) override;
  void pushClip(const Bounds& contentRect) override;
  void popClip() override;
  double pixelScale() const override { return pixelScale_; }
  std::shared_ptr<Bitmap> drawOffscreen(int w, int h, double pixelScale,
                                        const std::function<void(Renderer&)>& fn) override;

  void setPixelScale(double s) { pixelScale_ = s; }
  // Software renderers draw small turned bitmaps from copies turned (and tinted)
  // once per 2.8-degree step and tint (on by default); off, every draw turns the
  // bitmap anew. A full set of copies is dropped and made again as drawn.
  void setTurnedCopies(bool on) { turnedCopies_ = on; }
  std::size_t cachedTurnedCopies() const { return turned_.size(); }
  // On its own surface (offscreen), the renderer draws upright bitmaps itself,
  // straight from their pixels: SDL's software blits of a faded or tinted bitmap
  // take a slow general path, and SDL scales a scaled draw into a temporary image
  // on every frame. A large bitmap drawn scaled is drawn from a copy scaled once
  // to that size: made the first time it is drawn and later for a size asked for
  // twice in a row (a size that changes on every frame is an animation, drawn by
  // SDL as before); at most two sizes are kept per bitmap and kMaxScaledBytes in
  // all, the least recently drawn going first. Off (or on a window), SDL draws
  // them; what lands on the surface is the same within a unit of rounding.
  // Untextured triangles (shapes, lines) are rasterised here too, at pixel
  // centres with the top-left rule, their colours blended as SDL blends them.
  void setDirectDraws(bool on);
  std::size_t cachedScaledCopies() const;
  std::size_t scaledCopyBytes() const { return scaledBytes_; }
  static constexpr std::size_t kMaxScaledBytes = 64u << 20;
  void setView(const Affine& contentToPixels) { view_ = contentToPixels; }

 private:
  SdlRenderer(SDL_Renderer* renderer, SDL_Surface* ownedSurface);
  SDL_Texture* textureFor(const std::shared_ptr<Bitmap>& bitmap);
  void setBlend(const std::shared_ptr<Bitmap>& bitmap, SDL_Texture* tex, SDL_BlendMode mode);
  void applyClip();

  // Turned copies of small bitmaps, one per angle step, for software renderers,
  // whose own turning re-samples the image on every draw.
  // A copy is of one tint too: SDL's blit of a colour-modulated bitmap takes a
  // slow path, so the tint (constant for a particle type) is in the copy's pixels.
  struct TurnedKey {
    std::uint64_t bitmap;
    int x, y, w, h;
    int step;
    std::uint32_t rgb;  // 0xRRGGBB
    auto operator<=>(const TurnedKey&) const = default;
  };
  struct Turned {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    int w = 0, h = 0;
    double originX = 0, originY = 0;  // where the source's top-left corner lies in the copy
    std::weak_ptr<Bitmap> owner;
  };
  const Turned* turnedFor(const std::shared_ptr<Bitmap>& bitmap, const PixelRect& src, int step, std::uint32_t rgb);
  void dropTurnedCopies();
  bool drawTurned(const std::shared_ptr<Bitmap>& bitmap, const PixelRect& src, const Affine& m, double lenX,
                  double lenY, double angleDeg, Uint8 r, Uint8 g, Uint8 b, Uint8 a);

  // Copies of one source rectangle of one bitmap at the sizes it is drawn at.
  struct ScaledKey {
    std::uint64_t bitmap;
    int x, y, w, h;
    auto operator<=>(const ScaledKey&) const = default;
  };
  struct ScaledCopy {
    SDL_Surface* surface = nullptr;
    int w = 0, h = 0;
    std::uint64_t lastDrawn = 0;  // frame count
  };
  struct ScaledSource {
    std::uint64_t version = 0;
    std::weak_ptr<Bitmap> owner;
    bool seen = false;
    int missW = 0, missH = 0;  // the last size asked for that had no copy
    std::vector<ScaledCopy> copies;  // at most two
  };
  bool drawTrianglesDirect(const SDL_Vertex* v, int n, const int* idx, int ni);
  bool drawDirect(const std::shared_ptr<Bitmap>& bitmap, const PixelRect& src, const SDL_FRect& dr, Uint8 r, Uint8 g,
                  Uint8 b, Uint8 a);
  SDL_Surface* scaledCopy(const std::shared_ptr<Bitmap>& bitmap, const PixelRect& src, int w, int h);
  void dropScaledCopy(ScaledCopy& c);
  void dropScaledCopies();
  void trimScaledCopies(std::size_t incoming);

  struct CachedTexture {
    SDL_Texture* texture = nullptr;
    std::uint64_t version = 0;
    int w = 0, h = 0;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    std::weak_ptr<Bitmap> owner;
  };
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // owned when offscreen
  Affine view_;
  double pixelScale_ = 1;
  std::unordered_map<std::uint64_t, CachedTexture> textures_;
  std::map<TurnedKey, Turned> turned_;
  std::map<ScaledKey, ScaledSource> scaled_;
  std::size_t scaledBytes_ = 0;
  bool directDraws_ = true;
  bool software_ = false;
  bool turnedCopies_ = true;
  std::vector<SDL_Rect> clips_;
  std::vector<SDL_Vertex> scratch_;
  std::uint64_t frames_ = 0;
  Stats stats_;
};

// Renders obj into exactly pixelWidth by pixelHeight pixels over an opaque
// background: the object's content bounds (for a container, its box) fill the
// image, including whatever lies outside the screen. A size of 0 takes the bounds
// times pixelScale. Returns nullptr when there is nothing to capture.
struct SnapshotOptions {
  int pixelWidth = 0;
  int pixelHeight = 0;
  double pixelScale = 1;
  Color background{1, 1, 1, 1};
  double frameTimeMs = 0;
};
BitmapPtr snapshot(DisplayObject& obj, const SnapshotOptions& options = {});
// The same, saved as a JPEG; quality from 0 to 1 (1 is the best). False (and a
// line on stderr) when it cannot be made or written; the file is written through
// a temporary name and renamed, so a failed save leaves no partial file.
bool saveSnapshotJpg(DisplayObject& obj, const std::filesystem::path& file, double quality,
                     const SnapshotOptions& options = {});

}  // namespace engine
