// registry.h -- the art and sound drawn by code: generators of views, pictures and samples,
// found by name. Owns the table of generators; each art or sound module adds its own to it.
//
// A manifest entry whose source is "@NAME" (`view pod.l @pod`, `pcx pic_frm.pcx @frame`,
// `voc boom2.voc @boom2`) is made by the generator of that name instead of being read from a file.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "indexed_image.h"
#include "voc_writer.h"

struct generator_table {
  std::map<std::string, std::function<std::vector<IndexedImage>()>> views;
  std::map<std::string, std::function<IndexedPicture()>> pictures;
  std::map<std::string, std::function<PcmSound()>> sounds;
};

// The cels or the picture a generator makes; an unknown name is a std::runtime_error.
std::vector<IndexedImage> GENERATE_VIEW(const std::string& generator);
IndexedPicture GENERATE_PICTURE(const std::string& generator);
PcmSound GENERATE_SOUND(const std::string& generator);

// What each art module adds to the table.
void ADD_SCREEN_PICTURES(generator_table& table);    // pictures_screens.cpp: frame, title
void ADD_ROUND_PICTURES(generator_table& table);     // pictures_rounds.cpp: backgrounds, lair
void ADD_GENERATED_SPRITES(generator_table& table);  // sprites_generated.cpp: balls, blasts, boss
void ADD_SYNTH_SOUNDS(generator_table& table);       // sound/synth.cpp: effects, riffs, laugh
