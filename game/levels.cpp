// levels.cpp -- the stage, round, ball, palette-cycle and boss tables, the preload lists and
// the sound list. Owns the tables; the loops and sounds they name belong to the preload table
// and the sound manager.
#include "levels.h"

#include "loop.h"
#include "planar.h"
#include "sound.h"
#include "vga.h"
#include "zndmvdo.h"

// Links the game's content by pointer: a stage points at its boss and its rounds, and a round
// points at a ball colour set and a palette cycle. Rounds share those entries, so editing one
// changes each round that points at it; BALLS[1], for example, serves five. The functions at the
// end walk the loop and sound lists row by row and pass them to THE_PRELOADS and GAME_SND_MANAGER,
// which must exist by then.
a_ball BALLS[4] = {
    {"lb_yel.l", "mb_yel.l", "sb_yel.l", "tb_yel.l"},
    {"lb_clr0.l", "mb_clr0.l", "sb_clr0.l", "tb_clr0.l"},
    {"lb_green.l", "mb_green.l", "sb_green.l", "tb_green.l"},
    {"lb_gr2.l", "mb_gr2.l", "sb_gr2.l", "tb_gr2.l"},
};

pal_cycle P_CYCLES[5] = {
    {0, 0, 0, 0, 0, 0},     {160, 176, 3, 0, 0, 0}, {232, 245, 0, 0, 0, 0},
    {192, 208, 3, 0, 0, 0}, {176, 185, 1, 0, 0, 0},
};

// Difficulty does not fall steadily: the sixth round has 50, the hardest value here, and the
// seventh eases back to 100. The field is a uint8_t, so 255 is the ceiling.
a_round ALL_ROUNDS[7] = {
    {"pic_dung.pcx", &BALLS[2], &P_CYCLES[1], 250, ONE_SMALL},
    {"pic_grd1.pcx", &BALLS[2], &P_CYCLES[1], 250, ONE_SMALL},
    {"pic_grd2.pcx", &BALLS[1], &P_CYCLES[4], 200, ONE_MED},
    {"pic_grd3.pcx", &BALLS[1], &P_CYCLES[4], 200, ONE_MED},
    {"pic_gat1.pcx", &BALLS[1], &P_CYCLES[4], 150, TWO_SMALL},
    {"pic_gat2.pcx", &BALLS[1], &P_CYCLES[4], 50, ONE_SMALL},
    {"pic_gat3.pcx", &BALLS[1], &P_CYCLES[4], 100, CRISS_CROSS},
};

// The first extra part starts 24 pixels right of the body's left edge; the second, at -12, sticks
// out to its left. Null eyes and mouth leave their offsets at zero.
a_boss BOSS2 = {
    "bs2_bod.l", nullptr,    nullptr,    {"bs2_ra.l", "bs2_la.l", nullptr},
    {0, 0},      {0, 0},     {24, 0, 0}, {-12, 0, 0},
    {0, 0, 0},   BOSS2_INIT, BOSS2_DOIT, BOSS2_MOVER,
};

a_stage ALL_STAGES[1] = {
    {"Zerod Ure Verovivi:",
     "Death Charge Grondo",
     &BOSS2,
     "pic_bs2.pcx",
     STAGE_0_DOIT,
     {&ALL_ROUNDS[0], &ALL_ROUNDS[1], &ALL_ROUNDS[2], &ALL_ROUNDS[3], &ALL_ROUNDS[4],
      &ALL_ROUNDS[5], &ALL_ROUNDS[6]}},
};

const char* const GAME_SAMPLES[GAME_SAMPLE_COUNT] = {"boom2",  "boing",  "drum",   "gameover",
                                                     "riff1",  "riff2",  "bounc",  "dunt!",
                                                     "laugh3", "hoohoo", "dispic", "homer"};

// A row has either a sample name with note 0, or a null sample with a nonzero note. Each sample
// named here must also be in GAME_SAMPLES, which is what gets loaded.
const sound_definition GAME_SOUNDS[GAME_SOUND_COUNT] = {
    {"bounce", 0, 400, 10, 2, "bounc", 0},        {"explosion", 6, 200, 60, 15, "boom2", 0},
    {"jmp_score", 1, 1500, 20, 11, nullptr, 180}, {"floor_score", 1, 200, 10, 11, nullptr, 110},
    {"slowshld", 7, 175, 35, 15, nullptr, 100},   {"bosshit", 2, 500, 5, 14, nullptr, 140},
    {"unfreez", 8, 75, 35, 15, nullptr, 150},     {"ball_split", 2, 200, 4, 5, "drum", 0},
    {"jump", 1, 200, 8, 5, nullptr, 120},         {"fire", 4, 1000, 5, 5, nullptr, 150},
    {"snot_fire", 4, 500, 7, 5, nullptr, 120},    {"no_bonus", 2, 1000, 30, 2, "boing", 0},
    {"bonus", 1, 1000, 10, 2, "dunt!", 0},        {"sweep_down", 2, 2000, 60, 15, nullptr, 210},
    {"hichirp", 8, 75, 7, 15, nullptr, 200},
};

namespace {

// The loops every round needs, in the order they are loaded, each with whether it is cached.
struct preload_entry {
  const char* name;
  unsigned char is_fast;
};

// Power-up and flying-score loops that events.cpp picks by name are listed here. "pu_stop.l" and
// "pu_shld.l" need the cached flag, since DRAW_ICON draws nothing from an uncached loop.
const preload_entry COMMON_LOOPS[] = {
    {"pod.l", 1},      {"kidshoot.l", 1}, {"crouchl.l", 1}, {"crouchr.l", 1},  {"runr.l", 1},
    {"runl.l", 1},     {"exp.l", 1},      {"shld.l", 1},    {"shot.l", 1},     {"snot.l", 1},
    {"hit.l", 1},      {"fb.l", 1},       {"0.l", 1},       {"1.l", 1},        {"2.l", 1},
    {"3.l", 1},        {"4.l", 1},        {"5.l", 1},       {"6.l", 1},        {"7.l", 1},
    {"8.l", 1},        {"9.l", 1},        {"200.l", 1},     {"400.l", 1},      {"600.l", 1},
    {"800.l", 1},      {"1200.l", 1},     {"1600.l", 1},    {"2500.l", 1},     {"5000.l", 1},
    {"pu_stop.l", 1},  {"pu_5000.l", 1},  {"pu_tnt.l", 1},  {"pu_cross.l", 1}, {"pu_bomb.l", 1},
    {"pu_snot.l", 1},  {"pu_multi.l", 1}, {"pu_shld.l", 1}, {"pu_diam1.l", 1}, {"pu_diam2.l", 1},
    {"pu_diam4.l", 1}, {"blu_exp.l", 0},
};

}  // namespace

void LOAD_DEFAULT_LOOPS() { THE_PRELOADS->add("hooray.l", 0); }

void LOAD_BOSS_ROUND_LOOPS() {
  for (const preload_entry& e : COMMON_LOOPS) THE_PRELOADS->add(e.name, e.is_fast);
}

void LOAD_DEFAULT_FAST_LOOPS() {
  FILLRECTANGLEX(0, 0, 320, 199, PAGE_OFFSETS[3], 1);
  LOAD_BOSS_ROUND_LOOPS();
}

// Samples go first, so those that the effects name have already been added when the effects are
// defined.
void DEFINE_SOUNDS() {
  for (const char* name : GAME_SAMPLES) GAME_SND_MANAGER->add_voc(name);
  for (const sound_definition& d : GAME_SOUNDS)
    GAME_SND_MANAGER->define_sound(d.name, d.effect, d.start, d.length, d.priority, d.voc_form,
                                   d.adlib_note);
}
