// png_reader.cpp -- the palette PNG reader, over libpng.
// Owns the libpng read structures while a file is read.
//
// libpng reports errors by longjmp; the function that sets the jump point therefore keeps no
// objects with destructors of its own and writes its results into a caller's record.
#include "png_reader.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

// Checked before any pixel memory is set aside, so one picture takes at most 4096 * 4096 =
// 16,777,216 bytes of indices.
constexpr uint32_t MAX_SIDE = 4096;

enum class decode_result { ok, damaged, not_palette, too_large };

// What one decode gives back: filled in by DECODE_PNG, the vectors owned by the caller.
struct png_decode {
  // The text is copied here because it is still needed after the libpng structures that raised it
  // are destroyed. An empty string means that libpng gave no reason.
  char message[200];
  int color_type;
  uint32_t width, height;
  std::vector<uint8_t>* pixels;
  std::vector<png_bytep>* rows;
  uint8_t palette[768];
};

// Must not return to libpng: it keeps the text, cut to 199 characters, then jumps to the setjmp in
// DECODE_PNG, which frees the structures and reports damaged.
void ON_ERROR(png_structp png, png_const_charp message) {
  png_decode* d = static_cast<png_decode*>(png_get_error_ptr(png));
  std::snprintf(d->message, sizeof d->message, "%s", message);
  longjmp(png_jmpbuf(png), 1);
}

void ON_WARNING(png_structp, png_const_charp) {}

// Leaves the file open for the caller on each path and destroys the read structures before
// returning. The pixels and rows are meaningful only when the result is ok; width, height and
// colour type are also set for not_palette and too_large.
decode_result DECODE_PNG(std::FILE* file, png_decode* d) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, d, ON_ERROR, ON_WARNING);
  if (!png) return decode_result::damaged;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return decode_result::damaged;
  }
  // Any libpng error from here on resumes at this test with a non-zero value. Both structures are
  // created before it and the pointers do not change afterwards, so they can still be destroyed
  // after the jump.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return decode_result::damaged;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  d->width = png_get_image_width(png, info);
  d->height = png_get_image_height(png, info);
  d->color_type = png_get_color_type(png, info);
  // The colour type is tested before the size, so an oversized RGB file is reported as not being a
  // palette PNG.
  if (d->color_type != PNG_COLOR_TYPE_PALETTE) {
    png_destroy_read_struct(&png, &info, nullptr);
    return decode_result::not_palette;
  }
  if (d->width > MAX_SIDE || d->height > MAX_SIDE) {
    png_destroy_read_struct(&png, &info, nullptr);
    return decode_result::too_large;
  }
  png_colorp entries = nullptr;
  int count = 0;
  // Clearing first is what makes the entries beyond the PNG's own count black.
  std::memset(d->palette, 0, sizeof d->palette);
  if (png_get_PLTE(png, info, &entries, &count) & PNG_INFO_PLTE) {
    for (int i = 0; i < count && i < 256; ++i) {
      // Brings 0..255 down to 0..63: 255 becomes 63, 128 becomes 32 and 3 becomes 0.
      d->palette[3 * i] = static_cast<uint8_t>(entries[i].red >> 2);
      d->palette[3 * i + 1] = static_cast<uint8_t>(entries[i].green >> 2);
      d->palette[3 * i + 2] = static_cast<uint8_t>(entries[i].blue >> 2);
    }
  }
  // Packed indices are spread to one byte each, so a row fills exactly width bytes, the spacing of
  // the row pointers below. This has to be requested before png_read_update_info.
  if (png_get_bit_depth(png, info) < 8) png_set_packing(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  d->pixels->assign(static_cast<size_t>(d->width) * d->height, 0);
  // The pointers refer into the pixel vector, which must not be resized until the image has been
  // read.
  d->rows->resize(d->height);
  for (uint32_t y = 0; y < d->height; ++y)
    (*d->rows)[y] = d->pixels->data() + static_cast<size_t>(y) * d->width;
  png_read_image(png, d->rows->data());
  // Reads on to the end of the file, so an error after the pixel data also makes the result
  // damaged.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return decode_result::ok;
}

const char* COLOR_TYPE_NAME(int color_type) {
  switch (color_type) {
    case PNG_COLOR_TYPE_GRAY:
      return "greyscale";
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return "greyscale with alpha";
    case PNG_COLOR_TYPE_RGB:
      return "RGB";
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return "RGBA";
    default:
      return "of an unknown colour type";
  }
}

// Reads the open file as a palette PNG and closes it; label names it in messages.
IndexedPicture READ_INDEXED_PNG_FROM(std::FILE* file, const std::string& label) {
  uint8_t signature[8] = {};
  // A file shorter than 8 bytes fails on the count, before its signature is compared.
  const bool is_png = std::fread(signature, 1, 8, file) == 8 && png_sig_cmp(signature, 0, 8) == 0;
  if (!is_png) {
    std::fclose(file);
    throw std::runtime_error(label + ": not a PNG file");
  }
  // libpng is not told that signature bytes were consumed, so it must find them at the start
  // again.
  std::rewind(file);

  IndexedPicture picture;
  std::vector<png_bytep> rows;
  // Zeroed so that message is empty if decoding fails before libpng reports anything.
  png_decode d{};
  d.pixels = &picture.image.pixels;
  d.rows = &rows;
  const decode_result result = DECODE_PNG(file, &d);
  // Closed before the switch, so the throwing cases below need no clean-up of their own.
  std::fclose(file);
  switch (result) {
    case decode_result::ok:
      break;
    case decode_result::damaged:
      throw std::runtime_error(label + ": damaged PNG file" +
                               (d.message[0] ? std::string(" (") + d.message + ")" : ""));
    case decode_result::not_palette:
      throw std::runtime_error(label + ": the PNG is " + COLOR_TYPE_NAME(d.color_type) +
                               "; pictures must be palette (indexed-colour) PNGs");
    case decode_result::too_large:
      throw std::runtime_error(label + ": the PNG is " + std::to_string(d.width) + " x " +
                               std::to_string(d.height) + ", too large for a picture");
  }
  picture.image.width = static_cast<int>(d.width);
  picture.image.height = static_cast<int>(d.height);
  std::memcpy(picture.palette.data(), d.palette, sizeof d.palette);
  return picture;
}

}  // namespace

IndexedPicture READ_INDEXED_PNG(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  return READ_INDEXED_PNG_FROM(file, path);
}

IndexedPicture DECODE_INDEXED_PNG(const uint8_t* data, size_t size, const std::string& label) {
  // An empty buffer gets the same message as a file without a signature and never reaches
  // fmemopen.
  if (size == 0) throw std::runtime_error(label + ": not a PNG file");
  // The stream is opened for reading only, so the cast does not lead to writes. It reads from the
  // caller's buffer, which must stay valid until this returns.
  std::FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (!file) throw std::runtime_error(label + ": " + std::strerror(errno));
  return READ_INDEXED_PNG_FROM(file, label);
}
