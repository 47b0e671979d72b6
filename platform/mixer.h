// mixer.h -- the sound output of the virtual PC: one mono stream adding the PC speaker, the sound
// card's FM chip and its sample channel, the card's two at their output levels.
// Owns the source states and the queue of timed commands to them.
//
// Commands are posted by the game thread with a time stamp (ns on the host's clock) and take
// effect at that time in the rendered stream, so their spacing survives the audio buffering.
// render() is called by the audio thread (SDL host) or in step with virtual time (headless
// host); post() holds a lock only for a push, render() only for a copy of the queue. A sample's
// data travel in an immutable shared buffer, so the audio thread never waits for the game's.
// post() is the only call for another thread than the one that renders: skip() and the getters
// of the sources' state belong to that one (tests/tsan runs ThreadSanitizer over the two).
//
// Loudness, set by the loudest 50 ms of each sound: the voices and jingles (samples at their
// loudest -11 dBFS, tools/mkdata/sound/synth.h) come out near -16 dBFS, the sample effects near
// -19, and the beeps heard hundreds of times a round (fire and jump on the speaker or the FM
// chip) and the death sweep near -21 to -22, so that they never drown a voice. So the speaker's
// square wave peaks at 0.08 of full scale, a full-scale sample at 0.55, and the FM chip's 16-bit
// output is scaled so that one loud note (a carrier at full level) peaks near 0.1. The three
// together stay well under full scale (0.73, and the sample's band-limited edges); the sum is
// clamped all the same. A level of 15 is full, each step down takes 2 dB off, 0 is silent.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "dsp_source.h"
#include "opl_source.h"

struct AudioCommand {
  enum Kind : uint8_t { SPEAKER_TONE, SPEAKER_OFF, OPL_WRITE, DSP_PLAY, DSP_STOP, SET_LEVELS };
  uint64_t time_ns;  // when it takes effect, on the clock render() is given
  Kind kind;
  // SPEAKER_TONE: the frequency in Hz; OPL_WRITE: register << 8 | value; SET_LEVELS: the FM
  // level << 8 | the sample level (0 to 15 each).
  uint32_t value;
  std::shared_ptr<const DspSample> sample = nullptr;  // DSP_PLAY
};

// The command of HOST_SET_LEVELS on every host: the FM and sample levels, each clamped to 15
// (full), with no time stamp (the host stamps it when it posts it).
AudioCommand SET_LEVELS_COMMAND(uint8_t fm, uint8_t dsp);

class Mixer {
 public:
  static constexpr int DEFAULT_RATE = 48000;

  explicit Mixer(int sample_rate = DEFAULT_RATE);

  int rate() const { return sample_rate; }

  // Queues a command; commands must be posted in time order.
  void post(const AudioCommand& command);

  // Renders frames samples covering [start_ns, start_ns + frames / rate). A command stamped
  // before the end of that span is applied at its sample (at the first if it is older).
  void render(int16_t* out, int frames, uint64_t start_ns);
  // The same span passed without making its sound (a stream nobody hears): the commands take
  // effect in order and a sample ends when it would have, but nothing is synthesized (the FM
  // chip takes its register writes and does not run, the speaker's wave stands still).
  void skip(int frames, uint64_t start_ns);

  // Whether the speaker is sounding, and at which frequency (for tests and tools).
  bool speaker_on() const { return speaker.on; }
  double speaker_hz() const { return speaker.hz; }
  // Whether samples of a sample remain to be rendered; whether the FM chip rests.
  bool dsp_playing() const { return dsp.playing(); }
  bool fm_resting() const { return opl.resting(); }

  // Output level of the speaker's square wave, of the 16-bit full scale.
  static constexpr double SPEAKER_LEVEL = 0.08;
  // A full-scale sample's peak, of the 16-bit full scale.
  static constexpr double DSP_LEVEL = 0.55;
  // The FM chip's output (full scale at +-1) is multiplied by this: one carrier at full level
  // peaks at 4,085 of the chip's 32,768.
  static constexpr double FM_LEVEL = 0.8;

  // The gain of an output level (0 to 15).
  static double level_gain(uint8_t level);

  // The player's volumes in percent (0 to 100, clamped): master of the whole mix, then each of
  // the speaker, the FM chip and the sample channel. Each source is scaled by master * its own
  // / 10,000; at 100 everywhere the mix is exactly what it is without them. For the thread that
  // renders, or before rendering starts (the window host sets them once, before its audio runs).
  void set_volumes(int master, int speaker_percent, int fm_percent, int samples_percent);

 private:
  // The speaker: a band-limited square wave (PolyBLEP edges) whose phase runs on across
  // frequency changes.
  struct Speaker {
    bool on = false;
    double hz = 0;
    double phase = 0;  // 0 to 1, the wave is high in the first half
    float next(double step);
  };

  void apply(const AudioCommand& command);
  // Renders (out) or skips (null) frames samples from start_ns, commands applied at their sample.
  void advance(int16_t* out, int frames, uint64_t start_ns);
  // Renders a stretch without commands inside it.
  void render_run(int16_t* out, int frames);
  // The time of sample i of a render() call that starts at start_ns.
  uint64_t sample_time(uint64_t start_ns, int i) const;

  int sample_rate;
  Speaker speaker;
  OplSource opl;
  DspSource dsp;
  double fm_gain, dsp_gain;  // each source's output level with its volume
  double speaker_gain = SPEAKER_LEVEL;
  double fm_level_gain = 1, dsp_level_gain = 1;  // of the card's levels (SET_LEVELS)
  double speaker_volume = 1, fm_volume = 1, dsp_volume = 1;
  std::mutex queue_lock;
  std::vector<AudioCommand> queue;    // posted, not yet rendered (under queue_lock)
  std::vector<AudioCommand> pending;  // taken by render(), not yet due
};
