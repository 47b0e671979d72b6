// mkdata_sources_fuzz.cpp -- fuzzes the data builder's source readers: the text cel format, the
// manifest, the palette PNG reader and the instrument text. Owns nothing beyond one run.
//
// The first byte picks the reader (0: cel text, 1: manifest, 2: PNG, 3: instrument text; taken
// mod 4), the rest is its input, read in memory. A reader may refuse the input with a
// std::runtime_error; anything else (a crash, a read out of bounds, another exception) is a
// finding. What a reader accepts must also pass the writer it feeds: cels make a view, a PNG's
// picture fits the sheet's needs, instruments make a whole bank.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "cel_text.h"
#include "ibk_writer.h"
#include "instrument_text.h"
#include "manifest.h"
#include "png_reader.h"
#include "view_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t* input = data + 1;
  const size_t length = size - 1;
  try {
    switch (data[0] % 4) {
      case 0: {
        const auto cels =
            PARSE_CEL_TEXT(std::string(reinterpret_cast<const char*>(input), length), "fuzz.txt");
        const auto view = WRITE_VIEW("fuzz.l", cels);  // what the reader accepts, the writer takes
        if (view.empty()) std::abort();
        break;
      }
      case 1:
        PARSE_MANIFEST(std::string(reinterpret_cast<const char*>(input), length), "fuzz.manifest",
                       "/assets");
        break;
      case 2: {
        const IndexedPicture picture = DECODE_INDEXED_PNG(input, length, "fuzz.png");
        if (picture.image.pixels.size() !=
            static_cast<size_t>(picture.image.width) * picture.image.height)
          std::abort();
        for (uint8_t v : picture.palette)
          if (v > 63) std::abort();
        break;
      }
      case 3: {
        const IbkSlots slots = PARSE_INSTRUMENT_TEXT(
            std::string(reinterpret_cast<const char*>(input), length), "fuzz.txt");
        if (WRITE_IBK("fuzz.ibk", slots).size() != IBK_SIZE) std::abort();
        break;
      }
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
