// registry.cpp -- finds the generators of the art and sound modules by name.
// Owns the one table, filled on first use.
#include "registry.h"

#include <stdexcept>

namespace {

// The static is built by the lambda on the first call and reused afterwards. An adder must not
// call a GENERATE function while it runs, since that would re-enter this unfinished
// initialisation.
const generator_table& TABLE() {
  static const generator_table table = [] {
    generator_table t;
    ADD_SCREEN_PICTURES(t);
    ADD_ROUND_PICTURES(t);
    // Assigns by key, so a view already registered under one of its names is replaced silently.
    ADD_GENERATED_SPRITES(t);
    ADD_SYNTH_SOUNDS(t);
    return t;
  }();
  return table;
}

}  // namespace

std::vector<IndexedImage> GENERATE_VIEW(const std::string& generator) {
  const auto found = TABLE().views.find(generator);
  if (found == TABLE().views.end())
    throw std::runtime_error("no view generator \"" + generator + "\"");
  // Runs the generator afresh on each call; the table keeps functions, not finished cels.
  return found->second();
}

// Searches only the pictures map, so a name registered just as a view, such as "pod", throws here.
IndexedPicture GENERATE_PICTURE(const std::string& generator) {
  const auto found = TABLE().pictures.find(generator);
  if (found == TABLE().pictures.end())
    throw std::runtime_error("no picture generator \"" + generator + "\"");
  return found->second();
}

PcmSound GENERATE_SOUND(const std::string& generator) {
  const auto found = TABLE().sounds.find(generator);
  if (found == TABLE().sounds.end())
    throw std::runtime_error("no sound generator \"" + generator + "\"");
  return found->second();
}
