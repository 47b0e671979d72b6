// pod_arrivals.cpp -- how often pods come, and where, in one round played for a long run: the
// game's own frame loop with Tibbo standing still and protected, nothing else pressed.
// Built twice: zandoro-pod-arrivals (the window, in real time) and zandoro-pod-arrivals-headless
// (virtual time). Run it in the folder that holds data.znd.
//
//   zandoro-pod-arrivals[-headless] ROUND FRAMES [host options]
//
// Prints one line: the round, its difficulty, the frames played, the frames in which a pod could
// come (fewer than MAX_ALIEN on the field), the pods that came, the count the round's chance
// gives for those frames, the number of different places they came at, and the shortest, median
// and longest wait between two of them in frames.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include "host.h"
#include "state.h"
#include "znd.h"
#include "zndmvdo.h"

namespace {

// The x at which the newest pod of the cast came.
int NEWEST_POD_X() {
  for (int i = 0; i < GAME_CAST->size; ++i) {
    const actor* a = GAME_CAST->the_actors[i];
    if (a->my_doit == POD_DOIT) return a->x;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s ROUND FRAMES [host options]\n", argv[0]);
    return 2;
  }
  const int round = std::atoi(argv[1]);
  const long frames = std::atol(argv[2]);
  if (round < 0 || round > 6 || frames <= 0) {
    std::fprintf(stderr, "%s: ROUND is 0 to 6, FRAMES at least 1\n", argv[0]);
    return 2;
  }
  argv[2] = argv[0];
  HOST_START(argc - 2, argv + 2, "zandoro-pod-arrivals", ZANDORO_VERSION);
  INIT_GAME();
  START_GAME();
  GAME_ROUND = static_cast<uint8_t>(round);
  GOD_MODE = 1;
  START_ROOM(1);

  long open_frames = 0;
  std::vector<long> arrivals;
  std::set<int> places;
  for (long f = 0; f < frames; ++f) {
    const uint8_t before = ALIEN_COUNT;
    if (before < MAX_ALIEN) ++open_frames;
    GAME_FRAME();
    if (ALIEN_COUNT > before) {
      arrivals.push_back(f);
      places.insert(NEWEST_POD_X());
    }
  }

  // A draw succeeds when MY_RAND() mod (difficulty x 4) is 1: that many numbers of 0 to 32767.
  const unsigned chance = ROUND_DIFFICULTY * 4u;
  const double p = static_cast<double>((32767 - 1) / chance + 1) / 32768.0;
  std::vector<long> gaps;
  for (size_t i = 1; i < arrivals.size(); ++i) gaps.push_back(arrivals[i] - arrivals[i - 1]);
  std::sort(gaps.begin(), gaps.end());
  std::printf(
      "round %d difficulty %u frames %ld open %ld pods %zu expected %.1f places %zu gaps "
      "%ld/%ld/%ld\n",
      round, static_cast<unsigned>(ROUND_DIFFICULTY), frames, open_frames, arrivals.size(),
      open_frames * p, places.size(), gaps.empty() ? 0 : gaps.front(),
      gaps.empty() ? 0 : gaps[gaps.size() / 2], gaps.empty() ? 0 : gaps.back());
  std::fflush(stdout);
  HOST_EXIT(0);
}
