// data_build.h -- one run of the data builder: reads the manifest and every source it names,
// encodes the elements, writes data.znd and, when asked, the contact sheet.
// Owns nothing beyond the run.
//
// view elements come from text cel sources (cel_text.h), pcx elements from palette PNGs
// (png_reader.h), voc elements from sound files (sound_reader.h, voc_writer.h), ibk elements
// from instrument texts (instrument_text.h, ibk_writer.h), copy elements byte for byte from
// their files. Every element is read and checked before anything is written; the container is
// then written atomically, and the sheet after it. An error is a std::runtime_error
// "MANIFEST:LINE: what is wrong".
//
// Before writing, the views are checked against the rules of the game's art (art_checks.h):
// the checks' notes (cel cache totals, names not there yet) are printed on stdout as
// "mkdata: ..." lines, and rules broken make the error, one line per rule.
#pragma once

#include <string>

// Builds the container at output (and the sheet at sheet, unless sheet is empty); returns the
// number of elements written.
size_t BUILD_DATA(const std::string& manifest, const std::string& output, const std::string& sheet);
