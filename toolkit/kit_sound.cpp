// kit_sound.cpp -- the kit's sound services on the host's FM chip and sample channel.
// Owns the instrument bank, the nine FM voices' notes, the output levels and the segment list.
#include "kit_sound.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "host.h"
#include "ibk.h"
#include "resource.h"
#include "voc.h"

namespace {

constexpr uint8_t VOICES = 9;
// Offset of each voice's modulator among the operator registers; its carrier is 3 above.
constexpr uint8_t MODULATOR_OFFSET[VOICES] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
constexpr uint8_t KEY_ON = 0x20;
constexpr double OPL_RATE = 49716.0;

// The instruments notes are played with; slot 0 is the one every channel plays.
struct Bank {
  FM_INSTRUMENT slot[IBK_INSTRUMENTS];
  Bank() {
    for (FM_INSTRUMENT& instrument : slot) instrument = FM_DEFAULT_INSTRUMENT;
  }
};
Bank BANK;

// What each FM voice sounds: the note keyed on (if any) and its register 0xB0 value.
struct Voice {
  bool on = false;
  uint8_t note = 0;
  uint8_t frequency_high = 0;  // block and F-number bits 8-9, without the key-on bit
};
Voice VOICE[VOICES];

// Whether the chip has been set up since the start or the last DSPCLOSE.
bool FM_READY = false;

// The output levels, 0 to 15, sent together to the host.
constexpr uint8_t FULL_LEVEL = 15;
uint8_t FM_LEVEL = FULL_LEVEL;
uint8_t DSP_LEVEL = FULL_LEVEL;

// The segments of the sample being started (kept to reuse its memory).
std::vector<HOST_PCM_SEGMENT> SEGMENTS;

bool card() { return HOST_AUDIO_PRESENT(); }

void fm_start() {
  if (FM_READY) return;
  FM_READY = true;
  HOST_OPL_WRITE(0x01, 0x20);  // wave select enabled
  HOST_OPL_WRITE(0x08, 0x00);
  HOST_OPL_WRITE(0xBD, 0x00);  // melodic mode, no rhythm
  for (uint8_t v = 0; v < VOICES; ++v) {
    HOST_OPL_WRITE(static_cast<uint8_t>(0xB0 + v), 0x00);
    HOST_OPL_WRITE(static_cast<uint8_t>(0xA0 + v), 0x00);
    HOST_OPL_WRITE(static_cast<uint8_t>(0x40 + MODULATOR_OFFSET[v]), 0x3F);
    HOST_OPL_WRITE(static_cast<uint8_t>(0x43 + MODULATOR_OFFSET[v]), 0x3F);
    VOICE[v] = Voice{};
  }
}

uint8_t loudest(uint8_t left, uint8_t right) {
  const uint8_t level = left > right ? left : right;
  return level > 15 ? 15 : level;
}

// The level byte with its attenuation scaled by velocity (0 to 127), key scale bits kept.
uint8_t scaled_level(uint8_t level, uint8_t velocity) {
  const unsigned attenuation = level & 0x3F;
  const unsigned scaled = 63 - (63 - attenuation) * velocity / 127;
  return static_cast<uint8_t>((level & 0xC0) | scaled);
}

void write_operator(uint8_t offset, const FM_OPERATOR& op, uint8_t level) {
  HOST_OPL_WRITE(static_cast<uint8_t>(0x20 + offset), op.characteristic);
  HOST_OPL_WRITE(static_cast<uint8_t>(0x40 + offset), level);
  HOST_OPL_WRITE(static_cast<uint8_t>(0x60 + offset), op.attack_decay);
  HOST_OPL_WRITE(static_cast<uint8_t>(0x80 + offset), op.sustain_release);
  HOST_OPL_WRITE(static_cast<uint8_t>(0xE0 + offset), op.wave);
}

// F-number and block of a MIDI note: the smallest block whose F-number fits in 10 bits.
void note_frequency(uint8_t note, uint16_t& fnum, uint8_t& block) {
  const double hz = 440.0 * std::pow(2.0, (static_cast<int>(note) - 69) / 12.0);
  for (uint8_t b = 0; b < 8; ++b) {
    const long f = std::lround(hz * static_cast<double>(1u << (20 - b)) / OPL_RATE);
    if (f <= 1023) {
      fnum = static_cast<uint16_t>(f);
      block = b;
      return;
    }
  }
  fnum = 1023;
  block = 7;
}

void key_off(uint8_t v) {
  HOST_OPL_WRITE(static_cast<uint8_t>(0xB0 + v), VOICE[v].frequency_high);
  VOICE[v].on = false;
}

}  // namespace

int16_t ADLIBDETECT() {
  if (!card()) return 0;
  fm_start();
  return 1;
}

int16_t DSPRESET() {
  if (!card()) return -1;
  HOST_DSP_STOP();
  return 0;
}

void KIT_SERVICE_2E() {}

int16_t LOADIBKFILE(const char* name) {
  if (card()) fm_start();
  uint32_t loaded = 0;
  uint8_t* block = LOADONESHOT(name, &loaded);
  if (!block) {
    std::fprintf(stderr, "Error: %s not found\n", name);
    return -1;
  }
  const bool ok = IBK_PARSE(block, loaded, BANK.slot);
  FREEONESHOT(block);
  if (!ok) {
    std::fprintf(stderr, "Error: %s is not an instrument bank\n", name);
    return -1;
  }
  return 0;
}

void SETFMVOLUME(uint8_t left, uint8_t right) {
  FM_LEVEL = loudest(left, right);
  HOST_SET_LEVELS(FM_LEVEL, DSP_LEVEL);
}

void SETVOCVOLUME(uint8_t left, uint8_t right) {
  DSP_LEVEL = loudest(left, right);
  HOST_SET_LEVELS(FM_LEVEL, DSP_LEVEL);
}

int16_t PLAYVOCBLOCK(const uint8_t* block, uint8_t volume) {
  const uint32_t size = block ? ONESHOT_SIZE(block) : 0;
  if (size == 0) return -1;
  return PLAYVOCBLOCK(block, size, volume);
}

int16_t PLAYVOCBLOCK(const uint8_t* block, uint32_t size, uint8_t /*volume*/) {
  if (!card() || !block || !VOC_PARSE(block, size, SEGMENTS)) return -1;
  if (SEGMENTS.empty()) {
    HOST_DSP_STOP();
  } else {
    HOST_DSP_PLAY(SEGMENTS.data(), static_cast<uint32_t>(SEGMENTS.size()));
  }
  return 0;
}

int16_t PLAYVOCFILE(const char* name, uint8_t volume) {
  uint32_t loaded = 0;
  uint8_t* block = LOADONESHOT(name, &loaded);
  if (!block) return -1;
  // The host copies the samples, so the block can go at once.
  const int16_t result = PLAYVOCBLOCK(block, loaded, volume);
  FREEONESHOT(block);
  return result;
}

int16_t VOCPLAYING() { return card() && HOST_DSP_PLAYING() ? 1 : 0; }

void STOPVOC() {
  if (card()) HOST_DSP_STOP();
}

void GONOTE(uint8_t channel, uint8_t note, uint8_t velocity) {
  if (!card() || channel >= VOICES) return;
  if (velocity == 0) {
    STOPNOTE(channel, note);
    return;
  }
  if (velocity > 127) velocity = 127;
  fm_start();
  const uint8_t v = channel;
  const FM_INSTRUMENT& instrument = BANK.slot[0];
  const bool additive = instrument.feedback_connection & 1;
  if (VOICE[v].on) key_off(v);
  const uint8_t m = MODULATOR_OFFSET[v];
  write_operator(
      m, instrument.modulator,
      additive ? scaled_level(instrument.modulator.level, velocity) : instrument.modulator.level);
  write_operator(static_cast<uint8_t>(m + 3), instrument.carrier,
                 scaled_level(instrument.carrier.level, velocity));
  HOST_OPL_WRITE(static_cast<uint8_t>(0xC0 + v), instrument.feedback_connection);
  uint16_t fnum;
  uint8_t block;
  note_frequency(note, fnum, block);
  VOICE[v].on = true;
  VOICE[v].note = note;
  VOICE[v].frequency_high = static_cast<uint8_t>(block << 2 | fnum >> 8);
  HOST_OPL_WRITE(static_cast<uint8_t>(0xA0 + v), static_cast<uint8_t>(fnum & 0xFF));
  HOST_OPL_WRITE(static_cast<uint8_t>(0xB0 + v), KEY_ON | VOICE[v].frequency_high);
}

void STOPNOTE(uint8_t channel, uint8_t note) {
  if (!card() || channel >= VOICES) return;
  fm_start();
  if (VOICE[channel].on && VOICE[channel].note == note) key_off(channel);
}

void DSPCLOSE() {
  if (!card()) return;
  HOST_DSP_STOP();
  for (uint8_t v = 0; v < VOICES; ++v) key_off(v);
  FM_READY = false;
}

void KIT_SOUND_RESET() {
  BANK = Bank();
  for (Voice& voice : VOICE) voice = Voice{};
  FM_READY = false;
  FM_LEVEL = DSP_LEVEL = FULL_LEVEL;
  SEGMENTS.clear();
}
