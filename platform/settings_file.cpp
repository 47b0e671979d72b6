// settings_file.cpp -- the settings file read and written (see settings_file.h): the table of
// keys, the line reader, the text and the atomic write.
//
// The reader is our own, not libinih (Debian's libinih-dev, r55): that library is built without
// INI_HANDLER_LINENO, so its handler is never told the line it is called for, and a line that is
// not `key = value` never reaches the handler at all -- ini_parse only returns the number of the
// first such line. Every bad line is to be reported with its number, so the few lines of reading
// are here; they take a line of any length and any bytes.
#include "settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

#include "file_places.h"

namespace settings {

namespace {

// Matching is exact and case-sensitive, so "On" is refused; *on is written only when a word
// matches.
bool parse_switch(const std::string& text, bool* on) {
  for (const char* word : {"on", "yes", "true", "1"})
    if (text == word) return *on = true;
  // The assignment yields false and the ! turns it into true, so the function reports success
  // while *on is off.
  for (const char* word : {"off", "no", "false", "0"})
    if (text == word) return !(*on = false);
  return false;
}

// Takes digits only, so a sign, a blank or a '%' is refused, and *percent is untouched unless the
// whole text passes.
bool parse_percent(const std::string& text, int* percent) {
  // At most three digits keeps the value far inside what atoi can hold; "007" gives 7, while "101"
  // gets this far and fails the limit of 100.
  if (text.empty() || text.size() > 3) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  const int value = std::atoi(text.c_str());
  if (value > 100) return false;
  *percent = value;
  return true;
}

// Indexed by the value of Scale, so the order must match the enum (CRISP 0, SHARP 1, SMOOTH 2).
// The loop that takes "scale" has the count 3 written out and must grow with this list.
constexpr const char* SCALE_NAMES[] = {"crisp", "sharp", "smooth"};

const char* switch_text(bool on) { return on ? "on" : "off"; }

// One key: its section, name, how its value is taken and shown, and the comment above it.
struct Key {
  const char* section;
  const char* name;
  // Returns false for text it refuses; SET hands it a copy of the settings, so a refusal cannot
  // leave them half changed.
  bool (*take)(const std::string& value, Settings* s);
  // Must give text that take accepts again, or a file written by TEXT would not read back to the
  // same settings.
  std::string (*show)(const Settings& s);
  // Null for a key that needs none. TEXT puts "# " before the first line only, so a comment of
  // several lines carries its own "# " after each line break.
  const char* comment;
};

// The one list behind SET, TEXT and known_section: a new setting needs an entry here. Keys of one
// section must stay next to each other, because TEXT starts a new heading whenever the section
// changes.
const Key KEYS[] = {
    {"window", "fullscreen",
     [](const std::string& v, Settings* s) { return parse_switch(v, &s->fullscreen); },
     [](const Settings& s) -> std::string { return switch_text(s.fullscreen); },
     "on or off (Alt+Enter or F11 toggles it while playing)"},
    {"window", "size",
     [](const std::string& v, Settings* s) {
       if (v == "default") {
         s->window_w = s->window_h = 0;
         return true;
       }
       return PARSE_SIZE(v.c_str(), &s->window_w, &s->window_h);
     },
     [](const Settings& s) {
       // A width of 0 stands for the default size, so it is shown as the word that sets both
       // numbers back to 0.
       return s.window_w > 0 ? std::to_string(s.window_w) + "x" + std::to_string(s.window_h)
                             : std::string("default");
     },
     "WIDTHxHEIGHT, or default (960x720, or less on a small desktop)"},
    {"window", "scale",
     [](const std::string& v, Settings* s) {
       for (int i = 0; i < 3; ++i)
         if (v == SCALE_NAMES[i]) {
           s->scale = static_cast<Scale>(i);
           return true;
         }
       return false;
     },
     [](const Settings& s) -> std::string { return SCALE_NAMES[static_cast<int>(s.scale)]; },
     "crisp (hard pixels, filling the 4:3 picture), sharp (whole-number blocks,\n"
     "# black borders) or smooth (plain linear filtering to the 4:3 picture)"},
    {"window", "pause_on_focus_loss",
     [](const std::string& v, Settings* s) { return parse_switch(v, &s->pause_on_focus_loss); },
     [](const Settings& s) -> std::string { return switch_text(s.pause_on_focus_loss); },
     "on or off: the game pauses when the window loses the keyboard"},
    {"sound", "volume",
     [](const std::string& v, Settings* s) { return parse_percent(v, &s->volume); },
     [](const Settings& s) { return std::to_string(s.volume); },
     "0 to 100, all of the sound; then each source, 0 to 100 of that"},
    {"sound", "speaker",
     [](const std::string& v, Settings* s) { return parse_percent(v, &s->speaker); },
     [](const Settings& s) { return std::to_string(s.speaker); }, nullptr},
    {"sound", "fm", [](const std::string& v, Settings* s) { return parse_percent(v, &s->fm); },
     [](const Settings& s) { return std::to_string(s.fm); }, nullptr},
    {"sound", "samples",
     [](const std::string& v, Settings* s) { return parse_percent(v, &s->samples); },
     [](const Settings& s) { return std::to_string(s.samples); }, nullptr},
    {"sound", "sound_card",
     [](const std::string& v, Settings* s) { return parse_switch(v, &s->sound_card); },
     [](const Settings& s) -> std::string { return switch_text(s.sound_card); },
     "on or off: off plays as if no sound card were installed (the speaker still sounds)"},
};

std::string trimmed(const std::string& text) {
  // '\r' is among the blanks, so lines ending in CR LF read the same as those ending in LF.
  const char* blanks = " \t\r\f\v";
  const size_t begin = text.find_first_not_of(blanks);
  // Text of blanks alone must stop here, since substr throws when its start is past the end.
  if (begin == std::string::npos) return "";
  // For "  a b " the first kept character is at 2 and the last at 4, so 4 + 1 - 2 = 3 characters
  // remain: "a b".
  return text.substr(begin, text.find_last_not_of(blanks) + 1 - begin);
}

bool known_section(const std::string& name) {
  for (const Key& key : KEYS)
    if (name == key.section) return true;
  return false;
}

// Writes all of text to fd.
bool write_all(int fd, const std::string& text) {
  // write may take only part of the text, so each round goes on from what is done; a call
  // interrupted by a signal is simply repeated.
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool PARSE_SIZE(const char* text, int* w, int* h) {
  char* end = nullptr;
  const long a = std::strtol(text, &end, 10);
  // For "960x720" the first strtol stops at the 'x' and the second number starts just after it;
  // end == text means there were no digits at all.
  if (end == text || (*end != 'x' && *end != 'X')) return false;
  const char* second = end + 1;
  const long b = std::strtol(second, &end, 10);
  if (end == second || *end != '\0') return false;
  // Checked while still long: strtol clamps a number too big to the limits of long, which falls
  // outside this range, so the casts to int below cannot lose anything.
  if (a < 1 || b < 1 || a > 16384 || b > 16384) return false;
  *w = static_cast<int>(a);
  *h = static_cast<int>(b);
  return true;
}

bool SET(Settings* s, const std::string& section, const std::string& key, const std::string& value,
         std::string* why) {
  if (!known_section(section)) {
    *why =
        section.empty() ? "'" + key + "' outside a section" : "unknown section [" + section + "]";
    return false;
  }
  for (const Key& k : KEYS) {
    if (section != k.section || key != k.name) continue;
    // The value is tried on a copy, which replaces *s only once it has been taken.
    Settings changed = *s;
    if (!k.take(value, &changed)) {
      *why = "bad value '";
      *why += value;
      *why += "' for ";
      *why += key;
      return false;
    }
    *s = changed;
    return true;
  }
  *why = "unknown key '" + key + "' in [" + section + "]";
  return false;
}

std::string PLAYER_SETTINGS_FILE() {
  const std::string base = places::XDG_FOLDER("XDG_CONFIG_HOME", ".config");
  return base.empty() ? "" : base + "/zandoro/zandoro.ini";
}

void READ(const std::string& path, Settings* s, std::vector<std::string>* problems) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    struct stat st;
    // A missing file gives ENOENT and stays silent, leaving *s as it was; a file that exists but
    // would not open, or a path that cannot be looked up, is reported.
    if (stat(path.c_str(), &st) == 0 || errno != ENOENT) {
      problems->push_back(path + ": cannot read it: " + std::strerror(errno) + "; ignored");
    }
    return;
  }
  READ_LINES(in, path, s, problems);
}

void READ_LINES(std::istream& in, const std::string& path, Settings* s,
                std::vector<std::string>* problems) {
  // The section carries over from line to line and starts empty, which SET reports as a key
  // outside a section.
  std::string line, section, why;
  // The count goes up on every pass, also after a continue, so blank and comment lines are counted
  // and the numbers match an editor's.
  for (size_t number = 1; std::getline(in, line); ++number) {
    const std::string text = trimmed(line);
    const auto report = [&](const std::string& what) {
      std::string message = path + ":";
      message += std::to_string(number) + ": ";
      message += what + "; ignored";
      problems->push_back(std::move(message));
    };
    // Only a whole line can be a comment: "volume = 50 # half" has the value "50 # half" and is
    // refused.
    if (text.empty() || text[0] == '#' || text[0] == ';') continue;
    if (text[0] == '[') {
      if (text.back() != ']') {
        report("a section name without its ']', and its keys");
        // Without this the keys below would go into the section before. '?' is not empty either,
        // so they are skipped without a message each.
        section.assign(1, '?');  // the keys below it belong to no section known
        continue;
      }
      section = trimmed(text.substr(1, text.size() - 2));
      if (!known_section(section)) report("unknown section [" + section + "], and its keys");
      continue;
    }
    // The first '=' divides the line; any later one belongs to the value.
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
      report("not 'key = value'");
    } else if (!known_section(section) && !section.empty()) {
      // Said once, at the section's line.
      continue;
    } else if (!SET(s, section, trimmed(text.substr(0, equals)), trimmed(text.substr(equals + 1)),
                    &why)) {
      report(why);
    }
  }
}

std::string TEXT(const Settings& s) {
  std::string text =
      "# Zandoro's settings, read at every start of the window game. Edit them here, or give an\n"
      "# option for one run (zandoro --help); zandoro --save-settings writes this file again.\n";
  // No key has an empty section, so the first key always prints its heading.
  const char* section = "";
  for (const Key& key : KEYS) {
    if (std::strcmp(section, key.section) != 0) {
      section = key.section;
      text += std::string("\n[") + section + "]\n";
    }
    if (key.comment) text += std::string("# ") + key.comment + "\n";
    text += std::string(key.name) + " = " + key.show(s) + "\n";
  }
  return text;
}

bool WRITE(const std::string& path, const Settings& s, std::string* error) {
  const std::string folder = places::FOLDER_OF(path);
  const auto fail = [&](const std::string& what) {
    *error = what + ": " + std::strerror(errno);
    return false;
  };
  if (!places::MAKE_FOLDERS(folder)) return fail("cannot make the folder " + folder);
  // Beside the target, so that the rename stays within one file system; mkostemp fills in the X's
  // in place, and temporary then holds the real name.
  std::string temporary = path + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return fail("cannot write in " + folder);
  // mkostemp creates the file readable by its owner only, hence the fchmod. The data is synced
  // before the rename, so that a crash cannot leave the new name on unwritten contents.
  bool written = fchmod(fd, 0644) == 0 && write_all(fd, TEXT(s)) && fsync(fd) == 0;
  // Kept because close and unlink may change errno, which fail reads for its message; it counts
  // only when written is false.
  int failed = errno;
  // close can report a write error of its own, but must not hide an earlier one.
  if (close(fd) != 0 && written) {
    written = false;
    failed = errno;
  }
  if (!written) {
    unlink(temporary.c_str());
    errno = failed;
    return fail("cannot write " + temporary);
  }
  if (rename(temporary.c_str(), path.c_str()) != 0) {
    const int failed = errno;
    unlink(temporary.c_str());
    errno = failed;
    return fail("cannot replace " + path);
  }
  // The rename is a change to the folder, so the folder itself is synced to make it last through a
  // crash.
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return fail("cannot sync the folder " + folder);
  const bool synced = fsync(dir) == 0;
  close(dir);
  return synced || fail("cannot sync the folder " + folder);
}

}  // namespace settings
