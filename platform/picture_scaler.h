// picture_scaler.h -- the 320 x 200 picture scaled sharp-bilinear into a rectangle of a 32-bit
// destination (the window's surface), with no SDL. Owns the per-size tables of the two axes.
//
// On each axis (source length S, 320 or 200; output length D) output pixel i covers the source
// interval [i * S / D, (i + 1) * S / D). When D >= S that interval lies inside one source pixel,
// and the output pixel is that pixel's colour exactly, or it straddles one boundary, and the
// output pixel is the two pixels blended by how much of the interval each covers (a weight in
// 1/256, rounded; with S at most 320 it is never 0 or 1 whole). So every game pixel shows as a
// run of exact copies, the runs differ in length by at most one, with at most one blended pixel
// between two neighbours' runs (below twice the size a run may be empty); at a whole-number
// scale nothing is blended. A pixel blended on both axes is the blend of its two columns first
// (each channel rounded), then of the two results by row (rounded again). When D < S (a window
// smaller than the picture) the axis is nearest: output pixel i is the source pixel under the
// centre of its interval, (i + 1/2) * S / D.
//
// Each channel is rounded to nearest: (a * (256 - w) + b * w + 128) / 256, so the top byte of
// every output pixel is 0xFF, as the picture's are, and a picture of one colour scales to that
// colour everywhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class PictureScaler {
 public:
  static constexpr int SOURCE_W = 320, SOURCE_H = 200;
  // The largest side set_size takes.
  static constexpr int MAX_SIDE = 16384;

  // The output rectangle's size in pixels; the tables are rebuilt only when it changes. A side
  // below 1 or above MAX_SIDE makes the rectangle empty: scale() then writes nothing.
  void set_size(int out_w, int out_h);
  int width() const { return out_w_; }
  int height() const { return out_h_; }

  // Scales `picture` (SOURCE_W x SOURCE_H pixels 0xFFRRGGBB, rows of SOURCE_W) into the
  // width() x height() rectangle whose top left pixel is at `out`, its rows out_pitch_bytes
  // apart (at least width() * 4, a multiple of 4). Writes nothing outside the rectangle; reads
  // back rows of it already written (a row repeated is a copy of one above, a blended row the
  // blend of the two rows it lies between). No allocation; the tables are only read, so one
  // scaler may serve several threads.
  void scale(const uint32_t* picture, uint32_t* out, size_t out_pitch_bytes) const;

 private:
  // Across an output row, source pixel `source` fills `copies` pixels, then its blend pixel
  // with the next, if any, is left for a Blend; `advance` is the two together.
  struct Span {
    uint16_t source;
    uint16_t copies;
    uint16_t advance;
  };
  // The blend pixel at x of source pixels `source` and `source + 1`, weight / 256 of the second.
  struct Blend {
    uint16_t x;
    uint16_t source;
    uint16_t weight;
  };
  // How output row `row` is made, in the order they are made: SCALE, source row `source` across
  // the spans; COPY, row `a` again; BLEND, rows `a` and `b` (made before) blended by weight /
  // 256 of b; BLEND_SOURCE, source rows `source` and `source + 1` blended by weight / 256 while
  // scaled across (where a source row has no row of copies, below twice the height).
  struct Step {
    enum Kind : uint8_t { SCALE, COPY, BLEND, BLEND_SOURCE };
    Kind kind;
    uint16_t source;
    uint16_t weight;
    int row, a, b;
  };

  template <class Pick>
  void scale_row(const Pick& pick, uint32_t* out) const;

  int out_w_ = 0, out_h_ = 0;
  std::vector<Span> spans_;  // left to right
  // The spans before this one fill their copies in whole blocks of 4 pixels, inside the row
  // (the next span writes again what they write beyond their own); the rest pixel by pixel.
  size_t block_spans_ = 0;
  std::vector<Blend> blends_;           // written after the spans; at most one per source pixel
  std::vector<uint8_t> blend_weights_;  // each blend's weight once for each byte of its pixel
  std::vector<Step> steps_;
};
