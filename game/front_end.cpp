// front_end.cpp -- the screens around a game: the attract loop, the high-score entry and
// table, and the finale. Owns nothing yet.
#include "state.h"
#include "znd.h"

// TODO(front end): replaced by the attract loop (title, instructions, set-up, credits and the
// idle demonstration). Until then a game starts straight away.
void START_TITLE_LOOP() { DEMO_MODE = 0; }

// TODO(front end): replaced by the name prompt for a score that makes the table.
void CHECK_FOR_HIGH_SCORE() {}

// TODO(front end): replaced by the high-score table screen.
void SHOW_ALL_SCORES() {}

// TODO(front end): replaced by the finale and its scroll.
void SHOW_FINALE() {}
