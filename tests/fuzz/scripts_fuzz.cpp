// scripts_fuzz.cpp -- fuzzes the demonstration-script file: the input is scripts.znd (and, after
// its 2,100 bytes, a byte that picks the round), loaded from memory; the round's script is stepped
// through all its 75 entries and then played as the title plays a demonstration, at the keys of
// the game's frame loop for DEMO_FRAMES frames on the headless host.
// Owns the game the demonstrations are played in (made at the first run, on data.znd read into
// memory, and made again when a run gave up the cel cache) and nothing of one run beyond it.
//
// Every run starts from the same state: a fresh headless host (its clock at 0, so the same random
// numbers), the video memory and palette the round start left, and the game state START_GAME and
// START_ROOM(1) leave. The round start itself (pictures, fade, "Get Ready") is played once, at
// the first run: played for each run it would cost ten times the demonstration.
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "cast.h"
#include "fuzz_support.h"
#include "game_start_state.h"
#include "key.h"
#include "kit_sound.h"
#include "levels.h"
#include "loop.h"
#include "script.h"
#include "sound.h"
#include "state.h"
#include "utils.h"
#include "vga.h"
#include "znd.h"
#include "zndmvdo.h"

// The scripts in memory are compared with the file's bytes directly.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof DEMO_SCRIPTS == SCRIPT_FILE_SIZE);

namespace {

// Frames an entry is stepped frame by frame before the stepping check skips to its release
// frame: so each entry takes at most two steps, its first frame and its last.
constexpr int16_t FRAMES_PER_ENTRY = 1;
constexpr int MAX_STEPS = 2 * SCRIPT_LENGTH;
// Game frames a demonstration is played for.
constexpr int DEMO_FRAMES = 16;

// ---- scripts.znd from memory ----

FuzzBytes SCRIPT_BYTES = {nullptr, 0};
size_t SCRIPT_POSITION = 0;

int SCRIPT_OPEN(const char*, unsigned how, unsigned) {
  if (how != HOST_FILE_READ_ONLY) {
    errno = EACCES;
    return -1;
  }
  SCRIPT_POSITION = 0;
  return 0;
}

long SCRIPT_READ(int, void* buffer, size_t count) {
  const size_t left = SCRIPT_BYTES.size - SCRIPT_POSITION;
  const size_t n = count < left ? count : left;
  if (n) std::memcpy(buffer, SCRIPT_BYTES.data + SCRIPT_POSITION, n);
  SCRIPT_POSITION += n;
  return static_cast<long>(n);
}

long SCRIPT_WRITE(int, const void*, size_t) {
  errno = EBADF;
  return -1;
}

int SCRIPT_CLOSE(int) { return 0; }

void LOAD_INPUT(const uint8_t* data, size_t size) {
  SCRIPT_BYTES = {data, size};
  SCRIPT_FILE_OPS = {SCRIPT_OPEN, SCRIPT_READ, SCRIPT_WRITE, SCRIPT_CLOSE};
  LOAD_ALL_SCRIPTS();
}

// ---- The game ----

// What the round start leaves on the virtual PC and the display, kept to start every run from:
// one for each set of balls, whose loops have the same place in the cel cache.
struct RoundStart {
  const a_ball* balls;
  std::vector<uint8_t> vram = std::vector<uint8_t>(HOST_VRAM_SIZE);
  uint16_t display_start;
  uint8_t dac[768];
  uint8_t palette[768];
  uint8_t shaking, shake_count, cycling, cycle_count;
  int16_t shake_offset;
  uint8_t swap_palette[768];
  uint8_t displayed_page;
};
std::vector<RoundStart>* ROUND_STARTS = nullptr;

void KEEP_ROUND_START(const a_ball* balls) {
  RoundStart& start = ROUND_STARTS->emplace_back();
  start.balls = balls;
  std::memcpy(start.vram.data(), HOST_VRAM(), HOST_VRAM_SIZE);
  start.display_start = HOST_GET_START();
  HOST_GET_DAC(start.dac);
  std::memcpy(start.palette, PALETTE, sizeof PALETTE);
  const VGADisplay& d = *GAME_DISPLAY;
  start.shaking = d.shaking;
  start.shake_count = d.shake_count;
  start.cycling = d.cycling;
  start.cycle_count = d.cycle_count;
  start.shake_offset = d.shake_offset;
  std::memcpy(start.swap_palette, d.swap_palette, sizeof d.swap_palette);
  start.displayed_page = DISPLAYED_PAGE;
}

// The game as INIT_GAME sets it up, short of the high-score table and the scripts, with the data
// file read once into memory; then a game started and its first round entered as the game does
// it (pictures, fade, "Get Ready"), kept in ROUND_STARTS; and each other set of balls put in the
// cel cache where the first round's are, kept too.
void START_THE_GAME() {
  static std::vector<uint8_t> data_file;
  if (data_file.empty()) {
    std::ifstream in(ZANDORO_FUZZ_DATA, std::ios::binary);
    data_file.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (data_file.empty()) {
      std::fprintf(stderr, "scripts_fuzz: cannot read %s\n", ZANDORO_FUZZ_DATA);
      std::abort();
    }
    FUZZ_START_RESOURCE(data_file.data(), data_file.size());
    HOST_GRAPHICS_MODE();
    GAME_SND_MANAGER = new snd_manager("data.znd");
    DEFINE_SOUNDS();
    GAME_CAST = new cast();
    THE_PRELOADS = new preloads();
    GAME_DISPLAY = new VGADisplay();
    ROUND_STARTS = new std::vector<RoundStart>;
    ROUND_STARTS->reserve(std::size(ALL_STAGES[0].rounds));  // never moved: kept by pointer
  }
  ROUND_STARTS->clear();
  GR_START_KBD_GRAB();
  START_GAME();
  DEMO_MODE = 0;
  GAME_ROUND = 0;
  START_ROOM(1);
  STOP_ALL();
  const a_ball* first = ALL_STAGES[0].rounds[0]->ball;
  KEEP_ROUND_START(first);
  const uint16_t balls_at =
      THE_PRELOADS->find(first->bb_name)->fast_cels[0]->Alignments[0]->ImagePtr;
  for (const a_round* round : ALL_STAGES[0].rounds) {
    const a_ball* balls = round->ball;
    bool kept = false;
    for (const RoundStart& start : *ROUND_STARTS) kept = kept || start.balls == balls;
    if (kept) continue;
    DOWNLOAD_POS = balls_at;
    for (const char* name : {balls->bb_name, balls->mb_name, balls->sb_name, balls->tb_name})
      THE_PRELOADS->add(name, 1);
    KEEP_ROUND_START(balls);
  }
}

// A fresh virtual PC (its clock at 0, so every run draws the same random numbers) showing the
// round start, and the game state as START_GAME and START_ROOM(1) leave it for round `round`:
// the field's first balls and Tibbo standing in the middle, under control, with the script of
// the round playing as in a demonstration.
void FRESH_ROUND(uint8_t round) {
  DSPCLOSE();  // the card as at the start: its chip is set up again at the first note
  HEADLESS_RESET();
  HEADLESS_SET_EXIT_TRAP(FUZZ_EXIT_TRAP);
  const a_ball* balls = ALL_STAGES[0].rounds[round]->ball;
  const RoundStart* found = &ROUND_STARTS->front();
  for (const RoundStart& start : *ROUND_STARTS)
    if (start.balls == balls) found = &start;
  const RoundStart& start = *found;
  std::memcpy(HOST_VRAM(), start.vram.data(), HOST_VRAM_SIZE);
  HOST_SET_START(start.display_start);
  HOST_SET_DAC(start.dac);
  std::memcpy(PALETTE, start.palette, sizeof PALETTE);
  VGADisplay& d = *GAME_DISPLAY;
  d.shaking = start.shaking;
  d.shake_count = start.shake_count;
  d.cycling = start.cycling;
  d.cycle_count = start.cycle_count;
  d.shake_offset = start.shake_offset;
  std::memcpy(d.swap_palette, start.swap_palette, sizeof d.swap_palette);
  DISPLAYED_PAGE = start.displayed_page;
  NON_DISPLAYED_PAGE = static_cast<uint8_t>(DISPLAYED_PAGE ^ 1);
  GR_START_KBD_GRAB();
  GAME_SND_MANAGER->reset();
  GAME_CAST->kill_all();
  EGO = ACT = BOSS = nullptr;
  LAST_RAND = 123;
  LIB_SRAND(1);
  SOUND_ON = 0;  // a demonstration is silent (its script's S key may turn the sound on)
  SET_GAME_START_STATE(round);
  CUR_ROUND->balls_init();
  EGO = GAME_CAST->add(EGO_DOIT, EGO_MOVER, 0);
  EGO->init(0, 0, 2, "kidshoot.l", 2, TYPE_EGO);
  EGO->make_fast_actor();
  EGO->put_at_mapxy(320, static_cast<unsigned>(FLOOR_Y - EGO->height), 0);
  EGO->position = POSTURE_STANDING;
  GAME_CAST->force_update();
  const pal_cycle* cycle = CUR_ROUND->p_cycle;
  if (cycle->start != 0) {
    GAME_DISPLAY->add_cycle(cycle->start, cycle->end, cycle->speed);
    GAME_DISPLAY->start_cycling();
  }
  CONTROL = 1;
  DEMO_MODE = 1;
  PLAY_SCRIPT();
}

// Whether the cel cache still holds what the round start put there (a round's end gives it up).
bool EGO_LOOP_IS_FAST() {
  const loop* ego = THE_PRELOADS->find("kidshoot.l");
  return ego && ego->is_fast;
}

bool ANY_KEY_DOWN() {
  for (uint8_t down : GR_KEYS)
    if (down) return true;
  return false;
}

// Script `level` from its first entry to its last, long entries cut short: it ends after its
// 75th entry, with every key it pressed up again.
void STEP_SCRIPT(unsigned char level) {
  PLAY_SCRIPT();
  int steps = 0;
  while (SCRIPT_PLAYING && steps < MAX_STEPS) {
    SCRIPT_DOIT(level);
    ++steps;
    // Long entries only hold their key: go on to the frame that releases it.
    if (SCRIPT_PLAYING && SCRIPT_CYCLE_COUNT >= FRAMES_PER_ENTRY) {
      const script& entry = DEMO_SCRIPTS[level][SCRIPT_INDEX];
      if (entry.cycles >= FRAMES_PER_ENTRY || entry.cycles < 0) SCRIPT_CYCLE_COUNT = entry.cycles;
    }
  }
  if (SCRIPT_PLAYING || SCRIPT_INDEX != SCRIPT_LENGTH || ANY_KEY_DOWN()) __builtin_trap();
  STOP_SCRIPT();
}

// A demonstration of round `round` with its script for DEMO_FRAMES frames of the game's frame
// loop, or until it ends itself (a lost player, the field cleared, Esc in the script).
void PLAY_DEMONSTRATION(uint8_t round) {
  if (!ROUND_STARTS || ROUND_STARTS->empty() || !EGO_LOOP_IS_FAST()) START_THE_GAME();
  FRESH_ROUND(round);
  for (int frame = 0; frame < DEMO_FRAMES && !STOP_GAME && !GAME_FINISHED; ++frame) GAME_FRAME();
  STOP_ALL();
  STOP_SCRIPT();
  DEMO_MODE = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FUZZ_GUARDED([&] {
    std::memset(DEMO_SCRIPTS, 0, sizeof DEMO_SCRIPTS);
    LOAD_INPUT(data, size);
    // What was read is the input's prefix as little-endian fields, zeros after it.
    uint8_t image[SCRIPT_FILE_SIZE] = {};
    std::memcpy(image, data, size < sizeof image ? size : sizeof image);
    if (std::memcmp(DEMO_SCRIPTS, image, sizeof image) != 0) __builtin_trap();
    // The byte after the file, when the input has one, picks the round and so its script.
    const auto round = static_cast<uint8_t>(
        size > static_cast<size_t>(SCRIPT_FILE_SIZE) ? data[SCRIPT_FILE_SIZE] % SCRIPT_COUNT : 0);
    STEP_SCRIPT(round);
    PLAY_DEMONSTRATION(round);
  });
  return 0;
}
