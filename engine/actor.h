// actor.h -- one moving, animated sprite: loop and cel, cycling, movement, erase, draw, collisions.
// Owns the class actor, its routine types and NON_DISPLAYED_PAGE; the cels belong to the loops.
//
// Positions, steps and sizes are half-pixels (x 0..639, y 0..399); shiftx/shifty/shiftw/shifth
// hold the pixel values. x_otherp/y_otherp and w_otherp/h_otherp describe the image drawn two
// frames ago on the page drawn next, so the erase on that page removes exactly it.
//
// Design choices:
// - The hooks are typed function pointers (actor_doit, actor_mover), so a routine of the wrong
//   shape does not compile.
// - The clipping operation is kept to one cut: while signal.clipping is set, the rows from pixel
//   row clip_y down are neither drawn nor erased (the game cuts what sinks into the floor, so it
//   never paints over the status bar). The other clipping fields are declared so the layout
//   stays whole.
// - actor is final: gfxobj's destructor is not virtual, and the cast deletes actors as actors.
// - TOUCHING, the engine utility between two actors, lives here beside the actor it reads.
// - Every field the constructor does not name starts at 0 (null) as well.
// - The page is taken as NON_DISPLAYED_PAGE & 3 when indexing PAGE_OFFSETS (it is 0 or 1).
// - new_loop copies at most 14 characters of the name into loop_name, always NUL-terminated.
#pragma once

#include <cstdint>

#include "cel_images.h"
#include "gfxobj.h"

// The display page (0 or 1) being drawn this frame. Part of the game state: 0 at load, written
// by the frame loop and the screens that paint, read by the actors and the cast when they draw.
extern uint8_t NON_DISPLAYED_PAGE;

class actor;

// A behaviour routine, run once per frame by the cast.
typedef void (*actor_doit)(actor* me);
// A movement routine: x_in and y_in point to the current position on entry and receive the
// position the actor is to take.
typedef void (*actor_mover)(actor* me, int* x_in, int* y_in);

// The sixteen signal flags, from the lowest bit up.
struct actor_signal {
  uint16_t hide : 1;         // declared only
  uint16_t active : 1;       // set by init; while clear, new_loop applies the size at once
  uint16_t hit : 1;          // set by behaviours when struck
  uint16_t moving : 1;       // declared only
  uint16_t in_window : 1;    // read only by clipping
  uint16_t deleting : 1;     // retiring: no behaviour, no drawing, no collisions
  uint16_t del_count : 1;    // the cast's count of frames spent deleting
  uint16_t new_looping : 1;  // the next cycle applies the new loop's size instead of stepping
  uint16_t aux1 : 1;         // free flags of the behaviours
  uint16_t aux2 : 1;
  uint16_t aux3 : 1;
  uint16_t aux4 : 1;
  uint16_t aux5 : 1;
  uint16_t no_cycler : 1;  // the cast does not cycle this actor
  uint16_t draw_only : 1;  // never erased
  uint16_t clipping : 1;   // set or cleared by clipping
};
static_assert(sizeof(actor_signal) == 2, "the signal flags fill one 16-bit word");

class actor final : public gfxobj {
 public:
  // Stores the routines (either may be null); clears cycler, fast_actor, map_actor,
  // aux_int1..3, aux_act1..3 and every signal flag.
  actor(actor_doit my_doit_in, actor_mover my_mover_in);
  actor(const actor&) = delete;
  actor& operator=(const actor&) = delete;

  using gfxobj::init;
  // cycle_count and cur_cel 0, set_motion, page = NON_DISPLAYED_PAGE, new_loop(loop_name, 0),
  // facing and type stored, active set.
  virtual void init(int x_step_in, int y_step_in, unsigned char mover_in, unsigned char* loop_name,
                    unsigned char facing_in, unsigned char type_in);
  // For names held as constants: the name is copied first, so the caller's string is not
  // written (new_loop lowers the name in place).
  void init(int x_step_in, int y_step_in, unsigned char mover_in, const char* loop_name,
            unsigned char facing_in, unsigned char type_in);
  // Copies the previous image's rectangle from the background page (2) to the page being drawn,
  // unless draw_only.
  virtual void erase();
  // Draws cel cur_cel at (shiftx, shifty) on the page being drawn, transparent pixels kept, from
  // the cel cache when fast_actor, otherwise from system memory; nothing while deleting.
  virtual void draw();

  // Stores the steps and the mover code; a negative x step faces left (1), a positive right (2).
  void set_motion(int x_step_in, int y_step_in, unsigned char mover_in);
  // Chooses the cycling mode and speed and restarts the count; mode 4 starts before cel 0.
  void set_cycle(unsigned char cycler_in, unsigned char cycle_speed_in);
  // Draws from the cel cache from now on.
  void make_fast_actor();
  // Switches to the loop named which (lowered in place); "Preload not found!" when missing.
  void new_loop(unsigned char* which, unsigned char cur_cel_in);
  void new_loop(const char* which, unsigned char cur_cel_in);
  // Places the actor at (x_in, y_in), half-pixels, or pixels doubled when shift is not 0.
  void put_at_mapxy(unsigned int x_in, unsigned int y_in, unsigned char shift);
  // One frame's movement: through my_mover, or by the steps kept inside the screen's left, right
  // and top edges; the old position goes to x_otherp/y_otherp.
  void move();
  // One frame's cel cycling, then the sizes of the current cel.
  void cycle();

  int16_t x_step = 0;
  int16_t y_step = 0;
  int16_t map_x = 0;
  int16_t map_y = 0;
  int16_t x_otherp = 0;
  int16_t y_otherp = 0;
  int16_t h_otherp = 0;
  int16_t w_otherp = 0;
  int16_t shiftx = 0;
  int16_t shifty = 0;
  int16_t shifth = 0;
  int16_t shiftw = 0;
  int16_t clip_x = 0;
  int16_t clip_y = 0;  // while clipping: the first pixel row not drawn
  int16_t clip_width = 0;
  int16_t clip_height = 0;
  uint8_t cycler = 0;       // 0 to 5, see cycle
  uint8_t cycle_speed = 0;  // frames between steps, minus one
  uint8_t cur_cel = 0;      // 255: before the first cel (mode 4)
  uint8_t max_cel = 0;
  uint8_t mover = 0;
  uint8_t fast_actor = 0;
  uint8_t map_actor = 0;
  uint8_t position = 0;
  uint8_t facing = 0;  // 1 left, 2 right
  uint8_t type = 0;
  uint8_t collision_x_margin = 0;
  uint8_t collision_y_margin = 0;
  uint8_t cycle_count = 0;
  unsigned char loop_name[15]{};
  uint16_t map_locale = 0;
  int16_t aux_int1 = 0;
  int16_t aux_int2 = 0;
  int16_t aux_int3 = 0;
  int16_t aux_int4 = 0;
  actor_doit my_doit{};
  actor_mover my_mover{};
  actor* aux_act1{};
  actor* aux_act2{};
  actor* aux_act3{};
  actor_signal signal{};
  MaskedImage** cels{};           // the loop's 8 cel pointers, system memory
  MaskedImage clipped_cel{};      // working cel of clipping, unused
  FastMaskedImage** fast_cels{};  // the loop's 8 cached cel pointers
};

// The pixel-exact collision test between the current cels of two actors: 1 when some pixel of
// their common rectangle has colour indices sharing a set bit in both cels (read from system
// memory), else 0; 0 whenever either is deleting.
uint8_t TOUCHING(actor* act1, actor* act2);
