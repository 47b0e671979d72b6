// engine_reset.h -- the engine's and the toolkit's state put back as the program has it at load,
// for tests that run many cases in one process. Owns nothing; the game never calls it.
#pragma once

// Frees what the game's start-up makes and leaves for the run (the sound manager with its
// sounds and samples, the cast with its actors, the preload table with its loops, the display)
// and sets every global of the engine to its value at load: the display, palette and fade
// buffers, the picture globals, the font, the key module, the cel cache position, the sound
// globals and speaker calls, the high-score table and its file calls, the random numbers. Then
// the toolkit's: the resource file closed and its blocks freed, the sound kit, the joystick.
//
// A singleton pointer must hold an object made with new, as start-up makes it, or null: a test
// that points one at an object of its own sets it back to null before it ends. first_time stays
// as it is: the exit routine a grab registered stays registered for the process.
void ENGINE_RESET();
