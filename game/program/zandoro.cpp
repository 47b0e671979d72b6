// zandoro.cpp -- the game in a real window: the SDL host under the game.
// Owns nothing; the options it takes are the SDL host's (see --help).
#include "znd.h"

int main(int argc, char** argv) { ZANDORO_MAIN(argc, argv, "zandoro"); }
