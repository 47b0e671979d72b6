// dsp_source.h -- the sound card's sample channel: 8-bit PCM segments, each at its own rate,
// resampled (speexdsp) to the mixer's rate and played for exactly their length.
// Owns the sample being played (shared, never changed), the place in it and the resampler.
//
// A sample is copied once, on the game thread, into an immutable DspSample that the audio
// thread reads without a lock. Its pieces are its segments with empty ones dropped and with
// neighbours of one kind and one rate joined (a VOC's continuation blocks play as one stream).
// Each piece is given its exact span of output samples (its end rounded to the nearest output
// sample); the resampler starts fresh, without its delay, at every data piece and is fed
// silence after the piece's data until the span is full.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "host.h"

struct SpeexResamplerState_;

struct DspPiece {
  size_t offset;    // first byte in DspSample::data (data pieces)
  uint32_t length;  // samples
  uint32_t rate;    // samples per second, 1,000 to 65,535
  bool silent;      // a stretch of silence, no data
};

struct DspSample {
  std::vector<uint8_t> data;     // the data pieces' bytes, one after another
  std::vector<DspPiece> pieces;  // in playing order; none for an empty sample
  uint64_t length_ns;            // how long it plays, rounded up to a whole ns
};

// Builds the sample of HOST_DSP_PLAY from its segments (a rate outside 1,000 to 65,535 is taken
// as the nearest of the two).
std::shared_ptr<const DspSample> MAKE_DSP_SAMPLE(const HOST_PCM_SEGMENT* segments, uint32_t count);

class DspSource {
 public:
  explicit DspSource(int output_rate);
  ~DspSource();
  DspSource(const DspSource&) = delete;
  DspSource& operator=(const DspSource&) = delete;

  // Starts the sample from its first sample at the next rendered sample, replacing any other.
  void play(std::shared_ptr<const DspSample> sample);
  // Silence from the next rendered sample on.
  void stop();
  // Whether samples of the sample remain to be rendered.
  bool playing() const { return sample != nullptr; }

  // The next n output samples, full scale at +-1 (128 is 0).
  void render(float* out, int n);
  // Passes n output samples without making them (a stream nobody hears): the sample ends when
  // it would have.
  void skip(int n);

 private:
  // Enters piece index (the sample ends when there is none left).
  void begin_piece(size_t index);
  void resample(const DspPiece& piece, float* out, int n);
  // Renders (out) or passes (null) the next n output samples.
  void advance(float* out, int n);

  int output_rate;
  SpeexResamplerState_* resampler;
  std::shared_ptr<const DspSample> sample;
  size_t piece = 0;
  long double piece_end_seconds = 0;  // where the piece ends, from the start of the sample
  uint64_t piece_end = 0;             // the same in output samples, rounded
  uint64_t position = 0;              // output samples rendered since the start of the sample
  uint64_t fed = 0;                   // input samples of the piece given to the resampler
};
