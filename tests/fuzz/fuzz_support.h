// fuzz_support.h -- what the fuzz targets share: surviving the program's fatal exit, and a
// resource container written around one element. Owns one temporary container file per process.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "headless.h"

struct FuzzExit {
  int status;
};

inline void FUZZ_EXIT_TRAP(int status) { throw FuzzExit{status}; }

// Runs f; a fatal exit inside it (TERMINATE, HOST_EXIT) ends only this run.
template <class F>
void FUZZ_GUARDED(F f) {
  HEADLESS_SET_EXIT_TRAP(FUZZ_EXIT_TRAP);
  try {
    f();
  } catch (const FuzzExit&) {
  }
}

// Writes a container holding the one element under the given (upper-case) name and returns
// its path in the temporary folder, the same path for every call of this process.
inline const char* FUZZ_CONTAINER(const uint8_t* element, size_t size, const char* name) {
  static const std::string path = std::filesystem::temp_directory_path() /
                                  ("zandoro-fuzz-" + std::to_string(getpid()) + ".znd");
  std::vector<uint8_t> bytes = {1, 0};
  auto put = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  put(static_cast<uint32_t>(size));
  put(0);
  put(2 + 25);
  for (size_t i = 0; i < 13; ++i) {
    const size_t n = std::char_traits<char>::length(name);
    bytes.push_back(i < n ? static_cast<uint8_t>(name[i]) : 0);
  }
  bytes.insert(bytes.end(), element, element + size);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  return path.c_str();
}
