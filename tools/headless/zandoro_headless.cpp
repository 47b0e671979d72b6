// zandoro_headless.cpp -- the whole game on the headless host, for tests, tools and reviewers:
// virtual time, scripted keys, captured pictures and sound, and the --trace of every retrace.
// Owns nothing; the host's options are listed by --help.
#include "headless.h"
#include "trace.h"
#include "znd.h"

int main(int argc, char** argv) {
  HEADLESS_ADD_OPTION("--trace", "FILE", "one JSON line of game state and cast per retrace",
                      TRACE_OPEN);
  HEADLESS_SET_RETRACE_HOOK(TRACE_RETRACE);
  ZANDORO_MAIN(argc, argv, "zandoro-headless");
}
