// resource_fuzz.cpp -- fuzzes the resource container reader: the input is a whole container file,
// read from memory. Owns nothing beyond one run.
#include <cstddef>
#include <cstdint>

#include "fuzz_support.h"
#include "resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (FUZZ_START_RESOURCE(data, size) != 0) return 0;
  // Look up names that a container may hold, and read each element in pieces to its end.
  static const char* const names[] = {
      "a", "data.l", "pic_frm.pcx", "dunt!.voc", "abcdefghijkl", "abcdefghijklm", ""};
  uint8_t buffer[700];
  for (const char* name : names) {
    if (OPENELEMENT(name) < 0) continue;
    while (ELEMENTREAD(buffer, sizeof buffer) != 0) {
    }
  }
  uint32_t loaded = 0;
  FREEONESHOT(LOADONESHOT("a", &loaded));
  CLOSEWORX();
  return 0;
}
