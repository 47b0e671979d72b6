// window_icon.h -- the window's icon: Tibbo under a red ball, the desktop icon's picture at 64
// x 64. Owns nothing; the pixels are made by mkdata from the game's art at build time.
#pragma once

#include <cstdint>

// The icon's side in pixels.
constexpr int ZANDORO_WINDOW_ICON_SIZE = 64;

// The icon as red, green, blue, alpha bytes (SDL_PIXELFORMAT_RGBA32), row by row from the top;
// transparent around the figures.
extern const uint8_t ZANDORO_WINDOW_ICON[ZANDORO_WINDOW_ICON_SIZE * ZANDORO_WINDOW_ICON_SIZE * 4];
