// fresh_process_test.cpp -- tests of the reset the unit tests' main runs before every test
// (fresh_process.h): after it, the game plays exactly as it played before, in the same process.
// Owns nothing beyond its case.
#include "fresh_process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "headless.h"
#include "host.h"
#include "mixer.h"
#include "state.h"
#include "temp_dir.h"
#include "znd.h"

namespace {

// What the game shows, sounds and holds at each retrace of a run.
std::vector<std::string> SEEN;

uint32_t HASH(const uint8_t* bytes, size_t size) {
  uint32_t h = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 16777619u;
  return h;
}

void RECORD(uint64_t retrace) {
  uint8_t dac[768];
  HOST_GET_DAC(dac);
  const Mixer& mixer = HEADLESS_MIXER();
  SEEN.push_back(std::to_string(retrace) + " start " + std::to_string(HOST_GET_START()) + " vram " +
                 std::to_string(HASH(HOST_VRAM(), HOST_VRAM_SIZE)) + " dac " +
                 std::to_string(HASH(dac, sizeof dac)) + " demo " + std::to_string(DEMO_MODE) +
                 " round " + std::to_string(GAME_ROUND) + " score " + std::to_string(SCORE) +
                 " balls " + std::to_string(BALL_COUNT) + " rand " + std::to_string(LAST_RAND) +
                 " men " + std::to_string(MEN) + " speaker " +
                 std::to_string(mixer.speaker_on() ? mixer.speaker_hz() : 0) + " sample " +
                 std::to_string(mixer.dsp_playing()) + " fm " + std::to_string(mixer.fm_resting()));
}

struct RunOver {};

// The whole program on the headless host in dir for `frames` retraces: the title, its silent
// demonstration (ended by a key), then a game started with Space and played a little.
std::vector<std::string> PLAY(const TempDir& dir, int frames) {
  const std::filesystem::path folder = std::filesystem::current_path();
  WRITE_TEXT(dir.file("keys.txt"),
             "700 down A\n702 up A\n1050 down Space\n1052 up Space\n1180 down Right\n"
             "1200 down Space\n1202 up Space\n1240 up Right\n1260 down Alt\n1262 up Alt\n");
  std::vector<std::string> args = {
      "zandoro", "--dir", dir.path, "--keys", "keys.txt", "--frames", std::to_string(frames)};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  SEEN.clear();
  HEADLESS_SET_RETRACE_HOOK(RECORD);
  HEADLESS_SET_EXIT_TRAP([](int) { throw RunOver{}; });
  ::testing::internal::CaptureStdout();
  try {
    ZANDORO_MAIN(static_cast<int>(argv.size()), argv.data(), "zandoro");
  } catch (const RunOver&) {
  }
  ::testing::internal::GetCapturedStdout();
  std::filesystem::current_path(folder);
  return SEEN;
}

TEST(FreshProcess, TheGamePlaysTheSameAfterTheResetAsBefore) {
  const TempDir dir;
  for (const char* name : {"data.znd", "scripts.znd"})
    std::filesystem::copy_file(std::string(ZANDORO_RUN_DIR) + "/" + name, dir.file(name));
  const std::vector<std::string> first = PLAY(dir, 1300);
  ASSERT_EQ(first.size(), 1300u);
  FRESH_PROCESS();
  std::filesystem::remove(dir.file("high.scr"));  // the first run's table, as a fresh folder has
  const std::vector<std::string> second = PLAY(dir, 1300);
  ASSERT_EQ(second.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(second[i], first[i]) << "retrace " << i + 1;
}

}  // namespace
