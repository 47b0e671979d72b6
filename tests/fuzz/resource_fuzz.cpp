// resource_fuzz.cpp -- fuzzes the resource container reader: the input is a whole container file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "resource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = std::filesystem::temp_directory_path() /
                                  ("zandoro-fuzz-rsc-" + std::to_string(getpid()) + ".znd");
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  if (STARTRESOURCE(path.c_str()) != 0) return 0;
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
