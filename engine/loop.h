// loop.h -- animation loops read from view files, the table that loads each loop once, and the
// cel cache in video memory. Owns DOWNLOAD_POS, THE_PRELOADS and every loop, cel and fast copy.
//
// A view element is max_cel (1 byte), then per cel its width, its height (1 byte each) and
// width x height pixel bytes, row by row; nothing follows the last cel and the element's size
// is not compared with what was read. A fast loop has each cel copied into the cel cache (from
// DOWNLOAD_POS upward) once per pixel alignment, with a transparency mask per alignment, so
// that COPYSCREENTOSCREENMASKEDX can draw it four pixels at a time.
//
// Design choices:
// - max_cel above 8 ends the program with "Too many cels in view!" (a loop holds 8 cels);
//   max_cel 0 ends it with "View has no cels!": every actor that takes a loop shows its cel 0.
// - A cel of width or height 0 is simply empty: no pixel data is read and sprite_data is an
//   empty allocation. download treats it as any cel: ImageWidth from its width, and
//   high rows, so a cel of height 0 gets alignments of 0 rows, and one of width 0 gets rows of
//   mask bytes 0 (drawing it reads only its own mask and shows nothing).
// - A download whose next alignment block would pass address 65,535 (start + size > 65,536)
//   ends the program with "Cel cache full!" before anything of that alignment is written. A
//   cache filled exactly to the end leaves DOWNLOAD_POS at 0 (its 16 bits wrap); the game sets
//   it back to 48000 before it makes loops fast again.
// - Running out of memory for a loop's name copy ends the program as for the loop itself,
//   "No room for loop!".
// - download of a loop that is still fast builds new copies and leaves the old records where
//   they are (actors may still point at them); the game resets the fast copies first.
#pragma once

#include <cstdint>

#include "cel_images.h"

// Next free video-memory address of the cel cache. 32000 (the base of page 2) at load; the game
// sets it to 48000 (page 3) when a game starts and whenever it rebuilds the fast copies;
// download moves it past each cel it copies.
extern uint16_t DOWNLOAD_POS;

// One animation: up to 8 cels in system memory and, while is_fast, their copies in the cache.
class loop {
 public:
  // No cels, not fast, no name.
  loop();

  // Copies every cel into the cel cache at DOWNLOAD_POS (cel after cel, alignments 0 to 3) with
  // its masks, advances DOWNLOAD_POS past them and sets is_fast.
  void download();
  // If fast, frees every fast cel with its alignments and masks and clears is_fast. Video
  // memory is not touched.
  void reset_if_fast();

  unsigned char* name;            // the lower-case name, an own copy
  uint8_t max_cel;                // number of cels
  uint8_t is_fast;                // 1 while the fast copies exist
  MaskedImage* cels[8];           // cels 0 .. max_cel - 1; the slots beyond are null
  FastMaskedImage* fast_cels[8];  // the fast copies, valid while is_fast is 1
};

// The loops of the run, each loaded once and found again by name; never shrinks.
class preloads {
 public:
  // An empty table.
  preloads();

  // Loads the loop name_in from the resource file unless the table has it, and makes it fast
  // when is_fast is not 0. name_in is made lower case in the caller's string; null does nothing.
  void add(unsigned char* name_in, unsigned char is_fast);
  // For names held as constants: copies the name into a buffer of its own first (so the
  // caller's string stays as it is), then adds as above.
  void add(const char* name_in, unsigned char is_fast);

  // The first loop whose name equals name_in exactly (case-sensitive), or null.
  loop* find(const unsigned char* name_in) const;
  loop* find(const char* name_in) const {
    return find(reinterpret_cast<const unsigned char*>(name_in));
  }

  // reset_if_fast on every loop of the table.
  void reset_fast_loops();
  // Frees every loop of the table with all it holds (fast copies, cels, pixel data, name), one
  // whose loading was cut short included, and empties the table. The game never does (its table
  // lives for the run); tests and the engine's reset (engine_reset.h) do.
  void free_loops();

  loop* storage[100];  // the loaded loops, in the order they were added
  uint8_t size;        // entries in use, 0 to 100
};

// The game's one table of loops; null until the game creates it at start-up.
extern preloads* THE_PRELOADS;
