// mvdo_rounds.cpp -- the openings that put a round's first balls on the field, and the stage
// routine that sends pods in during play. Owns no state: the balls and pods belong to the cast.
#include <cstdint>

#include "state.h"
#include "utils.h"
#include "znd.h"
#include "zndmvdo.h"

void ONE_SMALL() {
  if (GAME_ROUND % 2 != 0)
    ADD_BALL(520, 50, 2, 1, 2);
  else
    ADD_BALL(50, 250, -2, 1, 2);
}

void ONE_MED() {
  if (GAME_ROUND % 2 != 0)
    ADD_BALL(220, 50, 2, 1, 3);
  else
    ADD_BALL(320, 150, -2, 1, 3);
}

void TWO_SMALL() {
  ADD_BALL(100, 150, 2, 1, 2);
  ADD_BALL(300, 150, 2, 1, 2);
}

void CRISS_CROSS() {
  // A rising diagonal of six tiny balls, then a small one from the right.
  for (int i = 0; i < 6; ++i) ADD_BALL(20 + 22 * i, 282 - i * i * i, 2, 1, 1);
  ADD_BALL(520, 100, -2, 1, 2);
}

void STAGE_0_DOIT() {
  if (BOSS_ROUND) return;
  // The first round has no enemies.
  if (GAME_ROUND == 0) return;
  const unsigned chance = ROUND_DIFFICULTY * 4u;
  // A difficulty of 0 would make the chance undefined: no pods then.
  if (chance == 0) return;
  if (ONE_OUT_OF(chance)) ADD_ALIEN(ALIEN_POD, MY_RAND() % 600, 2, 0);
}
