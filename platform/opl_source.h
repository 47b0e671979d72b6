// opl_source.h -- the sound card's FM chip: an OPL2 played by libadplug's Woody OPL core (the one
// DOSBox plays), run straight at the mixer's rate.
// Owns the emulated chip.
//
// Register writes reach the chip as it is rendered: the mixer renders in runs split at the times
// of its commands, so a write lands between the runs, at its sample. The core makes the mixer's
// rate itself (its phase steps are worked out for that rate), so no resampler stands between
// the chip and the mix. It was chosen over the Nuked OPL3 core, run at the chip's own 49,716 Hz
// and resampled, by bench/fm_cores_bench: levels, pitch and spectra within 1 dB of Nuked at a
// twenty-fifth of the cost. A chip whose notes are all keyed off and that has put out silence for
// a whole second is not run again until the next register write (its output could not rise
// without one), so a quiet chip costs nothing. The core keeps its rate step in one place shared
// by every chip of the process, so all of them run at one rate (the mixer's always does).
#pragma once

#include <cstdint>
#include <memory>

class CWemuopl;

class OplSource {
 public:
  explicit OplSource(int output_rate);
  ~OplSource();
  OplSource(const OplSource&) = delete;
  OplSource& operator=(const OplSource&) = delete;

  // One register write (0x00 to 0xFF; the OPL3's second bank at 0x100 to 0x1FF).
  void write(uint16_t reg, uint8_t value);

  // The next n output samples, full scale at +-1 (the chip's 16-bit range).
  void render(float* out, int n);

  // Whether the chip is resting (silent until the next write; for tests and benchmarks).
  bool resting() const { return rest; }

 private:
  static constexpr int CHUNK = 512;

  int output_rate;
  std::unique_ptr<CWemuopl> chip;
  short samples[CHUNK];     // one run of the chip
  uint32_t key_bits = 0;    // key-on bits of the nine channels and of the rhythm section
  uint32_t silent_run = 0;  // samples of silence in a row (up to a second's worth)
  bool rest = true;         // nothing written since the chip fell silent (or ever)
};
