// mixer.h -- the sound output of the virtual PC: one mono stream adding its sound sources.
// Owns the source states (the PC speaker for now) and the queue of timed commands to them.
//
// Commands are posted by the game thread with a time stamp (ns on the host's clock) and take
// effect at that time in the rendered stream, so their spacing survives the audio buffering.
// render() is called by the audio thread (SDL host) or in step with virtual time (headless
// host); post() holds a lock only for a push, render() only for a copy of the queue.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

struct AudioCommand {
  enum Kind : uint8_t { SPEAKER_TONE, SPEAKER_OFF };
  uint64_t time_ns;  // when it takes effect, on the clock render() is given
  Kind kind;
  uint32_t value;  // SPEAKER_TONE: the frequency in Hz
};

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

  // Whether the speaker is sounding, and at which frequency (for tests and tools).
  bool speaker_on() const { return speaker.on; }
  double speaker_hz() const { return speaker.hz; }

  // Output level of the speaker's square wave, of the 16-bit full scale.
  static constexpr double SPEAKER_LEVEL = 0.25;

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

  int sample_rate;
  Speaker speaker;
  std::mutex queue_lock;
  std::vector<AudioCommand> queue;    // posted, not yet rendered (under queue_lock)
  std::vector<AudioCommand> pending;  // taken by render(), not yet due
};
