// trace.cpp -- the trace of a run on either host: at every retrace, the game state and every actor
// of the cast in list order, as one JSON object a line. Owns the trace file.
//
// Keys: retrace; page (display start / 16000 when the start is a page base, else null); start
// (the display start address); round, stage, boss_round, score, high, men, balls, pups, aliens,
// shots, max_shot, frozen, frozen_count, shield, shield_count, control, stop, finished, demo,
// sound_on, stop_icon, shield_icon (the game state); ego_position (Tibbo's posture while he is in
// the cast, else null); cast: [{type, x, y, w, h, loop, cel, cycler, signal}] with positions and
// sizes in half-pixels and signal the actor's 16 flag bits as one number (hit = 4, deleting = 32,
// aux1 = 256, ...).
#include "trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host.h"
#include "state.h"

namespace {

std::FILE* TRACE_FILE = nullptr;

void APPEND_STRING(std::string& out, const unsigned char* text, size_t max) {
  out += '"';
  for (size_t i = 0; i < max && text[i]; ++i) {
    const unsigned char c = text[i];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

void APPEND_FIELD(std::string& out, const char* key, long long value) {
  out += ",\"";
  out += key;
  out += "\":";
  out += std::to_string(value);
}

uint16_t SIGNAL_WORD(const actor& a) {
  uint16_t word;
  std::memcpy(&word, &a.signal, sizeof word);
  return word;
}

}  // namespace

std::string TRACE_LINE(uint64_t retrace) {
  std::string out = "{\"retrace\":" + std::to_string(retrace);
  const uint16_t start = HOST_GET_START();
  out += ",\"page\":";
  out += start % 16000 == 0 && start / 16000 < 4 ? std::to_string(start / 16000) : "null";
  APPEND_FIELD(out, "start", start);
  APPEND_FIELD(out, "round", GAME_ROUND);
  APPEND_FIELD(out, "stage", GAME_STAGE);
  APPEND_FIELD(out, "boss_round", BOSS_ROUND);
  APPEND_FIELD(out, "score", SCORE);
  APPEND_FIELD(out, "high", HIGH_SCORE);
  APPEND_FIELD(out, "men", MEN);
  APPEND_FIELD(out, "balls", BALL_COUNT);
  APPEND_FIELD(out, "pups", PUP_COUNT);
  APPEND_FIELD(out, "aliens", ALIEN_COUNT);
  APPEND_FIELD(out, "shots", SHOT_COUNT);
  APPEND_FIELD(out, "max_shot", MAX_SHOT);
  APPEND_FIELD(out, "frozen", BALLS_FROZEN);
  APPEND_FIELD(out, "frozen_count", FROZEN_COUNT);
  APPEND_FIELD(out, "shield", SHLD_ON);
  APPEND_FIELD(out, "shield_count", SHLD_COUNT);
  APPEND_FIELD(out, "control", CONTROL);
  APPEND_FIELD(out, "stop", STOP_GAME);
  APPEND_FIELD(out, "finished", GAME_FINISHED);
  APPEND_FIELD(out, "demo", DEMO_MODE);
  APPEND_FIELD(out, "sound_on", SOUND_ON);
  APPEND_FIELD(out, "stop_icon", STOP_FLAG_ON);
  APPEND_FIELD(out, "shield_icon", SHIELD_FLAG_ON);

  // Tibbo only while his actor is in the cast (the pointer outlives him between rounds).
  const actor* ego = nullptr;
  if (GAME_CAST)
    for (int i = 0; i < GAME_CAST->size; ++i)
      if (GAME_CAST->the_actors[i] == EGO) ego = EGO;
  out += ",\"ego_position\":";
  out += ego ? std::to_string(ego->position) : "null";

  out += ",\"cast\":[";
  for (int i = 0; GAME_CAST && i < GAME_CAST->size; ++i) {
    const actor& a = *GAME_CAST->the_actors[i];
    if (i > 0) out += ',';
    out += "{\"type\":" + std::to_string(a.type);
    APPEND_FIELD(out, "x", a.x);
    APPEND_FIELD(out, "y", a.y);
    APPEND_FIELD(out, "w", a.width);
    APPEND_FIELD(out, "h", a.height);
    out += ",\"loop\":";
    APPEND_STRING(out, a.loop_name, sizeof a.loop_name);
    APPEND_FIELD(out, "cel", a.cur_cel);
    APPEND_FIELD(out, "cycler", a.cycler);
    APPEND_FIELD(out, "signal", SIGNAL_WORD(a));
    out += '}';
  }
  out += "]}";
  return out;
}

void TRACE_OPEN(const char* path) {
  TRACE_FILE = std::fopen(path, "w");
  if (!TRACE_FILE) {
    std::fprintf(stderr, "--trace: cannot write %s\n", path);
    std::exit(2);
  }
}

void TRACE_RETRACE(uint64_t retrace) {
  if (!TRACE_FILE) return;
  const std::string line = TRACE_LINE(retrace);
  std::fputs(line.c_str(), TRACE_FILE);
  std::fputc('\n', TRACE_FILE);
}
