/*
 * Builds a PNG from a raster without a compressor. Each row becomes a filter byte followed by RGBA
 * samples. The rows go into a zlib stream of stored deflate blocks. putChunk then frames the IHDR,
 * IDAT and IEND chunks with big-endian lengths and CRCs. crc32, adler32 and putBe32 supply the
 * checksums and the byte writing that this framing needs.
 */
#include "picture/png_bytes.h"

#include <array>
#include <string_view>

namespace qirvo {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The reflected CRC-32 that PNG chunks carry. The table is built once, on the first call, and the
// inversion before and after the loop makes an empty input with the default crc give 0.
std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
  return ~crc;
}

std::uint32_t adler32(const Bytes& data) {
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  std::size_t i = 0;
  while (i < data.size()) {
    // 5552 bytes is the longest run whose sums cannot overflow before the modulo.
    const std::size_t end = std::min(data.size(), i + 5552);
    for (; i < end; ++i) {
      a += data[i];
      b += a;
    }
    // 65521 is the Adler-32 modulus, the largest prime below 65536; b goes in the high half and a
    // in the low half of the trailer.
    a %= 65521;
    b %= 65521;
  }
  return (b << 16) | a;
}

void putBe32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putChunk(Bytes& out, std::string_view type, const Bytes& body) {
  putBe32(out, static_cast<std::uint32_t>(body.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), body.begin(), body.end());
  // The CRC covers the type and body but not the length word, so it starts at typeAt.
  putBe32(out, crc32(out.data() + typeAt, out.size() - typeAt));
}

// A zlib stream of stored deflate blocks.
Bytes zlibStored(const Bytes& raw) {
  // A zlib header for deflate; 0x7801 is 31 × 991, which the header check requires.
  Bytes out{0x78, 0x01};
  std::size_t at = 0;
  do {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    // The block header byte: bit 0 marks the final block, and the zero type bits mean stored. The
    // do-while makes even an empty input give one empty final block.
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<std::uint8_t>(n));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    out.push_back(static_cast<std::uint8_t>(~n));
    out.push_back(static_cast<std::uint8_t>(~n >> 8));
    out.insert(out.end(), raw.begin() + at, raw.begin() + at + n);
    at += n;
  } while (at < raw.size());
  putBe32(out, adler32(raw));
  return out;
}

}  // namespace

std::vector<std::uint8_t> encodePngWithAlpha(const Raster& image, ColourValue transparent) {
  if (image.empty()) return {};
  const int w = image.width();
  const int h = image.height();
  Bytes raw;
  // Each row is one filter byte plus 4 bytes per pixel, so a 3 x 2 raster gives 13 x 2 = 26 bytes.
  raw.reserve((static_cast<std::size_t>(w) * 4 + 1) * h);
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < w; ++x) {
      const ColourValue c = image.at(x, y);
      raw.push_back(static_cast<std::uint8_t>(redOf(c)));
      raw.push_back(static_cast<std::uint8_t>(greenOf(c)));
      raw.push_back(static_cast<std::uint8_t>(blueOf(c)));
      raw.push_back(c == transparent ? 0 : 255);
    }
  }
  Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  putBe32(header, static_cast<std::uint32_t>(w));
  putBe32(header, static_cast<std::uint32_t>(h));
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filter 0, no interlace
  putChunk(out, "IHDR", header);
  putChunk(out, "IDAT", zlibStored(raw));
  putChunk(out, "IEND", {});
  return out;
}

}  // namespace qirvo
