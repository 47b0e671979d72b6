// opl_source.cpp -- runs the emulated OPL2 in step with the mixer and resamples its output.
// Owns nothing outside the OplSource object.
#include "opl_source.h"

#include <adplug/nemuopl.h>
#include <speex/speex_resampler.h>

#include <algorithm>
#include <cstring>

namespace {

// Speex's own default: clean to well above the FM chip's useful band at a modest cost.
constexpr int RESAMPLER_QUALITY = SPEEX_RESAMPLER_QUALITY_DEFAULT;

}  // namespace

OplSource::OplSource(int rate) : output_rate(rate), chip(new CNemuopl(CHIP_RATE)) {
  int error = 0;
  resampler = speex_resampler_init(1, CHIP_RATE, static_cast<spx_uint32_t>(rate), RESAMPLER_QUALITY,
                                   &error);
  // An OPL2: the OPL3's extensions off (the core starts that way; the write makes it sure).
  chip->write(0x105, 0x00);
}

OplSource::~OplSource() {
  if (resampler) speex_resampler_destroy(resampler);
}

void OplSource::write(uint16_t reg, uint8_t value) {
  chip->write(reg, value);
  const uint16_t low = reg & 0xFF;
  const uint32_t bank = (reg & 0x100) ? 16 : 0;
  if (low >= 0xB0 && low <= 0xB8) {
    const uint32_t bit = 1u << (bank + low - 0xB0);
    key_bits = (value & 0x20) ? key_bits | bit : key_bits & ~bit;
  } else if (reg == 0xBD) {
    // The rhythm section's five drums, keyed while rhythm mode is on.
    key_bits = (key_bits & ~(0x1Fu << 9)) | ((value & 0x20) ? (value & 0x1Fu) << 9 : 0);
  }
  rest = false;
  silent_run = 0;
}

void OplSource::run_chip(int n) {
  // The core writes left and right for every sample, in OPL2 mode too: the same wave, the right
  // one a chip sample later. The left alone is the mono mix-down (averaging the two would
  // filter the top octave).
  chip->update(stereo, n);
  float* to = waiting + waiting_count;
  bool silent = true;
  for (int i = 0; i < n; ++i) {
    const short left = stereo[2 * i];
    silent = silent && left >= -1 && left <= 1;
    to[i] = static_cast<float>(left) * (1.0f / 32768.0f);
  }
  waiting_count += n;
  silent_run = silent ? std::min<uint32_t>(silent_run + static_cast<uint32_t>(n), CHIP_RATE) : 0;
  if (silent_run >= static_cast<uint32_t>(CHIP_RATE) && key_bits == 0) rest = true;
}

void OplSource::render(float* out, int n) {
  if (rest || !resampler) {
    std::fill(out, out + n, 0.0f);
    return;
  }
  int produced = 0;
  for (;;) {
    spx_uint32_t in_len = static_cast<spx_uint32_t>(waiting_count);
    spx_uint32_t out_len = static_cast<spx_uint32_t>(n - produced);
    speex_resampler_process_float(resampler, 0, waiting, &in_len, out + produced, &out_len);
    waiting_count -= static_cast<int>(in_len);
    if (waiting_count > 0) std::memmove(waiting, waiting + in_len, sizeof(float) * waiting_count);
    produced += static_cast<int>(out_len);
    if (produced >= n) return;
    if (rest) {  // fell silent within this run
      std::fill(out + produced, out + n, 0.0f);
      return;
    }
    // Only as many chip samples as what is left of the run needs (the resampler keeps its own
    // history), so that a register write after this run is heard from the sample it is due.
    const int64_t left = n - produced;
    const int64_t need = (left * CHIP_RATE + output_rate - 1) / output_rate - waiting_count;
    // (The resampler has taken everything waiting here, since it had room for more output.)
    const int64_t room = std::min(CHUNK, 2 * CHUNK - waiting_count);
    run_chip(static_cast<int>(std::max<int64_t>(1, std::min(need, room))));
  }
}
