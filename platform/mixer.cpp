// mixer.cpp -- renders the virtual PC's sound: timed commands applied at their sample, sources
// summed into 16-bit mono. Owns nothing outside the Mixer object.
#include "mixer.h"

#include <algorithm>
#include <cmath>

namespace {

// The PIT divides 1,193,182 Hz; below 19 Hz the divisor no longer fits in 16 bits.
constexpr unsigned SPEAKER_LOWEST_HZ = 19;

// Residual of the band-limited step at phase t (0 to 1) for a step of dt per sample.
double polyblep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

Mixer::Mixer(int rate) : sample_rate(rate) {}

void Mixer::post(const AudioCommand& command) {
  std::lock_guard<std::mutex> hold(queue_lock);
  queue.push_back(command);
}

void Mixer::apply(const AudioCommand& command) {
  switch (command.kind) {
    case AudioCommand::SPEAKER_TONE:
      if (command.value < SPEAKER_LOWEST_HZ) break;  // the tone goes on unchanged
      // The tone the timer really makes: the clock divided by a whole divisor.
      speaker.hz = 1193182.0 / std::floor(1193182.0 / command.value);
      speaker.on = true;
      break;
    case AudioCommand::SPEAKER_OFF:
      speaker.on = false;
      break;
  }
}

float Mixer::Speaker::next(double step) {
  if (!on) return 0.0f;
  // Above the Nyquist frequency nothing of the wave can be heard.
  if (step >= 0.5) return 0.0f;
  double value = phase < 0.5 ? 1.0 : -1.0;
  value += polyblep(phase, step);
  value -= polyblep(std::fmod(phase + 0.5, 1.0), step);
  phase += step;
  if (phase >= 1.0) phase -= 1.0;
  return static_cast<float>(value);
}

void Mixer::render(int16_t* out, int frames, uint64_t start_ns) {
  {
    std::lock_guard<std::mutex> hold(queue_lock);
    pending.insert(pending.end(), queue.begin(), queue.end());
    queue.clear();
  }
  size_t next_command = 0;
  for (int i = 0; i < frames; ++i) {
    const uint64_t sample_ns =
        start_ns + static_cast<uint64_t>(i) * 1000000000ull / static_cast<uint64_t>(sample_rate);
    while (next_command < pending.size() && pending[next_command].time_ns <= sample_ns) {
      apply(pending[next_command++]);
    }
    const double mix =
        speaker.next(speaker.hz / sample_rate) * SPEAKER_LEVEL;  // later sources add here
    out[i] = static_cast<int16_t>(std::clamp(mix, -1.0, 1.0) * 32767.0);
  }
  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(next_command));
}
