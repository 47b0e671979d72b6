// voc.h -- reads a Creative Voice File held in memory into the segments the sample channel plays.
// Owns nothing: the segments point into the caller's bytes (or are silence); the host copies them.
//
// The file: the 19 characters "Creative Voice File" and 0x1A, a 16-bit little-endian header size
// (normally 26), the version and check words (not checked), then blocks from the header size on:
// a type byte, a 24-bit little-endian length, that many bytes of data. Block types:
//   0  terminator (no length): the end;
//   1  sound data: time constant tc (rate = 1,000,000 / (256 - tc)), pack, samples; pack 0 is
//      8-bit unsigned PCM, every other packing is skipped;
//   2  continuation: more samples in the format of the last sound block (skipped when that one
//      was skipped or there was none);
//   3  silence: 16-bit length - 1 and a time constant: length samples of silence at that rate;
//   8  extended: 16-bit time constant (rate = 256,000,000 / (65536 - tc)), pack, mode; it gives
//      the format of the next type-1 block, whose own time constant and pack are then ignored.
//      Stereo (mode 1) sound is skipped, as is every packing but 0;
//   9  new-format sound data: 32-bit rate, bits, channels, 16-bit codec, 4 reserved bytes, then
//      samples; only 8 bits, 1 channel, codec 0 (8-bit unsigned PCM) plays, the rest is skipped;
//   anything else (markers, text, repeat loops) is skipped by its length; repeats play once.
// Bounds: a block that claims more bytes than remain is cut at the end of the data, a block header
// cut by the end ends the file, and no byte outside [data, data + size) is ever read. Rates are
// clamped to the sample channel's 1,000 to 65,535 Hz. Blocks of no samples give no segment.
#pragma once

#include <cstdint>
#include <vector>

#include "host.h"

// Size of the file header before the blocks, as written by every known writer.
constexpr uint32_t VOC_HEADER_SIZE = 26;

// Parses size bytes at data into segments (cleared first). False when the data are not a Creative
// Voice File (shorter than the signature and header size, wrong signature, or a header size below
// 26); a file whose blocks hold no sound (or whose header size points past the end) is a valid,
// empty sample.
bool VOC_PARSE(const uint8_t* data, uint32_t size, std::vector<HOST_PCM_SEGMENT>& segments);
