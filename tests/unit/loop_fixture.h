// loop_fixture.h -- frees the loops a test loaded, which the game itself never does.
// Owns nothing.
#pragma once

#include "loop.h"

// Frees a loop and everything it holds: its fast copies, cels, pixel data and name.
inline void FREE_LOOP(loop* l) {
  if (!l) return;
  l->reset_if_fast();
  for (MaskedImage* cel : l->cels) {
    if (cel) delete[] cel->sprite_data;
    delete cel;
  }
  delete[] l->name;
  delete l;
}
