// loop.cpp -- reads view elements into loops, builds and frees their fast copies in the cel cache.
// Owns DOWNLOAD_POS and THE_PRELOADS; the table owns its loops and everything they hold.
#include "loop.h"

#include <cstring>
#include <new>
#include <string>

#include "planar.h"
#include "resource.h"
#include "utils.h"

// Keeps a table of named animation loops and, on request, gives each cel four copies in video
// memory, one per horizontal alignment. Adding a name lower-cases it, looks it up, and reads the
// view element only on a miss; download then places pixels at DOWNLOAD_POS and builds matching
// masks on the heap. Freeing the fast copies leaves DOWNLOAD_POS where it is, so the caller must
// set it back before the space can be reused.
uint16_t DOWNLOAD_POS = 32000;

preloads* THE_PRELOADS = nullptr;

namespace {

constexpr uint8_t MAX_CELS = 8;
constexpr uint8_t MAX_LOOPS = 100;
// The cache may use addresses up to 65,535.
constexpr uint32_t VIDEO_ADDRESSES = 65536;

// The mask of one alignment: per row, bit p of byte k set when stored pixel 4k + p is opaque,
// stored pixels starting a to the right of the cel's first.
void BUILD_MASK(const MaskedImage& cel, int a, uint8_t* mask) {
  // Pixels are read without gaps, while bit starts each row at a. With wide 5 and a 2, pixels 0
  // and 1 set bits 2 and 3 of the first byte, and pixels 2 to 4 set bits 0 to 2 of the second.
  const uint8_t* pixel = cel.sprite_data;
  for (int r = 0; r < cel.high; ++r) {
    int bit = a;
    uint8_t byte = 0;
    for (int c = 0; c < cel.wide; ++c, ++pixel) {
      if (*pixel != 0) byte = static_cast<uint8_t>(byte | 1 << bit);
      if (++bit == 4) {
        *mask++ = byte;
        byte = 0;
        bit = 0;
      }
    }
    // Writes the partly filled last byte; when a + wide is a multiple of 4 the loop has already
    // written it. Each row thus yields ImageWidth bytes.
    if (bit != 0) *mask++ = byte;
  }
}

}  // namespace

loop::loop() : name(nullptr), max_cel(0), is_fast(0), cels{}, fast_cels{} {}

void loop::download() {
  // Held in 32 bits so that a sum past 65,535 is seen by the limit check instead of wrapping.
  uint32_t disp_mem_offset = DOWNLOAD_POS;
  for (int c = 0; c < max_cel; ++c) {
    const MaskedImage& cel = *cels[c];
    FastMaskedImage* fast = new (std::nothrow) FastMaskedImage();
    if (!fast) TERMINATE("No heap to create FastImage");
    fast_cels[c] = fast;
    fast->wide = cel.wide;
    fast->high = cel.high;
    for (int a = 0; a < 4; ++a) {
      AlignedMaskedImage* aligned = new (std::nothrow) AlignedMaskedImage();
      if (!aligned) TERMINATE("Can't malloc for new image!");
      fast->Alignments[a] = aligned;
      // Address columns per row, rounded up after the shift by a: a cel 8 wide needs 2 columns at
      // alignment 0 but 3 at alignment 1.
      aligned->ImageWidth = static_cast<int16_t>((cel.wide + a + 3) / 4);
      const uint32_t size = static_cast<uint32_t>(aligned->ImageWidth) * cel.high;
      if (disp_mem_offset + size > VIDEO_ADDRESSES) TERMINATE("Cel cache full!");
      aligned->ImagePtr = static_cast<uint16_t>(disp_mem_offset);
      // The bitmap width passed is ImageWidth * 4, so video rows are ImageWidth addresses apart,
      // like the mask rows, and one offset serves both when drawing.
      COPYSYSTEMTOSCREENX(0, 0, cel.wide, cel.high, static_cast<int16_t>(a), 0, cel.sprite_data,
                          aligned->ImagePtr, cel.wide,
                          static_cast<int16_t>(aligned->ImageWidth * 4));
      aligned->SrcPtr = new (std::nothrow) uint8_t[size];
      if (!aligned->SrcPtr) TERMINATE("No room for Mask!");
      BUILD_MASK(cel, a, aligned->SrcPtr);
      disp_mem_offset += size;
    }
    DOWNLOAD_POS = static_cast<uint16_t>(disp_mem_offset);
  }
  is_fast = 1;
}

void loop::reset_if_fast() {
  if (!is_fast) return;
  for (int c = 0; c < max_cel; ++c) {
    FastMaskedImage* fast = fast_cels[c];
    for (AlignedMaskedImage* aligned : fast->Alignments) {
      delete[] aligned->SrcPtr;
      delete aligned;
    }
    delete fast;
    fast_cels[c] = nullptr;
  }
  is_fast = 0;
}

preloads::preloads() : storage{}, size(0) {}

void preloads::add(unsigned char* name_in, unsigned char is_fast) {
  if (!name_in) return;
  // Must come before find, which compares bytes exactly; only A to Z change.
  for (unsigned char* p = name_in; *p != '\0'; ++p) {
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<unsigned char>(*p - 'A' + 'a');
  }
  if (loop* duplicate = find(name_in)) {
    if (is_fast) duplicate->download();
    return;
  }
  if (size == MAX_LOOPS) TERMINATE("Preloads full!");

  loop* made = new (std::nothrow) loop;
  if (!made) TERMINATE("No room for loop!");
  // The slot is filled before size counts it: find ignores a loop still loading, yet free_loops
  // can reach it.
  storage[size] = made;
  const size_t length = std::strlen(reinterpret_cast<const char*>(name_in));
  made->name = new (std::nothrow) unsigned char[length + 1];
  if (!made->name) TERMINATE("No room for loop!");
  std::memcpy(made->name, name_in, length + 1);

  const char* element = reinterpret_cast<const char*>(name_in);
  if (OPENELEMENT(element) == -1) TERMINATE("Can't open view file!");
  if (ELEMENTREAD(&made->max_cel, 1) != 1) TERMINATE("Read error max_cel!");
  if (made->max_cel > MAX_CELS) TERMINATE("Too many cels in view!");
  if (made->max_cel == 0) TERMINATE("View has no cels!");
  for (int c = 0; c < made->max_cel; ++c) {
    MaskedImage* cel = new (std::nothrow) MaskedImage();
    if (!cel) TERMINATE("No room for masked Image load!");
    made->cels[c] = cel;
    uint8_t width = 0;
    uint8_t height = 0;
    if (ELEMENTREAD(&width, 1) != 1) TERMINATE("Read error image_width!");
    if (ELEMENTREAD(&height, 1) != 1) TERMINATE("Read error image_height!");
    cel->wide = width;
    cel->high = height;
    // The largest cel, 255 x 255, is 65,025 bytes and still fits 16 bits.
    const uint16_t sprite_size = static_cast<uint16_t>(width * height);
    cel->sprite_data = new (std::nothrow) uint8_t[sprite_size];
    if (!cel->sprite_data) TERMINATE("No room for View!");
    if (sprite_size != 0 && ELEMENTREAD(cel->sprite_data, sprite_size) != sprite_size) {
      TERMINATE("Error reading in sprite!");
    }
  }
  if (is_fast) made->download();
  ++size;
}

void preloads::add(const char* name_in, unsigned char is_fast) {
  if (!name_in) return;
  std::string copy(name_in);
  add(reinterpret_cast<unsigned char*>(copy.data()), is_fast);
}

loop* preloads::find(const unsigned char* name_in) const {
  if (!name_in) return nullptr;
  for (int i = 0; i < size; ++i) {
    if (std::strcmp(reinterpret_cast<const char*>(storage[i]->name),
                    reinterpret_cast<const char*>(name_in)) == 0) {
      return storage[i];
    }
  }
  return nullptr;
}

void preloads::reset_fast_loops() {
  for (int i = 0; i < size; ++i) storage[i]->reset_if_fast();
}

void preloads::free_loops() {
  // Walks every slot rather than the first size ones, and by reference so that the slot itself is
  // cleared.
  for (loop*& l : storage) {
    if (!l) continue;
    l->reset_if_fast();
    for (MaskedImage* cel : l->cels) {
      if (cel) delete[] cel->sprite_data;
      delete cel;
    }
    delete[] l->name;
    delete l;
    l = nullptr;
  }
  size = 0;
}
