// view_writer.cpp -- view-file elements from cels, with the format's limits checked.
// Owns nothing.
#include "view_writer.h"

#include <stdexcept>

namespace {

// Packs cels into one byte string: a count, then each cel's two sides and its pixels. Every check
// throws through REFUSE before the cel at fault adds a byte, so the caller gets a whole element or
// none.
[[noreturn]] void REFUSE(const std::string& element_name, const std::string& what) {
  throw std::runtime_error("view " + element_name + ": " + what);
}

}  // namespace

std::vector<uint8_t> WRITE_VIEW(const std::string& element_name,
                                const std::vector<IndexedImage>& cels) {
  if (cels.empty() || cels.size() > VIEW_MAX_CELS) {
    REFUSE(element_name, std::to_string(cels.size()) + " cels; a view holds 1 to " +
                             std::to_string(VIEW_MAX_CELS));
  }
  std::vector<uint8_t> bytes;
  bytes.push_back(static_cast<uint8_t>(cels.size()));
  for (size_t c = 0; c < cels.size(); ++c) {
    const IndexedImage& cel = cels[c];
    const std::string which = "cel " + std::to_string(c + 1);
    // Each side is stored in one byte, so 256 would be written as 0. Ruling out zero and negative
    // sides here also keeps the product in the next check meaningful.
    if (cel.width < 1 || cel.width > VIEW_MAX_SIDE || cel.height < 1 ||
        cel.height > VIEW_MAX_SIDE) {
      REFUSE(element_name, which + " is " + std::to_string(cel.width) + " x " +
                               std::to_string(cel.height) + "; widths and heights are 1 to " +
                               std::to_string(VIEW_MAX_SIDE));
    }
    // The element stores no pixel count, so a 3 x 2 cel with 5 pixels would shift every cel after
    // it.
    if (cel.pixels.size() != static_cast<size_t>(cel.width) * cel.height) {
      REFUSE(element_name, which + " holds " + std::to_string(cel.pixels.size()) +
                               " pixels for its " + std::to_string(cel.width) + " x " +
                               std::to_string(cel.height));
    }
    bytes.push_back(static_cast<uint8_t>(cel.width));
    bytes.push_back(static_cast<uint8_t>(cel.height));
    bytes.insert(bytes.end(), cel.pixels.begin(), cel.pixels.end());
  }
  return bytes;
}
