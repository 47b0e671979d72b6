// screenshots.h -- the player's screenshots and the headless host's --shot pictures, written by
// one routine for both hosts. Owns the rules below; no state.
//
// A screenshot is two PNG files of the picture shown: the 320 x 200 picture as it is, and the
// picture at 4:3, 1280 x 960, scaled as the window draws it (PictureScaler: sharp-bilinear,
// 4 x 4.8). They go to $XDG_PICTURES_DIR/zandoro when that variable is an absolute path, else to
// the player's data folder's screenshots/ ($XDG_DATA_HOME/zandoro/screenshots, see
// file_places.h), made when missing. They are named by the local date and time given,
// zandoro-YYYY-MM-DD-HH-MM-SS.png and zandoro-YYYY-MM-DD-HH-MM-SS-4x3.png, with -2, -3, ... after
// the time when a pair of that second is there already: nothing is ever overwritten. Each file is
// written under a temporary name in its folder and then linked to its own, so it is there whole or
// not at all.
#pragma once

#include <cstdint>
#include <string>

namespace screenshots {

// The local date and time a screenshot is named by.
struct Moment {
  int year, month, day, hour, minute, second;
};

// Where screenshots go ("" when neither variable nor HOME gives a folder).
std::string FOLDER();

// Writes the 320 x 200 picture (0xFFRRGGBB) and its 4:3 copy into FOLDER(), and says where in
// one line on stderr ("PROGRAM: screenshot saved to RAW and WIDE"); on failure one line saying
// why. Returns whether both were written.
bool SAVE(const uint32_t* picture, const Moment& when, const char* program);

// Writes a width x height picture as a PNG file at path, replacing what is there: under a
// temporary name in the same folder, renamed into place once whole. False (nothing at path
// changed) on failure, errno saying why.
bool WRITE_PNG_WHOLE(const std::string& path, const uint32_t* argb, int width, int height);

}  // namespace screenshots
