// pictures_screens.cpp -- the frame and the title pictures, drawn by code.
// Owns its generators.
#include "registry.h"

void ADD_SCREEN_PICTURES(generator_table&) {}
