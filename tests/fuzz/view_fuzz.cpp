// view_fuzz.cpp -- fuzzes the view reader and the cel cache: the input is one view element, read
// from a container in memory as a fast loop and drawn from both copies. Owns the loops of one
// run, freed at its end.
//
// Each run starts the cel cache at 48000 (the graphics mode is set once, for the first run). A
// loop that was read whole has every cel drawn at x mod 4 = 0 .. 3 from system memory and from
// the cache into two bitmaps whose rows of the cel and the row below are cleared first; the two
// pictures must be the same and the row below the cel empty (else the run aborts). The run frees
// what it made itself (the game never frees loops), partly built loops included, so the target
// runs for as long as wanted.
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

// Two 320-wide bitmaps far enough apart for 255 rows and the row below each.
constexpr uint16_t FAST_BASE = 0;
constexpr uint16_t SYSTEM_BASE = 24000;
constexpr size_t ROW_BYTES = 320;  // 80 addresses of four planes

void DRAW_BOTH_WAYS(const loop& l) {
  uint8_t* vram = HOST_VRAM();
  uint8_t* fast_bitmap = vram + 4 * FAST_BASE;
  uint8_t* system_bitmap = vram + 4 * SYSTEM_BASE;
  static const uint8_t EMPTY_ROW[ROW_BYTES] = {};
  for (int c = 0; c < l.max_cel; ++c) {
    const MaskedImage* cel = l.cels[c];
    const size_t drawn = ROW_BYTES * cel->high;
    for (int16_t x = 0; x < 4; ++x) {
      std::memset(fast_bitmap, 0, drawn + ROW_BYTES);
      std::memset(system_bitmap, 0, drawn + ROW_BYTES);
      COPYSCREENTOSCREENMASKEDX(0, 0, cel->wide, cel->high, x, 0, l.fast_cels[c], FAST_BASE, 320);
      COPYSYSTEMTOSCREENMASKEDX(0, 0, cel->wide, cel->high, x, 0, cel->sprite_data, SYSTEM_BASE,
                                cel->wide, 320);
      if (std::memcmp(fast_bitmap, system_bitmap, drawn) != 0 ||
          std::memcmp(fast_bitmap + drawn, EMPTY_ROW, ROW_BYTES) != 0 ||
          std::memcmp(system_bitmap + drawn, EMPTY_ROW, ROW_BYTES) != 0) {
        std::abort();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool graphics = (HOST_GRAPHICS_MODE(), true);
  (void)graphics;
  if (FUZZ_START_CONTAINER(data, size, "FUZZ.L") != 0) return 0;
  preloads* table = new preloads;
  FUZZ_GUARDED([&] {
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
