// main.cpp -- the spine of the game: start-up, the endless program loop, one game's frame loop,
// the per-frame rules, the reset of everything that runs by itself, and the exit.
// Owns no state of its own; the game state is in state.h.
//
// The console is the terminal: start-up prints the banner without clearing it (the scrollback
// is the player's), and the farewell line goes to it in light green.
#include <new>

#include "host.h"
#include "joystick.h"
#include "key.h"
#include "kit_sound.h"
#include "levels.h"
#include "score.h"
#include "script.h"
#include "state.h"
#include "znd.h"
#include "zndmvdo.h"

void ZANDORO_MAIN(int argc, char** argv, const char* program_name) {
  HOST_START(argc, argv, program_name, ZANDORO_VERSION);
  INIT_GAME();
  for (;;) {
    START_TITLE_LOOP();  // returns when a game or a demonstration is to start
    START_GAME();
    START_ROOM(1);
    FRAME_LOOP();
    THE_PRELOADS->reset_fast_loops();  // the cel cache is given up between games
    if (GR_KEYS[KEY_ESC]) {            // Esc still held: straight back to the title
      while (HOST_KBHIT()) HOST_GETCH();
      continue;
    }
    CHECK_FOR_HIGH_SCORE();
    SHOW_ALL_SCORES();
  }
}

void INIT_GAME() {
  HOST_PRINT("Zandoro version " ZANDORO_VERSION "\n");
  GAME_SND_MANAGER = new snd_manager(HOST_DATA_FILE("data.znd"));
  DEFINE_SOUNDS();
  LAST_DEATH_VOC = 0;
  JOY_CALIBRATED = 0;
  GR_START_KBD_GRAB();
  JOYSTICKUPDATE();
  SET_EXIT_ROUTINE(QUIT_GAME);
  DEMO_SND_SAVE = 1;
  SOUND_ON = 1;
  INIT_SCORES_ARRAY();
  GAME_CAST = new cast();
  THE_PRELOADS = new (std::nothrow) preloads();
  if (!THE_PRELOADS) TERMINATE("Out of heap!");
  LOAD_ALL_SCRIPTS();
  GAME_DISPLAY = new VGADisplay();
}

void FRAME_LOOP() {
  while (GAME_FINISHED == 0) {
    GAME_FRAME();
    if (STOP_GAME != 0) {  // the game ends with this frame
      STOP_ALL();
      return;
    }
  }
}

void GAME_FRAME() {
  NON_DISPLAYED_PAGE = DISPLAYED_PAGE ^ 1;  // draw on the page not shown
  CHECK_KEYS();                             // demo script, Esc, sound switch, Tibbo's controls
  GAME_CAST->doit();                        // behaviours, erase, animate, move, retire, draw
  DRAW_SCORE(0);                            // score and high score when due
  DISPLAYED_PAGE = NON_DISPLAYED_PAGE;      // show the new frame at the retrace
  GAME_DISPLAY->showPg(DISPLAYED_PAGE);
  GAME_DISPLAY->cycle();     // one palette-cycling step
  GAME_SND_MANAGER->doit();  // one sound step
  ZND_DOIT();                // the game's rules
}

void ZND_DOIT() {
  if (STOP_GAME) return;  // stopped earlier in this frame

  // The slow-down counts up to 255; its last 105 frames warn.
  if (BALLS_FROZEN) {
    if (FROZEN_COUNT > 150) {
      if (!GAME_SND_MANAGER->sound_playing("unfreez")) GAME_SND_MANAGER->play_sound("unfreez");
      SHOW_STOP_FLAG();
    }
    if (FROZEN_COUNT == 255) {
      BALLS_FROZEN = 0;
      HIDE_STOP_FLAG();
    }
    ++FROZEN_COUNT;
  }

  // A hit on Tibbo costs a player unless something protects him; out of control it waits.
  if (EGO->signal.hit && CONTROL) {
    if (!GOD_MODE && !SHLD_ON) {
      KILL_EGO();
      if (STOP_GAME) return;  // the last player: nothing more this frame
      START_ROOM(0);
    } else {
      EGO->signal.hit = 0;
    }
  }

  ALL_STAGES[GAME_STAGE].stage_doit();

  // The round ends once it is cleared and Tibbo stands.
  if ((ROOM_DONE || BALL_COUNT == 0) && EGO->position == POSTURE_STANDING) {
    END_ROOM();
    if (GAME_FINISHED)
      STOP_GAME = 1;
    else
      START_ROOM(1);
  }
}

void STOP_ALL() {
  GAME_CAST->kill_all();
  GAME_DISPLAY->stop_cycling();
  GAME_DISPLAY->reset_cycles();
  GAME_SND_MANAGER->reset();
}

void QUIT_GAME() {
  PAUSE(1, 0);
  GAME_SND_MANAGER->close();
  while (HOST_KBHIT()) HOST_GETCH();
  PAUSE(1, 0);
  HOST_TEXT_MODE();
  HOST_PRINT("Thank you for playing Zandoro!\n", HOST_LIGHT_GREEN);
  PAUSE(1, 0);
  GR_END_KBD_GRAB();
  HOST_EXIT(0);
}
