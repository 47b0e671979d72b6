// opl_source.cpp -- runs the emulated OPL2 in step with the mixer. Owns nothing outside the
// OplSource object.
#include "opl_source.h"

#include <adplug/wemuopl.h>

#include <algorithm>

OplSource::OplSource(int rate)
    : output_rate(rate), chip(new CWemuopl(rate, /*bit16=*/true, /*usestereo=*/false)) {
  // An OPL2: the OPL3's extensions off (the core starts that way; the write makes it sure).
  chip->write(0x105, 0x00);
}

OplSource::~OplSource() = default;

void OplSource::write(uint16_t reg, uint8_t value) {
  chip->write(reg, value);  // the core takes the second bank's 0x100 as it is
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

void OplSource::render(float* out, int n) {
  if (rest) {
    std::fill(out, out + n, 0.0f);
    return;
  }
  const auto second = static_cast<uint32_t>(output_rate);
  for (int done = 0; done < n;) {
    const int m = std::min(CHUNK, n - done);
    chip->update(samples, m);
    bool silent = true;
    for (int i = 0; i < m; ++i) {
      silent = silent && samples[i] >= -1 && samples[i] <= 1;
      out[done + i] = static_cast<float>(samples[i]) * (1.0f / 32768.0f);
    }
    done += m;
    silent_run = silent ? std::min(silent_run + static_cast<uint32_t>(m), second) : 0;
    if (silent_run >= second && key_bits == 0) {
      rest = true;  // fell silent within this run
      std::fill(out + done, out + n, 0.0f);
      return;
    }
  }
}
