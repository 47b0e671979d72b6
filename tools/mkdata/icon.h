// icon.h -- the program's icon, drawn from the game's own art: Tibbo cheering under a red ball,
// for the desktop (PNG files in the icon theme's layout) and for the window (a C++ source of
// its pixels). Owns the icon's composition.
//
// The icon is composed on a 32 x 32 grid of the game's pixels, on a transparent background: a
// red ball in the air, Tibbo cheering under it; every size from 32 up is that grid scaled
// nearest-neighbour, so the game's hard pixels stay hard. Smaller sizes show Tibbo's cheering
// head and arms close up, pixel for pixel. The cels come from the manifest's views hooray.l and
// mb_clr0.l, coloured through the palette of its picture pic_frm.pcx; an element missing from
// the manifest is a std::runtime_error "MANIFEST: what is wrong".
#pragma once

#include <map>
#include <string>
#include <vector>

#include "contact_sheet.h"

// The sizes of the desktop icons, in pixels.
inline const std::vector<int> ICON_SIZES = {16, 32, 48, 64, 128, 256};
// The size of the window's icon, in pixels.
inline constexpr int WINDOW_ICON_SIZE = 64;

// The cels and the palette the icon is drawn from, read from the manifest's elements.
struct icon_art {
  GamePalette palette{};
  std::map<std::string, std::vector<IndexedImage>> cels;  // by view name, as in the manifest
};
icon_art READ_ICON_ART(const std::string& manifest);

// The icon at size x size pixels.
ArgbImage DRAW_ICON(const icon_art& art, int size);

// image scaled nearest-neighbour to size x size.
ArgbImage SCALE_ICON(const ArgbImage& image, int size);

// Writes DIR/NxN/apps/zandoro.png for every size of ICON_SIZES (folders made as needed).
void WRITE_ICON_PNGS(const std::string& manifest, const std::string& dir);

// Writes the C++ source that defines ZANDORO_WINDOW_ICON (platform/window_icon.h): the icon at
// WINDOW_ICON_SIZE as red, green, blue, alpha bytes, row by row from the top.
void WRITE_WINDOW_ICON_SOURCE(const std::string& manifest, const std::string& path);
