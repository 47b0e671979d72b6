// zandoro_headless.cpp -- the whole game on the headless host, for tests, tools and reviewers:
// virtual time, scripted keys, captured pictures and sound, the --trace of every retrace, and
// --poke to set game-state variables at chosen retraces.
// Owns nothing; the host's options are listed by --help.
#include "headless.h"
#include "poke.h"
#include "trace.h"
#include "znd.h"

namespace {

// Each retrace: the pokes due, then the trace line, so the line shows what the game will see.
void AT_RETRACE(uint64_t retrace) {
  POKE_RETRACE(retrace);
  TRACE_RETRACE(retrace);
}

}  // namespace

int main(int argc, char** argv) {
  HEADLESS_ADD_OPTION("--trace", "FILE", "one JSON line of game state and cast per retrace",
                      TRACE_OPEN);
  HEADLESS_ADD_OPTION("--poke", "R:NAME=V",
                      "set a game-state variable at retrace R (repeatable; names as in the trace)",
                      POKE_ADD);
  HEADLESS_SET_RETRACE_HOOK(AT_RETRACE);
  ZANDORO_MAIN(argc, argv, "zandoro-headless");
}
