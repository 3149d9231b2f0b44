#pragma once
// What display objects draw through. Coordinates handed in are content
// coordinates (the 480 by 320 content area); the implementation maps them to
// pixels. The display tree owns this interface and knows no implementation of
// it: engine/render implements it with SDL_Renderer (SdlRenderer), and tests may
// count calls with their own.

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/display/display_object.hpp"

namespace engine {

class Bitmap;

struct Vertex {
  float x = 0, y = 0;  // content coordinates
  Color color;
};

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

class Renderer {
 public:
  virtual ~Renderer() = default;

  // Filled triangles; indices index `vertices`, three per triangle.
  virtual void drawTriangles(const Vertex* vertices, int vertexCount, const int* indices, int indexCount) = 0;
  // The source rectangle of a bitmap drawn onto the box [0, w] x [0, h] of the
  // local space given by toContent, modulated by tint (alpha included).
  virtual void drawBitmap(const std::shared_ptr<Bitmap>& bitmap, const PixelRect& src, const Affine& toContent,
                          double w, double h, Color tint) = 0;
  // Clipping to an axis-aligned rectangle in content coordinates; nests (intersects).
  virtual void pushClip(const Bounds& contentRect) = 0;
  virtual void popClip() = 0;
  // Draws into a new transparent w by h pixel bitmap: within fn, coordinates are
  // pixels of that bitmap, and pixelScale() answers the given value. Used to
  // compose masked objects once.
  virtual std::shared_ptr<Bitmap> drawOffscreen(int w, int h, double pixelScale,
                                                const std::function<void(Renderer&)>& fn) = 0;
  // Device pixels per content unit (text and group masks are made at this resolution).
  virtual double pixelScale() const = 0;
  // The frame clock of the frame being drawn, in milliseconds (sprites animate by it).
  double frameTimeMs() const { return frameTimeMs_; }
  void setFrameTimeMs(double ms) { frameTimeMs_ = ms; }

 protected:
  double frameTimeMs_ = 0;
};

}  // namespace engine
