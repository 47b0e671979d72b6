// sdl_settings.cpp -- the SDL host's lasting settings: the options of the command line that set
// one for a run, the settings file read under them, and --save-settings. Owns the effective
// settings (SETTINGS).
//
// Each setting's option goes through the settings file's own key (settings::SET), so an option
// takes exactly the values the file does: --fullscreen / --windowed, --window WIDTHxHEIGHT (or
// default), --scale crisp|sharp|smooth, --pause-on-focus-loss / --no-pause-on-focus-loss,
// --volume N, --speaker-volume N, --fm-volume N, --samples-volume N, --sound-card /
// --no-sound-card. The file is read first (its bad lines reported on stderr and skipped), the
// options are put over it in their order, and --save-settings then writes the result; a failed
// write is reported and the game starts all the same.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host_sdl_internal.h"
#include "settings_file.h"

namespace sdl_internal {

settings::Settings SETTINGS;

namespace {

// An option that sets a setting: the key it sets, and its value (null: the option's argument).
struct SettingOption {
  const char* option;
  const char* section;
  const char* key;
  const char* value;
};

const SettingOption SETTING_OPTIONS[] = {
    {"--fullscreen", "window", "fullscreen", "on"},
    {"--windowed", "window", "fullscreen", "off"},
    {"--window", "window", "size", nullptr},
    {"--scale", "window", "scale", nullptr},
    {"--pause-on-focus-loss", "window", "pause_on_focus_loss", "on"},
    {"--no-pause-on-focus-loss", "window", "pause_on_focus_loss", "off"},
    {"--volume", "sound", "volume", nullptr},
    {"--speaker-volume", "sound", "speaker", nullptr},
    {"--fm-volume", "sound", "fm", nullptr},
    {"--samples-volume", "sound", "samples", nullptr},
    {"--sound-card", "sound", "sound_card", "on"},
    {"--no-sound-card", "sound", "sound_card", "off"},
};

// The options' settings in the order given, put over the file's.
struct Given {
  const SettingOption* option;
  std::string value;
};
std::vector<Given> GIVEN;
bool SAVE_ASKED = false;

}  // namespace

bool take_setting_option(int argc, char** argv, int* i) {
  if (std::strcmp(argv[*i], "--save-settings") == 0) {
    SAVE_ASKED = true;
    return true;
  }
  for (const SettingOption& option : SETTING_OPTIONS) {
    const char* value = option.value;
    if (value ? std::strcmp(argv[*i], option.option) != 0
              : !(value = option_value(argc, argv, i, option.option))) {
      continue;
    }
    settings::Settings scratch;
    std::string why;
    if (!settings::SET(&scratch, option.section, option.key, value, &why)) {
      bad_usage((std::string("invalid value for ") + option.option).c_str(), value);
    }
    GIVEN.push_back({&option, value});
    return true;
  }
  return false;
}

std::string settings_file() { return settings::PLAYER_SETTINGS_FILE(); }

void settle_settings() {
  const std::string path = settings_file();
  std::vector<std::string> problems;
  if (!path.empty()) settings::READ(path, &SETTINGS, &problems);
  for (const std::string& problem : problems)
    std::fprintf(stderr, "%s: %s\n", PROGRAM, problem.c_str());
  std::string why;
  for (const Given& given : GIVEN) {
    settings::SET(&SETTINGS, given.option->section, given.option->key, given.value, &why);
  }
  START_FULLSCREEN = SETTINGS.fullscreen;
  WINDOW_W = SETTINGS.window_w;
  WINDOW_H = SETTINGS.window_h;
  SOUND_CARD_WANTED = SETTINGS.sound_card;
  PAUSE_ON_FOCUS_LOSS = SETTINGS.pause_on_focus_loss;
  if (!SAVE_ASKED) return;
  std::string error;
  if (path.empty()) {
    std::fprintf(stderr, "%s: no home folder for the settings; not saved\n", PROGRAM);
  } else if (!settings::WRITE(path, SETTINGS, &error)) {
    std::fprintf(stderr, "%s: settings not saved: %s\n", PROGRAM, error.c_str());
  } else {
    std::printf("%s: settings saved in %s\n", PROGRAM, path.c_str());
  }
}

}  // namespace sdl_internal
