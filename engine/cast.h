// cast.h -- the list of live actors and the frame pass that runs, erases, moves, retires and
// draws them. Owns the class cast, its actors and GAME_CAST.
//
// Design choices:
// - add takes the hooks as typed routine pointers (actor_doit, actor_mover), as the actor keeps
//   them.
// - The cast destructor deletes nothing: the game's one cast lives for the whole run. Tests
//   that make casts call kill_all first.
#pragma once

#include <cstdint>

#include "actor.h"

class cast {
 public:
  // An empty list; the new cast stores itself in GAME_CAST.
  cast();
  cast(const cast&) = delete;
  cast& operator=(const cast&) = delete;

  // Creates an actor with these routines: at the front of the list (runs first, drawn under all
  // others) when priority_in is 0, otherwise at the end. "Cast full!" at 34 actors, "error, no
  // room for actor!" without memory.
  actor* add(actor_doit doit_in, actor_mover mover_in, unsigned char priority_in);
  // Deletes who (an actor of the list) and closes the list up.
  void remove(actor* who);
  // Deletes every actor without erasing anything.
  void kill_all();
  // Gives up every loop's copy in the cel cache, turns every actor back to system-memory
  // drawing and sets DOWNLOAD_POS to 48000.
  void reset_fast_actors();
  // Draws every actor on the page being drawn and on the other one; NON_DISPLAYED_PAGE is left
  // as it was.
  void force_update();
  // The frame pass: behaviours, erase, cycle and move; retirement; drawing on the hidden page.
  void doit();

  static constexpr int SLOTS = 35;       // the list's entries, one spare for front insertion
  static constexpr int MAX_ACTORS = 34;  // actors the list holds at most

  uint8_t size;
  uint8_t cur_actor;
  actor* the_actors[SLOTS];
};

// The game's one cast. Part of the game state: null at load, set by the cast's constructor
// (start-up creates it); the behaviours add their actors through it.
extern cast* GAME_CAST;
