/*
 * Turns strings into lines, then into a white bitmap, and draws that bitmap tinted. layout() runs
 * lazily from the getters: it picks one font for the whole text, wraps it and measures it at the
 * nominal size. ensureRaster() renders those lines at the resolution the screen needs, and
 * drawCopy() places the result in the text's box. Each of the two steps keeps its result until it
 * is marked stale, so a setter that changes lines or glyphs must call invalidate(). Fonts come
 * from a cache shared by the whole process, so code that gets one from openFont() must not close
 * it.
 */
#include "engine/display/text.hpp"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <unordered_map>

namespace engine {

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kNotoArabic = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
constexpr const char* kNotoCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

bool ensureTtf() {
  // The first outcome is kept, a failure included, so the message is printed once and later calls
  // just answer false.
  static bool ok = [] {
    if (TTF_WasInit() || TTF_Init() == 0) return true;
    std::fprintf(stderr, "text: cannot start the font library: %s\n", TTF_GetError());
    return false;
  }();
  return ok;
}

// Fonts stay open for the life of the process: a handful of files at a handful of sizes.
struct FontCache {
  // Keyed by file, point size and right-to-left flag. Direction and script are set on the font
  // itself, so one opened font cannot serve both directions.
  std::map<std::tuple<std::string, int, bool>, TTF_Font*> fonts;
  ~FontCache() {
    for (auto& [key, f] : fonts)
      if (f) TTF_CloseFont(f);
    // The library must quit after its fonts are closed, not before.
    if (TTF_WasInit()) TTF_Quit();
  }
};

TTF_Font* openFont(const std::string& file, int ptsize, bool rtl) {
  if (!ensureTtf() || file.empty()) return nullptr;
  // Rounding a tiny size can give 0; the clamp makes that 1, and also keeps the cache key equal to
  // the size really opened.
  ptsize = std::clamp(ptsize, 1, 1000);
  static FontCache fontCache;
  auto& cache = fontCache.fonts;
  auto key = std::make_tuple(file, ptsize, rtl);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndex(file.c_str(), ptsize, 0);
  if (!f) {
    std::fprintf(stderr, "text: cannot open font %s: %s\n", file.c_str(), TTF_GetError());
  } else {
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (rtl) {
      TTF_SetFontScriptName(f, "Arab");
      TTF_SetFontDirection(f, TTF_DIRECTION_RTL);
    }
  }
  // A failed open is stored as null, so a missing file is tried and reported once per size and
  // direction instead of on every layout.
  cache[key] = f;
  return f;
}

// Decodes to code points. A byte that cannot start a sequence gives one U+FFFD and decoding goes
// on at the next byte; a sequence cut off by the end of the string gives one U+FFFD and ends it.
// Non-empty input therefore gives at least one code point.
std::vector<char32_t> decodeUtf8(const std::string& s) {
  std::vector<char32_t> out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    char32_t cp;
    int len;
    if (c < 0x80) cp = c, len = 1;
    else if ((c >> 5) == 6) cp = c & 0x1f, len = 2;
    else if ((c >> 4) == 14) cp = c & 0x0f, len = 3;
    else if ((c >> 3) == 30) cp = c & 0x07, len = 4;
    else {
      out.push_back(0xfffd);
      ++i;
      continue;
    }
    if (i + len > s.size()) {
      out.push_back(0xfffd);
      break;
    }
    // Each further byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC, the euro
    // sign.
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    out.push_back(cp);
    i += len;
  }
  return out;
}

bool isArabic(char32_t c) {
  return (c >= 0x0600 && c <= 0x06ff) || (c >= 0x0750 && c <= 0x077f) || (c >= 0x08a0 && c <= 0x08ff) ||
         (c >= 0xfb50 && c <= 0xfdff) || (c >= 0xfe70 && c <= 0xfeff);
}

// Scripts written without spaces between words: a line may break before any of these.
bool breaksAnywhere(char32_t c) {
  return (c >= 0x3040 && c <= 0x30ff) || (c >= 0x3400 && c <= 0x4dbf) || (c >= 0x4e00 && c <= 0x9fff) ||
         (c >= 0xf900 && c <= 0xfaff) || (c >= 0xff00 && c <= 0xffef) || (c >= 0x3000 && c <= 0x303f);
}

// Control characters, spaces, zero-width and direction marks and the byte order mark draw nothing,
// so a font that lacks them is not ruled out.
bool isSkippable(char32_t c) { return c <= 0x20 || c == 0xa0 || (c >= 0x200b && c <= 0x200f) || c == 0xfeff; }

std::string resolveFont(const std::string& font) {
  if (font.empty() || font == kSystemFont) return kDejaVu;
  if (font == kSystemFontBold) return kDejaVuBold;
  return font;
}

// Takes the larger value, so lines do not overlap in a font whose line skip is smaller than its
// height.
int lineSkip(TTF_Font* f) { return std::max(TTF_FontLineSkip(f), TTF_FontHeight(f)); }

int lineWidth(TTF_Font* f, const std::string& s) {
  if (s.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
  return w;
}

std::size_t utf8Length(unsigned char lead) {
  if (lead >= 0xf0) return 4;
  if (lead >= 0xe0) return 3;
  if (lead >= 0xc0) return 2;
  return 1;
}

void trimTrailingSpaces(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

// Greedy wrapping at spaces (and between characters of scripts without spaces);
// a word longer than the width is broken between characters (and brokeAWord set).
std::vector<std::string> wrapLines(TTF_Font* f, const std::string& text, int maxW, bool* brokeAWord = nullptr) {
  // With maxW of 0 or less only newlines break. Every paragraph gives at least one line, so empty
  // text gives one empty line and blank lines keep their height.
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.pop_back();
    if (maxW <= 0) {
      lines.push_back(para);
    } else {
      // Split the paragraph into pieces that end at a break opportunity.
      std::vector<std::string> pieces;
      std::string cur;
      std::size_t i = 0;
      while (i < para.size()) {
        auto c = static_cast<unsigned char>(para[i]);
        // The minimum keeps a sequence cut off at the end of the paragraph inside the string.
        std::size_t len = std::min(utf8Length(c), para.size() - i);
        std::string ch = para.substr(i, len);
        char32_t cp = decodeUtf8(ch).front();
        // Ends the pending word before such a character, which then becomes a piece of its own.
        // Latin "ab" followed by two ideographs gives three pieces.
        if (breaksAnywhere(cp) && !cur.empty() && cur.back() != ' ') {
          pieces.push_back(cur);
          cur.clear();
        }
        cur += ch;
        if (c == ' ' || breaksAnywhere(cp)) {
          pieces.push_back(cur);
          cur.clear();
        }
        i += len;
      }
      if (!cur.empty()) pieces.push_back(cur);

      std::string line;
      // Trailing spaces are not measured, since they are trimmed when the line is stored; a word
      // that just fits is not pushed down by the space after it.
      auto fits = [&](const std::string& candidate) {
        std::string t = candidate;
        trimTrailingSpaces(t);
        return lineWidth(f, t) <= maxW;
      };
      // A line still too wide (one long word) is broken between characters.
      auto breakLong = [&] {
        if (fits(line)) return;
        if (brokeAWord) *brokeAWord = true;
        std::string t = line;
        trimTrailingSpaces(t);
        // The trailing spaces are set aside and put back on the remainder, so the next word still
        // follows after its space.
        std::string tail = line.substr(t.size());
        std::string part;
        for (std::size_t byte = 0; byte < t.size();) {
          std::size_t l = std::min(utf8Length(static_cast<unsigned char>(t[byte])), t.size() - byte);
          std::string ch = t.substr(byte, l);
          byte += l;
          // A part takes at least one character even if that alone is too wide, so the loop always
          // moves on.
          if (!part.empty() && lineWidth(f, part + ch) > maxW) {
            lines.push_back(part);
            part.clear();
          }
          part += ch;
        }
        line = part + tail;
      };
      // With characters 10 wide and maxW 50, "ab cdefghi" has the pieces "ab " and "cdefghi". The
      // second does not fit after the first, so "ab" is stored; alone it is 70 wide, so "cdefg" is
      // stored and "hi" stays open for what follows.
      for (const std::string& piece : pieces) {
        if (line.empty() || fits(line + piece)) {
          line += piece;
        } else {
          trimTrailingSpaces(line);
          lines.push_back(line);
          line = piece;
        }
        breakLong();
      }
      trimTrailingSpaces(line);
      lines.push_back(line);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Device pixels per local unit to rasterise at: the screen's scale times the
// object's own scale, the latter in coarse steps (exactly 1 for text at its
// size), so that scale animations re-rasterise rarely.
double rasterScaleFor(const Renderer& r, const Affine& t) {
  // The longer of the two axes decides, so unevenly scaled text stays sharp along its larger side;
  // a pure rotation gives 1.
  double s = std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d));
  double step = 8;
  // A scale of 1.05 is within 1.1 and uses step 1; 1.2 uses 1.5. Above 8.8 the step stays 8, which
  // bounds the bitmap size.
  for (double g : {0.25, 0.5, 1.0, 1.5, 2.0, 3.0, 4.0, 6.0, 8.0}) {
    if (s <= g * 1.1) {  // a little upscaling (a pulse) keeps the raster
      step = g;
      break;
    }
  }
  return r.pixelScale() * step;
}

}  // namespace

namespace fonts {

std::string systemFontFile(bool bold) { return bold ? kDejaVuBold : kDejaVu; }

bool hasAllGlyphs(const std::string& fontFile, const std::string& utf8) {
  // Which glyphs a font has does not depend on its size, so one small size serves every check.
  TTF_Font* f = openFont(fontFile, 12, false);
  if (!f) return false;
  for (char32_t c : decodeUtf8(utf8)) {
    if (isSkippable(c)) continue;
    if (!TTF_GlyphIsProvided32(f, static_cast<Uint32>(c))) return false;
  }
  return true;
}

// Measures the string as a single line, without wrapping. Both results stay 0 when the font cannot
// be opened.
void measure(const std::string& fontFile, double size, const std::string& utf8, double& w, double& h) {
  w = h = 0;
  bool rtl = false;
  for (char32_t c : decodeUtf8(utf8)) rtl = rtl || isArabic(c);
  TTF_Font* f = openFont(fontFile, static_cast<int>(std::lround(size)), rtl);
  if (!f) return;
  w = lineWidth(f, utf8);
  h = TTF_FontHeight(f);
}

}  // namespace fonts

// ---------------------------------------------------------------- Text

Text::Text(TextOptions options) : opts_(std::move(options)) {}

Text::Text(std::string text, std::string font, double fontSize) {
  opts_.text = std::move(text);
  opts_.font = std::move(font);
  opts_.fontSize = fontSize;
}

void Text::setText(std::string text) {
  // Setting the same text again keeps the layout and the bitmap.
  if (text == opts_.text) return;
  opts_.text = std::move(text);
  invalidate();
}

void Text::setFontSize(double size) {
  if (size == opts_.fontSize) return;
  opts_.fontSize = size;
  invalidate();
}

void Text::setFont(std::string font) {
  if (font == opts_.font) return;
  opts_.font = std::move(font);
  invalidate();
}

void Text::setAlign(TextAlign align) {
  if (align == opts_.align) return;
  opts_.align = align;
  invalidate();
}

void Text::setWidth(double w) {
  // 0 means no fixed width: lines then break only at newlines and the box is as wide as the text.
  opts_.width = std::max(0.0, w);
  invalidate();
}

// Needs no invalidate(): the height changes neither the lines nor the bitmap, only how much of it
// drawCopy() shows.
void Text::setHeight(double h) { opts_.height = std::max(0.0, h); }

void Text::layout() const {
  if (laidOut_) return;
  // Set before the work, so that when no font opens the getters answer empty lines and zero sizes
  // without trying again on each call.
  laidOut_ = true;
  lines_.clear();
  textW_ = textH_ = 0;
  rtl_ = false;
  for (char32_t c : decodeUtf8(opts_.text)) rtl_ = rtl_ || isArabic(c);

  std::string requested = resolveFont(opts_.font);
  bool bold = opts_.font == kSystemFontBold;
  fontFile_.clear();
  // The first font that covers the whole text wins; fonts are not mixed within one text. A single
  // character missing from the requested font moves all of it to the next candidate.
  for (const std::string& candidate :
       {requested, fonts::systemFontFile(bold), std::string(kNotoArabic), std::string(kNotoCjk)}) {
    if (fonts::hasAllGlyphs(candidate, opts_.text)) {
      fontFile_ = candidate;
      break;
    }
  }
  // When no candidate covers everything, the requested font is used if it opens at all.
  if (fontFile_.empty()) fontFile_ = openFont(requested, 12, false) ? requested : fonts::systemFontFile(bold);

  TTF_Font* f = openFont(fontFile_, static_cast<int>(std::lround(opts_.fontSize)), rtl_);
  if (!f) return;
  lines_ = wrapLines(f, opts_.text, static_cast<int>(std::floor(opts_.width)));
  int widest = 0;
  for (const auto& l : lines_) widest = std::max(widest, lineWidth(f, l));
  textW_ = widest;
  // The last line counts with its height, not its skip: three lines with skip 20 and height 18 are
  // 2 * 20 + 18 = 58 high.
  textH_ = lines_.empty() ? 0 : static_cast<double>(lineSkip(f)) * (lines_.size() - 1) + TTF_FontHeight(f);
}

// Tries sizes from the current one downwards and keeps the first that fits, at each size first on
// the text's own lines, then wrapped. The font size and width are changed to match the result. The
// last field returned is false when even the smallest size did not fit.
TextFitResult Text::fitInto(const TextFit& room) {
  if (room.width <= 0) return {opts_.fontSize, lines().size(), true};
  const double start = opts_.fontSize;
  // The minimum with the current size means fitting never enlarges a text that is already below
  // the floor.
  const double floorSize = std::min(start, room.minSize > 0 ? room.minSize : kMinLegibleSize);
  // Must come before the loop: it runs layout(), which also sets the rtl_ used there. The choice
  // depends on the text and not on its size, so it holds for every size tried.
  const std::string file = chosenFont();
  const int maxW = static_cast<int>(std::floor(room.width));
  std::vector<double> sizes;
  // Steps of 1, with the floor itself always last: from 20 with a floor of 17.5 the sizes are 20,
  // 19, 18 and 17.5.
  for (double s = start; s > floorSize; s -= 1) sizes.push_back(s);
  sizes.push_back(floorSize);

  // Has to agree with the height layout() computes, or a text accepted here could come out taller
  // than the room.
  auto heightOf = [](TTF_Font* f, std::size_t n) {
    return n == 0 ? 0.0 : static_cast<double>(lineSkip(f)) * static_cast<double>(n - 1) + TTF_FontHeight(f);
  };
  auto tallEnough = [&](double h) { return room.height <= 0 || h <= room.height; };
  for (double size : sizes) {
    TTF_Font* f = openFont(file, static_cast<int>(std::lround(size)), rtl_);
    if (!f) break;
    // One line: the paragraphs the text itself has.
    std::vector<std::string> own = wrapLines(f, opts_.text, 0);
    int widest = 0;
    for (const auto& l : own) widest = std::max(widest, lineWidth(f, l));
    if (widest <= maxW && tallEnough(heightOf(f, own.size()))) {
      setFontSize(size);
      opts_.width = 0;
      // Needed because setFontSize() returns early when the size is unchanged, while the width has
      // just been cleared.
      invalidate();
      return {size, own.size(), true};
    }
    bool brokeAWord = false;
    std::vector<std::string> wrapped = wrapLines(f, opts_.text, maxW, &brokeAWord);
    // Wrapping that had to cut a word is turned down here, so a smaller size is tried first.
    if (!brokeAWord && static_cast<int>(wrapped.size()) <= std::max(1, room.maxLines) &&
        tallEnough(heightOf(f, wrapped.size()))) {
      setFontSize(size);
      setWidth(room.width);
      return {size, wrapped.size(), true};
    }
  }
  // No room at any legible size: the floor, broken wherever the width needs.
  setFontSize(floorSize);
  setWidth(room.width);
  return {floorSize, lines().size(), false};
}

const std::vector<std::string>& Text::lines() const {
  layout();
  return lines_;
}

const std::string& Text::chosenFont() const {
  layout();
  return fontFile_;
}

double Text::textWidth() const {
  layout();
  return textW_;
}

double Text::textHeight() const {
  layout();
  return textH_;
}

double Text::width() const { return opts_.width > 0 ? opts_.width : textWidth(); }
double Text::height() const { return opts_.height > 0 ? opts_.height : textHeight(); }

void Text::hashContent(std::uint64_t& h) const {
  DisplayObject::hashContent(h);
  hashMix(h, std::hash<std::string>{}(opts_.text));
  hashMix(h, std::hash<std::string>{}(opts_.font));
  hashMix(h, opts_.fontSize);
  hashMix(h, static_cast<std::uint64_t>(opts_.align));
  // The colour is only a tint at drawing time: a change must show in the hash, but the bitmap can
  // stay.
  for (float v : {fillColor.r, fillColor.g, fillColor.b, fillColor.a}) hashMix(h, static_cast<double>(v));
}

void Text::ensureRaster(double ps) {
  layout();
  ps = std::max(0.25, ps);
  if (!rasterDirty_ && rasterScale_ == ps) return;
  rasterDirty_ = false;
  rasterScale_ = ps;
  // Moving it out leaves raster_ empty, so each early return below ends with nothing to draw
  // rather than with an outdated bitmap.
  BitmapPtr previous = std::move(raster_);
  if (lines_.empty() || textW_ <= 0 || textH_ <= 0) return;
  TTF_Font* f = openFont(fontFile_, static_cast<int>(std::lround(opts_.fontSize * ps)), rtl_);
  if (!f) return;
  double boxW = std::max(textW_, opts_.width);
  // Glyphs hinted at the raster size can come out a few pixels wider than the
  // layout measured at the nominal size: render the lines first and widen the
  // bitmap to the widest, so no letter is cut off at the edge.
  std::vector<SDL_Surface*> rendered;
  rendered.reserve(lines_.size());
  int widest = 0;
  for (const std::string& line : lines_) {
    // White glyphs take on exactly the tint they are drawn with. An empty line keeps a null entry,
    // so that the lines below it still move down.
    SDL_Surface* s = line.empty() ? nullptr : TTF_RenderUTF8_Blended(f, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (s) widest = std::max(widest, s->w);
    rendered.push_back(s);
  }
  const int boxPx = static_cast<int>(std::ceil(boxW * ps));
  int pw = std::max(boxPx, widest), ph = static_cast<int>(std::ceil(textH_ * ps));
  // A box of 100.4 at scale 2 needs 201 pixels; if the widest line came out at 204, the bitmap is
  // 204 wide and 3 are extra.
  rasterExtraPx_ = pw - boxPx;
  // A text that changes often (a clock) keeps its bitmap, and with it its texture,
  // while the size stays the same.
  BitmapPtr out;
  if (previous && previous->width() == pw && previous->height() == ph) {
    out = std::move(previous);
    SDL_FillRect(out->surface(), nullptr, 0);
    out->touch();
  } else {
    out = Bitmap::create(pw, ph);
  }
  int skip = lineSkip(f);
  int y = 0;
  for (SDL_Surface* s : rendered) {
    if (s && out) {
      int x = 0;
      TextAlign align = opts_.align;
      if (align == TextAlign::Center) x = (pw - s->w) / 2;
      else if (align == TextAlign::Right) x = pw - s->w;
      SDL_Rect dst{std::max(0, x), y, s->w, s->h};
      // Copies colour and alpha as they are. Blending onto the transparent bitmap would darken the
      // soft edges of the glyphs.
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(s, nullptr, out->surface(), &dst);
    }
    if (s) SDL_FreeSurface(s);
    y += skip;
  }
  if (!out) return;
  raster_ = std::move(out);
  ++rasters_;
}

void Text::drawCopy(Renderer& r, const Affine& toContent, Color tint, double dx, double dy) {
  if (!raster_) return;
  double boxW = std::max(textW_, opts_.width);
  double w = width(), h = height();
  // The text sits at the top of its box; a taller box shows more room below.
  double visibleH = opts_.height > 0 ? std::min(textH_, opts_.height) : textH_;
  // Crops the source in step with the visible height: a bitmap 60 high for a text 30 high in a box
  // of 20 shows its top 40 rows, so the glyphs are not squashed.
  int srcH = static_cast<int>(std::lround(raster_->height() * (textH_ > 0 ? visibleH / textH_ : 1)));
  // A bitmap widened for overhanging glyphs keeps the box where it is: the extra
  // width lies to the right (left-aligned), both sides (centred) or the left.
  double extra = rasterScale_ > 0 ? rasterExtraPx_ / rasterScale_ : 0;
  // The extra pixels are turned back into local units: 3 pixels at scale 2 are 1.5, so centred
  // text moves left by 0.75 and right-aligned text by 1.5.
  double shift = opts_.align == TextAlign::Center ? extra / 2 : opts_.align == TextAlign::Right ? extra : 0;
  // The anchor works on the box size and not on the widened bitmap, so hinting does not move the
  // text.
  Affine t = toContent * Affine{1, 0, 0, 1, -anchorX * w + dx - shift, -anchorY * h + dy};
  r.drawBitmap(raster_, PixelRect{0, 0, raster_->width(), std::max(1, srcH)}, t, boxW + extra, visibleH, tint);
}

void Text::drawSelf(Renderer& r, const Affine& toContent, double alpha) {
  ensureRaster(rasterScaleFor(r, toContent));
  Color c = fillColor;
  c.a = static_cast<float>(c.a * alpha);
  drawCopy(r, toContent, c, 0, 0);
}

void EmbossedText::hashContent(std::uint64_t& h) const {
  // The two extra colours are used only while drawing, so they must be hashed here for a change of
  // them to cause a redraw.
  Text::hashContent(h);
  for (const Color& c : {highlight, shadow})
    for (float v : {c.r, c.g, c.b, c.a}) hashMix(h, static_cast<double>(v));
}

void EmbossedText::drawSelf(Renderer& r, const Affine& toContent, double alpha) {
  ensureRaster(rasterScaleFor(r, toContent));
  auto withAlpha = [alpha](Color c) {
    c.a = static_cast<float>(c.a * alpha);
    return c;
  };
  // One bitmap serves all three copies. The order matters: the fill goes last, on top of the
  // highlight one local unit right and down and the shadow one unit left and up.
  drawCopy(r, toContent, withAlpha(highlight), 1, 1);
  drawCopy(r, toContent, withAlpha(shadow), -1, -1);
  drawCopy(r, toContent, withAlpha(fillColor), 0, 0);
}

}  // namespace engine
