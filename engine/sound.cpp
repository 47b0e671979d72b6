// sound.cpp -- the sound manager: named effects played as note sequences on the speaker or the FM
// synthesizer, or as samples on the card, chosen by priority and stepped once per frame. Owns the
// defined sounds, the loaded samples and the sound globals.
#include "sound.h"

#include <cstring>
#include <string>

#include "host.h"
#include "kit_sound.h"
#include "resource.h"
#include "utils.h"

// The sound globals, described in sound.h.
uint8_t SOUND_ON = 0;
uint8_t STATIC_SND_PLAYING = 0;
int16_t CARD_PRESENT = 0;
snd* CUR_SOUND = nullptr;
snd* CUR_VOC = nullptr;
snd_manager* GAME_SND_MANAGER = nullptr;
// The host's speaker; replaced only by the sound manager's tests.
snd_speaker SND_SPEAKER = {HOST_SPEAKER_TONE, HOST_SPEAKER_OFF};

namespace {

// Card pitches are twice a MIDI note, kept to MIDI notes 20 to 105.
constexpr int16_t CARD_LOWEST = 40;
constexpr int16_t CARD_HIGHEST = 210;

// The MIDI channel of the note sequences, the one of a play_now sound beside the note the
// sound before it left, and the strength of every note and sample.
constexpr uint8_t FM_CHANNEL = 1;
constexpr uint8_t BESIDE_CHANNEL = 2;
constexpr uint8_t FULL_VOLUME = 127;

int16_t CLAMP_CARD(int16_t note) {
  if (note > CARD_HIGHEST) return CARD_HIGHEST;
  if (note < CARD_LOWEST) return CARD_LOWEST;
  return note;
}

// Halving as an arithmetic shift of the signed pitch, as the FM synthesizer is sent it.
uint8_t MIDI_NOTE(int16_t note) { return static_cast<uint8_t>(note >> 1); }

// Pitch arithmetic wraps at 16 bits.
int16_t ADD(int16_t note, int delta) { return static_cast<int16_t>(note + delta); }

// The pitch rules' figures for the speaker (Hz) and for the card (twice a MIDI note).
constexpr pitch_column SPEAKER_COLUMN = {
    20, 40, 5, 10, 300, 0, {100, 500, 1200, 2000}, {500, 1200, 1800, 2200}};
constexpr pitch_column CARD_COLUMN = {4, 2, 4, 1, 200, 20, {50, 70, 90, 100}, {120, 150, 180, 200}};

}  // namespace

// ---- snd ------------------------------------------------------------------------------------

snd::snd(const char* name_in, uint8_t sound_type, int16_t pc_note_in, uint8_t length_in,
         uint8_t priority_in, const char* voc_form_in, int16_t adlib_note_in)
    : pos(0),
      length(length_in),
      type(sound_type),
      priority(priority_in),
      done(0),
      reverse_flag(0),
      is_voc(0),
      voc_playing(0),
      voc_form(voc_form_in),
      note(0),
      last_note(0),
      start_note(0),
      adlib_note(adlib_note_in),
      pc_note(pc_note_in),
      name{},
      channel(FM_CHANNEL),
      frame_note(0) {
  std::strncpy(name, name_in, sizeof(name) - 1);
  note = first_note();
  last_note = note;
  start_note = note;
  frame_note = note;
  if (voc_form != nullptr && CARD_PRESENT) is_voc = 1;
}

int16_t snd::first_note() const { return CARD_PRESENT ? CLAMP_CARD(adlib_note) : pc_note; }

void snd::rewind() {
  reverse_flag = 0;
  pos = 0;
  done = 0;
  note = first_note();
  last_note = note;
  start_note = note;
}

void snd::stop() {
  if (!CARD_PRESENT) {
    SND_SPEAKER.off();
  } else if (is_voc) {
    if (VOCPLAYING()) STOPVOC();
  } else {
    STOPNOTE(channel, MIDI_NOTE(last_note));
  }
}

void snd::doit() {
  if (CARD_PRESENT) {
    sb_doit();
    return;
  }
  // pos advances even in the frame that finds the sound finished; the rewind follows at once.
  if (pos++ >= length) {
    done = 1;
    if (CUR_SOUND == this) SND_SPEAKER.off();
    return;
  }
  frame_note = note;
  if (CUR_SOUND == this) sound();
  apply_rule(SPEAKER_COLUMN);
}

void snd::sb_doit() {
  if (is_voc) {
    if (CUR_VOC == this && !VOCPLAYING()) {
      done = 1;
      CUR_VOC = nullptr;
    }
    return;
  }
  if (pos++ >= length) {
    done = 1;
    STOPNOTE(channel, MIDI_NOTE(last_note));
    return;
  }
  frame_note = note;
  if (CUR_SOUND == this) sound();
  apply_rule(CARD_COLUMN);
  note = CLAMP_CARD(note);
}

void snd::sound() {
  if (!CARD_PRESENT) {
    SND_SPEAKER.tone(static_cast<uint16_t>(frame_note));
  } else if (!is_voc) {
    STOPNOTE(channel, MIDI_NOTE(last_note));
    last_note = frame_note;
    GONOTE(channel, MIDI_NOTE(frame_note), FULL_VOLUME);
  }
}

void snd::apply_rule(const pitch_column& column) {
  switch (type) {
    case 0:
      if (pos == length / 2) {
        reverse_flag = 1;
      } else {
        note = ADD(note, reverse_flag ? column.turn_step : -column.turn_step);
      }
      break;
    case 1:
      note = ADD(note, column.step);
      break;
    case 2:
      note = ADD(note, -column.step);
      break;
    case 4:
      note = ADD(note, -(note >> column.shift));
      break;
    case 5:
      note = ADD(note, -column.slow_step);
      break;
    case 6:
      note = static_cast<int16_t>(RANDOM(column.random_range) + column.random_base);
      break;
    case 7:
      note = column.rule_7[pos % 4];
      break;
    case 8:
      note = column.rule_8[pos % 4];
      break;
    default:  // 3 and every unknown rule keep the pitch
      break;
  }
}

// ---- snd_manager ----------------------------------------------------------------------------

snd_manager::snd_manager(const char* rsc_file)
    : all_sounds{}, active_sounds{}, all_voc{}, voc_size(0), size(0), card_status(0) {
  CUR_SOUND = nullptr;
  CUR_VOC = nullptr;
  STARTWORX();
  if (rsc_file != nullptr && STARTRESOURCE(rsc_file) == -1) {
    TERMINATE("Error opening resource file!");
  }
  ADLIBDETECT();
  if (DSPRESET() == -1) {
    CARD_PRESENT = 0;
  } else {
    CARD_PRESENT = 1;
    HOST_PRINT("SoundBlaster detected..\n");
  }
  if (CARD_PRESENT) {
    KIT_SERVICE_2E();
    LOADIBKFILE("default.ibk");
    SETFMVOLUME(15, 15);
    SETVOCVOLUME(15, 15);
  }
  card_status = static_cast<uint8_t>(CARD_PRESENT);
  for (uint8_t& active : active_sounds) active = 0;
}

snd_manager::~snd_manager() { reset_storage(); }

void snd_manager::define_sound(const char* name, uint8_t effect, int16_t start, uint8_t length,
                               uint8_t priority, const char* voc_form, int16_t adlib_note) {
  if (size == 20) TERMINATE("Sounds all full!");
  all_sounds[size] = new snd(name, effect, start, length, priority, voc_form, adlib_note);
  ++size;
}

void snd_manager::add_voc(const char* file_name) {
  if (voc_size == 20) TERMINATE("Too many vocs loaded!");
  const std::string element = std::string(file_name) + ".voc";
  uint8_t* const file = LOADONESHOT(element.c_str());
  if (file == nullptr) TERMINATE("VOC not found!");
  all_voc[voc_size] = {file, file_name};
  ++voc_size;
}

uint8_t snd_manager::find_sound(const char* name_in) const {
  for (uint8_t i = 0; i < size; ++i) {
    if (std::strcmp(all_sounds[i]->name, name_in) == 0) return i;
  }
  TERMINATE("Sound not found!");
}

uint8_t* snd_manager::find_voc(const char* name_in) const {
  if (name_in == nullptr) return nullptr;
  for (uint8_t i = 0; i < voc_size; ++i) {
    if (std::strcmp(all_voc[i].voc_name, name_in) == 0) return all_voc[i].voc_file;
  }
  return nullptr;
}

void snd_manager::play_sound(const char* name_in) {
  if (!SOUND_ON || STATIC_SND_PLAYING) return;
  const uint8_t i = find_sound(name_in);
  snd* const s = all_sounds[i];
  active_sounds[i] = 1;

  if (s->is_voc && CARD_PRESENT) {
    if (CUR_VOC != nullptr && CUR_VOC->priority > s->priority) {
      active_sounds[i] = 0;
      return;
    }
    // The sample cut off leaves at the next frame.
    if (CUR_VOC != nullptr && CUR_VOC != s) CUR_VOC->done = 1;
    const uint8_t* const sample = find_voc(s->voc_form);
    if (sample == nullptr) TERMINATE("Voc not loaded!");
    PLAYVOCBLOCK(sample, FULL_VOLUME);
    CUR_VOC = s;
    s->voc_playing = 1;
    return;
  }

  if (CUR_SOUND == nullptr || CUR_SOUND->is_voc) {
    CUR_SOUND = s;
  } else if (CUR_SOUND == s) {
    s->rewind();
  } else if (CUR_SOUND->priority > s->priority) {
    // s steps silently and may take over when the current sound ends.
  } else {
    CUR_SOUND->stop();
    CUR_SOUND = s;
  }
}

void snd_manager::play_now(const char* name_in) {
  if (!SOUND_ON) return;
  const uint8_t i = find_sound(name_in);
  snd* const s = all_sounds[i];
  active_sounds[i] = 1;
  if (s->is_voc && CARD_PRESENT) {
    const uint8_t* const sample = find_voc(s->voc_form);
    if (sample == nullptr) TERMINATE("Voc not loaded!");
    PLAYVOCBLOCK(sample, FULL_VOLUME);
    CUR_VOC = s;
  } else if (CARD_PRESENT && CUR_SOUND != nullptr && CUR_SOUND != s && !CUR_SOUND->is_voc &&
             CUR_SOUND->pos > 0) {
    // The last FM note of the sound current so far sounds on, so s plays beside it. One
    // restarted since its last step (pos 0) could not release the note it left; that gives way.
    s->channel = BESIDE_CHANNEL;
  }
  // The sound current so far is not stopped.
  CUR_SOUND = s;
  while (active_sounds[i]) {
    step(false);
    PAUSE(1, 0);
  }
  s->channel = FM_CHANNEL;  // its last note-off has gone out
}

void snd_manager::play_voc(const char* name_in) {
  if (!CARD_PRESENT || !SOUND_ON) return;
  const uint8_t* const sample = find_voc(name_in);
  if (sample == nullptr) TERMINATE("VOC doesn't exist!");
  if (PLAYVOCBLOCK(sample, FULL_VOLUME) != 0) TERMINATE("Error playing VOC block!");
  STATIC_SND_PLAYING = 1;
}

void snd_manager::play_voc_file(const char* name_in) {
  if (!CARD_PRESENT) return;
  PLAYVOCFILE(name_in, FULL_VOLUME);
  while (VOCPLAYING()) HOST_DELAY_MS(1);
}

uint8_t snd_manager::sound_playing(const char* who) const {
  for (uint8_t i = 0; i < size; ++i) {
    if (who == nullptr) {
      if (active_sounds[i]) return 1;
    } else if (std::strcmp(all_sounds[i]->name, who) == 0) {
      return active_sounds[i] ? 1 : 0;
    }
  }
  return 0;
}

uint8_t snd_manager::voc_playing() const { return CARD_PRESENT && VOCPLAYING() ? 1 : 0; }

void snd_manager::doit() { step(true); }

void snd_manager::step(bool take_over_sounds) {
  if (!SOUND_ON) return;
  if (STATIC_SND_PLAYING && !VOCPLAYING()) STATIC_SND_PLAYING = 0;
  for (uint8_t i = 0; i < size; ++i) {
    if (!active_sounds[i]) continue;
    snd* const s = all_sounds[i];
    s->doit();
    if (!s->done) continue;
    s->rewind();
    active_sounds[i] = 0;
    if (CUR_SOUND != s) continue;
    // The best remaining sound takes over where its silent stepping has brought it; the first
    // defined wins among equals, and priority 0 never takes over.
    CUR_SOUND = nullptr;
    uint8_t taker = 0;
    for (uint8_t j = 0; j < size; ++j) {
      if (active_sounds[j] && all_sounds[j]->priority > 0 &&
          (CUR_SOUND == nullptr || all_sounds[j]->priority > CUR_SOUND->priority)) {
        CUR_SOUND = all_sounds[j];
        taker = j;
      }
    }
    // One defined before s has had its step this frame: it sounds that step now, not a frame
    // late (one defined after sounds at its own step below).
    if (take_over_sounds && CUR_SOUND != nullptr && taker < i) CUR_SOUND->sound();
  }
}

void snd_manager::reset() {
  SND_SPEAKER.off();
  for (uint8_t i = 0; i < size; ++i) {
    snd* const s = all_sounds[i];
    active_sounds[i] = 0;
    s->reverse_flag = 0;
    s->pos = 0;
    s->done = 0;
    s->note = s->start_note;
  }
  if (CUR_SOUND != nullptr) CUR_SOUND->stop();
  if (CUR_VOC != nullptr) CUR_VOC->stop();
  CUR_SOUND = nullptr;
  CUR_VOC = nullptr;
}

void snd_manager::close() {
  reset();
  if (card_status) DSPCLOSE();
  CLOSEWORX();
}

void snd_manager::reset_storage() {
  for (uint8_t i = 0; i < voc_size; ++i) {
    FREEONESHOT(all_voc[i].voc_file);
    all_voc[i] = {nullptr, nullptr};
  }
  for (uint8_t i = 0; i < size; ++i) {
    if (CUR_SOUND == all_sounds[i]) CUR_SOUND = nullptr;
    if (CUR_VOC == all_sounds[i]) CUR_VOC = nullptr;
    delete all_sounds[i];
    all_sounds[i] = nullptr;
    active_sounds[i] = 0;
  }
  voc_size = 0;
  size = 0;
}

void snd_manager::force_pc_sound() {
  if (!CARD_PRESENT) return;
  card_status = static_cast<uint8_t>(CARD_PRESENT);
  CARD_PRESENT = 0;
  for (uint8_t i = 0; i < size; ++i) {
    all_sounds[i]->is_voc = 0;
    all_sounds[i]->rewind();
  }
}

void snd_manager::force_sb_sound() {
  if (CARD_PRESENT || !card_status) return;
  CARD_PRESENT = card_status;
  for (uint8_t i = 0; i < size; ++i) {
    if (all_sounds[i]->voc_form != nullptr) all_sounds[i]->is_voc = 1;
    all_sounds[i]->rewind();
  }
}
