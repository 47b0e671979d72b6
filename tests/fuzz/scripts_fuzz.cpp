// scripts_fuzz.cpp -- fuzzes the demonstration-script file: the input is scripts.znd, loaded and
// then played through every script, all 75 entries of each.
// Owns one temporary directory per process, holding the input as scripts.znd; removed at exit.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "key.h"
#include "script.h"

namespace {

// Frame steps per input, over all seven scripts.
constexpr int MAX_STEPS = 20000;
// Frames an entry is played frame by frame before the harness skips to its release frame.
constexpr int16_t FRAMES_PER_ENTRY = 3;

// The directory (in the temporary folder) and the file in it; plain arrays, so that they outlast
// the exit routine. Filled in by MAKE_FUZZ_DIR.
char FUZZ_DIR[4096];
char FUZZ_FILE[sizeof FUZZ_DIR + 12];

void REMOVE_FUZZ_DIR() {
  std::remove(FUZZ_FILE);
  rmdir(FUZZ_DIR);
}

void MAKE_FUZZ_DIR() {
  static const bool made = [] {
    const std::string templ =
        std::filesystem::temp_directory_path() / "zandoro-scripts-fuzz-XXXXXX";
    if (templ.size() >= sizeof FUZZ_DIR) __builtin_trap();
    std::memcpy(FUZZ_DIR, templ.c_str(), templ.size() + 1);
    if (!mkdtemp(FUZZ_DIR)) __builtin_trap();
    std::snprintf(FUZZ_FILE, sizeof FUZZ_FILE, "%s/scripts.znd", FUZZ_DIR);
    std::atexit(REMOVE_FUZZ_DIR);
    return true;
  }();
  (void)made;
}

// The input as scripts.znd, loaded from the fuzz directory; the working directory is put back.
void LOAD_INPUT(const uint8_t* data, size_t size) {
  MAKE_FUZZ_DIR();
  std::FILE* f = std::fopen(FUZZ_FILE, "wb");
  if (!f) return;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  char old[4096];
  if (!getcwd(old, sizeof old) || chdir(FUZZ_DIR) != 0) return;
  LOAD_ALL_SCRIPTS();
  if (chdir(old) != 0) __builtin_trap();
}

bool ANY_KEY_DOWN() {
  for (uint8_t down : GR_KEYS)
    if (down) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FUZZ_GUARDED([&] {
    std::memset(DEMO_SCRIPTS, 0, sizeof DEMO_SCRIPTS);
    LOAD_INPUT(data, size);
    // What was read is the input's prefix as little-endian fields, zeros after it.
    for (size_t i = 0; i < static_cast<size_t>(SCRIPT_FILE_SIZE); i += 2) {
      const script& entry = DEMO_SCRIPTS[i / 300][i % 300 / 4];
      const int16_t field = i % 4 ? entry.cycles : entry.key;
      const uint8_t low = i < size ? data[i] : 0, high = i + 1 < size ? data[i + 1] : 0;
      if (static_cast<uint16_t>(field) != (low | high << 8)) __builtin_trap();
    }
    int steps = 0;
    for (unsigned char level = 0; level < SCRIPT_COUNT; ++level) {
      PLAY_SCRIPT();
      while (SCRIPT_PLAYING && steps < MAX_STEPS) {
        SCRIPT_DOIT(level);
        ++steps;
        // Long entries only hold their key: go on to the frame that releases it.
        if (SCRIPT_PLAYING && SCRIPT_CYCLE_COUNT >= FRAMES_PER_ENTRY) {
          const script& entry = DEMO_SCRIPTS[level][SCRIPT_INDEX];
          if (entry.cycles >= FRAMES_PER_ENTRY || entry.cycles < 0)
            SCRIPT_CYCLE_COUNT = entry.cycles;
        }
      }
      // Every scripted key is released by the end of its entry.
      if (!SCRIPT_PLAYING && (SCRIPT_INDEX != SCRIPT_LENGTH || ANY_KEY_DOWN())) __builtin_trap();
    }
    STOP_SCRIPT();
  });
  return 0;
}
