// voc_writer.h -- encodes 8-bit unsigned mono PCM as the Creative Voice File that the game's
// sampled sounds are. Owns nothing; the element is returned to the caller.
//
// The file: the 20-byte signature "Creative Voice File" + 0x1A, the header size 26, the version
// 0x010A and its check word ~version + 0x1234 (all 16-bit little-endian), then the data blocks
// and the terminator block 0. The first block is a sound-data block (type 1): a 24-bit length
// (2 + its sample bytes), the time constant, the pack byte 0 (plain 8-bit PCM) and the samples.
// A block holds at most 2^24 - 1 bytes; samples past that go into continuation blocks (type 2:
// the 24-bit length, then samples only). The game's samples never reach that: the kit loads an
// element whole, in at most 65,535 bytes, so a sample holds at most 65,502 bytes after the
// 26-byte header, the 6 bytes of its block head and the terminator.
//
// The time constant is 256 - 1,000,000 / rate, rounded to the nearest; a card then plays at
// 1,000,000 / (256 - time constant) Hz. A rate that the time constant cannot give within 1 %
// is refused rather than played at another pitch. That happens only above 20,000 Hz: 44,100 Hz
// would play at 43,478 Hz, 1.4 % slow, and is refused; 22,050 Hz plays at 22,222 Hz (0.8 %) and
// 11,025 Hz at 10,989 Hz (0.3 %), and are kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t VOC_MIN_RATE = 4000;
inline constexpr uint32_t VOC_MAX_RATE = 44100;
inline constexpr size_t VOC_MAX_ELEMENT = 65535;        // bytes the game loads at most
inline constexpr size_t VOC_OVERHEAD = 26 + 4 + 2 + 1;  // header, block head, terminator
inline constexpr uint32_t VOC_BLOCK_LIMIT = 0xFFFFFF;   // a block's 24-bit length
inline constexpr size_t VOC_MAX_SAMPLES = VOC_MAX_ELEMENT - VOC_OVERHEAD;

// A mono sound: 8-bit unsigned samples (128 is silence) played at rate samples a second.
struct PcmSound {
  uint32_t rate = 0;
  std::vector<uint8_t> samples;
};

// The time constant for rate (VOC_MIN_RATE to VOC_MAX_RATE), rounded to the nearest.
uint8_t VOC_TIME_CONSTANT(uint32_t rate);

// The rate a card plays at with this time constant, in Hz.
double VOC_PLAYED_RATE(uint8_t time_constant);

// The file's bytes for these samples at this time constant, each block at most block_limit
// bytes long (the format's 24-bit limit unless a test asks for less; at least 3). No checks
// beyond that: WRITE_VOC makes the game's elements.
std::vector<uint8_t> VOC_FILE_BYTES(uint8_t time_constant, const std::vector<uint8_t>& samples,
                                    uint32_t block_limit = VOC_BLOCK_LIMIT);

// The VOC element of the sound; refuses (std::runtime_error naming the element) a sound with
// no samples, a rate outside 4,000 to 44,100 Hz or one the time constant misses by more than
// 1 %, and an element over 65,535 bytes.
std::vector<uint8_t> WRITE_VOC(const std::string& element_name, const PcmSound& sound);
