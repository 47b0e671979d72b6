// high_scores_fuzz.cpp -- fuzzes the high-score table: the input is high.scr, loaded at start-up,
// every field of every entry asked for as text, places asked for, and the table saved back. The
// file and its folder are held in memory (memory_folder.h). Owns nothing beyond one run.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "memory_folder.h"
#include "score.h"

// The table in memory is compared with the file's bytes directly.
static_assert(std::endian::native == std::endian::little);

namespace {

void CHECK(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  memory_folder::START(data, size);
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

  // Saved back, the file is the table and then whatever the input had after it; the temporary
  // file is gone and nothing is left open.
  SAVE_ALL_SCORES();
  CHECK(memory_folder::TABLE && !memory_folder::TEMP);
  for (const memory_folder::OpenFile& f : memory_folder::FILES) CHECK(!f.used);
  const memory_folder::Bytes& saved = *memory_folder::TABLE;
  CHECK(saved.size() == (size > SCORE_FILE_SIZE ? size : SCORE_FILE_SIZE));
  CHECK(std::memcmp(saved.data(), GAME_HIGHS, SCORE_FILE_SIZE) == 0);
  if (size > SCORE_FILE_SIZE)
    CHECK(std::memcmp(saved.data() + SCORE_FILE_SIZE, data + SCORE_FILE_SIZE,
                      size - SCORE_FILE_SIZE) == 0);
  return 0;
}
