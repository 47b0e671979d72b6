// voc.cpp -- the bounded Creative Voice File block walker.
// Owns nothing; segments point into the parsed bytes.
#include "voc.h"

#include <cstring>

namespace {

// The literal's closing NUL is a 21st byte that the file doesn't have, so SIGNATURE_SIZE limits
// the comparison to 20.
constexpr char SIGNATURE[] = "Creative Voice File\x1A";
constexpr uint32_t SIGNATURE_SIZE = 20;
constexpr uint32_t MIN_RATE = 1000;
constexpr uint32_t MAX_RATE = 65535;

enum BlockType : uint8_t {
  TERMINATOR = 0,
  SOUND = 1,
  CONTINUATION = 2,
  SILENCE = 3,
  EXTENDED = 8,
  NEW_SOUND = 9,
};

uint32_t clamp_rate(uint64_t rate) {
  return rate < MIN_RATE ? MIN_RATE : rate > MAX_RATE ? MAX_RATE : static_cast<uint32_t>(rate);
}

uint32_t u16(const uint8_t* p) { return p[0] | static_cast<uint32_t>(p[1]) << 8; }
uint32_t u24(const uint8_t* p) { return u16(p) | static_cast<uint32_t>(p[2]) << 16; }
uint32_t u32(const uint8_t* p) { return u24(p) | static_cast<uint32_t>(p[3]) << 24; }

// The divisor runs from 1 to 256, so it is never zero. A tc of 165 gives 1000000 / 91 = 10989 Hz,
// while 255 gives 1,000,000 and is clamped to 65535.
uint32_t rate_of_time_constant(uint8_t tc) { return clamp_rate(1000000u / (256u - tc)); }

// Null data marks silence, so a reader of the segments must test the pointer before using it.
void add(std::vector<HOST_PCM_SEGMENT>& segments, const uint8_t* data, uint32_t length,
         uint32_t rate) {
  if (length > 0) segments.push_back({data, length, rate});
}

}  // namespace

bool VOC_PARSE(const uint8_t* data, uint32_t size, std::vector<HOST_PCM_SEGMENT>& segments) {
  segments.clear();
  // The size test comes first because it covers both the 20 bytes compared and the two header-size
  // bytes read next.
  if (size < SIGNATURE_SIZE + 2 || std::memcmp(data, SIGNATURE, SIGNATURE_SIZE) != 0) return false;
  const uint32_t header_size = u16(data + SIGNATURE_SIZE);
  if (header_size < VOC_HEADER_SIZE) return false;

  // The format continuation blocks inherit: the last sound block's rate, and whether it played.
  bool current_playable = false;
  uint32_t current_rate = 0;
  // A pending extended block: it gives the next type-1 block's format.
  bool extended = false;
  bool extended_playable = false;
  uint32_t extended_rate = 0;

  uint32_t at = header_size;
  // at never passes size inside the loop, which keeps the unsigned size - at from wrapping. A
  // header size beyond the data skips the loop.
  while (at < size) {
    const uint8_t type = data[at];
    // The type is tested before the four-byte minimum because a terminator may be the last byte of
    // the data.
    if (type == TERMINATOR || size - at < 4) break;
    const uint32_t claimed = u24(data + at + 1);
    at += 4;
    const uint32_t length = claimed < size - at ? claimed : size - at;
    const uint8_t* body = data + at;
    at += length;

    switch (type) {
      case SOUND:
        // This break leaves only the switch: the walk goes on at the next block, with the
        // inherited format and any pending extended block unchanged.
        if (length < 2) break;
        if (extended) {
          current_playable = extended_playable;
          current_rate = extended_rate;
          // Only a type-1 block uses up the pending format; other blocks in between leave it
          // waiting.
          extended = false;
        } else {
          current_playable = body[1] == 0;
          current_rate = rate_of_time_constant(body[0]);
        }
        if (current_playable) add(segments, body + 2, length - 2, current_rate);
        break;
      case CONTINUATION:
        if (current_playable) add(segments, body, length, current_rate);
        break;
      case SILENCE:
        if (length < 3) break;
        // The stored count is one less than the length, so 0 means 1 sample and 65535 means 65536.
        // The inherited format stays as it was, so a continuation after silence still follows the
        // last sound block.
        add(segments, nullptr, u16(body) + 1, rate_of_time_constant(body[2]));
        break;
      case EXTENDED:
        if (length < 4) break;
        extended = true;
        extended_rate = clamp_rate(256000000u / (65536u - u16(body)));
        extended_playable = body[2] == 0 && body[3] == 0;
        break;
      case NEW_SOUND:
        if (length < 12) break;
        current_rate = clamp_rate(u32(body));
        current_playable = body[4] == 8 && body[5] == 1 && u16(body + 6) == 0;
        if (current_playable) add(segments, body + 12, length - 12, current_rate);
        break;
      default:
        break;
    }
  }
  return true;
}
