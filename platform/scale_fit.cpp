// scale_fit.cpp -- the sharp scale's whole-number factors (see scale_fit.h).
#include "scale_fit.h"

bool SHARP_FIT(int out_w, int out_h, SharpFit* fit) {
  constexpr int SOURCE_W = 320, SOURCE_H = 200;
  for (int fy = out_h / SOURCE_H; fy >= 1; --fy) {
    const int fx = (5 * fy + 3) / 6;  // nearest 5 fy / 6, a half up (1 for fy 1)
    if (SOURCE_W * fx > out_w) continue;
    *fit = {
        fx,           fy, (out_w - SOURCE_W * fx) / 2, (out_h - SOURCE_H * fy) / 2, SOURCE_W * fx,
        SOURCE_H * fy};
    return true;
  }
  return false;
}
