// trace.h -- the trace of both game programs (zandoro-headless, and the window game's --trace):
// one JSON line of game state and cast per retrace. Owns the trace file while the program runs.
#pragma once

#include <cstdint>
#include <string>

// Writes the line of this retrace (called as its wait returns, after its key events).
void TRACE_RETRACE(uint64_t retrace);
// Opens the trace file (the --trace option); exits with status 2 when it cannot be written.
void TRACE_OPEN(const char* path);
// The JSON line of the current moment, without its line end (for tests of the format).
std::string TRACE_LINE(uint64_t retrace);
