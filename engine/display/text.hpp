#pragma once
// Text: one string in a TTF font (a file path, or the system font), at a size in
// content units, optionally wrapped to a width and aligned. It is measured at once
// (width and height are known without a renderer) and rasterised at draw time,
// once per change of text, font, size or device pixel scale. Colours tint the
// rasterised text, so a colour change costs nothing.
//
// Fonts: each string is set in the first font of the chain requested font ->
// DejaVu Sans -> Noto Sans Arabic -> Noto Sans CJK that has all its glyphs.
// Arabic script is shaped right to left.

#include <memory>
#include <string>
#include <vector>

#include "engine/display/bitmap.hpp"
#include "engine/display/display_object.hpp"
#include "engine/display/renderer.hpp"

namespace engine {

// Font names that stand for the system font.
inline constexpr const char* kSystemFont = "native.systemFont";
inline constexpr const char* kSystemFontBold = "native.systemFontBold";

enum class TextAlign { Left, Center, Right };

// The room a label has, for Text::fitInto.
struct TextFit {
  double width = 0;    // across, content units
  double height = 0;   // down; 0: as many lines as maxLines give
  int maxLines = 2;    // lines it may wrap onto at word breaks before it shrinks
  double minSize = 0;  // the smallest font size it may take; 0: Text::kMinLegibleSize
};

// What fitInto settled on.
struct TextFitResult {
  double fontSize = 0;
  std::size_t lines = 0;
  // False when even at the smallest size, on maxLines lines, it needs more room:
  // it then keeps that size, broken onto as many lines as its width needs.
  bool fits = false;
};

struct TextOptions {
  std::string text;
  std::string font = kSystemFont;  // a TTF/OTF/TTC file, or kSystemFont / kSystemFontBold
  double fontSize = 14;            // content units
  double width = 0;                // wrap width; 0 = one line per "\n"-separated part
  double height = 0;               // box height; 0 = as tall as the text (text is clipped to it)
  TextAlign align = TextAlign::Left;
};

class Text : public DisplayObject {
 public:
  explicit Text(TextOptions options);
  Text(std::string text, std::string font, double fontSize);

  const std::string& text() const { return opts_.text; }
  void setText(std::string text);
  const TextOptions& options() const { return opts_; }
  void setFontSize(double size);
  void setFont(std::string font);
  void setAlign(TextAlign align);

  Color fillColor{1, 1, 1, 1};
  void setFillColor(Color c) override { fillColor = c; }

  // The laid-out lines (after wrapping) and the file of the font chosen.
  const std::vector<std::string>& lines() const;
  const std::string& chosenFont() const;
  // The measured size of the text itself (without the box width or height).
  double textWidth() const;
  double textHeight() const;

  double width() const override;
  double height() const override;
  void setWidth(double w) override;
  void setHeight(double h) override;
  void hashContent(std::uint64_t& h) const override;

  // Below this size (content units) a label is hard to read on the smallest
  // screens the game runs on; fitting never goes below it.
  static constexpr double kMinLegibleSize = 9;

  // Fits the text into the room from its present font size down: on one line at
  // that size when it fits; else wrapped at word breaks onto at most maxLines
  // lines; else the same at ever smaller sizes, one unit a step, down to the
  // floor. A wrapped text takes the room's width as its box (set the alignment
  // for where its lines sit in it). Never grows a text.
  TextFitResult fitInto(const TextFit& room);

  // How many times the text was rasterised (for tests).
  int rasterCount() const { return rasters_; }

 protected:
  void drawSelf(Renderer& r, const Affine& toContent, double alpha) override;
  // Draws the rasterised text into the box with a tint, moved by (dx, dy) local units.
  void drawCopy(Renderer& r, const Affine& toContent, Color tint, double dx, double dy);
  void ensureRaster(double pixelScale);

 private:
  void layout() const;
  void invalidate() {
    laidOut_ = false;
    rasterDirty_ = true;
  }
  TextOptions opts_;
  bool rasterDirty_ = true;
  mutable bool laidOut_ = false;
  mutable std::vector<std::string> lines_;
  mutable std::string fontFile_;
  mutable bool rtl_ = false;
  mutable double textW_ = 0, textH_ = 0;
  BitmapPtr raster_;
  double rasterScale_ = 0;
  int rasterExtraPx_ = 0;  // bitmap pixels beyond the measured box (overhanging glyphs)
  int rasters_ = 0;
};

// Text with a highlight copy one unit below-right and a shadow copy one unit
// above-left of the fill, as on a raised label.
class EmbossedText : public Text {
 public:
  using Text::Text;
  Color highlight{1, 1, 1, 1};
  Color shadow{0, 0, 0, 1};
  void setEmbossColor(Color highlightColor, Color shadowColor) {
    highlight = highlightColor;
    shadow = shadowColor;
  }
  void hashContent(std::uint64_t& h) const override;

 protected:
  void drawSelf(Renderer& r, const Affine& toContent, double alpha) override;
};

namespace fonts {
// The system font files (DejaVu Sans and its bold face).
std::string systemFontFile(bool bold);
// True when the font file has every glyph of the UTF-8 string (spaces and controls aside).
bool hasAllGlyphs(const std::string& fontFile, const std::string& utf8);
// Width and height in content units of one line of text set in the font.
void measure(const std::string& fontFile, double size, const std::string& utf8, double& w, double& h);
}  // namespace fonts

}  // namespace engine
