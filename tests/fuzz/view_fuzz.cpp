// view_fuzz.cpp -- fuzzes the view reader and the cel cache: the input is one view element, read
// as a fast loop and drawn from both copies. Owns the loops of one run, freed at its end.
//
// Each run starts the cel cache at 48000 on a cleared video memory. A loop that was read whole
// has every cel drawn at x mod 4 = 0 .. 3 from system memory and from the cache; the two pictures
// must be the same (a difference aborts). The run frees what it made itself (the game never
// frees loops), partly built loops included, so the target runs for as long as wanted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz_support.h"
#include "host.h"
#include "loop.h"
#include "planar.h"
#include "resource.h"

namespace {

// Everything a loop holds, as far as it was made before a fatal exit cut it short.
void FREE_LOOP(loop* l) {
  for (MaskedImage* cel : l->cels) {
    if (cel) delete[] cel->sprite_data;
    delete cel;
  }
  for (FastMaskedImage* fast : l->fast_cels) {
    if (!fast) continue;
    for (AlignedMaskedImage* aligned : fast->Alignments) {
      if (aligned) delete[] aligned->SrcPtr;
      delete aligned;
    }
    delete fast;
  }
  delete[] l->name;
  delete l;
}

// Two 320-wide bitmaps far enough apart for 255 rows each.
constexpr uint16_t FAST_BASE = 0;
constexpr uint16_t SYSTEM_BASE = 24000;

void DRAW_BOTH_WAYS(const loop& l) {
  uint8_t* vram = HOST_VRAM();
  for (int c = 0; c < l.max_cel; ++c) {
    const MaskedImage* cel = l.cels[c];
    for (int16_t x = 0; x < 4; ++x) {
      std::memset(vram, 0, 4u * 48000);
      COPYSCREENTOSCREENMASKEDX(0, 0, cel->wide, cel->high, x, 0, l.fast_cels[c], FAST_BASE, 320);
      COPYSYSTEMTOSCREENMASKEDX(0, 0, cel->wide, cel->high, x, 0, cel->sprite_data, SYSTEM_BASE,
                                cel->wide, 320);
      if (std::memcmp(vram + 4 * FAST_BASE, vram + 4 * SYSTEM_BASE, 4u * SYSTEM_BASE) != 0) {
        std::abort();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (STARTRESOURCE(FUZZ_CONTAINER(data, size, "FUZZ.L")) != 0) return 0;
  preloads* table = new preloads;
  FUZZ_GUARDED([&] {
    HOST_GRAPHICS_MODE();
    DOWNLOAD_POS = 48000;
    table->add("fuzz.l", 1);
    DRAW_BOTH_WAYS(*table->find("fuzz.l"));
  });
  for (loop* l : table->storage) {
    if (l) FREE_LOOP(l);
  }
  delete table;
  CLOSEWORX();
  return 0;
}
