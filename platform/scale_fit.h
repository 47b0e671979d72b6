// scale_fit.h -- where the 320 x 200 picture goes in a window at the "sharp" scale: whole-number
// factors on each axis, chosen for the 4:3 shape the picture has on a 4:3 monitor. No SDL.
//
// At 4:3 a game pixel is 5/6 as wide as it is high, so x and y factors of 5 and 6 are exact.
// The rule: for each y factor fy whose 200 * fy rows fit the height, the x factor is the whole
// number nearest 5 * fy / 6 (a half rounded up; at least 1); the largest fy whose x factor's
// 320 * fx columns also fit the width is taken. So 960 x 720 gets 3 x 3 (960 x 600, square
// pixels), 800 x 600 gets 2 x 2, 1280 x 1024 and 1920 x 1080 get 4 x 5 (1280 x 1000) and
// 1600 x 1200 the exact 5 x 6. The picture is centred, the borders black. A
// window smaller than 320 x 200 takes no factors (false): the caller shows the plain letterbox.
#pragma once

struct SharpFit {
  int fx, fy;  // the factors
  int x, y;    // the picture's top left corner in the window
  int w, h;    // 320 * fx, 200 * fy
};

// The sharp placement in a window of out_w x out_h pixels; false when 320 x 200 does not fit.
bool SHARP_FIT(int out_w, int out_h, SharpFit* fit);
