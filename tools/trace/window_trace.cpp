// window_trace.cpp -- wires the trace to the window host: --trace FILE opens it and hooks it to
// every retrace. Owns nothing.
#include "window_trace.h"

#include "host_sdl.h"
#include "trace.h"

namespace {

void OPEN_WINDOW_TRACE(const char* path) {
  TRACE_OPEN(path);
  sdl_host::set_retrace_hook(TRACE_RETRACE);
}

}  // namespace

void ADD_WINDOW_TRACE_OPTION() {
  sdl_host::add_option("--trace", "FILE", "one JSON line of game state and cast per retrace",
                       OPEN_WINDOW_TRACE);
}
