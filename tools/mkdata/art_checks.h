// art_checks.h -- the rules the game's art must keep, checked over the views of a data build
// before anything is written, so that art the game would draw wrongly never reaches data.znd.
// Owns the rules and the game's lists of loops that they are checked against.
//
// The rules, each checked only for the loops that are present (the art is drawn a piece at a
// time; names still missing are listed in a note, and a name once present must pass):
// - Collisions: the game tests two sprites for touching by ANDing the colour indices of their
//   overlapping pixels, so every two opaque colours used by the loops that can meet must share
//   a bit. Those loops are Tibbo's (kidshoot, runr, runl, crouchl, crouchr, hooray), every ball
//   (lb_, mb_, sb_, tb_), every power-up (pu_), shot, snot, pod, fb, exp, hit, shld, the boss
//   (bs2_bod, bs2_ra, bs2_la) and blu_exp; they are taken together, so any two colours of any
//   two of them count. Digits and flying scores never meet anything and are not part of it.
// - The cel cache: a fast cel takes floor((w + a + 3) / 4) x h addresses for each alignment a of
//   0 to 3, and the loops made fast together must fit in the 17,536 addresses from 48,000 to
//   65,535: the common list (pod, Tibbo's five fast loops, exp, shld, shot, snot, hit, fb, the
//   ten digits, the eight flying scores, the eleven power-ups) with the four loops of each ball
//   set (all four sets, though the rounds use only clr0 and green), and the common list with the
//   boss's three loops. The totals go into the notes.
// - Sizes the game's places give: digits are 5 to 8 pixels wide in cel 0 (the score is copied
//   from the alignment-0 copy read as rows of two address columns, 8 pixels) and every cel at
//   most 8 wide and 11 high (the cleared score band); cel 0 of pu_stop.l and pu_shld.l at least
//   16 x 8 (the status-bar icon copies that rectangle); every power-up cel at most 10 high (the
//   instructions stack the icons 10 pixels apart); every cel of bs2_bod.l at least 24 wide (the
//   right arm is placed 24 pixels right of the body's left edge and must start at or inside the
//   body's right edge) and every cel of bs2_la.l at least 12 wide (placed 12 pixels left of the
//   body, it must reach the body's left edge); bs2_ra.l and bs2_la.l have at least 2 cels (an arm
//   throws when it shows cel 1, so an arm of one cel would never throw).
// - Names: every view name at most 12 characters with its extension (the container's limit)
//   and at most 14 (an actor's loop name field).
// - Colours: every cel of the game's loops uses only the sprite indices 64 to 127 and 0
//   (transparent), the palette plan's promise that makes the collision rule hold.
// - Pictures: a PCX element is at most 65,535 bytes (the game reads a picture whole, its size
//   taken as 16 bits); and the status bar of pic_frm.pcx (rows 155 to 199) is shown through the
//   palette of the round's picture, so every index it uses has the same colour in the palette of
//   each round picture and of pic_bs2.pcx.
// - Contrast (COLOUR_DISTANCE of art/palette.h: the redmean distance of the 8-bit RGB values
//   over 3, 0 to about 255; two colours pal::APART, 40, or more apart are told apart, and a
//   cycled background index counts as the nearest colour of the round's cycle). The round
//   texts' band (pal::TEXT_BAND_*: rows 60 to 88, x 72 to 248) of each play picture keeps at
//   least 40 from every text colour (pal::TEXT_COLOURS), noted as "text 42" per picture. For
//   each ball of the set a round uses, each cel is put on the picture's field (320 x 155) at
//   every second pixel each way, and the worst share of its opaque pixels closer than 40 to the
//   pixel under them is noted with its place ("lb 22% at (166, 92)"); over half
//   (pal::BALL_LOST_MAX) is an error: at least half of every ball, its rims mostly, stands out
//   of every picture it flies over, wherever it is.
#pragma once

#include <string>
#include <vector>

#include "indexed_image.h"

inline constexpr int CEL_CACHE_START = 48000;
inline constexpr int CEL_CACHE_SIZE = 65536 - CEL_CACHE_START;  // 17,536 addresses

// One view of the build.
struct art_view {
  std::string name;                // the element name as the manifest writes it
  std::vector<IndexedImage> cels;  // its cels
  std::string where;               // "MANIFEST:LINE" of its entry, or empty
};

// One picture of the build.
struct art_picture {
  std::string name;        // the element name as the manifest writes it
  IndexedPicture picture;  // its pixels and palette
  size_t bytes = 0;        // the size of its PCX element
  std::string where;       // "MANIFEST:LINE" of its entry, or empty
};

struct art_build {
  std::vector<art_view> views;
  std::vector<art_picture> pictures;
};

struct art_report {
  std::vector<std::string> notes;   // lines for the build log: cache totals, names not yet there
  std::vector<std::string> errors;  // one line per rule broken, "WHERE: NAME: what"; empty = pass
};

// Checks the build against the rules above. context prefixes the errors that belong to no one
// element (the cache totals), e.g. the manifest's path; it may be empty.
art_report CHECK_ART(const art_build& build, const std::string& context = "");

// The cache addresses a fast copy of the cels takes: the sum over cels and alignments.
int CEL_CACHE_COST(const std::vector<IndexedImage>& cels);

// 17536 as "17,536".
std::string WITH_COMMAS(long value);
