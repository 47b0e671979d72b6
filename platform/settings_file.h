// settings_file.h -- the window host's settings that last from one run to the next: what they
// are, the file that keeps them (zandoro.ini), reading it line by line and writing it whole.
// No SDL; owns nothing but the rules below.
//
// The file is $XDG_CONFIG_HOME/zandoro/zandoro.ini ($HOME/.config when XDG_CONFIG_HOME is unset,
// empty or not absolute). It is `key = value` lines under two sections:
//
//   [window]  fullscreen = on|off, size = WIDTHxHEIGHT|default, scale = crisp|sharp|smooth,
//             pause_on_focus_loss = on|off
//   [sound]   volume, speaker, fm, samples = 0 to 100, sound_card = on|off
//
// Blank lines and lines whose first character past any blanks is '#' or ';' are comments; blanks
// around keys, values and section names do not count; a key given twice takes its last value.
// A line that is none of these, a section or key not known, or a value not taken, is reported
// ("PATH:LINE: what; ignored") and the rest of the file still read. The command line's options
// go through the same keys (SET), so a file and the options take the same values.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace settings {

// How the 320 x 200 picture fills the window (see scale_fit.h).
enum class Scale { CRISP, SHARP, SMOOTH };

struct Settings {
  bool fullscreen = false;
  int window_w = 0, window_h = 0;  // 0 x 0: the default size
  Scale scale = Scale::CRISP;
  bool pause_on_focus_loss = true;
  int volume = 100, speaker = 100, fm = 100, samples = 100;  // percent
  bool sound_card = true;
  bool operator==(const Settings&) const = default;
};

// WIDTHxHEIGHT (each 1 to 16384) into *w and *h; false, leaving them, for anything else.
bool PARSE_SIZE(const char* text, int* w, int* h);

// Sets the key of the section to value; false, with why (a short phrase), when the section or
// key is not known or the value not taken (s unchanged).
bool SET(Settings* s, const std::string& section, const std::string& key, const std::string& value,
         std::string* why);

// The settings file this user's runs use, or "" when neither XDG_CONFIG_HOME nor HOME gives a
// folder.
std::string PLAYER_SETTINGS_FILE();

// Reads the file at path into *s, setting what its good lines say. Each bad line adds one
// message "PATH:LINE: what; ignored" to *problems. A file that does not exist reads as empty;
// one that cannot be read adds a message.
void READ(const std::string& path, Settings* s, std::vector<std::string>* problems);

// READ's reading of lines from in, named path in the messages.
void READ_LINES(std::istream& in, const std::string& path, Settings* s,
                std::vector<std::string>* problems);

// The whole file for s: a comment header, then every setting.
std::string TEXT(const Settings& s);

// Writes TEXT(s) to path atomically: a temporary file in the same folder (made, with its
// parents, when missing), synced, renamed over the file, the folder synced. On failure the old
// file stays as it was, and false comes back with *error saying what failed.
bool WRITE(const std::string& path, const Settings& s, std::string* error);

}  // namespace settings
