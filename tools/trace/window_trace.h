// window_trace.h -- the window game's --trace option (the trace of trace.h at every retrace of
// the observed schedule). Owns nothing.
#pragma once

// Registers --trace FILE with the window host; call before the game starts.
void ADD_WINDOW_TRACE_OPTION();
