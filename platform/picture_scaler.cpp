// picture_scaler.cpp -- the sharp-bilinear scaler of the picture: the tables of the two axes and
// the scaling through them. Owns nothing beyond PictureScaler's tables.
//
// A row of copies is made once from its source row: the spans fill it with blocks of one colour,
// then its blend pixels are gathered, blended 8 at a time and put in place. The other rows of
// copies of that source row are copies of it, and a blended row between two rows of copies is
// their blend, byte by byte. Only below twice the height, where a source row may have no row of
// copies, is a blended row made pixel by pixel from its two source rows.
#include "picture_scaler.h"

#include <cstring>
#include <type_traits>

namespace {

// Where output pixel i of an axis of `source_len` pixels shown in `out_len` takes its colour:
// the source pixel and the weight of the next one, in 1/256.
struct Sample {
  int source;
  int weight;
};

Sample axis_sample(int64_t i, int64_t source_len, int64_t out_len) {
  if (out_len < source_len) {  // nearest, at the centre of the output pixel's interval
    return {static_cast<int>((2 * i + 1) * source_len / (2 * out_len)), 0};
  }
  // In units of 1 / out_len of a source pixel the interval is [i * S, (i + 1) * S) and source
  // pixel k is [k * D, (k + 1) * D).
  const int64_t begin = i * source_len, end = begin + source_len;
  const int64_t first = begin / out_len, boundary = (first + 1) * out_len;
  if (end <= boundary) return {static_cast<int>(first), 0};
  const int64_t beyond = end - boundary;  // the next pixel's share, 1 to S - 1 of S
  return {static_cast<int>(first),
          static_cast<int>((512 * beyond + source_len) / (2 * source_len))};
}

// Each channel of a and b blended with weight / 256 of b, rounded to nearest (alpha 0xFF).
uint32_t blend(uint32_t a, uint32_t b, uint32_t weight) {
  const uint32_t keep = 256 - weight;
  const uint32_t red_blue =
      (((a & 0xFF00FFu) * keep + (b & 0xFF00FFu) * weight + 0x800080u) >> 8) & 0xFF00FFu;
  const uint32_t green = (((a & 0xFF00u) * keep + (b & 0xFF00u) * weight + 0x8000u) >> 8) & 0xFF00u;
  return 0xFF000000u | red_blue | green;
}

// 32 bytes of a and b blended with `weight` / 256 of b into out, each rounded as blend() rounds
// (alpha bytes of 0xFF stay 0xFF). Not overlapping and of a fixed length, so that the compiler
// makes vector code of it.
void blend_block(const uint8_t* __restrict a, const uint8_t* __restrict b, uint32_t weight,
                 uint8_t* __restrict out) {
  const uint32_t keep = 256 - weight;
  for (int k = 0; k < 32; ++k) {
    out[k] = static_cast<uint8_t>((a[k] * keep + b[k] * weight + 128) >> 8);
  }
}

// 32 bytes of a and b blended byte by byte with weight[k] / 256 of b, as blend() rounds.
void blend_block(const uint8_t* __restrict a, const uint8_t* __restrict b,
                 const uint8_t* __restrict weight, uint8_t* __restrict out) {
  for (int k = 0; k < 32; ++k) {
    out[k] = static_cast<uint8_t>((a[k] * (256 - weight[k]) + b[k] * weight[k] + 128) >> 8);
  }
}

// n pixels of rows a and b blended with `weight` / 256 of b into out (its own pixels).
void blend_pixels(const uint32_t* a, const uint32_t* b, uint32_t weight, uint32_t* out, int n) {
  const auto* pa = reinterpret_cast<const uint8_t*>(a);
  const auto* pb = reinterpret_cast<const uint8_t*>(b);
  auto* po = reinterpret_cast<uint8_t*>(out);
  int k = 0;
  for (; k + 8 <= n; k += 8) blend_block(pa + 4 * k, pb + 4 * k, weight, po + 4 * k);
  for (; k < n; ++k) out[k] = blend(a[k], b[k], weight);
}

// The colours a row of copies takes from its source row.
struct OneRow {
  const uint32_t* row;
  uint32_t copy(int s) const { return row[s]; }
  uint32_t between(int s, uint32_t weight) const { return blend(row[s], row[s + 1], weight); }
};

// The colours of a row blended between source rows a and b: across first, then down.
struct TwoRows {
  const uint32_t* a;
  const uint32_t* b;
  uint32_t weight;  // of b
  uint32_t copy(int s) const { return blend(a[s], b[s], weight); }
  uint32_t between(int s, uint32_t w) const {
    return blend(blend(a[s], a[s + 1], w), blend(b[s], b[s + 1], w), weight);
  }
};

}  // namespace

void PictureScaler::set_size(int out_w, int out_h) {
  if (out_w < 1 || out_h < 1 || out_w > MAX_SIDE || out_h > MAX_SIDE) out_w = out_h = 0;
  if (out_w == out_w_ && out_h == out_h_) return;
  out_w_ = out_w;
  out_h_ = out_h;

  spans_.clear();
  blends_.clear();
  for (int x = 0; x < out_w_; ++x) {
    const Sample s = axis_sample(x, SOURCE_W, out_w_);
    if (spans_.empty() || spans_.back().source != s.source) {
      spans_.push_back({static_cast<uint16_t>(s.source), 0, 0});
    }
    ++spans_.back().advance;
    if (s.weight) {
      blends_.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(s.source),
                         static_cast<uint16_t>(s.weight)});
    } else {
      ++spans_.back().copies;
    }
  }
  blend_weights_.clear();
  for (const Blend& b : blends_) {
    blend_weights_.insert(blend_weights_.end(), 4, static_cast<uint8_t>(b.weight));
  }
  block_spans_ = 0;
  for (int x = 0; block_spans_ < spans_.size(); ++block_spans_) {
    const Span& span = spans_[block_spans_];
    if (x + (span.copies + 3) / 4 * 4 > out_w_) break;
    x += span.advance;
  }

  std::vector<Sample> rows(static_cast<size_t>(out_h_));
  for (int y = 0; y < out_h_; ++y) rows[y] = axis_sample(y, SOURCE_H, out_h_);
  const auto copy_of = [&](int y, int source) {
    return y >= 0 && y < out_h_ && rows[y].weight == 0 && rows[y].source == source;
  };
  steps_.clear();
  int made_ahead = -1;  // the row below a BLEND, made before it
  for (int y = 0; y < out_h_; ++y) {
    if (y == made_ahead) continue;
    const Sample s = rows[y];
    const auto source = static_cast<uint16_t>(s.source);
    const auto weight = static_cast<uint16_t>(s.weight);
    if (weight == 0) {
      if (copy_of(y - 1, s.source)) {
        steps_.push_back({Step::COPY, source, 0, y, y - 1, 0});
      } else {
        steps_.push_back({Step::SCALE, source, 0, y, 0, 0});
      }
    } else if (copy_of(y - 1, s.source) && copy_of(y + 1, s.source + 1)) {
      // The row below is made first, and this one between it and the row above.
      steps_.push_back({Step::SCALE, static_cast<uint16_t>(s.source + 1), 0, y + 1, 0, 0});
      steps_.push_back({Step::BLEND, source, weight, y, y - 1, y + 1});
      made_ahead = y + 1;
    } else {
      steps_.push_back({Step::BLEND_SOURCE, source, weight, y, 0, 0});
    }
  }
}

template <class Pick>
void PictureScaler::scale_row(const Pick& pick, uint32_t* out) const {
  uint32_t* at = out;
  for (size_t k = 0; k < block_spans_; ++k) {
    const Span& span = spans_[k];
    const uint32_t colour = pick.copy(span.source);
    for (int n = 0; n < span.copies; n += 4) {
      for (int m = 0; m < 4; ++m) at[n + m] = colour;
    }
    at += span.advance;
  }
  for (size_t k = block_spans_; k < spans_.size(); ++k) {
    const Span& span = spans_[k];
    const uint32_t colour = pick.copy(span.source);
    for (int n = 0; n < span.copies; ++n) at[n] = colour;
    at += span.advance;
  }
  if constexpr (std::is_same_v<Pick, OneRow>) {
    uint32_t first[SOURCE_W], second[SOURCE_W], blended[SOURCE_W];
    const size_t n = blends_.size();
    for (size_t i = 0; i < n; ++i) {
      first[i] = pick.row[blends_[i].source];
      second[i] = pick.row[blends_[i].source + 1];
    }
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      blend_block(reinterpret_cast<const uint8_t*>(first + i),
                  reinterpret_cast<const uint8_t*>(second + i), &blend_weights_[4 * i],
                  reinterpret_cast<uint8_t*>(blended + i));
    }
    for (; i < n; ++i) blended[i] = blend(first[i], second[i], blends_[i].weight);
    for (size_t k = 0; k < n; ++k) out[blends_[k].x] = blended[k];
  } else {
    for (const Blend& b : blends_) out[b.x] = pick.between(b.source, b.weight);
  }
}

void PictureScaler::scale(const uint32_t* picture, uint32_t* out, size_t out_pitch_bytes) const {
  auto* const top = reinterpret_cast<unsigned char*>(out);
  const auto line = [&](int y) {
    return reinterpret_cast<uint32_t*>(top + static_cast<size_t>(y) * out_pitch_bytes);
  };
  for (const Step& step : steps_) {
    const uint32_t* source_row = picture + static_cast<size_t>(step.source) * SOURCE_W;
    switch (step.kind) {
      case Step::SCALE:
        scale_row(OneRow{source_row}, line(step.row));
        break;
      case Step::COPY:
        std::memcpy(line(step.row), line(step.a), static_cast<size_t>(out_w_) * 4);
        break;
      case Step::BLEND:
        blend_pixels(line(step.a), line(step.b), step.weight, line(step.row), out_w_);
        break;
      case Step::BLEND_SOURCE:
        scale_row(TwoRows{source_row, source_row + SOURCE_W, step.weight}, line(step.row));
        break;
    }
  }
}
