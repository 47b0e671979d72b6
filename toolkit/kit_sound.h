// kit_sound.h -- the kit's sound services: card detection, the FM voices and the sample channel.
// Owns the instrument bank, the FM voices' notes and the FM and sample output levels.
//
// Without a card (HOST_AUDIO_PRESENT false) every FM and sample service does nothing and
// DSPRESET answers -1.
//
// FM notes: MIDI channel c (0 to 8) plays on OPL voice c, one note at a time; channels 9 to 15
// have no voice and are ignored. No program change is ever sent, so every channel plays the
// bank's instrument 0: the slot the kit plays for MIDI channel 1 is slot 0 of "default.ibk".
// A note is MIDI numbered (69 = A at 440 Hz, 440 * 2^((note - 69) / 12) Hz), sounded as the
// OPL2's F-number and block: fnum = f * 2^(20 - block) / 49,716 rounded, with the smallest block
// 0 to 7 that keeps fnum within 1,023 (notes above the chip's range stay at block 7, 1,023).
// GONOTE writes the instrument to the voice's two operators (modulator at offset 0, 1, 2, 8, 9,
// 10, 16, 17, 18 for voices 0 to 8, carrier 3 above it) and its feedback / connection, scales
// the carrier's attenuation by velocity (and the modulator's too when the connection is additive,
// since it is heard then): attenuation = 63 - (63 - attenuation) * velocity / 127; then the
// frequency and key-on. Velocity 0 is a note-off, as in MIDI. STOPNOTE keys the voice off
// (keeping its frequency, so the release sounds at its pitch) when that note is the one it plays;
// a note-off for another note is ignored. The chip is set up on first use (the first
// ADLIBDETECT, LOADIBKFILE or note): wave select enabled (register 0x01 = 0x20), every voice
// keyed off and every operator silenced.
//
// Samples: PLAYVOCBLOCK(block, volume) plays a Creative Voice File (voc.h) that LOADONESHOT
// handed out and FREEONESHOT has not freed; its size is the one LOADONESHOT recorded
// (ONESHOT_SIZE), so the reads stay in the block. Memory from elsewhere goes through the sized
// form. The volume argument is accepted and not used (the game always passes 127): the sample
// plays at the level SETVOCVOLUME set.
//
// Levels: SETFMVOLUME and SETVOCVOLUME take a left and a right level (0 to 15, larger clamped to
// 15); the output is mono, so the louder of the two is used.
#pragma once

#include <cstdint>

// Whether the FM chip is there (the host's audio is present): 1 or 0. Sets the chip up.
int16_t ADLIBDETECT();

// Resets the sample channel (any sample stops): 0 with a card, -1 without one.
int16_t DSPRESET();

// The kit's service 0x2E: drops its timer hook and puts the timer back to its standard rate.
// Our hosts have no timer hook to drop, so it does nothing.
void KIT_SERVICE_2E();

// Loads the FM instruments from the bank element of that name (read through the resource file).
// 0 when loaded. A missing, short or unsigned bank is reported on stderr ("Error: NAME is not an
// instrument bank" / "Error: NAME not found") and -1 returned; the bank stays as it was (at
// first the built-in FM_DEFAULT_INSTRUMENT in every slot), so notes still sound.
int16_t LOADIBKFILE(const char* name);

// Output levels of the FM chip and of the sample channel.
void SETFMVOLUME(uint8_t left, uint8_t right);
void SETVOCVOLUME(uint8_t left, uint8_t right);

// Starts a sample in the background, replacing any sample playing: 0 when started (a file whose
// blocks hold no sound starts and is over at once), -1 when the data are not a Creative Voice
// File, the block is not one LOADONESHOT handed out and not yet freed (two-argument form), or
// there is no card.
int16_t PLAYVOCBLOCK(const uint8_t* block, uint8_t volume);
int16_t PLAYVOCBLOCK(const uint8_t* block, uint32_t size, uint8_t volume);

// Plays the sample element of that name straight from the resource file; 0 when started, -1
// when it is absent or not playable.
int16_t PLAYVOCFILE(const char* name, uint8_t volume);

// 1 while a sample plays, else 0.
int16_t VOCPLAYING();

// Stops the sample.
void STOPVOC();

// FM note-on and note-off on a MIDI channel (see above).
void GONOTE(uint8_t channel, uint8_t note, uint8_t velocity);
void STOPNOTE(uint8_t channel, uint8_t note);

// Releases the card: the sample stops and every FM voice is keyed off. The chip is set up again
// on its next use.
void DSPCLOSE();

// Everything the kit keeps as at load, for tests that run many cases in one process: the
// built-in instrument in every slot, no voice keyed, the chip not yet set up, both levels full.
// Nothing is sent to the host (its own reset silences it).
void KIT_SOUND_RESET();
