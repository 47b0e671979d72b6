// fm_cores.cpp -- the FM chip cores libadplug offers, side by side: what each costs per second of
// 48 kHz sound, and how close its sound is to the Nuked OPL3 core the game plays today.
// Owns its cores, the two pieces they play and the comparison's measures.
//
// `fm_cores_bench` runs the benchmarks: each iteration renders one second at 48 kHz in 512-frame
// blocks, split at the register writes as the mixer splits its runs, so the time per iteration
// in us is the core's cost per second of sound. `fm_cores_bench --compare OUT_DIR` renders both
// pieces through every core, writes them as OUT_DIR/PIECE-CORE.wav (at the mixer's FM level),
// times every core against today's in the same run and prints the tables of bench/README.md.
//
// Every core runs either at the chip's 49,716 Hz through the speex resampler, as the game played
// the Nuked core before these figures (that render loop of platform/opl_source.cpp is kept here),
// or at 48,000 Hz on its own (its own rate conversion, if any, is then part of its cost and its
// sound), as the game now plays the Woody core.
#include <adplug/emuopl.h>
#include <adplug/kemuopl.h>
#include <adplug/nemuopl.h>
#include <adplug/temuopl.h>
#include <adplug/wemuopl.h>
#include <benchmark/benchmark.h>
#include <speex/speex_resampler.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "image_writers.h"
#include "mixer.h"

namespace {

constexpr int RATE = Mixer::DEFAULT_RATE;
// The OPL2's own sample rate: its 14.318 MHz crystal divided by 288.
constexpr int CHIP_RATE = 49716;
constexpr int BLOCK = 512;

// ---- the cores ------------------------------------------------------------------------------

struct Core {
  const char* name;
  const char* type;  // libadplug's class
  // Whether update() writes left and right whatever it is asked (Nuked does; the rest are made
  // mono).
  bool stereo;
  std::unique_ptr<Copl> (*make)(int rate);
};

// Ken Silverman's core keeps its state in globals: only one CKemuopl may live at a time (here one
// core is made, played and dropped before the next).
const Core CORES[] = {
    {"nuked", "CNemuopl", true,
     [](int r) -> std::unique_ptr<Copl> { return std::make_unique<CNemuopl>(r); }},
    {"woody", "CWemuopl", false,
     [](int r) -> std::unique_ptr<Copl> { return std::make_unique<CWemuopl>(r, true, false); }},
    {"ken", "CKemuopl", false,
     [](int r) -> std::unique_ptr<Copl> { return std::make_unique<CKemuopl>(r, true, false); }},
    {"mame", "CEmuopl", false,
     [](int r) -> std::unique_ptr<Copl> { return std::make_unique<CEmuopl>(r, true, false); }},
    {"tatsuyuki", "CTemuopl", false,
     [](int r) -> std::unique_ptr<Copl> { return std::make_unique<CTemuopl>(r, true, false); }},
};

// One way of playing a core: at the chip's rate and resampled, or at the output rate directly.
struct Variant {
  const Core* core;
  bool resampled;
  std::string name() const {
    return std::string(core->name) + (resampled ? "-49716-speex" : "-48000");
  }
};

std::vector<Variant> VARIANTS() {
  std::vector<Variant> all;
  for (const Core& core : CORES) {
    all.push_back({&core, true});
    all.push_back({&core, false});
  }
  return all;
}

// A core made to put out 48 kHz mono floats, full scale at +-1 (the chip's 16-bit range).
class FmCore {
 public:
  explicit FmCore(const Variant& v)
      : core(v.core), chip_rate(v.resampled ? CHIP_RATE : RATE), chip(v.core->make(chip_rate)) {
    if (v.resampled) {
      int error = 0;
      resampler = speex_resampler_init(1, CHIP_RATE, RATE, SPEEX_RESAMPLER_QUALITY_DEFAULT, &error);
    }
    // An OPL2, as the game makes it (the other cores have no second bank to write).
    if (core->stereo) chip->write(0x105, 0x00);
  }
  ~FmCore() {
    if (resampler) speex_resampler_destroy(resampler);
  }
  FmCore(const FmCore&) = delete;
  FmCore& operator=(const FmCore&) = delete;

  void write(uint16_t reg, uint8_t value) { chip->write(reg, value); }

  void render(float* out, int n) {
    if (!resampler) {
      for (int done = 0; done < n;) {
        const int run = std::min(CHUNK, n - done);
        run_chip(out + done, run);
        done += run;
      }
      return;
    }
    // The resampled render loop without its rest: only as many chip samples as the run needs.
    int produced = 0;
    for (;;) {
      spx_uint32_t in_len = static_cast<spx_uint32_t>(waiting_count);
      spx_uint32_t out_len = static_cast<spx_uint32_t>(n - produced);
      speex_resampler_process_float(resampler, 0, waiting, &in_len, out + produced, &out_len);
      waiting_count -= static_cast<int>(in_len);
      if (waiting_count > 0) std::memmove(waiting, waiting + in_len, sizeof(float) * waiting_count);
      produced += static_cast<int>(out_len);
      if (produced >= n) return;
      const int64_t left = n - produced;
      const int64_t need = (left * chip_rate + RATE - 1) / RATE - waiting_count;
      const int64_t room = std::min(CHUNK, 2 * CHUNK - waiting_count);
      const int run = static_cast<int>(std::max<int64_t>(1, std::min(need, room)));
      run_chip(waiting + waiting_count, run);
      waiting_count += run;
    }
  }

 private:
  static constexpr int CHUNK = 512;

  // n chip samples (at most CHUNK) to `to`: the left channel of a stereo core (its mono mix-down).
  void run_chip(float* to, int n) {
    chip->update(raw, n);
    const int step = core->stereo ? 2 : 1;
    for (int i = 0; i < n; ++i) to[i] = static_cast<float>(raw[step * i]) * (1.0f / 32768.0f);
  }

  const Core* core;
  int chip_rate;
  std::unique_ptr<Copl> chip;
  SpeexResamplerState* resampler = nullptr;
  float waiting[2 * CHUNK];
  int waiting_count = 0;
  short raw[2 * CHUNK];
};

// ---- what they play -------------------------------------------------------------------------

struct Write {
  int64_t sample;  // the output sample it lands before
  uint16_t reg;
  uint8_t value;
};

struct Piece {
  const char* name;
  std::vector<Write> writes;  // in time order
  int64_t length;             // samples
  // Held notes whose fundamental is measured: from, to (samples) and the expected Hz.
  struct Held {
    int64_t from, to;
    double hz;
  };
  std::vector<Held> held;
};

int64_t frame_sample(int frame) { return static_cast<int64_t>(frame) * RATE / 70; }

// The game's note effects: the kit's GONOTE and STOPNOTE (toolkit/kit_sound.cpp) on MIDI
// channel 1, the sound manager's (engine/sound.cpp) note sequences re-keyed every frame, with
// slot 0 of the bank (assets/sounds/default_ibk.txt) at full velocity. The register writes are
// the kit's, copied: its chip set-up, then per frame key-off, the two operators, feedback /
// connection, F-number and key-on.
class GameNotes {
 public:
  GameNotes() {
    put(0, 0x01, 0x20);
    put(0, 0x08, 0x00);
    put(0, 0xBD, 0x00);
    for (int v = 0; v < 9; ++v) {
      put(0, 0xB0 + v, 0x00);
      put(0, 0xA0 + v, 0x00);
      put(0, 0x40 + MODULATOR_OFFSET[v], 0x3F);
      put(0, 0x43 + MODULATOR_OFFSET[v], 0x3F);
    }
  }

  // The note (MIDI number) sounded at this frame: the last one stopped, this one keyed.
  void note(int frame, int midi) {
    const int64_t t = frame_sample(frame);
    stop(frame);
    const uint8_t m = MODULATOR_OFFSET[VOICE];
    // Slot 0 "arcade": connection 0 (FM), so only the carrier's level follows the velocity,
    // which at 127 leaves it as it is.
    const uint8_t modulator[5] = {0x22, 0x58, 0xF3, 0x2B, 0x00};
    const uint8_t carrier[5] = {0x21, 0x00, 0xF4, 0x1B, 0x00};
    const uint8_t bases[5] = {0x20, 0x40, 0x60, 0x80, 0xE0};
    for (int i = 0; i < 5; ++i) put(t, bases[i] + m, modulator[i]);
    for (int i = 0; i < 5; ++i) put(t, bases[i] + m + 3, carrier[i]);
    put(t, 0xC0 + VOICE, 0x06);
    uint16_t fnum = 1023;
    uint8_t block = 7;
    const double hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    for (uint8_t b = 0; b < 8; ++b) {
      const long f = std::lround(hz * static_cast<double>(1u << (20 - b)) / CHIP_RATE);
      if (f <= 1023) {
        fnum = static_cast<uint16_t>(f);
        block = b;
        break;
      }
    }
    high = static_cast<uint8_t>(block << 2 | fnum >> 8);
    put(t, 0xA0 + VOICE, static_cast<uint8_t>(fnum));
    put(t, 0xB0 + VOICE, 0x20 | high);
    on = true;
  }

  void stop(int frame) {
    if (on) put(frame_sample(frame), 0xB0 + VOICE, high);
    on = false;
  }

  std::vector<Write> writes;

 private:
  static constexpr uint8_t MODULATOR_OFFSET[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
  static constexpr uint8_t VOICE = 1;  // the sound manager's FM_CHANNEL

  void put(int64_t t, int reg, uint8_t value) {
    writes.push_back({t, static_cast<uint16_t>(reg), value});
  }

  bool on = false;
  uint8_t high = 0;
};

// A rising chirp over the card's whole range (MIDI 20 to 105, a note a frame), a falling one at
// two notes a frame, then an A in each octave from 55 Hz to 3,520 Hz re-keyed for 21 frames and
// let go for 7: 4.6 s.
Piece GAME_PIECE() {
  GameNotes notes;
  int frame = 1;
  for (int midi = 20; midi <= 105; ++midi) notes.note(frame++, midi);
  for (int midi = 105; midi >= 20; midi -= 2) notes.note(frame++, midi);
  for (int midi = 33; midi <= 105; midi += 12) {
    for (int i = 0; i < 21; ++i) notes.note(frame++, midi);
    notes.stop(frame);
    frame += 7;
  }
  return {"game", notes.writes, frame_sample(frame), {}};
}

// tests/unit/sound_card_test.cpp's plain sine voice on channel 0 (the modulator silent, the
// carrier at full level), held at 439.99 Hz from 100 to 600 ms and at 999.86 Hz from 800 to
// 1,300 ms: 1.5 s.
Piece SINE_PIECE() {
  const uint8_t voice[][2] = {{0x01, 0x20}, {0x20, 0x21}, {0x23, 0x21}, {0x40, 0x3F}, {0x43, 0x00},
                              {0x60, 0xF0}, {0x63, 0xF0}, {0x80, 0x0F}, {0x83, 0x0F}, {0xC0, 0x00}};
  Piece p = {"sine", {}, RATE * 3 / 2, {}};
  for (const auto& w : voice) p.writes.push_back({0, w[0], w[1]});
  auto ms = [](int m) { return static_cast<int64_t>(m) * RATE / 1000; };
  const struct {
    int on_ms;
    uint16_t fnum;
    uint8_t block;
    double hz;
  } notes[] = {{100, 580, 4, 439.99}, {800, 659, 5, 999.86}};
  for (const auto& n : notes) {
    const uint8_t high = static_cast<uint8_t>(n.block << 2 | n.fnum >> 8);
    p.writes.push_back({ms(n.on_ms), 0xA0, static_cast<uint8_t>(n.fnum)});
    p.writes.push_back({ms(n.on_ms), 0xB0, static_cast<uint8_t>(0x20 | high)});
    p.writes.push_back({ms(n.on_ms + 500), 0xB0, high});
    p.held.push_back({ms(n.on_ms + 50), ms(n.on_ms + 450), n.hz});
  }
  return p;
}

// Plays a piece on a core over and over, rendering the next n samples at a time.
class Player {
 public:
  Player(const Piece& p, const Variant& v) : piece(p), chip(v) {}

  void render(float* out, int n) {
    for (int done = 0; done < n;) {
      while (piece.writes[next].sample + base <= position) {
        chip.write(piece.writes[next].reg, piece.writes[next].value);
        if (++next == piece.writes.size()) {
          next = 0;
          base += piece.length;
        }
      }
      const int64_t due = piece.writes[next].sample + base;
      const int run = static_cast<int>(std::min<int64_t>(n - done, due - position));
      chip.render(out + done, run);
      done += run;
      position += run;
    }
  }

 private:
  const Piece& piece;
  FmCore chip;
  size_t next = 0;
  int64_t base = 0;      // the sample the current pass of the piece started at
  int64_t position = 0;  // the next sample to render
};

// The piece once through, in 512-frame blocks, at the mixer's FM level.
std::vector<float> RENDER(const Piece& piece, const Variant& v) {
  Player player(piece, v);
  std::vector<float> out(static_cast<size_t>(piece.length));
  for (size_t done = 0; done < out.size(); done += BLOCK) {
    player.render(out.data() + done, static_cast<int>(std::min<size_t>(BLOCK, out.size() - done)));
  }
  for (float& s : out) s *= static_cast<float>(Mixer::FM_LEVEL);
  return out;
}

// ---- the benchmarks -------------------------------------------------------------------------

void BM_FmCore(benchmark::State& state, Variant v, const Piece* piece) {
  Player player(*piece, v);
  std::vector<float> out(BLOCK);
  for (auto _ : state) {
    for (int done = 0; done < RATE; done += BLOCK) {
      player.render(out.data(), std::min(BLOCK, RATE - done));
      benchmark::DoNotOptimize(out.data());
    }
  }
}

// ---- the comparison's measures --------------------------------------------------------------

double DB(double ratio) { return 20 * std::log10(std::max(ratio, 1e-12)); }

double PEAK(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

double RMS(const std::vector<float>& s) {
  double sum = 0;
  for (float v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0 : std::sqrt(sum / static_cast<double>(s.size()));
}

// The lag (samples, within +-max_lag) at which x best matches ref, x(i + lag) ~ ref[i]: the
// cross-correlation's peak, to a fraction of a sample by a parabola through it.
double LAG(const std::vector<float>& ref, const std::vector<float>& x, int max_lag) {
  const int n = static_cast<int>(std::min(ref.size(), x.size()));
  auto correlation = [&](int lag) {
    double sum = 0;
    for (int i = std::max(0, -lag); i < n && i + lag < n; ++i) sum += ref[i] * x[i + lag];
    return sum;
  };
  int best = 0;
  double best_sum = -1e300;
  for (int lag = -max_lag; lag <= max_lag; ++lag) {
    const double sum = correlation(lag);
    if (sum > best_sum) {
      best_sum = sum;
      best = lag;
    }
  }
  const double before = correlation(best - 1), after = correlation(best + 1);
  const double curve = before - 2 * best_sum + after;
  return best + (curve < 0 ? 0.5 * (before - after) / curve : 0.0);
}

// x moved back by lag so that it lines up with ref: band-limited (Hann-windowed sinc, 32 taps)
// interpolation between its samples, zeros beyond its ends.
std::vector<float> ALIGNED(const std::vector<float>& x, double lag) {
  constexpr int TAPS = 16;  // each side
  const int64_t size = static_cast<int64_t>(x.size());
  std::vector<float> out(x.size(), 0.0f);
  for (int64_t i = 0; i < size; ++i) {
    const double at = static_cast<double>(i) + lag;
    const int64_t j = static_cast<int64_t>(std::floor(at));
    const double frac = at - static_cast<double>(j);
    if (frac == 0) {  // a whole sample: the sample itself
      if (j >= 0 && j < size) out[static_cast<size_t>(i)] = x[static_cast<size_t>(j)];
      continue;
    }
    double sum = 0;
    for (int k = 1 - TAPS; k <= TAPS; ++k) {
      if (j + k < 0 || j + k >= size) continue;
      const double t = frac - k;
      const double sinc = t == 0 ? 1 : std::sin(M_PI * t) / (M_PI * t);
      sum += x[static_cast<size_t>(j + k)] * sinc * (0.5 + 0.5 * std::cos(M_PI * t / TAPS));
    }
    out[static_cast<size_t>(i)] = static_cast<float>(sum);
  }
  return out;
}

// x times g.
std::vector<float> SCALED(std::vector<float> x, double g) {
  for (float& v : x) v = static_cast<float>(v * g);
  return x;
}

// The gain that brings x nearest to ref (least squares).
double BEST_GAIN(const std::vector<float>& ref, const std::vector<float>& x) {
  double cross = 0, power = 0;
  for (size_t i = 0; i < ref.size(); ++i) {
    cross += static_cast<double>(ref[i]) * x[i];
    power += static_cast<double>(x[i]) * x[i];
  }
  return power > 0 ? cross / power : 1;
}

// Signal to difference ratio in dB.
double SDR(const std::vector<float>& ref, const std::vector<float>& x) {
  double signal = 0, diff = 0;
  for (size_t i = 0; i < ref.size(); ++i) {
    signal += static_cast<double>(ref[i]) * ref[i];
    diff += static_cast<double>(ref[i] - x[i]) * (ref[i] - x[i]);
  }
  return diff == 0 ? INFINITY : 10 * std::log10(signal / diff);
}

// In-place radix-2 FFT (size a power of two).
void FFT(std::vector<std::complex<double>>& a) {
  const size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    const std::complex<double> w = std::polar(1.0, -2 * M_PI / static_cast<double>(len));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> wk = 1;
      for (size_t k = 0; k < len / 2; ++k, wk *= w) {
        const auto u = a[i + k], v = a[i + k + len / 2] * wk;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
      }
    }
  }
}

constexpr double FLOOR_DB = -100;  // spectra are floored here: below it nobody hears a difference

// Power spectrum (dB of a full-scale sine, floored) of the Hann-windowed frame at `from`.
std::vector<double> FRAME_SPECTRUM(const std::vector<float>& s, size_t from, size_t size) {
  std::vector<std::complex<double>> a(size);
  for (size_t i = 0; i < size; ++i) {
    const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i) / size);
    a[i] = from + i < s.size() ? w * s[from + i] : 0.0;
  }
  FFT(a);
  std::vector<double> db(size / 2);
  const double norm = static_cast<double>(size) / 4;  // a sine of amplitude A peaks at A * N / 4
  for (size_t k = 0; k < db.size(); ++k) db[k] = std::max(FLOOR_DB, DB(std::abs(a[k]) / norm));
  return db;
}

// The bins from 20 Hz to 16 kHz of a spectrum of `size` points.
std::pair<size_t, size_t> BAND(size_t size) {
  return {static_cast<size_t>(std::ceil(20.0 * size / RATE)), 16000 * size / RATE};
}

// Mean |difference| (dB) of the long-term spectra (Welch: 4,096-point frames, half overlapping).
double SPECTRUM_DISTANCE(const std::vector<float>& ref, const std::vector<float>& x) {
  constexpr size_t N = 4096;
  std::vector<double> pr(N / 2, 0.0), px(N / 2, 0.0);
  for (size_t from = 0; from + N <= ref.size(); from += N / 2) {
    const auto a = FRAME_SPECTRUM(ref, from, N), b = FRAME_SPECTRUM(x, from, N);
    for (size_t k = 0; k < N / 2; ++k) {
      pr[k] += std::pow(10.0, a[k] / 10);
      px[k] += std::pow(10.0, b[k] / 10);
    }
  }
  const auto [lo, hi] = BAND(N);
  double sum = 0;
  for (size_t k = lo; k <= hi; ++k) sum += std::fabs(10 * std::log10(pr[k] / px[k]));
  return sum / static_cast<double>(hi - lo + 1);
}

// Mean |difference| (dB) of the spectrograms (2,048-point frames, half overlapping) over the
// frames where either is above -60 dBFS: it sees envelopes and timing that the long-term
// spectrum averages away.
double SPECTROGRAM_DISTANCE(const std::vector<float>& ref, const std::vector<float>& x) {
  constexpr size_t N = 2048;
  const auto [lo, hi] = BAND(N);
  double sum = 0;
  size_t frames = 0;
  for (size_t from = 0; from + N <= ref.size(); from += N / 2) {
    const std::vector<float> a(ref.begin() + from, ref.begin() + from + N);
    const std::vector<float> b(x.begin() + from, x.begin() + from + N);
    if (std::max(RMS(a), RMS(b)) < 0.001) continue;
    const auto sa = FRAME_SPECTRUM(ref, from, N), sb = FRAME_SPECTRUM(x, from, N);
    for (size_t k = lo; k <= hi; ++k) sum += std::fabs(sa[k] - sb[k]);
    ++frames;
  }
  return frames ? sum / static_cast<double>(frames * (hi - lo + 1)) : 0;
}

// The frequency near hz (within 3 %) where the Hann-windowed DFT of s[from, to) peaks.
double FUNDAMENTAL(const std::vector<float>& s, int64_t from, int64_t to, double hz) {
  auto magnitude = [&](double f) {
    std::complex<double> sum = 0;
    const double n = static_cast<double>(to - from);
    for (int64_t i = from; i < to; ++i) {
      const double t = static_cast<double>(i - from);
      const double w = 0.5 - 0.5 * std::cos(2 * M_PI * t / n);
      sum += w * s[static_cast<size_t>(i)] * std::polar(1.0, -2 * M_PI * f * t / RATE);
    }
    return std::abs(sum);
  };
  double best = hz;
  for (double step = hz * 0.003, span = hz * 0.03; step > 0.001; span = 2 * step, step /= 10) {
    const double centre = best;
    double best_m = -1;
    for (double f = centre - span; f <= centre + span; f += step) {
      const double m = magnitude(f);
      if (m > best_m) {
        best_m = m;
        best = f;
      }
    }
  }
  return best;
}

// This thread's CPU time in us.
double CPU_US() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

bool WRITE_WAV(const std::string& path, const std::vector<float>& s) {
  std::vector<int16_t> pcm(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    pcm[i] = static_cast<int16_t>(std::lround(std::clamp(s[i], -1.0f, 1.0f) * 32767));
  }
  WavWriter wav;
  if (!wav.open(path, RATE)) return false;
  wav.write(pcm.data(), pcm.size());
  wav.finish();
  return true;
}

// Renders everything into out_dir, prints the tables; 0, or 1 when a file cannot be written.
int COMPARE(const std::string& out_dir) {
  std::error_code error;
  std::filesystem::create_directories(out_dir, error);
  if (error) {
    std::fprintf(stderr, "fm_cores_bench: cannot make %s: %s\n", out_dir.c_str(),
                 error.message().c_str());
    return 1;
  }
  const std::vector<Variant> variants = VARIANTS();
  const Piece pieces[] = {GAME_PIECE(), SINE_PIECE()};

  // The cost, each core in turn within every round so that the machine's load falls on all.
  constexpr int ROUNDS = 5;
  std::vector<std::vector<double>> cost(variants.size());
  for (int round = 0; round < ROUNDS; ++round) {
    for (size_t v = 0; v < variants.size(); ++v) {
      const double start = CPU_US();
      benchmark::DoNotOptimize(RENDER(pieces[0], variants[v]).data());
      cost[v].push_back((CPU_US() - start) * RATE / static_cast<double>(pieces[0].length));
    }
  }
  std::printf("Cost of the game piece, us of CPU per second of sound (median of %d rounds):\n\n",
              ROUNDS);
  std::printf("| core | class | rate | us per second | against today's |\n|---|---|---|---|---|\n");
  double today = 0;
  for (size_t v = 0; v < variants.size(); ++v) {
    std::sort(cost[v].begin(), cost[v].end());
    const double median = cost[v][ROUNDS / 2];
    if (v == 0) today = median;
    std::printf(
        "| %s | `%s` | %s | %.0f | %.2f |\n", variants[v].name().c_str(), variants[v].core->type,
        variants[v].resampled ? "49,716 Hz, speex to 48 kHz" : "48,000 Hz", median, median / today);
  }

  for (const Piece& piece : pieces) {
    const std::vector<float> ref = RENDER(piece, variants[0]);
    std::printf(
        "\nPiece \"%s\" (%.2f s) against %s:\n\n| core | lag (samples) | SDR dB | SDR at best "
        "gain dB | peak dBFS (Δ) | RMS dBFS (Δ) | spectrum Δ dB | spectrogram Δ dB | fundamental "
        "Hz |\n|---|---|---|---|---|---|---|---|---|\n",
        piece.name, static_cast<double>(piece.length) / RATE, variants[0].name().c_str());
    for (const Variant& v : variants) {
      const std::vector<float> s = RENDER(piece, v);
      const std::string path = out_dir + "/" + piece.name + "-" + v.name() + ".wav";
      if (!WRITE_WAV(path, s)) {
        std::fprintf(stderr, "fm_cores_bench: cannot write %s\n", path.c_str());
        return 1;
      }
      const double lag = LAG(ref, s, RATE / 100);
      const std::vector<float> x = ALIGNED(s, lag);
      // The spectra compared at the same loudness (the levels have their own columns).
      const std::vector<float> level_matched = SCALED(x, RMS(ref) / RMS(x));
      std::string fundamentals;
      for (const Piece::Held& h : piece.held) {
        char f[32];
        std::snprintf(f, sizeof f, "%s%.2f", fundamentals.empty() ? "" : " / ",
                      FUNDAMENTAL(s, h.from, h.to, h.hz));
        fundamentals += f;
      }
      std::printf("| %s | %.2f | %.1f | %.1f | %.1f (%+.1f) | %.1f (%+.1f) | %.2f | %.2f | %s |\n",
                  v.name().c_str(), lag, SDR(ref, x), SDR(ref, SCALED(x, BEST_GAIN(ref, x))),
                  DB(PEAK(s)), DB(PEAK(s)) - DB(PEAK(ref)), DB(RMS(s)), DB(RMS(s)) - DB(RMS(ref)),
                  SPECTRUM_DISTANCE(ref, level_matched), SPECTROGRAM_DISTANCE(ref, level_matched),
                  fundamentals.empty() ? "-" : fundamentals.c_str());
    }
  }
  std::printf(
      "\nThe WAVs are in %s (PIECE-CORE.wav, 48 kHz 16-bit mono at the mixer's FM level).\n",
      out_dir.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--compare") != 0) continue;
    if (argc != 3 || i != 1) {
      std::fprintf(stderr, "usage: fm_cores_bench --compare OUT_DIR | [benchmark options]\n");
      return 2;
    }
    return COMPARE(argv[2]);
  }
  static const Piece pieces[] = {GAME_PIECE(), SINE_PIECE()};
  for (const Variant& v : VARIANTS()) {
    for (const Piece& p : pieces) {
      benchmark::RegisterBenchmark(("BM_FmCore/" + v.name() + "/" + p.name).c_str(), BM_FmCore, v,
                                   &p)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
