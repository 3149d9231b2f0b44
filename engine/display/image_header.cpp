/*
 * Finds the pixel size of a PNG or JPEG from its leading bytes without decoding the image, and
 * words the message for one over the limits. Each parser checks its own signature and answers
 * nullopt for bytes it cannot size, so readImageHeader can simply try PNG and then JPEG. The
 * limits are only printed here, not compared.
 */
#include "engine/display/image_header.hpp"

namespace engine {

namespace {

// Callers must have checked that four bytes exist from at. The uint8_t step stops a signed char of
// 0x80 or more from spreading into the higher bytes.
std::uint32_t bigEndian32(std::string_view b, std::size_t at) {
  return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
         (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
}
unsigned bigEndian16(std::string_view b, std::size_t at) {
  return (unsigned(std::uint8_t(b[at])) << 8) | unsigned(std::uint8_t(b[at + 1]));
}

std::optional<ImageHeader> pngHeader(std::string_view b) {
  // Signature, then the IHDR chunk: length, "IHDR", width, height.
  static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  // 24 bytes reach to the end of the height, so the reads below stay in range.
  if (b.size() < 24 || b.substr(0, 8) != kSignature || b.substr(12, 4) != "IHDR") return std::nullopt;
  const std::uint32_t w = bigEndian32(b, 16), h = bigEndian32(b, 20);
  if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
  return ImageHeader{ImageHeader::Format::png, static_cast<int>(w), static_cast<int>(h)};
}

std::optional<ImageHeader> jpegHeader(std::string_view b) {
  if (b.size() < 4 || std::uint8_t(b[0]) != 0xFF || std::uint8_t(b[1]) != 0xD8) return std::nullopt;
  std::size_t at = 2;
  while (at + 4 <= b.size()) {
    if (std::uint8_t(b[at]) != 0xFF) return std::nullopt;
    const unsigned marker = std::uint8_t(b[at + 1]);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      at += 2;
      continue;
    }
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // image data before any frame header
    const unsigned length = bigEndian16(b, at + 2);
    if (length < 2) return std::nullopt;
    // Start of frame: every SOFn except DHT (C4), JPG (C8) and DAC (CC).
    if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
      // Nine bytes from the marker on: 2 marker, 2 length, 1 precision, 2 height, 2 width.
      if (at + 9 > b.size() || length < 7) return std::nullopt;
      const unsigned h = bigEndian16(b, at + 5), w = bigEndian16(b, at + 7);
      if (w == 0 || h == 0) return std::nullopt;  // a height of 0 (DNL) we do not size
      return ImageHeader{ImageHeader::Format::jpeg, static_cast<int>(w), static_cast<int>(h)};
    }
    // The length counts its own two bytes but not the marker: a length of 16 at offset 2 moves to
    // 20.
    at += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ImageHeader> readImageHeader(std::string_view bytes) {
  if (auto png = pngHeader(bytes)) return png;
  return jpegHeader(bytes);
}

std::string describeRefusal(const ImageHeader& h, const ImageLimits& limits) {
  return std::to_string(h.width) + "x" + std::to_string(h.height) + " is over the limit of " +
         std::to_string(limits.maxSide) + " a side and " + std::to_string(limits.maxPixels) + " pixels";
}

}  // namespace engine
