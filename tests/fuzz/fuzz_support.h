// fuzz_support.h -- what the fuzz targets share: surviving the program's fatal exit with the
// sound queue kept short, and the resource reader fed from memory (a whole container, or one
// built around a single element). Owns the bytes the resource reader is given for the run.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "headless.h"
#include "resource.h"

struct FuzzExit {
  int status;
};

inline void FUZZ_EXIT_TRAP(int status) { throw FuzzExit{status}; }

// Runs f; a fatal exit inside it (TERMINATE, HOST_EXIT) ends only this run. Then a millisecond
// of virtual time passes and the mixer catches up with it, so that the sound commands the run
// posted (a fatal exit closes the sound card, keying off every voice) are applied rather than
// left queued: with the clock standing still they would pile up run after run.
template <class F>
void FUZZ_GUARDED(F f) {
  HEADLESS_SET_EXIT_TRAP(FUZZ_EXIT_TRAP);
  try {
    f();
  } catch (const FuzzExit&) {
  }
  HEADLESS_ADVANCE_NS(1000000);
  HEADLESS_MIXER();
}

// The bytes the resource reader reads in place of a file: whatever name it opens.
struct FuzzBytes {
  const uint8_t* data;
  size_t size;
};
inline FuzzBytes FUZZ_RESOURCE_BYTES = {nullptr, 0};

inline void* FUZZ_RESOURCE_OPEN(const char*) { return &FUZZ_RESOURCE_BYTES; }
inline int64_t FUZZ_RESOURCE_SIZE(void* file) {
  return static_cast<int64_t>(static_cast<const FuzzBytes*>(file)->size);
}
inline size_t FUZZ_RESOURCE_READ_AT(void* file, void* buffer, size_t count, uint64_t offset) {
  const FuzzBytes& bytes = *static_cast<const FuzzBytes*>(file);
  if (offset >= bytes.size) return 0;
  const size_t n = count < bytes.size - offset ? count : static_cast<size_t>(bytes.size - offset);
  if (n) std::memcpy(buffer, bytes.data + offset, n);
  return n;
}
inline void FUZZ_RESOURCE_CLOSE(void*) {}

// Opens size bytes at data (which must last while the resource file is open) as the resource
// file: STARTRESOURCE's result.
inline int16_t FUZZ_START_RESOURCE(const uint8_t* data, size_t size) {
  FUZZ_RESOURCE_BYTES = {data, size};
  RESOURCE_FILE_OPS = {FUZZ_RESOURCE_OPEN, FUZZ_RESOURCE_SIZE, FUZZ_RESOURCE_READ_AT,
                       FUZZ_RESOURCE_CLOSE};
  return STARTRESOURCE("fuzz.znd");
}

// Opens, as the resource file, a container holding the one element under the given
// (upper-case) name: STARTRESOURCE's result. The container lasts until the next call.
inline int16_t FUZZ_START_CONTAINER(const uint8_t* element, size_t size, const char* name) {
  static std::vector<uint8_t> bytes;
  bytes.assign({1, 0});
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
  return FUZZ_START_RESOURCE(bytes.data(), bytes.size());
}
