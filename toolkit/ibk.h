// ibk.h -- reads a Sound Blaster instrument bank (IBK) held in memory into FM instruments.
// Owns nothing; the kit keeps the bank it plays from (sound.h).
//
// The bank: "IBK" and 0x1A, 128 instruments of 16 bytes, then 128 names of 9 bytes: 3,204
// bytes. An instrument's 16 bytes, in the SBI order (M = modulator, C = carrier, the register
// each byte is written to in brackets):
//   0 M characteristic (0x20)    1 C characteristic (0x20)
//   2 M scaling / level (0x40)   3 C scaling / level (0x40)
//   4 M attack / decay (0x60)    5 C attack / decay (0x60)
//   6 M sustain / release (0x80) 7 C sustain / release (0x80)
//   8 M wave select (0xE0)       9 C wave select (0xE0)
//   10 feedback / connection (0xC0)
//   11 to 15: percussion voice, transpose and padding bytes, not used by a melodic voice.
// The names are not used. A bank of fewer than 3,204 bytes or without the signature is rejected
// whole; bytes after the 3,204th are ignored.
#pragma once

#include <cstdint>

constexpr uint32_t IBK_INSTRUMENTS = 128;
constexpr uint32_t IBK_INSTRUMENT_SIZE = 16;
constexpr uint32_t IBK_NAME_SIZE = 9;
constexpr uint32_t IBK_SIZE = 4 + IBK_INSTRUMENTS * (IBK_INSTRUMENT_SIZE + IBK_NAME_SIZE);

// One operator's register values, as written to registers 0x20, 0x40, 0x60, 0x80 and 0xE0.
struct FM_OPERATOR {
  uint8_t characteristic;   // tremolo, vibrato, sustained envelope, key scaling, multiple
  uint8_t level;            // key scale level (bits 6-7), attenuation in 0.75 dB (bits 0-5)
  uint8_t attack_decay;     // attack rate (high nibble), decay rate (low nibble)
  uint8_t sustain_release;  // sustain level (high nibble, 0 loudest), release rate (low nibble)
  uint8_t wave;             // wave select (bits 0-1)
};

// A melodic voice: two operators and the feedback / connection byte (register 0xC0).
struct FM_INSTRUMENT {
  FM_OPERATOR modulator;
  FM_OPERATOR carrier;
  uint8_t feedback_connection;
};

// The voice the kit plays until a bank is loaded (and keeps when a bank is rejected): a plain,
// held sine-like tone (a barely heard modulator into a full carrier, sustained until key-off,
// a short release).
constexpr FM_INSTRUMENT FM_DEFAULT_INSTRUMENT = {
    {0x21, 0x30, 0xF2, 0x06, 0x00}, {0x21, 0x00, 0xF2, 0x06, 0x00}, 0x00};

// Reads size bytes at data into bank (all 128 instruments). False, with bank unchanged, when the
// data are shorter than a bank or lack the signature.
bool IBK_PARSE(const uint8_t* data, uint32_t size, FM_INSTRUMENT bank[IBK_INSTRUMENTS]);
