// view_writer.h -- turns the cels of one loop into the bytes of a view-file element.
// Owns nothing; the element is returned to the caller.
//
// The element: max_cel (1 byte), then for each cel its width (1 byte), its height (1 byte) and
// width x height pixel bytes, row by row. A view holds 1 to 8 cels, each 1 to 255 pixels wide
// and high; anything else is refused with a std::runtime_error naming the element.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "indexed_image.h"

inline constexpr int VIEW_MAX_CELS = 8;
inline constexpr int VIEW_MAX_SIDE = 255;

// The view element of the given cels; element_name only labels the error messages.
std::vector<uint8_t> WRITE_VIEW(const std::string& element_name,
                                const std::vector<IndexedImage>& cels);
