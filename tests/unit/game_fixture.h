// game_fixture.h -- a test fixture for the game's rules and behaviours: the built data.znd
// opened, the sound manager with the game's sounds, a display, a cast, every loop of the
// rounds and the boss in the preload table, and the game state as a fresh round has it.
// Owns nothing: what it makes is the game's, freed by the reset before the next test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "actor.h"
#include "cast.h"
#include "game_start_state.h"
#include "headless.h"
#include "host.h"
#include "key.h"
#include "levels.h"
#include "loop.h"
#include "resource.h"
#include "sound.h"
#include "state.h"
#include "utils.h"
#include "vga.h"
#include "znd.h"
#include "zndmvdo.h"

class GameFixture : public ::testing::Test {
 protected:
  // The test starts from a fresh process's state (test_main.cpp); the objects are made as
  // start-up makes them, and the reset before the next test frees them.
  void SetUp() override {
    GAME_DISPLAY = new VGADisplay();
    GAME_SND_MANAGER = new snd_manager(ZANDORO_RUN_DIR "/data.znd");
    DEFINE_SOUNDS();
    SOUND_ON = 1;
    GAME_CAST = new cast();
    THE_PRELOADS = new preloads();
    DOWNLOAD_POS = 48000;
    DISPLAYED_PAGE = 1;
    LOAD_DEFAULT_LOOPS();
    // Every loop in the table; the cel cache holds one round's worth at a time (FreshRound).
    for (const a_ball& b : {BALLS[1], BALLS[2]}) {
      THE_PRELOADS->add(b.bb_name, 0);
      THE_PRELOADS->add(b.mb_name, 0);
      THE_PRELOADS->add(b.sb_name, 0);
      THE_PRELOADS->add(b.tb_name, 0);
    }
    for (const char* part : {BOSS2.body, BOSS2.extra[0], BOSS2.extra[1]})
      THE_PRELOADS->add(part, 0);
    FreshRound(0);
  }

  // The game state of a game just started and round `round` just entered (no actors yet
  // besides Tibbo, standing in the middle of the floor, with control given).
  void FreshRound(uint8_t round) {
    GAME_CAST->kill_all();
    SET_GAME_START_STATE(round);
    HIGH_SCORE = 100000;
    DEMO_MODE = 0;
    JOYSTICK_USED = 0;
    // The cel cache as the round start builds it: the common loops, then the round's balls (the
    // boss's parts in round 7); both ball sets and the boss do not fit in it together.
    THE_PRELOADS->reset_fast_loops();
    DOWNLOAD_POS = 48000;
    LOAD_DEFAULT_FAST_LOOPS();
    if (round < 7) {
      THE_PRELOADS->add(CUR_ROUND->ball->bb_name, 1);
      THE_PRELOADS->add(CUR_ROUND->ball->mb_name, 1);
      THE_PRELOADS->add(CUR_ROUND->ball->sb_name, 1);
      THE_PRELOADS->add(CUR_ROUND->ball->tb_name, 1);
    } else {
      for (const char* part : {BOSS2.body, BOSS2.extra[0], BOSS2.extra[1]})
        THE_PRELOADS->add(part, 1);
    }
    INIT_DIGITS();
    EGO = GAME_CAST->add(EGO_DOIT, EGO_MOVER, 0);
    EGO->init(0, 0, 2, "kidshoot.l", 2, TYPE_EGO);
    EGO->make_fast_actor();
    EGO->put_at_mapxy(320, static_cast<unsigned>(FLOOR_Y - EGO->height), 0);
    EGO->position = POSTURE_STANDING;
    CONTROL = 1;
  }

  // One pass of the game's frame loop.
  static void Frame() { GAME_FRAME(); }

  // Just the cast's pass, for behaviour tests that do not want the rules.
  static void CastPass() {
    NON_DISPLAYED_PAGE = DISPLAYED_PAGE ^ 1;
    GAME_CAST->doit();
    DISPLAYED_PAGE = NON_DISPLAYED_PAGE;
  }

  // The number of actors of the cast with this type.
  static int CountType(unsigned char type) {
    int n = 0;
    for (int i = 0; i < GAME_CAST->size; ++i)
      if (GAME_CAST->the_actors[i]->type == type && !GAME_CAST->the_actors[i]->signal.deleting) ++n;
    return n;
  }
};

// ---- Helpers of the game's tests ----------------------------------------------------------

// An actor's loop name as a string.
inline std::string NAME(const actor* a) { return reinterpret_cast<const char*>(a->loop_name); }

// The number MY_RAND gives when LAST_RAND is last and reads_before other clock reads (other
// draws) come first, from the time its own read of the clock will give.
inline uint16_t NEXT_RAND(uint16_t last, unsigned reads_before = 0) {
  LIB_SRAND(static_cast<uint16_t>(last + HEADLESS_NEXT_TIME(reads_before).millisecond));
  return static_cast<uint16_t>(LIB_RAND());
}

// Sets LAST_RAND so that the next ONE_OUT_OF(n) succeeds or fails as wanted.
inline void FORCE_CHANCE(unsigned n, bool success) {
  for (uint32_t last = 0; last < 65536; ++last) {
    if ((NEXT_RAND(static_cast<uint16_t>(last)) % n == 1) == success) {
      LAST_RAND = static_cast<uint16_t>(last);
      return;
    }
  }
  FAIL() << "no seed gives that chance";
}

// Moves a to the first place (in half-pixel steps of 2 over b's box) where it touches b.
inline bool PLACE_TOUCHING(actor* a, actor* b) {
  for (int dy = -a->height + 2; dy < b->height; dy += 2)
    for (int dx = -a->width + 2; dx < b->width; dx += 2) {
      a->put_at_mapxy(static_cast<unsigned>(b->x + dx), static_cast<unsigned>(b->y + dy), 0);
      if (TOUCHING(a, b)) return true;
    }
  return false;
}

// The live actors of the cast with this behaviour routine.
inline std::vector<actor*> WITH_DOIT(actor_doit doit) {
  std::vector<actor*> found;
  for (int i = 0; i < GAME_CAST->size; ++i) {
    actor* a = GAME_CAST->the_actors[i];
    if (a->my_doit == doit && !a->signal.deleting) found.push_back(a);
  }
  return found;
}

// The number of live actors of the cast with this movement routine.
inline int COUNT_WITH_MOVER(actor_mover mover) {
  int n = 0;
  for (int i = 0; i < GAME_CAST->size; ++i)
    if (GAME_CAST->the_actors[i]->my_mover == mover && !GAME_CAST->the_actors[i]->signal.deleting)
      ++n;
  return n;
}
