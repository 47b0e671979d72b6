// ibk_writer.h -- lays out 128 FM instruments as the Sound Blaster instrument bank (IBK) that
// "default.ibk" is. Owns nothing; the element is returned to the caller.
//
// The bank: "IBK" and 0x1A, 128 instruments of 16 bytes, then 128 names of 9 bytes (at most 8
// characters, NUL-padded): 3,204 bytes. An instrument's 16 bytes are in the order the kit's
// reader takes them (toolkit/ibk.h): 0/1 modulator/carrier characteristic (register 0x20), 2/3
// scaling and level (0x40), 4/5 attack and decay (0x60), 6/7 sustain and release (0x80), 8/9
// wave select (0xE0), 10 feedback and connection (0xC0), 11 to 15 zero (the percussion and
// transpose bytes, unused by melodic voices). A slot the source leaves out gets the voice the
// kit plays when it has no bank (FM_DEFAULT_INSTRUMENT: a plain held sine-like tone), with no
// name, so a note on it is still heard.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ibk.h"

inline constexpr size_t IBK_NAME_MAX = IBK_NAME_SIZE - 1;

struct IbkInstrument {
  std::string name;  // 0 to 8 printable characters
  FM_INSTRUMENT voice;
};

// The bank's slots in order; an empty slot gets the default voice.
using IbkSlots = std::array<std::optional<IbkInstrument>, IBK_INSTRUMENTS>;

// The 16 bytes of one instrument.
std::array<uint8_t, IBK_INSTRUMENT_SIZE> IBK_INSTRUMENT_BYTES(const FM_INSTRUMENT& voice);

// The IBK element of these slots; a name longer than 8 characters is refused (std::runtime_error
// naming the element and the slot).
std::vector<uint8_t> WRITE_IBK(const std::string& element_name, const IbkSlots& slots);
