// pcx_fuzz.cpp -- fuzzes the picture decoder: the input is one picture element, drawn whole.
// Owns nothing; the page is taken from the first byte so all four pages get drawn on. The
// graphics mode is set once, for the first run (setting it clears all video memory).
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "host.h"
#include "pcx.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool graphics = (HOST_GRAPHICS_MODE(), true);
  (void)graphics;
  const int page = size > 0 ? data[0] & 3 : 0;
  FUZZ_GUARDED([&] { SHOWPIC(page, data, static_cast<unsigned int>(size)); });
  return 0;
}
