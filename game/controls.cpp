// controls.cpp -- the player's controls, read once a frame: the demonstration's recorded keys,
// Esc, the sound switch, and Tibbo's run, duck, jump and fire on keyboard or joystick.
// Owns nothing beyond the edge flags of the game state.
//
// Keys by scan code: Esc 0x01, S 0x1F, Left 0x4B, Right 0x4D, Down 0x50, Alt 0x38 and Ctrl 0x1D
// (jump), Space 0x39 (fire). Fire and jump act on a press after a frame with the control up.
#include "host.h"
#include "joystick.h"
#include "key.h"
#include "script.h"
#include "state.h"
#include "znd.h"
#include "zndmvdo.h"

namespace {

// The press of an edge-triggered control: acts only when the control was seen up before.
void ON_PRESS(bool down, uint8_t& been_up, void (*action)()) {
  if (down) {
    if (been_up) {
      been_up = 0;
      action();
    }
  } else {
    been_up = 1;
  }
}

}  // namespace

void CHECK_KEYS() {
  SCRIPT_DOIT(GAME_ROUND);
  if (DEMO_MODE && HOST_KBHIT()) ++STOP_GAME;  // a typed key ends a demonstration
  if (GR_KEYS[KEY_ESC] && STOP_GAME == 0) {
    STOP_ALL();
    ++STOP_GAME;
    return;
  }
  if (GR_KEYS[KEY_S]) {
    SOUND_ON = SOUND_ON ? 0 : 1;
    TEXT_XY(100, 80, SOUND_ON ? "<< Sound On >>" : ">> Sound Off <<", 16, 31, 1, 99);
    GAME_SND_MANAGER->reset();
    PAUSE(60, 0);
    ERASE_TEXT(100, 80, ">> Sound Off <<");
  }
  if (!CONTROL) return;

  if (JOYSTICK_USED && !DEMO_MODE) {
    JOYSTICKUPDATE();
    const int16_t joy_x = JOYSTICKX();
    const int16_t joy_y = JOYSTICKY();
    if (joy_x <= 29)
      MOVE_EGO(MOVE_LEFT);
    else if (joy_x >= 99)
      MOVE_EGO(MOVE_RIGHT);
    else if (joy_y >= 84)
      MOVE_EGO(MOVE_DUCK);
    else
      MOVE_EGO(MOVE_STAND);
    ON_PRESS(JOYSTICKBUTTON(0) != 0, SPACE_BAR_BEEN_UP, EGO_FIRE);
    ON_PRESS(JOYSTICKBUTTON(1) != 0, ALT_BEEN_UP, JUMP_EGO);
    return;
  }

  if (GR_KEYS[KEY_LEFT])
    MOVE_EGO(MOVE_LEFT);
  else if (GR_KEYS[KEY_RIGHT])
    MOVE_EGO(MOVE_RIGHT);
  else if (GR_KEYS[KEY_DOWN])
    MOVE_EGO(MOVE_DUCK);
  else
    MOVE_EGO(MOVE_STAND);
  ON_PRESS(GR_KEYS[KEY_ALT] || GR_KEYS[KEY_CTRL], ALT_BEEN_UP, JUMP_EGO);
  ON_PRESS(GR_KEYS[KEY_SPACE] != 0, SPACE_BAR_BEEN_UP, EGO_FIRE);
}

void MOVE_EGO(unsigned char dir) {
  switch (dir) {
    case MOVE_RIGHT:
      if (EGO->x_step <= 0) {
        EGO->set_motion(1, EGO->y_step, 2);
        if (EGO->position != POSTURE_JUMPING) {
          EGO->set_cycle(1, 4);
          EGO->new_loop("runr.l", 0);
          EGO->position = POSTURE_RUNNING;
        }
        EGO->facing = 2;
      }
      break;
    case MOVE_LEFT:
      if (EGO->x_step >= 0) {
        EGO->set_motion(-1, EGO->y_step, 2);
        if (EGO->position != POSTURE_JUMPING) {
          EGO->set_cycle(1, 4);
          EGO->new_loop("runl.l", 0);
          EGO->position = POSTURE_RUNNING;
        }
        EGO->facing = 1;
      }
      break;
    case MOVE_DUCK:
      if (EGO->position != POSTURE_JUMPING && EGO->position != POSTURE_DUCKING) {
        EGO->set_motion(0, 0, 0);
        EGO->new_loop(MY_RAND() & 1 ? "crouchl.l" : "crouchr.l", 0);
        EGO->set_cycle(0, 0);
        EGO->position = POSTURE_DUCKING;
      }
      break;
    case MOVE_STAND:
      if (EGO->position != POSTURE_STANDING && EGO->position != POSTURE_JUMPING) {
        EGO->set_motion(0, 0, 0);
        EGO->new_loop("kidshoot.l", 0);
        EGO->set_cycle(0, 0);
        EGO->facing = 5;  // the front-facing shooting pose
        EGO->position = POSTURE_STANDING;
      }
      break;
    default:
      break;
  }
}

void JUMP_EGO() {
  if (EGO->position == POSTURE_JUMPING) return;
  GAME_SND_MANAGER->play_sound("jump");
  EGO->set_motion(EGO->x_step, -20, 2);
  if (EGO->position != POSTURE_RUNNING) EGO->new_loop(SCORE_COUNT & 1 ? "runr.l" : "runl.l", 0);
  EGO->set_cycle(0, 0);
  EGO->position = POSTURE_JUMPING;
}

void EGO_FIRE() {
  if (SHOT_COUNT >= MAX_SHOT || EGO->position != POSTURE_STANDING) return;
  actor* shot = GAME_CAST->add(SHOT_DOIT, nullptr, 0);
  SHOT[SHOT_COUNT % 10] = shot;
  if (SNOT_SHOT) {
    GAME_SND_MANAGER->play_sound("snot_fire");
    shot->init(0, -10, 2, "snot.l", 2, TYPE_SHOT);
    shot->set_cycle(3, 4);
    shot->put_at_mapxy(static_cast<unsigned>(EGO->x + EGO->shiftw - 4),
                       static_cast<unsigned>(EGO->y - shot->height), 0);
    shot->make_fast_actor();
  } else {
    GAME_SND_MANAGER->play_sound("fire");
    shot->init(0, -8, 2, "shot.l", 2, TYPE_SHOT);
    shot->set_cycle(0, 0);
    shot->make_fast_actor();
    shot->put_at_mapxy(static_cast<unsigned>(EGO->x + EGO->shiftw),
                       static_cast<unsigned>(EGO->y - shot->height), 0);
  }
  ++SHOT_COUNT;
}

void SETUP_JOYSTICK() {
  BEEP();
  JOYSTICKUPDATE();
  JOYSTICK_USED = 1;
  JOY_CALIBRATED = 1;
}
