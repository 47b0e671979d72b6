// icon.cpp -- the icon: its cels found in the manifest, laid on a grid, scaled and written as
// RGBA PNGs (libpng) and as a C++ array.
// Owns the libpng write structures while a file is written.
//
// libpng reports errors by longjmp; the function that sets the jump point therefore keeps no
// objects with destructors of its own.
#include "icon.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "art/registry.h"
#include "atomic_file.h"
#include "cel_text.h"
#include "container_writer.h"
#include "manifest.h"
#include "png_reader.h"

namespace {

// One cel of the icon, placed with its top left corner on the grid (cropped by the grid's edges);
// later cels cover earlier.
struct icon_cel {
  const char* view;
  int cel;
  int x, y;
};
// A composition on a square grid of the game's pixels.
struct icon_layout {
  int grid;
  std::vector<icon_cel> cels;
};
// A red ball in the air at the top right, Tibbo cheering below it at the bottom left.
const icon_layout FULL_LAYOUT = {32, {{"mb_clr0.l", 0, 12, 0}, {"hooray.l", 0, 0, 8}}};
// Below the full grid's size a scaled Tibbo loses his face: his cheering head and arms instead,
// pixel for pixel.
const icon_layout CLOSE_UP_LAYOUT = {16, {{"hooray.l", 0, -1, -3}}};
// The picture whose palette colours the cels: the status bar's frame, shown through every round.
constexpr const char* ICON_PALETTE = "pic_frm.pcx";

std::optional<manifest_entry> FIND_ENTRY(const std::vector<manifest_entry>& entries,
                                         element_kind kind, const std::string& name) {
  for (const manifest_entry& entry : entries)
    if (entry.kind == kind && STORED_ELEMENT_NAME(entry.name) == STORED_ELEMENT_NAME(name))
      return entry;
  return std::nullopt;
}

void ON_ERROR(png_structp png, png_const_charp) { longjmp(png_jmpbuf(png), 1); }
void ON_WARNING(png_structp, png_const_charp) {}

// Writes rgba (width x height, 4 bytes a pixel) as an 8-bit RGBA PNG; false on failure.
bool ENCODE_PNG(std::FILE* file, const png_bytep* rows, int width, int height) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, ON_ERROR, ON_WARNING);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  png_write_image(png, const_cast<png_bytepp>(rows));
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

std::vector<uint8_t> RGBA_BYTES(const ArgbImage& image) {
  std::vector<uint8_t> bytes;
  bytes.reserve(image.pixels.size() * 4);
  for (const uint32_t p : image.pixels)
    bytes.insert(bytes.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                               static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)});
  return bytes;
}

bool WRITE_RGBA_PNG(const std::string& path, const ArgbImage& image) {
  std::vector<uint8_t> bytes = RGBA_BYTES(image);
  std::vector<png_bytep> rows(image.height);
  for (int y = 0; y < image.height; ++y)
    rows[y] = bytes.data() + static_cast<size_t>(y) * image.width * 4;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool encoded = ENCODE_PNG(file, rows.data(), image.width, image.height);
  return std::fclose(file) == 0 && encoded;
}

}  // namespace

icon_art READ_ICON_ART(const std::string& manifest) {
  const std::vector<manifest_entry> entries = READ_MANIFEST(manifest);
  const std::optional<manifest_entry> palette_entry =
      FIND_ENTRY(entries, element_kind::pcx, ICON_PALETTE);
  if (!palette_entry)
    throw std::runtime_error(manifest + ": the icon needs the picture " + ICON_PALETTE);
  icon_art art;
  art.palette = (palette_entry->source[0] == '@' ? GENERATE_PICTURE(palette_entry->source.substr(1))
                                                 : READ_INDEXED_PNG(palette_entry->source))
                    .palette;
  for (const icon_layout* layout : {&FULL_LAYOUT, &CLOSE_UP_LAYOUT})
    for (const icon_cel& placed : layout->cels) {
      if (art.cels.count(placed.view)) continue;
      const std::optional<manifest_entry> entry =
          FIND_ENTRY(entries, element_kind::view, placed.view);
      if (!entry) throw std::runtime_error(manifest + ": the icon needs the view " + placed.view);
      std::vector<IndexedImage> cels = entry->source[0] == '@'
                                           ? GENERATE_VIEW(entry->source.substr(1))
                                           : READ_CEL_TEXT(entry->source);
      if (placed.cel >= static_cast<int>(cels.size()))
        throw std::runtime_error(entry->where + ": the icon needs cel " +
                                 std::to_string(placed.cel) + " of " + placed.view);
      art.cels[placed.view] = std::move(cels);
    }
  return art;
}

ArgbImage DRAW_ICON(const icon_art& art, int size) {
  const icon_layout& layout = size < FULL_LAYOUT.grid ? CLOSE_UP_LAYOUT : FULL_LAYOUT;
  ArgbImage icon;
  icon.width = icon.height = layout.grid;
  icon.pixels.assign(static_cast<size_t>(layout.grid) * layout.grid, 0);  // transparent
  for (const icon_cel& placed : layout.cels) {
    const IndexedImage& cel = art.cels.at(placed.view)[placed.cel];
    for (int y = 0; y < cel.height; ++y)
      for (int x = 0; x < cel.width; ++x) {
        const int gx = placed.x + x, gy = placed.y + y;
        const uint8_t index = cel.pixels[static_cast<size_t>(y) * cel.width + x];
        if (index != 0 && gx >= 0 && gy >= 0 && gx < layout.grid && gy < layout.grid)
          icon.pixels[static_cast<size_t>(gy) * layout.grid + gx] =
              PALETTE_ARGB(art.palette, index);
      }
  }
  return SCALE_ICON(icon, size);
}

ArgbImage SCALE_ICON(const ArgbImage& image, int size) {
  ArgbImage scaled;
  scaled.width = scaled.height = size;
  scaled.pixels.resize(static_cast<size_t>(size) * size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      scaled.pixels[static_cast<size_t>(y) * size + x] =
          image.pixels[static_cast<size_t>(y * image.height / size) * image.width +
                       x * image.width / size];
  return scaled;
}

void WRITE_ICON_PNGS(const std::string& manifest, const std::string& dir) {
  const icon_art art = READ_ICON_ART(manifest);
  for (const int size : ICON_SIZES) {
    const std::filesystem::path folder =
        std::filesystem::path(dir) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw std::runtime_error("cannot make " + folder.string() + ": " + error.message());
    const ArgbImage scaled = DRAW_ICON(art, size);
    REPLACE_FILE((folder / "zandoro.png").string(),
                 [&](const std::string& temporary) { return WRITE_RGBA_PNG(temporary, scaled); });
  }
}

void WRITE_WINDOW_ICON_SOURCE(const std::string& manifest, const std::string& path) {
  const std::vector<uint8_t> bytes =
      RGBA_BYTES(DRAW_ICON(READ_ICON_ART(manifest), WINDOW_ICON_SIZE));
  std::string text =
      "// window_icon.cpp -- the window's icon, made by mkdata from the game's art (do not edit).\n"
      "// Owns the icon's pixels.\n"
      "#include \"window_icon.h\"\n\n"
      "static_assert(ZANDORO_WINDOW_ICON_SIZE == " +
      std::to_string(WINDOW_ICON_SIZE) +
      ");\n\n"
      "const uint8_t ZANDORO_WINDOW_ICON[ZANDORO_WINDOW_ICON_SIZE * ZANDORO_WINDOW_ICON_SIZE * 4] "
      "= {\n";
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i % 16 == 0) text += "   ";
    text += ' ';
    text += std::to_string(bytes[i]);
    text += ',';
    if (i % 16 == 15) text += "\n";
  }
  text += "};\n";
  REPLACE_FILE_WITH_BYTES(path, std::vector<uint8_t>(text.begin(), text.end()));
}
