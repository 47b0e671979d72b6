// image_writers.cpp -- PNG (through zlib's deflate) and WAV writers.
// Owns nothing beyond the file a WavWriter holds open.
#include "image_writers.h"

#include <zlib.h>

#include <vector>

namespace {

// PNG stores its integers high byte first, so a width of 320 goes out as 00 00 01 40.
void put_u32_be(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The length field counts the data alone, while the CRC covers the type and the data but not the
// length.
void put_chunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  put_u32_be(out, static_cast<uint32_t>(data.size()));
  // Kept as an index, since the inserts below may move the vector's storage.
  const size_t type_at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + type_at, static_cast<uInt>(4 + data.size()));
  put_u32_be(out, static_cast<uint32_t>(crc));
}

void put_le(std::FILE* f, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}

}  // namespace

// Alpha is dropped. Each row is a filter byte and three bytes per pixel, so 320 x 200 gives 200 x
// 961 = 192,200 bytes before deflate.
bool WRITE_PNG(const std::string& path, const uint32_t* argb, int width, int height) {
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(height) * (1 + 3 * static_cast<size_t>(width)));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < width; ++x) {
      const uint32_t p = argb[static_cast<size_t>(y) * width + x];
      raw.push_back(static_cast<uint8_t>(p >> 16));
      raw.push_back(static_cast<uint8_t>(p >> 8));
      raw.push_back(static_cast<uint8_t>(p));
    }
  }
  // The worst case goes in as the buffer's capacity; compress2 replaces it with the length used,
  // to which packed is then cut.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK)
    return false;
  packed.resize(packed_size);

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put_u32_be(header, static_cast<uint32_t>(width));
  put_u32_be(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  put_chunk(png, "IHDR", header);
  put_chunk(png, "IDAT", packed);
  put_chunk(png, "IEND", {});

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(png.data(), 1, png.size(), f) == png.size();
  // fclose comes first so that the file is closed even after a short write; it can fail too, when
  // the last buffered bytes are flushed.
  return std::fclose(f) == 0 && written;
}

WavWriter::~WavWriter() { finish(); }

// A recording still open is finished first. The header is 44 bytes, with sizes that fit zero
// samples until finish() rewrites them.
bool WavWriter::open(const std::string& path, int sample_rate) {
  finish();
  file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  data_bytes = 0;
  std::fputs("RIFF", file);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
  put_le(file, 36, 4);
  std::fputs("WAVEfmt ", file);
  put_le(file, 16, 4);
  put_le(file, 1, 2);  // PCM
  put_le(file, 1, 2);  // mono
  put_le(file, static_cast<uint32_t>(sample_rate), 4);
  // Bytes per second, at 2 bytes a sample.
  put_le(file, static_cast<uint32_t>(sample_rate) * 2, 4);
  put_le(file, 2, 2);
  put_le(file, 16, 2);
  std::fputs("data", file);
  put_le(file, 0, 4);
  return true;
}

// Without an open file the samples are dropped silently.
void WavWriter::write(const int16_t* samples, size_t count) {
  if (!file) return;
  for (size_t i = 0; i < count; ++i) put_le(file, static_cast<uint16_t>(samples[i]), 2);
  data_bytes += static_cast<uint32_t>(count * 2);
}

// Seeks back to the two size fields: after 1,000 samples, offset 4 gets 2,036 and offset 40 gets
// 2,000. Clearing file makes a second call, such as the destructor's, do nothing.
void WavWriter::finish() {
  if (!file) return;
  std::fseek(file, 4, SEEK_SET);
  put_le(file, 36 + data_bytes, 4);
  std::fseek(file, 40, SEEK_SET);
  put_le(file, data_bytes, 4);
  std::fclose(file);
  file = nullptr;
}
