// voc_fuzz.cpp -- fuzzes the voice file reader: the input is one sample block, parsed and played.
// Owns nothing; each run plays a little of the sample on the headless host and stops it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_support.h"
#include "host.h"
#include "kit_sound.h"
#include "voc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint32_t length = static_cast<uint32_t>(size);
  std::vector<HOST_PCM_SEGMENT> segments;
  VOC_PARSE(data, length, segments);
  FUZZ_GUARDED([&] {
    if (PLAYVOCBLOCK(data, length, 127) == 0) {
      HOST_DELAY_MS(3);
      HEADLESS_MIXER();  // renders what has played, from the host's copy
      VOCPLAYING();
      STOPVOC();
    }
  });
  return 0;
}
