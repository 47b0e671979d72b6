// soundcheck.cpp -- the listening tool: plays one of the game's samples or note effects through
// the engine's sound manager on the headless host, so that --audio FILE.wav records it.
// Owns nothing; the samples and effects are the game's own list (levels.h).
//
// Usage, from the run directory holding data.znd:
//   zandoro-soundcheck [HOST OPTIONS] --list | SOUND
// (--audio FILE.wav, --no-sound-card and the host's other options; --list prints every sound
// name, one a line, "sample NAME" or "effect NAME"). SOUND is a sample name (played with
// PLAYVOCBLOCK after LOADONESHOT, until its end) or an effect name (played with play_now). The
// manager is set up as the game does it: the twelve samples loaded, then the fifteen effects
// defined, so a sample missing from data.znd stops it with the manager's "VOC not found!".
// After the sound a quarter of a second more is recorded, so an FM release is heard whole.
// Without a card a sample has nothing to play on: the WAV holds that quarter second of silence.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host.h"
#include "kit_sound.h"
#include "levels.h"
#include "resource.h"
#include "sound.h"

namespace {

constexpr unsigned TAIL_MS = 250;
constexpr uint8_t FULL_VOLUME = 127;

bool IS_SAMPLE(const std::string& name) {
  for (const char* s : GAME_SAMPLES)
    if (name == s) return true;
  return false;
}

bool IS_EFFECT(const std::string& name) {
  for (const sound_definition& e : GAME_SOUNDS)
    if (name == e.name) return true;
  return false;
}

// Plays a sample as the card does, waiting for its end; nothing without a card.
void PLAY_SAMPLE(const std::string& name) {
  if (!CARD_PRESENT) return;
  const std::string element = name + ".voc";
  const uint8_t* const block = LOADONESHOT(element.c_str());
  if (block == nullptr || PLAYVOCBLOCK(block, FULL_VOLUME) != 0) {
    std::fprintf(stderr, "zandoro-soundcheck: cannot play %s\n", element.c_str());
    HOST_EXIT(1);
  }
  while (VOCPLAYING()) HOST_DELAY_MS(1);
}

}  // namespace

int main(int argc, char** argv) {
  // The last argument that is not an option is ours; the rest go to the host.
  std::vector<char*> host_args(argv, argv + argc);
  std::string sound;
  bool list = false;
  if (argc > 1 && std::strcmp(argv[argc - 1], "--list") == 0) {
    list = true;
    host_args.pop_back();
  } else if (argc > 1 && argv[argc - 1][0] != '-') {
    const std::string before = argc > 2 ? argv[argc - 2] : "";
    // A value of a host option (--audio FILE and the like) is not the sound.
    if (before != "--audio" && before != "--dir" && before != "--frames" && before != "--keys" &&
        before != "--shot" && before != "--clock" && before != "--date") {
      sound = argv[argc - 1];
      host_args.pop_back();
    }
  }
  HOST_START(static_cast<int>(host_args.size()), host_args.data(), "zandoro-soundcheck",
             ZANDORO_VERSION);
  if (list) {
    for (const char* s : GAME_SAMPLES) std::printf("sample %s\n", s);
    for (const sound_definition& e : GAME_SOUNDS) std::printf("effect %s\n", e.name);
    HOST_EXIT(0);
  }
  if (!IS_SAMPLE(sound) && !IS_EFFECT(sound)) {
    std::fprintf(stderr,
                 "usage: zandoro-soundcheck [HOST OPTIONS] --list | SOUND\n"
                 "zandoro-soundcheck: %s is neither a sample nor an effect (see --list)\n",
                 sound.empty() ? "(none)" : sound.c_str());
    HOST_EXIT(2);
  }

  snd_manager manager("data.znd");
  GAME_SND_MANAGER = &manager;
  DEFINE_SOUNDS();
  SOUND_ON = 1;

  if (IS_SAMPLE(sound)) {
    PLAY_SAMPLE(sound);
  } else {
    manager.play_now(sound.c_str());
    manager.reset();  // the last note is keyed off, so its release is in the tail
  }
  HOST_DELAY_MS(TAIL_MS);
  manager.close();
  HOST_EXIT(0);
}
