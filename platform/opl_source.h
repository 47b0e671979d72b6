// opl_source.h -- the sound card's FM chip: an OPL2 played by the Nuked OPL3 core of libadplug at
// the chip's own rate and resampled (speexdsp) to the mixer's rate.
// Owns the emulated chip, its resampler and the chip samples made but not yet resampled.
//
// Register writes reach the chip as it is rendered: the mixer renders in runs split at the times
// of its commands, so a write lands between the runs. The core delays each write by two chip
// samples after the one before it (40 us, about what a real OPL2 needs between writes). The
// resampler adds about half a millisecond of delay to the FM output. A chip whose notes are all
// keyed off and that has put out silence for a whole second is not run again until the next
// register write (its output could not rise without one), so a quiet chip costs nothing.
// Silence is the chip's floor: a released operator still puts out 0 and -1 of its 16 bits.
#pragma once

#include <cstdint>
#include <memory>

class CNemuopl;
struct SpeexResamplerState_;

class OplSource {
 public:
  // The OPL2's sample rate: its 14.318 MHz crystal divided by 288.
  static constexpr int CHIP_RATE = 49716;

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
  // Runs the chip for n of its samples (at most CHUNK), appending them to waiting.
  void run_chip(int n);

  static constexpr int CHUNK = 512;

  int output_rate;
  std::unique_ptr<CNemuopl> chip;
  SpeexResamplerState_* resampler;
  float waiting[2 * CHUNK];  // chip samples not yet taken by the resampler
  int waiting_count = 0;
  short stereo[2 * CHUNK];  // one run of the chip: left and right interleaved
  uint32_t key_bits = 0;    // key-on bits of the nine channels and of the rhythm section
  uint32_t silent_run = 0;  // chip samples of silence in a row (up to CHIP_RATE)
  bool rest = true;         // nothing written since the chip fell silent (or ever)
};
