// key_script.h -- the headless host's scripted keyboard: a text of timed key events, parsed.
// Owns nothing beyond the parsed list it returns.
//
// One event a line: `RETRACE down KEY`, `RETRACE up KEY`, `RETRACE type TEXT`,
// `RETRACE joy X Y BUTTONS` or `RETRACE joy off`; `#` starts a comment; blank lines are skipped.
// KEY is Esc, F1 to F12, Space, Enter, Backspace, Tab, Left, Right, Up, Down (the grey cursor keys,
// sent behind 0xE0), Alt, Ctrl, Shift (the left ones), Pause, PrintScreen, a letter A to Z, a
// digit 0 to 9, a make code 0x00 to 0x7F, or 0xE000 to 0xE07F for a make code sent behind 0xE0.
// PrintScreen is the host's own key, as in the window: `down PrintScreen` takes a screenshot and
// reaches no program (it has no `up`). `type TEXT` types
// the rest of the line after one space, a character every two retraces from RETRACE on: pressed at
// RETRACE + 2i, released at RETRACE + 2i + 1, a shifted character with Shift held around it. `joy`
// connects the joystick with axes X and Y (-32768 to 32767, right and down positive) and buttons
// BUTTONS (a mask: 1 for button 0, 2 for button 1); `joy off` disconnects it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host.h"

struct ScriptedKey {
  uint64_t retrace;       // delivered as the wait for this retrace returns (numbered from 1)
  uint8_t make_code;      // scan code set 1 make code
  bool extended;          // sent behind the 0xE0 prefix
  bool pressed;           // press, or release
  bool pause;             // the Pause key (its own byte sequence; make_code unused)
  bool joystick = false;  // not a key: the joystick becomes joy (the fields above unused)
  HOST_JOYSTICK_STATE joy{false, 0, 0, {false, false}};
  // Not a key for the program: the host's screenshot (PrintScreen; the fields above unused).
  bool screenshot = false;
  // Only in recordings (recording.h), not a key either: a character the window's text input
  // filed (1 to 255), the close button, a pause the window began by itself (the focus lost: no
  // key's bytes) or the key or click that ended a pause (it reached no program).
  uint8_t character = 0;
  bool close = false;
  bool hold = false;
  bool resume = false;
};

// Parses a key script. On a malformed line returns false with "LINE: what is wrong" in error.
// The events come back sorted by retrace, keeping the file's order within a retrace.
bool PARSE_KEY_SCRIPT(const std::string& text, std::vector<ScriptedKey>& events,
                      std::string& error);

// The name PARSE_KEY_SCRIPT reads back as that key: Esc, Left, A, 7, ... or 0xNN / 0xE0NN.
std::string KEY_SCRIPT_NAME(uint8_t make_code, bool extended);
