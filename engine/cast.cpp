// cast.cpp -- the list of live actors: runs, erases and draws them each frame, adds and deletes
// them. Owns GAME_CAST; a cast owns the actors of its list.
#include "cast.h"

#include <new>

#include "loop.h"
#include "utils.h"

cast* GAME_CAST = nullptr;

cast::cast() : size(0), cur_actor(0), the_actors{} { GAME_CAST = this; }

actor* cast::add(actor_doit doit_in, actor_mover mover_in, unsigned char priority_in) {
  if (size == MAX_ACTORS) TERMINATE("Cast full!");
  actor* a = new (std::nothrow) actor(doit_in, mover_in);
  if (!a) TERMINATE("error, no room for actor!");
  if (priority_in == 0) {
    for (int i = size; i >= 0; --i) the_actors[i + 1] = the_actors[i];
    the_actors[0] = a;
  } else {
    the_actors[size] = a;
  }
  ++size;
  return a;
}

void cast::remove(actor* who) {
  if (size == 0) return;
  for (actor*& entry : the_actors) {
    if (entry == who) {
      delete entry;
      entry = nullptr;
      break;
    }
  }
  actor* kept[SLOTS] = {};
  int n = 0;
  for (actor* entry : the_actors)
    if (entry) kept[n++] = entry;
  for (int i = 0; i < n; ++i) the_actors[i] = kept[i];
  if (n < SLOTS) the_actors[n] = nullptr;
  --size;
  if (cur_actor != 0) --cur_actor;
}

void cast::kill_all() {
  for (int i = 0; i < size; ++i) {
    delete the_actors[i];
    the_actors[i] = nullptr;
  }
  size = 0;
}

void cast::reset_fast_actors() {
  THE_PRELOADS->reset_fast_loops();
  for (int i = 0; i < size; ++i) the_actors[i]->fast_actor = 0;
  DOWNLOAD_POS = 48000;
}

void cast::force_update() {
  const uint8_t drawn = NON_DISPLAYED_PAGE;
  for (int i = 0; i < size; ++i) {
    actor* a = the_actors[i];
    a->draw();
    NON_DISPLAYED_PAGE ^= 1;
    a->draw();
    NON_DISPLAYED_PAGE = drawn;
  }
}

void cast::doit() {
  // Every pass reads size afresh, so actors appended by a behaviour run in this same frame.
  for (int i = 0; i < size; ++i) {
    actor* a = the_actors[i];
    if (a->my_doit && !a->signal.deleting) a->my_doit(a);
    a->erase();
    if (!a->signal.no_cycler) a->cycle();
    a->move();
  }
  for (int i = 0; i < size; ++i) {
    actor* a = the_actors[i];
    if (!a->signal.deleting) continue;
    if (a->signal.del_count)
      remove(a);
    else
      a->signal.del_count = 1;
  }
  for (int i = 0; i < size; ++i) the_actors[i]->draw();
}
