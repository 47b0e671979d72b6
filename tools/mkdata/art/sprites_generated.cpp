// sprites_generated.cpp -- the sprites drawn by code, drawn by code.
// Owns its generators.
#include "registry.h"

void ADD_GENERATED_SPRITES(generator_table&) {}
