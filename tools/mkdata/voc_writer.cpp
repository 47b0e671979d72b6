// voc_writer.cpp -- the Creative Voice File encoder: header, sound-data blocks, terminator.
// Owns nothing beyond the element being written.
#include "voc_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// Builds a Creative Voice File in memory. WRITE_VOC checks the sound, turns its rate into a time
// constant and back to measure the pitch error, then passes the samples on. VOC_FILE_BYTES only
// lays out the bytes, so a direct caller answers for its own input.
constexpr char SIGNATURE[] = "Creative Voice File\x1A";  // 20 bytes without the string's NUL
constexpr uint16_t HEADER_SIZE = 26;
constexpr uint16_t VERSION = 0x010A;

void PUT16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

// Drops bits above the 24th, so lengths must stay within VOC_BLOCK_LIMIT.
void PUT24(std::vector<uint8_t>& out, uint32_t v) {
  for (int s = 0; s < 24; s += 8) out.push_back(static_cast<uint8_t>(v >> s));
}

std::string HZ(double rate) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f Hz", rate);
  return text;
}

}  // namespace

uint8_t VOC_TIME_CONSTANT(uint32_t rate) {
  // Adding half the rate rounds the division to the nearest: 11025 gives 1005512 / 11025 = 91, so
  // the constant is 165. From 4000 to 44100 Hz the divisor runs from 250 down to 23, which fits
  // the byte.
  const uint32_t divisor = (1000000 + rate / 2) / rate;
  return static_cast<uint8_t>(256 - divisor);
}

double VOC_PLAYED_RATE(uint8_t time_constant) { return 1e6 / (256 - time_constant); }

std::vector<uint8_t> VOC_FILE_BYTES(uint8_t time_constant, const std::vector<uint8_t>& samples,
                                    uint32_t block_limit) {
  // Below 2, the subtraction for the first block would wrap round; 3 leaves room for one sample
  // there.
  block_limit = std::clamp<uint32_t>(block_limit, 3, VOC_BLOCK_LIMIT);
  std::vector<uint8_t> out(SIGNATURE, SIGNATURE + 20);
  PUT16(out, HEADER_SIZE);
  PUT16(out, VERSION);
  // The cast keeps the low 16 bits: 0xFEF5 + 0x1234 becomes 0x1129.
  PUT16(out, static_cast<uint16_t>(~VERSION + 0x1234));
  // The sound-data block, with the time constant and pack byte before its samples.
  size_t at = std::min<size_t>(samples.size(), block_limit - 2);
  out.push_back(1);
  PUT24(out, static_cast<uint32_t>(2 + at));
  out.push_back(time_constant);
  out.push_back(0);
  out.insert(out.end(), samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(at));
  // Continuation blocks for whatever did not fit.
  while (at < samples.size()) {
    // Continuation blocks carry no time constant or pack byte, so samples may fill the limit: 5
    // samples at limit 3 split into 1, 3 and 1.
    const size_t n = std::min<size_t>(samples.size() - at, block_limit);
    out.push_back(2);
    PUT24(out, static_cast<uint32_t>(n));
    out.insert(out.end(), samples.begin() + static_cast<std::ptrdiff_t>(at),
               samples.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  }
  out.push_back(0);
  return out;
}

std::vector<uint8_t> WRITE_VOC(const std::string& element_name, const PcmSound& sound) {
  const std::string what = "voc " + element_name + ": ";
  if (sound.samples.empty()) throw std::runtime_error(what + "the sound has no samples");
  // Must come before the time constant, since a rate of 0 would divide by zero.
  if (sound.rate < VOC_MIN_RATE || sound.rate > VOC_MAX_RATE) {
    throw std::runtime_error(what + "the rate is " + std::to_string(sound.rate) +
                             " Hz; samples are 4000 to 44100 Hz");
  }
  const uint8_t time_constant = VOC_TIME_CONSTANT(sound.rate);
  const double played = VOC_PLAYED_RATE(time_constant);
  const double off = std::fabs(played - sound.rate) / sound.rate;
  // The error depends on rounding, not just on height: 30000 Hz plays at 30303 and is refused,
  // while 40000 Hz divides evenly and passes.
  if (off > 0.01) {
    char percent[16];
    std::snprintf(percent, sizeof percent, "%.1f", off * 100);
    throw std::runtime_error(
        what + "a card plays " + std::to_string(sound.rate) + " Hz at " + HZ(played) +
        " (time constant " + std::to_string(time_constant) + "), " + percent +
        " % off; resample the sound to a rate it gives within 1 %, such as 11025 or "
        "22050 Hz");
  }
  if (sound.samples.size() > VOC_MAX_SAMPLES) {
    throw std::runtime_error(what + std::to_string(sound.samples.size()) + " samples make a " +
                             std::to_string(sound.samples.size() + VOC_OVERHEAD) +
                             "-byte element; the game loads at most 65535 bytes, " +
                             std::to_string(VOC_MAX_SAMPLES) + " samples");
  }
  return VOC_FILE_BYTES(time_constant, sound.samples);
}
