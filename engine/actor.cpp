// actor.cpp -- the actor's operations: placement, loops, cel cycling, movement, erase and draw.
// Owns NON_DISPLAYED_PAGE; an actor owns nothing but itself (its cels belong to the loop).
#include "actor.h"

#include <cctype>
#include <cstddef>
#include <string>

#include "loop.h"
#include "planar.h"
#include "utils.h"
#include "vga.h"

// Runs a sprite's life on a pair of pages drawn in turn. init places an actor in a loop; then each
// frame erase restores the background, move and cycle advance position and cel, and draw paints
// the result. Erase has to come before move and cycle: until they run, the otherp fields still
// describe the image left on this page two frames ago, and each of them overwrites its half of
// that record. TOUCHING compares the cels of two actors using the same pixel positions and sizes.
uint8_t NON_DISPLAYED_PAGE = 0;

namespace {

constexpr int16_t SCREEN_HALF_PIXELS_WIDE = 640;
constexpr uint8_t BEFORE_FIRST_CEL = 255;
constexpr std::size_t LOOP_NAME_CHARS = 14;

}  // namespace

actor::actor(actor_doit my_doit_in, actor_mover my_mover_in)
    : my_doit(my_doit_in), my_mover(my_mover_in) {
  cycler = 0;
  fast_actor = 0;
  map_actor = 0;
  aux_int1 = aux_int2 = aux_int3 = 0;
  aux_act1 = aux_act2 = aux_act3 = nullptr;
  signal = actor_signal{};
}

void actor::init(int x_step_in, int y_step_in, unsigned char mover_in, unsigned char* loop_name_in,
                 unsigned char facing_in, unsigned char type_in) {
  cycle_count = 0;
  cur_cel = 0;
  set_motion(x_step_in, y_step_in, mover_in);
  page = NON_DISPLAYED_PAGE;
  new_loop(loop_name_in, 0);
  // Stored after set_motion, so the caller's facing wins over the one derived from the step's
  // sign.
  facing = facing_in;
  type = type_in;
  // Set only after new_loop, which sizes the first cel at once while active is clear.
  signal.active = 1;
}

void actor::init(int x_step_in, int y_step_in, unsigned char mover_in, const char* loop_name_in,
                 unsigned char facing_in, unsigned char type_in) {
  std::string name(loop_name_in);
  // The copy need only outlive this call, because new_loop keeps its own characters in loop_name.
  init(x_step_in, y_step_in, mover_in, reinterpret_cast<unsigned char*>(name.data()), facing_in,
       type_in);
}

void actor::set_motion(int x_step_in, int y_step_in, unsigned char mover_in) {
  x_step = static_cast<int16_t>(x_step_in);
  y_step = static_cast<int16_t>(y_step_in);
  mover = mover_in;
  // A zero x step matches neither test, so an actor that stops keeps its facing.
  if (x_step_in < 0) facing = 1;
  if (x_step_in > 0) facing = 2;
}

void actor::set_cycle(unsigned char cycler_in, unsigned char cycle_speed_in) {
  cycler = cycler_in;
  cycle_speed = cycle_speed_in;
  cycle_count = 0;
  cur_cel = cycler_in == 4 ? BEFORE_FIRST_CEL : 0;
}

void actor::make_fast_actor() { fast_actor = 1; }

void actor::new_loop(unsigned char* which, unsigned char cur_cel_in) {
  for (unsigned char* c = which; *c; ++c) *c = static_cast<unsigned char>(std::tolower(*c));
  loop* found = THE_PRELOADS ? THE_PRELOADS->find(which) : nullptr;
  if (!found) TERMINATE("Preload not found!");
  // draw would otherwise read fast_cels for a loop not marked fast. Nothing here turns the flag
  // back on, so make_fast_actor has to be called again after a later switch to a fast loop.
  if (found->is_fast == 0) fast_actor = 0;
  std::size_t n = 0;
  for (; n < LOOP_NAME_CHARS && which[n]; ++n) loop_name[n] = which[n];
  loop_name[n] = 0;
  cels = found->cels;
  fast_cels = found->fast_cels;
  max_cel = found->max_cel;
  cur_cel = cur_cel_in;
  // An active actor keeps its old size until cycle saves it in w_otherp and h_otherp, so the old
  // image is still erased whole. Until then shiftw belongs to the old cel, so cycle must run
  // before the next draw.
  if (!signal.active) {
    const MaskedImage* cel = cels[cur_cel_in];
    width = w_otherp = static_cast<int16_t>(2 * cel->wide);
    height = h_otherp = static_cast<int16_t>(2 * cel->high);
    shiftw = cel->wide;
    shifth = cel->high;
  }
  signal.new_looping = 1;
}

void actor::new_loop(const char* which, unsigned char cur_cel_in) {
  std::string name(which);
  new_loop(reinterpret_cast<unsigned char*>(name.data()), cur_cel_in);
}

void actor::put_at_mapxy(unsigned int x_in, unsigned int y_in, unsigned char shift) {
  // 16-bit values, as the game passes them; doubling wraps at 16 bits.
  uint16_t xv = static_cast<uint16_t>(x_in);
  uint16_t yv = static_cast<uint16_t>(y_in);
  if (shift != 0) {
    xv = static_cast<uint16_t>(xv << 1);
    yv = static_cast<uint16_t>(yv << 1);
  }
  // The previous position is overwritten too, so a following erase works at the new spot, not
  // where the actor stood before.
  map_x = x_otherp = x = static_cast<int16_t>(xv);
  map_y = y_otherp = y = static_cast<int16_t>(yv);
  shiftx = static_cast<int16_t>(x >> 1);
  shifty = static_cast<int16_t>(y >> 1);
}

void actor::move() {
  int new_x = x;
  int new_y = y;
  if (my_mover) {
    // Both values start at the current position, so a routine that writes neither leaves the actor
    // in place. Its result gets no edge limits.
    my_mover(this, &new_x, &new_y);
  } else {
    // 16-bit sums, as the positions are.
    int16_t nx = static_cast<int16_t>(x + x_step);
    int16_t ny = static_cast<int16_t>(y + y_step);
    if (nx < 0) nx = 0;
    // With x 600, x_step 20 and width 48, the right edge would be 668, so x becomes 592. The
    // bottom edge is not limited.
    if (static_cast<int16_t>(nx + width) > SCREEN_HALF_PIXELS_WIDE)
      nx = static_cast<int16_t>(SCREEN_HALF_PIXELS_WIDE - width);
    if (ny < 0) ny = 0;
    new_x = nx;
    new_y = ny;
  }
  x_otherp = x;
  y_otherp = y;
  x = static_cast<int16_t>(new_x);
  y = static_cast<int16_t>(new_y);
  shiftx = static_cast<int16_t>(x >> 1);
  shifty = static_cast<int16_t>(y >> 1);
}

void actor::cycle() {
  if (signal.new_looping) {
    if (cur_cel == BEFORE_FIRST_CEL) cur_cel = 0;
  } else {
    // The count is compared before it is raised: at speed 2 the counts 0 and 1 pass and 2 steps,
    // so the cel changes every third call.
    const uint8_t counted = cycle_count++;
    if (counted == cycle_speed && cycler != 0) {
      cycle_count = 0;
      const int last = max_cel - 1;
      switch (cycler) {
        case 1:
          cur_cel = cur_cel + 1 > last ? 0 : static_cast<uint8_t>(cur_cel + 1);
          break;
        case 2:
          cur_cel = cur_cel == 0 ? static_cast<uint8_t>(last) : static_cast<uint8_t>(cur_cel - 1);
          break;
        case 3:
          cur_cel = static_cast<uint8_t>(RANDOM(max_cel));
          break;
        case 4:
          // Plays once: 255 plus 1 narrows to cel 0, then the cels run up to the last. One more
          // full interval passes before cycler drops to 0, and the last cel stays shown.
          if (cur_cel < last || cur_cel == BEFORE_FIRST_CEL)
            cur_cel = static_cast<uint8_t>(cur_cel + 1);
          else
            cycler = 0;
          break;
        case 5:
          if (cur_cel > 0) --cur_cel;
          break;
        default:
          break;
      }
    }
  }
  // Saved before the new size is worked out, to pair with the position move saves.
  w_otherp = width;
  h_otherp = height;
  shiftw = cels[cur_cel]->wide;
  shifth = cels[cur_cel]->high;
  width = static_cast<int16_t>(2 * shiftw);
  height = static_cast<int16_t>(2 * shifth);
  signal.new_looping = 0;
}

namespace {

// The pixel row below the last that an actor from top with rows rows may touch: clip_y while
// clipping (never above top), else the cel's own bottom.
int16_t CLIPPED_BOTTOM(const actor& a, int16_t top, int16_t rows) {
  const int16_t bottom = static_cast<int16_t>(top + rows);
  if (!a.signal.clipping || a.clip_y >= bottom) return bottom;
  // With top 100 and 40 rows, clip_y 120 gives 120, while clip_y 90 gives 100, which leaves no
  // rows.
  return a.clip_y > top ? a.clip_y : top;
}

}  // namespace

void actor::erase() {
  if (signal.draw_only) return;
  const int16_t sx = static_cast<int16_t>(x_otherp >> 1);
  const int16_t sy = static_cast<int16_t>(y_otherp >> 1);
  const int16_t ex = static_cast<int16_t>(sx + (w_otherp >> 1));
  const int16_t ey = CLIPPED_BOTTOM(*this, sy, static_cast<int16_t>(h_otherp >> 1));
  COPYSCREENTOSCREENX(sx, sy, ex, ey, sx, sy, PAGE_OFFSETS[2], PAGE_OFFSETS[NON_DISPLAYED_PAGE & 3],
                      320, 320);
}

void actor::draw() {
  if (signal.deleting) return;
  const uint16_t base = PAGE_OFFSETS[NON_DISPLAYED_PAGE & 3];
  const int16_t rows = static_cast<int16_t>(CLIPPED_BOTTOM(*this, shifty, shifth) - shifty);
  if (fast_actor == 1) {
    COPYSCREENTOSCREENMASKEDX(0, 0, shiftw, rows, shiftx, shifty, fast_cels[cur_cel], base, 320);
  } else {
    // shiftw is also the row length of the cel data, so it must be the width of cur_cel or the
    // image shears.
    COPYSYSTEMTOSCREENMASKEDX(0, 0, shiftw, rows, shiftx, shifty, cels[cur_cel]->sprite_data, base,
                              shiftw, 320);
  }
}

uint8_t TOUCHING(actor* act1, actor* act2) {
  if (act1->signal.deleting || act2->signal.deleting) return 0;
  const actor* a = act1;
  const actor* b = act2;
  // Makes a the upper actor, so the common rectangle always starts at b's top row.
  if (act2->y < act1->y) {
    a = act2;
    b = act1;
  }
  const int a_right = a->shiftx + a->shiftw;
  const int b_right = b->shiftx + b->shiftw;
  const int a_bottom = a->shifty + a->shifth;
  const int b_bottom = b->shifty + b->shifth;
  // Right and bottom edges are exclusive: actors that merely abut, one ending at 60 and the other
  // starting at 60, do not touch.
  if (a_right <= b->shiftx || b_right <= a->shiftx || a_bottom <= b->shifty ||
      b_bottom <= a->shifty)
    return 0;
  const int left = a->shiftx > b->shiftx ? a->shiftx : b->shiftx;
  const int right = a_right < b_right ? a_right : b_right;
  const int bottom = a_bottom < b_bottom ? a_bottom : b_bottom;
  const uint8_t* a_pixels = a->cels[a->cur_cel]->sprite_data;
  const uint8_t* b_pixels = b->cels[b->cur_cel]->sprite_data;
  for (int py = b->shifty; py < bottom; ++py) {
    // Taking off shiftx lets screen column px index the row directly. For a cel 16 wide at (50,
    // 20), pixel (55, 22) is byte 2 * 16 + 5 = 37.
    const uint8_t* a_row = a_pixels + (py - a->shifty) * a->shiftw - a->shiftx;
    const uint8_t* b_row = b_pixels + (py - b->shifty) * b->shiftw - b->shiftx;
    for (int px = left; px < right; ++px)
      if ((a_row[px] & b_row[px]) != 0) return 1;
  }
  return 0;
}
