// synth.cpp -- the sampled sounds drawn by code: the explosion, the boing, the split drum, the
// bounce, the bonus blip, the two victory riffs and the boss's laugh.
// Owns their generators, the small signal toolkit they share and the level they are set to.
//
// Each generator renders in floating point at its rate, then FINISH fades the ends (2 ms, so no
// click), saturates softly where a sound needs more body than its peak allows (tanh, a drive
// chosen per sound), sets the peak to -1 dBFS and rounds to 8-bit unsigned; the builder then sets
// each sample's loudness by its kind (LEVEL_SOUND, here too; synth.h holds the targets). Noise
// comes from a fixed-seed generator, so every build makes the same bytes.
// Rates: 11,025 Hz, and 22,050 Hz for the short bright blip. Choices:
// - boom2: low-passed noise whose cutoff falls, over a thump swept 110 -> 35 Hz; 0.8 s.
// - boing: a self-modulated sine bent up from 140 Hz to 260 Hz with a 14 Hz vibrato that dies
//   away; 0.6 s.
// - drum: a sine dropping 190 -> 75 Hz with a noise crack on the attack; 0.15 s.
// - bounc: a soft sine swooping 170 -> 330 Hz with a round envelope; 0.15 s.
// - dunt!: a band-limited square at 1,760 Hz (A6); 0.06 s.
// - riff1: a C major arpeggio up to a held top C, a 25 % pulse over a soft bass; 1.5 s.
// - riff2: a fanfare in F (three quick notes, then the long one), two-operator FM brass; 1.5 s.
// - laugh3: "mwa-ha-ha-haaa": glottal pulses at 120 Hz falling to 80 Hz through the formants of
//   an open "ah", each "ha" started by breath; synthesised rather than spoken, as a speech
//   engine reads "ha ha ha" flat and laughs badly.
#include "sound/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "art/registry.h"
#include "voc_writer.h"

namespace {

constexpr double PI = 3.14159265358979323846;

using signal = std::vector<double>;

double FROM_DB(double db) { return std::pow(10.0, db / 20); }
double TO_DB(double v) { return v > 0 ? 20 * std::log10(v) : -200; }

// A fixed-seed white noise source, -1 to 1.
struct noise {
  uint32_t state = 0x2545F491u;
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<double>(state) / 2147483648.0 - 1.0;
  }
};

// A two-pole resonator at frequency f, bandwidth bw (Hz), gain set to about 1 at its peak.
struct resonator {
  double a1 = 0, a2 = 0, gain = 1, y1 = 0, y2 = 0;
  resonator(double f, double bw, double rate) {
    const double r = std::exp(-PI * bw / rate);
    a1 = 2 * r * std::cos(2 * PI * f / rate);
    a2 = -r * r;
    gain = 1 - r;
  }
  double step(double x) {
    const double y = gain * x + a1 * y1 + a2 * y2;
    y2 = y1;
    y1 = y;
    return y;
  }
};

// A band-limited pulse of duty d at phase p (in cycles) and frequency f: the sum of its
// harmonics below the Nyquist frequency, DC removed.
double PULSE(double p, double f, double d, double rate) {
  double v = 0;
  for (int k = 1; k * f < rate / 2; ++k)
    v += 2 / (k * PI) * std::sin(k * PI * d) * std::cos(2 * PI * k * p - k * PI * d);
  return v;
}

// An attack-decay-release envelope: linear rise over a, exponential fall with time constant
// tau, and a linear release over the last r seconds of len.
double ENVELOPE(double t, double len, double a, double tau, double r) {
  if (t < 0 || t >= len) return 0;
  double e = t < a ? t / a : std::exp(-(t - a) / tau);
  if (t > len - r) e *= (len - t) / r;
  return e;
}

// The finished sound: ends faded, softly saturated by drive (0 for none), the peak at -1 dBFS.
PcmSound FINISH(signal s, uint32_t rate, double drive) {
  const size_t fade = rate / 500;
  for (size_t i = 0; i < fade && i < s.size(); ++i) {
    const double g = static_cast<double>(i) / fade;
    s[i] *= g;
    s[s.size() - 1 - i] *= g;
  }
  if (drive > 0) {
    double peak = 0;
    for (double v : s) peak = std::max(peak, std::abs(v));
    if (peak > 0)
      for (double& v : s) v = std::tanh(drive * v / peak);
  }
  double peak = 0;
  for (double v : s) peak = std::max(peak, std::abs(v));
  const double scale = peak > 0 ? FROM_DB(SOUND_PEAK_CEILING_DBFS) / peak : 0;
  PcmSound sound;
  sound.rate = rate;
  sound.samples.reserve(s.size());
  for (double v : s) {
    const long q = std::lround(128 + 128 * scale * v);
    sound.samples.push_back(static_cast<uint8_t>(std::clamp(q, 1L, 255L)));
  }
  return sound;
}

signal SILENCE(double seconds, uint32_t rate) {
  // The length in whole samples, rounded half up (it is never negative).
  return signal(static_cast<size_t>(std::floor(seconds * rate + 0.5)), 0.0);
}

PcmSound BOOM() {
  const uint32_t rate = 11025;
  signal s = SILENCE(0.8, rate);
  noise n;
  double lp1 = 0, lp2 = 0, phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    // The rumble: noise through two one-pole low-passes whose cutoff falls 3 kHz -> 150 Hz.
    const double cutoff = 150 + 2850 * std::exp(-t / 0.12);
    const double k = 1 - std::exp(-2 * PI * cutoff / rate);
    lp1 += k * (n.next() - lp1);
    lp2 += k * (lp1 - lp2);
    const double rumble = lp2 * 2.2 * ENVELOPE(t, 0.8, 0.004, 0.22, 0.15);
    // The thump: a sine swept down, gone in a quarter second.
    phase += (35 + 75 * std::exp(-t / 0.07)) / rate;
    const double thump = std::sin(2 * PI * phase) * ENVELOPE(t, 0.8, 0.003, 0.11, 0.1);
    s[i] = rumble + 0.8 * thump;
  }
  return FINISH(std::move(s), rate, 2.2);
}

PcmSound BOING() {
  const uint32_t rate = 11025;
  signal s = SILENCE(0.6, rate);
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    const double bend = 140 + 120 * (1 - std::exp(-t / 0.06));
    const double vibrato = 1 + 0.22 * std::exp(-t / 0.25) * std::sin(2 * PI * 14 * t);
    phase += bend * vibrato / rate;
    // The twang: the sine modulates itself, strongly at the pluck and less as it rings.
    const double index = 0.4 + 1.6 * std::exp(-t / 0.12);
    const double p = 2 * PI * phase;
    s[i] = std::sin(p + index * std::sin(p)) * ENVELOPE(t, 0.6, 0.004, 0.3, 0.12);
  }
  return FINISH(std::move(s), rate, 0);
}

PcmSound DRUM() {
  const uint32_t rate = 11025;
  signal s = SILENCE(0.15, rate);
  noise n;
  double phase = 0, hp = 0, last = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    phase += (75 + 115 * std::exp(-t / 0.025)) / rate;
    const double body = std::sin(2 * PI * phase) * ENVELOPE(t, 0.15, 0.001, 0.045, 0.04);
    const double white = n.next();
    hp = 0.6 * (hp + white - last);  // a high-pass, for the crack
    last = white;
    const double crack = hp * ENVELOPE(t, 0.15, 0.0005, 0.012, 0.04);
    s[i] = body + 0.7 * crack;
  }
  return FINISH(std::move(s), rate, 1.8);
}

PcmSound BOUNCE() {
  const uint32_t rate = 11025;
  signal s = SILENCE(0.15, rate);
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    phase += (330 - 160 * std::exp(-t / 0.03)) / rate;
    const double p = 2 * PI * phase;
    const double round = std::sin(PI * std::min(1.0, t / 0.15));  // rises and falls, no edge
    s[i] = (std::sin(p) + 0.2 * std::sin(2 * p)) * round * std::exp(-t / 0.08);
  }
  return FINISH(std::move(s), rate, 0);
}

PcmSound DUNT() {
  const uint32_t rate = 22050;
  signal s = SILENCE(0.06, rate);
  double phase = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const double t = static_cast<double>(i) / rate;
    phase += 1760.0 / rate;
    s[i] = PULSE(phase, 1760, 0.5, rate) * ENVELOPE(t, 0.06, 0.002, 0.03, 0.015);
  }
  return FINISH(std::move(s), rate, 0);
}

// A note of a riff: its start and length in seconds and its frequency.
struct note {
  double start, length, f;
};

// Mixes the notes, each made by voice(t within the note, the note) into a riff of len seconds.
PcmSound RIFF(const std::vector<note>& notes, double len,
              const std::function<double(double, const note&)>& voice) {
  const uint32_t rate = 11025;
  signal s = SILENCE(len, rate);
  for (const note& n : notes) {
    const size_t first = static_cast<size_t>(n.start * rate);
    const size_t count = static_cast<size_t>(n.length * rate);
    for (size_t i = 0; i < count && first + i < s.size(); ++i)
      s[first + i] += voice(static_cast<double>(i) / rate, n);
  }
  return FINISH(std::move(s), rate, 0);
}

constexpr double G4 = 392.00, A4 = 440.00, C5 = 523.25, E5 = 659.26, F4 = 349.23, F5 = 698.46,
                 G5 = 783.99, A5 = 880.00, C6 = 1046.50, F3 = 174.61, C3 = 130.81;

PcmSound RIFF1() {
  const std::vector<note> melody = {{0.00, 0.14, C5}, {0.12, 0.14, E5}, {0.24, 0.14, G5},
                                    {0.36, 0.14, C6}, {0.48, 0.14, G5}, {0.60, 0.90, C6}};
  const std::vector<note> bass = {{0.00, 0.48, C3}, {0.48, 0.12, G4 / 2}, {0.60, 0.90, C3}};
  std::vector<note> all = melody;
  for (note b : bass) all.push_back({b.start, b.length, -b.f});  // negative: a bass note
  return RIFF(all, 1.5, [](double t, const note& n) {
    const uint32_t rate = 11025;
    if (n.f < 0) {
      const double f = -n.f;
      return 0.35 * PULSE(f * t, f, 0.5, rate) * ENVELOPE(t, n.length, 0.01, 0.4, 0.05);
    }
    // The held note gets a slow vibrato (0.6 %, 6 Hz) after its first 0.15 s: the phase is the
    // integral of the wobbling frequency.
    const double held = n.length > 0.5 ? std::max(0.0, t - 0.15) : 0.0;
    const double phase = n.f * t + n.f * 0.006 * (1 - std::cos(2 * PI * 6 * held)) / (2 * PI * 6);
    const double tau = n.length > 0.5 ? 0.5 : 0.15;
    return 0.6 * PULSE(phase, n.f, 0.25, rate) * ENVELOPE(t, n.length, 0.005, tau, 0.04);
  });
}

PcmSound RIFF2() {
  const std::vector<note> notes = {{0.00, 0.11, F4}, {0.12, 0.11, A4}, {0.24, 0.11, C5},
                                   {0.36, 0.30, F5}, {0.68, 0.11, C5}, {0.80, 0.70, F5},
                                   {0.80, 0.70, A5}, {0.00, 0.36, F3}, {0.80, 0.70, F3}};
  return RIFF(notes, 1.5, [](double t, const note& n) {
    // Brass: the modulator at the carrier's frequency, its index following the note's swell.
    const double swell = std::min(1.0, t / 0.03);
    const double index = 0.8 + 2.2 * swell * std::exp(-t / 0.25);
    const double p = 2 * PI * n.f * t;
    const double level = n.f < 200 ? 0.4 : 0.5;
    return level * std::sin(p + index * std::sin(p)) * ENVELOPE(t, n.length, 0.02, 0.6, 0.06);
  });
}

PcmSound LAUGH() {
  const uint32_t rate = 11025;
  // The syllables: start, length, the pitch at their start and end.
  struct syllable {
    double start, length, f0, f1;
  };
  const syllable ha[] = {
      {0.00, 0.26, 125, 112}, {0.32, 0.17, 118, 104}, {0.55, 0.17, 108, 96}, {0.78, 0.45, 100, 78}};
  const double len = 1.3;
  signal source = SILENCE(len, rate);
  noise n;
  for (const syllable& s : ha) {
    double phase = 0;
    const size_t first = static_cast<size_t>(s.start * rate);
    const size_t count = static_cast<size_t>(s.length * rate);
    for (size_t i = 0; i < count && first + i < source.size(); ++i) {
      const double t = static_cast<double>(i) / rate;
      const double u = t / s.length;
      phase += (s.f0 + (s.f1 - s.f0) * u) / rate;
      const double frac = phase - std::floor(phase);
      // A glottal pulse: a rounded opening over 40 % of the cycle, then closed.
      const double glottal = frac < 0.4 ? std::sin(PI * frac / 0.4) * std::sin(PI * frac / 0.4) : 0;
      const double breath_end = 0.045;
      const double voiced = std::min(1.0, std::max(0.0, (t - 0.02) / 0.03));
      const double breath = t < breath_end + 0.02 ? 0.5 * (1 - voiced) : 0.05;
      const double shape = std::min(1.0, (s.length - t) / 0.06);
      source[first + i] += (voiced * (glottal - 0.2) + breath * n.next()) * shape;
    }
  }
  // The vowel "ah" of a deep voice: three formants in parallel.
  resonator f1(650, 90, rate), f2(1080, 110, rate), f3(2450, 160, rate);
  signal s(source.size());
  for (size_t i = 0; i < s.size(); ++i)
    s[i] = f1.step(source[i]) + 0.5 * f2.step(source[i]) + 0.18 * f3.step(source[i]);
  return FINISH(std::move(s), rate, 0);
}

// 8-bit unsigned samples as values of -1 to 1.
signal VALUES(const std::vector<uint8_t>& samples) {
  signal s;
  s.reserve(samples.size());
  for (uint8_t v : samples) s.push_back((v - 128.0) / 128.0);
  return s;
}

// The RMS of the loudest window of SOUND_WINDOW_SECONDS (all of s if it is shorter).
double LOUDEST_WINDOW(const signal& s, uint32_t rate) {
  const size_t width = std::min(
      s.size(), std::max<size_t>(1, static_cast<size_t>(std::lround(SOUND_WINDOW_SECONDS * rate))));
  if (width == 0) return 0;
  double sum = 0, best = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    sum += s[i] * s[i];
    if (i >= width) sum -= s[i - width] * s[i - width];
    if (i + 1 >= width) best = std::max(best, sum);
  }
  return std::sqrt(std::max(best, 0.0) / width);
}

// The samples times gain, the part over the knee (2 dB under the ceiling) bent softly into it.
signal BENT(const signal& s, double gain) {
  const double ceiling = FROM_DB(SOUND_PEAK_CEILING_DBFS);
  const double knee = FROM_DB(SOUND_PEAK_CEILING_DBFS - 2);
  signal out(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    const double v = gain * s[i];
    const double a = std::abs(v);
    out[i] = a <= knee ? v
                       : std::copysign(
                             knee + (ceiling - knee) * std::tanh((a - knee) / (ceiling - knee)), v);
  }
  return out;
}

}  // namespace

sound_kind SOUND_KIND(const std::string& name) {
  const std::string base = name.substr(0, name.rfind('.'));
  for (const char* voice : {"gameover", "hoohoo", "homer", "dispic", "laugh3"})
    if (base == voice) return sound_kind::voice;
  if (base == "riff1" || base == "riff2") return sound_kind::jingle;
  return sound_kind::effect;
}

double SOUND_TARGET_DBFS(sound_kind kind) {
  return kind == sound_kind::effect ? SOUND_EFFECT_WINDOW_DBFS : SOUND_VOICE_WINDOW_DBFS;
}

PcmSound LEVEL_SOUND(const std::string& name, const PcmSound& sound) {
  const signal in = VALUES(sound.samples);
  const double now = LOUDEST_WINDOW(in, sound.rate);
  if (now <= 0) return sound;  // silence stays silence
  const double target = FROM_DB(SOUND_TARGET_DBFS(SOUND_KIND(name)));
  const double most = FROM_DB(SOUND_MAX_GAIN_DB);
  // The bend takes a little off the loudest window: the gain is corrected until it lands.
  double gain = std::min(target / now, most);
  signal out = BENT(in, gain);
  for (int pass = 0; pass < 16; ++pass) {
    const double got = LOUDEST_WINDOW(out, sound.rate);
    if (std::abs(TO_DB(got / target)) < 0.01 || gain >= most) break;
    gain = std::min(gain * target / got, most);
    out = BENT(in, gain);
  }
  PcmSound levelled;
  levelled.rate = sound.rate;
  levelled.samples.reserve(out.size());
  for (double v : out)
    levelled.samples.push_back(
        static_cast<uint8_t>(std::clamp(std::lround(128 + 128 * v), 1L, 255L)));
  return levelled;
}

double SOUND_WINDOW_DB(const std::vector<uint8_t>& samples, uint32_t rate) {
  return TO_DB(LOUDEST_WINDOW(VALUES(samples), rate));
}

double SOUND_PEAK_DB(const std::vector<uint8_t>& samples) {
  int peak = 0;
  for (uint8_t v : samples) peak = std::max(peak, std::abs(static_cast<int>(v) - 128));
  return TO_DB(peak / 128.0);
}

void ADD_SYNTH_SOUNDS(generator_table& table) {
  table.sounds["boom2"] = BOOM;
  table.sounds["boing"] = BOING;
  table.sounds["drum"] = DRUM;
  table.sounds["bounc"] = BOUNCE;
  table.sounds["dunt"] = DUNT;
  table.sounds["riff1"] = RIFF1;
  table.sounds["riff2"] = RIFF2;
  table.sounds["laugh3"] = LAUGH;
}
