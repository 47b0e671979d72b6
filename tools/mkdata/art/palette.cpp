// palette.cpp -- the colours of the game palette.
// Owns the palette.
#include "palette.h"

const GamePalette& GAME_PALETTE() {
  static const GamePalette palette{};
  return palette;
}
