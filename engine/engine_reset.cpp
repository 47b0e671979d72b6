// engine_reset.cpp -- the engine's and the toolkit's state put back as at load, for tests.
// Owns nothing. Every global the engine defines is set here to the value its module gives it;
// a global added to the engine is added here too.
#include "engine_reset.h"

#include <cstring>
#include <new>

#include "actor.h"
#include "cast.h"
#include "host.h"
#include "joystick.h"
#include "key.h"
#include "kit_sound.h"
#include "loop.h"
#include "pal256.h"
#include "pcx.h"
#include "planar.h"
#include "resource.h"
#include "score.h"
#include "sound.h"
#include "utils.h"
#include "vga.h"

namespace {

// The objects start-up makes for the run, freed. The sound manager goes first: it gives its
// samples back to the resource file's registry.
void FREE_RUN_OBJECTS() {
  delete GAME_SND_MANAGER;
  GAME_SND_MANAGER = nullptr;
  if (GAME_CAST) {
    GAME_CAST->kill_all();
    delete GAME_CAST;
    GAME_CAST = nullptr;
  }
  if (THE_PRELOADS) {
    THE_PRELOADS->free_loops();
    delete THE_PRELOADS;
    THE_PRELOADS = nullptr;
  }
  // The display's destructor ends the program, as the game never destroys its display; it holds
  // nothing but its own fields, so its storage is given back without it.
  ::operator delete(GAME_DISPLAY);
  GAME_DISPLAY = nullptr;
}

}  // namespace

void ENGINE_RESET() {
  FREE_RUN_OBJECTS();
  // vga, pal256, pcx, planar
  std::memset(PALETTE, 0, sizeof PALETTE);
  CUR_CYCLE = pal_cycle{};
  std::memset(TMP_RGB, 0, sizeof TMP_RGB);
  std::memset(TARGET_RGB, 0, sizeof TARGET_RGB);
  HEADER = nullptr;
  WIDTH = DEPTH = BYTES = 0;
  FONT_8X8 = nullptr;
  // key, actor, loop
  std::memset(GR_KEYS, 0, sizeof GR_KEYS);
  GR_OLD_INT9 = nullptr;
  EXIT_ROUTINE = nullptr;
  NON_DISPLAYED_PAGE = 0;
  DOWNLOAD_POS = 32000;
  // sound
  SOUND_ON = 0;
  STATIC_SND_PLAYING = 0;
  CARD_PRESENT = 0;
  CUR_SOUND = nullptr;
  CUR_VOC = nullptr;
  SND_SPEAKER = {HOST_SPEAKER_TONE, HOST_SPEAKER_OFF};
  // score
  for (score_element& place : GAME_HIGHS) place = score_element{};
  HIGH_SCORE = 0;
  SCORE_FILE_OPS = SCORE_SYSTEM_OPS();
  // utils: the generator's state is 1 at load, which seeding with 1 gives.
  LAST_RAND = 123;
  LIB_SRAND(1);
  // The toolkit under the engine.
  RESOURCE_RESET();
  KIT_SOUND_RESET();
  JOYSTICKRECALIBRATE();
}
