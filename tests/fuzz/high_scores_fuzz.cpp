// high_scores_fuzz.cpp -- fuzzes the high-score table: the input is high.scr, loaded at start-up,
// every field of every entry asked for as text, places asked for, and the table saved back.
// Owns one temporary folder per process, the current directory during each run.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "score.h"

// The table in memory is compared with the file's bytes directly.
static_assert(std::endian::native == std::endian::little);

namespace {

void CHECK(bool ok) {
  if (!ok) std::abort();
}

// Saving flushes to disk; skipping that keeps the runs fast and changes nothing else.
int NO_FSYNC(int) { return 0; }

std::vector<uint8_t> READ_ALL(const char* path) {
  std::vector<uint8_t> bytes;
  if (std::FILE* f = std::fopen(path, "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
  }
  return bytes;
}

// The runs' folder, under the temporary folder; MAKE_FOLDER fills in its XXXXXX.
std::string FOLDER = std::filesystem::temp_directory_path() / "zandoro-fuzz-scores-XXXXXX";

void REMOVE_FOLDER() {
  for (const char* name : {SCORE_FILE_NAME, SCORE_TEMP_NAME})
    unlink((std::string(FOLDER) + "/" + name).c_str());
  rmdir(FOLDER.c_str());
}

bool MAKE_FOLDER() {
  static const bool ok = mkdtemp(FOLDER.data()) != nullptr && std::atexit(REMOVE_FOLDER) == 0;
  return ok;
}

// The run's current directory is the folder; the fuzzer's own is back when the run ends, so
// that relative corpus and artifact paths keep working.
struct InFolder {
  int home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool entered = home >= 0 && MAKE_FOLDER() && chdir(FOLDER.c_str()) == 0;
  ~InFolder() {
    if (home < 0) return;
    if (fchdir(home) != 0) std::abort();
    close(home);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const InFolder folder;
  if (!folder.entered) return 0;
  SCORE_FILE_OPS.fsync = NO_FSYNC;
  if (std::FILE* f = std::fopen(SCORE_FILE_NAME, "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  std::memset(GAME_HIGHS, 0, sizeof GAME_HIGHS);
  INIT_SCORES_ARRAY();
  CHECK(HIGH_SCORE == GAME_HIGHS[0].score);
  // The table's image is the file's first bytes.
  if (size > 0)
    CHECK(std::memcmp(GAME_HIGHS, data, size < SCORE_FILE_SIZE ? size : SCORE_FILE_SIZE) == 0);

  for (unsigned place = 0; place <= SCORE_PLACES; ++place) {
    for (unsigned flag = 0; flag <= 6; ++flag) {
      const char* text =
          RETURN_ELEMENT(static_cast<unsigned char>(place), static_cast<unsigned char>(flag));
      if (flag == 5 && (place == SCORE_PLACES || GAME_HIGHS[place].finished == 0)) {
        CHECK(text == nullptr);
        continue;
      }
      CHECK(text != nullptr && std::strlen(text) < 32);
      if (place == SCORE_PLACES || flag == 0 || flag == 6)
        CHECK(text[0] == '\0');
      else if (flag == 1)
        CHECK(std::strtoul(text, nullptr, 10) == GAME_HIGHS[place].score);
      else if (flag == 2)
        CHECK(std::strncmp(text, GAME_HIGHS[place].name, 8) == 0 && std::strlen(text) <= 8);
    }
    CHECK(RETURN_ELEMENT(static_cast<unsigned char>(place), 0xFF)[0] == '\0');
  }

  // A place goes to the first entry below the score, or none.
  const uint32_t probes[] = {
      0, 1, GAME_HIGHS[0].score, GAME_HIGHS[9].score, GAME_HIGHS[9].score + 1u, 0xFFFFFFFFu};
  for (uint32_t score : probes) {
    const uint8_t place = IS_RECORD(0xFF, score);
    CHECK(place <= SCORE_PLACES);
    for (int i = 0; i < (place ? place - 1 : SCORE_PLACES); ++i)
      CHECK(GAME_HIGHS[i].score >= score);
    if (place) CHECK(GAME_HIGHS[place - 1].score < score);
    CHECK(IS_RECORD(0, score) == 0);
  }

  // Saved back, the file is the table and then whatever the input had after it.
  SAVE_ALL_SCORES();
  const std::vector<uint8_t> saved = READ_ALL(SCORE_FILE_NAME);
  CHECK(saved.size() == (size > SCORE_FILE_SIZE ? size : SCORE_FILE_SIZE));
  CHECK(std::memcmp(saved.data(), GAME_HIGHS, SCORE_FILE_SIZE) == 0);
  if (size > SCORE_FILE_SIZE)
    CHECK(std::memcmp(saved.data() + SCORE_FILE_SIZE, data + SCORE_FILE_SIZE,
                      size - SCORE_FILE_SIZE) == 0);
  return 0;
}
