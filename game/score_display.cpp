// score_display.cpp -- the status bar's score and high score as rows of digit images, redrawn
// on a fixed schedule or when forced. Owns the contents of DIGITS (pointers into the digit
// loops' cached cels, which the preload table owns).
//
// Design choices:
// - A digit's source rows are taken as wide as its cached bitmap really is (ImageWidth x 4
//   pixels, 8 for every digit cel of 5 to 8 pixels, as the game's are).
// - A digit loop that is not in the cel cache leaves its DIGITS entry null, and a null entry is
//   not drawn (its place shows the background).
#include <cstdio>
#include <cstring>

#include "planar.h"
#include "state.h"
#include "znd.h"

namespace {

// Both numbers are right-aligned at this x; digit k from the right stands at RIGHT_X - 8k.
constexpr int16_t RIGHT_X = 174;
constexpr int16_t DIGIT_PITCH = 8;
constexpr int16_t CLEAR_PITCH = 9;
constexpr int16_t SCORE_TOP = 165;
constexpr int16_t SCORE_BOTTOM = 176;
constexpr int16_t HIGH_TOP = 180;
constexpr int16_t HIGH_BOTTOM = 191;
// Calls between two drawings in play.
constexpr uint8_t SCORE_PERIOD = 80;

// Draws value in decimal right-aligned in the rows top..bottom of display page p: the area the
// number takes is restored from the background page first, then the digits are copied in
// without a mask, last digit first.
void DRAW_NUMBER(uint32_t value, int16_t top, int16_t bottom, uint8_t p) {
  std::snprintf(TMP, sizeof TMP, "%lu", static_cast<unsigned long>(value));
  const auto n = static_cast<int16_t>(std::strlen(TMP));
  const uint16_t page_base = PAGE_OFFSETS[p & 3];
  const auto left = static_cast<int16_t>(RIGHT_X - CLEAR_PITCH * n);
  COPYSCREENTOSCREENX(left, top, RIGHT_X, bottom, left, top, PAGE_OFFSETS[2], page_base, 320, 320);
  for (int16_t k = 1; k <= n; ++k) {
    const FastMaskedImage* digit = DIGITS[TMP[n - k] - '0'];
    if (!digit) continue;
    const AlignedMaskedImage* aligned = digit->Alignments[0];
    COPYSCREENTOSCREENX(0, 0, digit->wide, digit->high,
                        static_cast<int16_t>(RIGHT_X - DIGIT_PITCH * k), top, aligned->ImagePtr,
                        page_base, static_cast<int16_t>(aligned->ImageWidth * 4), 320);
  }
}

}  // namespace

void INIT_DIGITS() {
  for (int d = 0; d < 10; ++d) {
    std::snprintf(TMP, sizeof TMP, "%d.l", d);
    const loop* digit = THE_PRELOADS->find(TMP);
    if (!digit) TERMINATE("Digit not found!");
    DIGITS[d] = digit->is_fast ? digit->fast_cels[0] : nullptr;
  }
}

void DRAW_SCORE(unsigned char force_in) {
  const uint8_t taken = SCORE_COUNT++;
  if (taken < SCORE_PERIOD && SCORE_UPDATED && !force_in) return;
  DRAW_NUMBER(SCORE, SCORE_TOP, SCORE_BOTTOM, NON_DISPLAYED_PAGE);
  // A periodic drawing reached one page only; the next call draws the other.
  SCORE_UPDATED = SCORE_COUNT >= SCORE_PERIOD ? 0 : 1;
  if (force_in) {
    DRAW_NUMBER(SCORE, SCORE_TOP, SCORE_BOTTOM, NON_DISPLAYED_PAGE ^ 1);
    SCORE_UPDATED = 1;
  }
  SCORE_COUNT = 0;
  if (SCORE >= HIGH_SCORE || force_in) {
    if (SCORE >= HIGH_SCORE) HIGH_SCORE = SCORE;
    DRAW_HIGH_SCORE(force_in);
  }
}

void DRAW_HIGH_SCORE(unsigned char force_in) {
  DRAW_NUMBER(HIGH_SCORE, HIGH_TOP, HIGH_BOTTOM, NON_DISPLAYED_PAGE);
  if (force_in) DRAW_NUMBER(HIGH_SCORE, HIGH_TOP, HIGH_BOTTOM, NON_DISPLAYED_PAGE ^ 1);
}
