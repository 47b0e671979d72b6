// ibk_fuzz.cpp -- fuzzes the instrument bank reader: the input is the bank element, loaded
// through a resource container in memory and played a few notes with.
// Owns nothing; the kit's error lines go to stderr.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "host.h"
#include "kit_sound.h"
#include "resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FUZZ_GUARDED([&] {
    if (FUZZ_START_CONTAINER(data, size, "DEFAULT.IBK") != 0) return;
    LOADIBKFILE("default.ibk");
    // A few notes over the whole range, on two channels, with the bank's instrument.
    const uint8_t notes[] = {20, 69, 105, 127};
    for (uint8_t note : notes) {
      GONOTE(1, note, 127);
      GONOTE(8, note, 40);
      HOST_DELAY_MS(1);
      STOPNOTE(1, note);
      STOPNOTE(8, note);
    }
    HEADLESS_MIXER();
    DSPCLOSE();
    CLOSEWORX();
  });
  return 0;
}
