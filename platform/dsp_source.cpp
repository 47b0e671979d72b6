// dsp_source.cpp -- builds the sample channel's immutable samples, times them exactly and plays
// them through the resampler. Owns nothing outside the DspSample and DspSource objects.
#include "dsp_source.h"

#include <speex/speex_resampler.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

// Samples of 8 bits need no more: its noise floor lies far under 8-bit quantisation.
constexpr int RESAMPLER_QUALITY = SPEEX_RESAMPLER_QUALITY_VOIP;
constexpr uint32_t LOWEST_RATE = 1000, HIGHEST_RATE = 65535;
constexpr uint64_t NS_PER_SECOND = 1000000000ull;

using u128 = unsigned __int128;

u128 gcd(u128 a, u128 b) {
  while (b != 0) a = std::exchange(b, a % b);
  return a;
}

// The exact sum of length / rate over the pieces, in ns, rounded up: playing "while samples
// remain" then is exactly now < start + this for whole-ns clocks. The fractions of a ns of the
// different rates are added over their common denominator; only with many distinct rates
// (beyond 2^96) does it fall back to long double.
uint64_t exact_length_ns(const std::vector<DspPiece>& pieces) {
  std::vector<std::pair<uint32_t, u128>> per_rate;  // samples at each rate
  for (const DspPiece& p : pieces) {
    auto it = std::find_if(per_rate.begin(), per_rate.end(),
                           [&](const auto& e) { return e.first == p.rate; });
    if (it == per_rate.end()) {
      per_rate.emplace_back(p.rate, p.length);
    } else {
      it->second += p.length;
    }
  }
  constexpr u128 DENOMINATOR_LIMIT = static_cast<u128>(1) << 96;
  u128 whole = 0, numerator = 0, denominator = 1;
  long double approximate = 0;
  bool exact = true;
  for (const auto& [rate, samples] : per_rate) {
    const u128 total = samples * NS_PER_SECOND;
    whole += total / rate;
    const u128 remainder = total % rate;
    if (remainder == 0) continue;
    approximate += static_cast<long double>(remainder) / rate;
    if (!exact) continue;
    const u128 common = denominator / gcd(denominator, rate) * rate;
    if (common > DENOMINATOR_LIMIT) {
      exact = false;
      continue;
    }
    numerator = numerator * (common / denominator) + remainder * (common / rate);
    denominator = common;
  }
  whole += exact ? (numerator + denominator - 1) / denominator
                 : static_cast<u128>(std::ceil(approximate));
  return whole > std::numeric_limits<uint64_t>::max() ? std::numeric_limits<uint64_t>::max()
                                                      : static_cast<uint64_t>(whole);
}

}  // namespace

std::shared_ptr<const DspSample> MAKE_DSP_SAMPLE(const HOST_PCM_SEGMENT* segments, uint32_t count) {
  auto sample = std::make_shared<DspSample>();
  for (uint32_t i = 0; segments && i < count; ++i) {
    const HOST_PCM_SEGMENT& s = segments[i];
    if (s.length == 0) continue;
    const uint32_t rate = std::clamp(s.rate, LOWEST_RATE, HIGHEST_RATE);
    const bool silent = s.data == nullptr;
    DspPiece* last = sample->pieces.empty() ? nullptr : &sample->pieces.back();
    if (last && last->silent == silent && last->rate == rate &&
        last->length <= std::numeric_limits<uint32_t>::max() - s.length) {
      last->length += s.length;
    } else {
      sample->pieces.push_back({sample->data.size(), s.length, rate, silent});
    }
    if (!silent) sample->data.insert(sample->data.end(), s.data, s.data + s.length);
  }
  sample->length_ns = exact_length_ns(sample->pieces);
  return sample;
}

DspSource::DspSource(int rate) : output_rate(rate) {
  int error = 0;
  resampler =
      speex_resampler_init(1, 11025, static_cast<spx_uint32_t>(rate), RESAMPLER_QUALITY, &error);
}

DspSource::~DspSource() {
  if (resampler) speex_resampler_destroy(resampler);
}

void DspSource::play(std::shared_ptr<const DspSample> next) {
  sample = std::move(next);
  position = 0;
  piece_end = 0;
  piece_end_seconds = 0;
  if (sample) begin_piece(0);
}

void DspSource::stop() { sample.reset(); }

void DspSource::begin_piece(size_t index) {
  piece = index;
  if (piece >= sample->pieces.size()) {
    sample.reset();
    return;
  }
  const DspPiece& p = sample->pieces[piece];
  piece_end_seconds += static_cast<long double>(p.length) / p.rate;
  piece_end = static_cast<uint64_t>(std::llroundl(piece_end_seconds * output_rate));
  fed = 0;
  if (!p.silent && resampler) {
    speex_resampler_set_rate(resampler, p.rate, static_cast<spx_uint32_t>(output_rate));
    speex_resampler_reset_mem(resampler);
    speex_resampler_skip_zeros(resampler);  // the first output sample is the first input one
  }
}

void DspSource::resample(const DspPiece& p, float* out, int n) {
  if (!resampler) {
    std::fill(out, out + n, 0.0f);
    return;
  }
  constexpr uint32_t CHUNK = 256;
  float in[CHUNK];
  int got = 0;
  while (got < n) {
    spx_uint32_t in_len = CHUNK;
    if (fed < p.length) {
      in_len = static_cast<spx_uint32_t>(std::min<uint64_t>(CHUNK, p.length - fed));
      const uint8_t* bytes = sample->data.data() + p.offset + fed;
      for (spx_uint32_t i = 0; i < in_len; ++i)
        in[i] = (static_cast<float>(bytes[i]) - 128.0f) * (1.0f / 128.0f);
    } else {
      std::fill(in, in + CHUNK, 0.0f);  // the filter's tail after the last sample
    }
    spx_uint32_t out_len = static_cast<spx_uint32_t>(n - got);
    speex_resampler_process_float(resampler, 0, in, &in_len, out + got, &out_len);
    fed += in_len;
    got += static_cast<int>(out_len);
    if (in_len == 0 && out_len == 0) {  // never expected: the rest stays silent
      std::fill(out + got, out + n, 0.0f);
      return;
    }
  }
}

void DspSource::advance(float* out, int n) {
  int done = 0;
  while (done < n && sample) {
    const DspPiece& p = sample->pieces[piece];
    const int m =
        static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(n - done), piece_end - position));
    if (out && p.silent) {
      std::fill(out + done, out + done + m, 0.0f);
    } else if (out) {
      resample(p, out + done, m);
    }
    done += m;
    position += static_cast<uint64_t>(m);
    if (position >= piece_end) begin_piece(piece + 1);
  }
  if (out) std::fill(out + done, out + n, 0.0f);
}

void DspSource::render(float* out, int n) { advance(out, n); }

void DspSource::skip(int n) { advance(nullptr, n); }
