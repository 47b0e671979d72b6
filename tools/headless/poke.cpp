// poke.cpp -- game-state variables set at chosen retraces of a headless run (--poke).
// Owns the pokes still to come. A poke writes the value with the variable's own width.
#include "poke.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "state.h"

namespace {

// bytes must match the variable's real size, since POKE_RETRACE writes that many bytes through the
// untyped address.
struct poke_target {
  const char* name;
  void* address;
  int bytes;  // 1, 2 or 4
};

const poke_target TARGETS[] = {
    {"round", &GAME_ROUND, 1},
    {"stage", &GAME_STAGE, 1},
    {"boss_round", &BOSS_ROUND, 1},
    {"score", &SCORE, 4},
    {"high", &HIGH_SCORE, 4},
    {"men", &MEN, 1},
    {"balls", &BALL_COUNT, 1},
    {"pups", &PUP_COUNT, 1},
    {"aliens", &ALIEN_COUNT, 1},
    {"shots", &SHOT_COUNT, 1},
    {"max_shot", &MAX_SHOT, 1},
    {"frozen", &BALLS_FROZEN, 1},
    {"frozen_count", &FROZEN_COUNT, 2},
    {"shield", &SHLD_ON, 1},
    {"shield_count", &SHLD_COUNT, 2},
    {"control", &CONTROL, 1},
    {"stop", &STOP_GAME, 1},
    {"finished", &GAME_FINISHED, 1},
    {"demo", &DEMO_MODE, 1},
    {"sound_on", &SOUND_ON, 1},
    {"god", &GOD_MODE, 1},
    {"snot", &SNOT_SHOT, 1},
    {"got_a_cross", &GOT_A_CROSS, 1},
    {"ego_speed", &EGO_SPEED, 1},
    {"last_rand", &LAST_RAND, 2},
};

// target points into TARGETS, which lives as long as the program, so the pointer stays good when
// POKES grows.
struct poke {
  uint64_t retrace;
  const poke_target* target;
  long long value;
};

std::vector<poke> POKES;

// Never returning is what lets POKE_ADD carry on after a failed check without a return of its own.
[[noreturn]] void BAD_POKE(const char* text) {
  std::fprintf(stderr, "--poke: expected RETRACE:NAME=VALUE with a known NAME, got \"%s\"\n", text);
  std::exit(2);
}

}  // namespace

void POKE_ADD(const char* text) {
  const std::string s(text);
  // The first colon and the first equals sign split the text: "120:score=5000" has them at 3 and
  // 9, so the name is the 5 characters from 4 on.
  const size_t colon = s.find(':'), equals = s.find('=');
  if (colon == std::string::npos || equals == std::string::npos || equals < colon) BAD_POKE(text);
  char* end = nullptr;
  const std::string at = s.substr(0, colon);  // kept: end points into it
  const unsigned long long retrace = std::strtoull(at.c_str(), &end, 10);
  // An empty number also leaves end at the terminating NUL, so emptiness needs its own test here
  // and for the value below.
  if (colon == 0 || *end != '\0') BAD_POKE(text);
  const std::string name = s.substr(colon + 1, equals - colon - 1);
  const std::string number = s.substr(equals + 1);
  const long long value = std::strtoll(number.c_str(), &end, 10);
  if (number.empty() || *end != '\0') BAD_POKE(text);
  for (const poke_target& t : TARGETS) {
    if (name == t.name) {
      POKES.push_back({retrace, &t, value});
      return;
    }
  }
  BAD_POKE(text);
}

// Applied pokes stay in the list, and only an exact match of the retrace number selects them. Two
// pokes of one variable at the same retrace leave the later one's value.
void POKE_RETRACE(uint64_t retrace) {
  for (const poke& p : POKES) {
    if (p.retrace != retrace) continue;
    // The casts keep the low bits only: 300 poked into a one-byte variable stores 44, and -1
    // stores 255.
    switch (p.target->bytes) {
      case 1:
        *static_cast<uint8_t*>(p.target->address) = static_cast<uint8_t>(p.value);
        break;
      case 2:
        *static_cast<uint16_t*>(p.target->address) = static_cast<uint16_t>(p.value);
        break;
      default:
        *static_cast<uint32_t*>(p.target->address) = static_cast<uint32_t>(p.value);
        break;
    }
  }
}
