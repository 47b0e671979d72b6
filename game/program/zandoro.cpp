// zandoro.cpp -- the game in a real window, with real sound, keyboard and game pad.
// Owns nothing; the options it takes are the window host's (see --help) and --trace.
#include "window_trace.h"
#include "znd.h"

int main(int argc, char** argv) {
  ADD_WINDOW_TRACE_OPTION();
  ZANDORO_MAIN(argc, argv, "zandoro");
}
