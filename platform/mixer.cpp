// mixer.cpp -- renders the virtual PC's sound: timed commands applied at their sample, the
// stream rendered in runs between them, sources summed into 16-bit mono. Owns nothing outside
// the Mixer object.
#include "mixer.h"

#include <algorithm>
#include <cmath>

namespace {

// The PIT divides 1,193,182 Hz; below 19 Hz the divisor no longer fits in 16 bits.
constexpr unsigned SPEAKER_LOWEST_HZ = 19;
constexpr uint64_t NS_PER_SECOND = 1000000000ull;
constexpr uint8_t FULL_LEVEL = 15;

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

AudioCommand SET_LEVELS_COMMAND(uint8_t fm, uint8_t dsp) {
  return {0, AudioCommand::SET_LEVELS,
          static_cast<uint32_t>(std::min(fm, FULL_LEVEL)) << 8 | std::min(dsp, FULL_LEVEL)};
}

double Mixer::level_gain(uint8_t level) {
  if (level == 0) return 0.0;
  level = std::min(level, FULL_LEVEL);
  return std::pow(10.0, -2.0 * (FULL_LEVEL - level) / 20.0);
}

Mixer::Mixer(int rate)
    : sample_rate(rate), opl(rate), dsp(rate), fm_gain(FM_LEVEL), dsp_gain(DSP_LEVEL) {}

void Mixer::set_volumes(int master, int speaker_percent, int fm_percent, int samples_percent) {
  const auto share = [master = std::clamp(master, 0, 100)](int percent) {
    return master * std::clamp(percent, 0, 100) / 10000.0;
  };
  speaker_volume = share(speaker_percent);
  fm_volume = share(fm_percent);
  dsp_volume = share(samples_percent);
  speaker_gain = SPEAKER_LEVEL * speaker_volume;
  fm_gain = FM_LEVEL * fm_level_gain * fm_volume;
  dsp_gain = DSP_LEVEL * dsp_level_gain * dsp_volume;
}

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
    case AudioCommand::OPL_WRITE:
      opl.write(static_cast<uint16_t>(command.value >> 8 & 0x1FF),
                static_cast<uint8_t>(command.value));
      break;
    case AudioCommand::DSP_PLAY:
      dsp.play(command.sample);
      break;
    case AudioCommand::DSP_STOP:
      dsp.stop();
      break;
    case AudioCommand::SET_LEVELS:
      fm_level_gain = level_gain(static_cast<uint8_t>(command.value >> 8 & 0xFF));
      dsp_level_gain = level_gain(static_cast<uint8_t>(command.value & 0xFF));
      fm_gain = FM_LEVEL * fm_level_gain * fm_volume;
      dsp_gain = DSP_LEVEL * dsp_level_gain * dsp_volume;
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

uint64_t Mixer::sample_time(uint64_t start_ns, int i) const {
  return start_ns + static_cast<uint64_t>(i) * NS_PER_SECOND / static_cast<uint64_t>(sample_rate);
}

void Mixer::render_run(int16_t* out, int frames) {
  constexpr int BLOCK = 256;
  float fm[BLOCK], pcm[BLOCK];
  const double step = speaker.hz / sample_rate;
  for (int done = 0; done < frames;) {
    const int n = std::min(BLOCK, frames - done);
    opl.render(fm, n);
    dsp.render(pcm, n);
    for (int i = 0; i < n; ++i) {
      const double mix = speaker.next(step) * speaker_gain + fm[i] * fm_gain + pcm[i] * dsp_gain;
      out[done + i] = static_cast<int16_t>(std::lround(std::clamp(mix, -1.0, 1.0) * 32767.0));
    }
    done += n;
  }
}

void Mixer::render(int16_t* out, int frames, uint64_t start_ns) { advance(out, frames, start_ns); }

void Mixer::skip(int frames, uint64_t start_ns) { advance(nullptr, frames, start_ns); }

void Mixer::advance(int16_t* out, int frames, uint64_t start_ns) {
  {
    std::lock_guard<std::mutex> hold(queue_lock);
    pending.insert(pending.end(), queue.begin(), queue.end());
    queue.clear();
  }
  size_t next_command = 0;
  int i = 0;
  while (i < frames) {
    while (next_command < pending.size() &&
           pending[next_command].time_ns <= sample_time(start_ns, i)) {
      apply(pending[next_command++]);
    }
    // The run goes up to the sample at which the next command is due.
    int end = frames;
    if (next_command < pending.size()) {
      // The first sample whose time start_ns + floor(j * 10^9 / rate) is not before it.
      const unsigned __int128 ahead = pending[next_command].time_ns - start_ns;
      const unsigned __int128 j =
          (ahead * static_cast<unsigned>(sample_rate) + NS_PER_SECOND - 1) / NS_PER_SECOND;
      end = static_cast<int>(std::min<unsigned __int128>(j, static_cast<unsigned>(frames)));
      end = std::max(end, i + 1);
    }
    if (out) {
      render_run(out + i, end - i);
    } else {
      dsp.skip(end - i);
    }
    i = end;
  }
  pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(next_command));
}
