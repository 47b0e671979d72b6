// instrument_text.h -- reads the FM instruments of the bank from their text source.
// Owns the format's definition, given here.
//
//   # default.ibk -- the game's FM voices
//   instrument 0 beep      # slot 0 to 127, then the name: 1 to 8 characters
//     modulator char=0x21 level=0x10 attack_decay=0xF2 sustain_release=0x74 wave=0
//     carrier   char=0x21 level=0x00 attack_decay=0xF2 sustain_release=0x74 wave=0
//     feedback_connection=0x06
//
// Lines are read with the CR of a CRLF file, comments ('#' to the end of the line) and white
// space dropped; blank lines are ignored. A line is one of:
// - "instrument SLOT NAME": starts the instrument of that slot (0 to 127, each slot once). NAME
//   is 1 to 8 printable characters without spaces or '#', stored in the bank as written.
// - "modulator KEY=VALUE ..." and "carrier KEY=VALUE ...": the operator's five register values,
//   each key once, in any order: char (register 0x20: tremolo 0x80, vibrato 0x40, sustained
//   envelope 0x20, key scaling rate 0x10, frequency multiple 0 to 15), level (0x40: key scale
//   level in bits 6-7, attenuation in 0.75 dB steps in bits 0-5), attack_decay (0x60: attack rate
//   high nibble, decay rate low nibble), sustain_release (0x80: sustain level high nibble, 0 the
//   loudest, release rate low nibble), wave (0xE0: waveform 0 to 3).
// - "feedback_connection=VALUE" (register 0xC0): feedback 0 to 7 in bits 1-3, connection in
//   bit 0 (0: the modulator drives the carrier; 1: both are heard), so 0 to 15.
// Values are decimal or 0x hexadecimal: 0 to 255 unless said otherwise above. Each instrument
// has exactly one modulator, one carrier and one feedback_connection line, in any order, before
// the next "instrument" line. Slots the file does not give get the kit's default voice (see
// ibk_writer.h). A file gives at least one instrument. Anything else is an error
// "FILE:LINE: what is wrong" (std::runtime_error).
#pragma once

#include <string>

#include "ibk_writer.h"

// The slots of an instrument text; file names the source in error messages.
IbkSlots PARSE_INSTRUMENT_TEXT(const std::string& text, const std::string& file);

// Reads the file and parses it.
IbkSlots READ_INSTRUMENT_TEXT(const std::string& path);
