// settings_file_test.cpp -- the window game's settings file on real files: what is written reads
// back the same, each bad line is reported with its number and skipped while the lines around
// it are taken, the file's place under the XDG rules, and a failed write leaving the old file.
#include "settings_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

using settings::Scale;
using settings::Settings;

std::string READ_TEXT(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every setting away from its default, and the extremes of the ranges.
Settings all_changed() {
  Settings s;
  s.fullscreen = true;
  s.window_w = 1600;
  s.window_h = 1200;
  s.scale = Scale::SHARP;
  s.pause_on_focus_loss = false;
  s.volume = 0;
  s.speaker = 100;
  s.fm = 37;
  s.samples = 1;
  s.sound_card = false;
  return s;
}

TEST(SettingsFile, WhatIsWrittenReadsBackTheSame) {
  TempDir dir;
  Settings smooth;
  smooth.scale = Scale::SMOOTH;
  for (const Settings& written : {Settings{}, all_changed(), smooth}) {
    const std::string path = dir.file("config/zandoro/zandoro.ini");  // folders made
    std::string error;
    ASSERT_TRUE(settings::WRITE(path, written, &error)) << error;
    Settings read;
    read.scale = Scale::SMOOTH;  // everything is in the file, so nothing of this stays
    read.volume = 55;
    std::vector<std::string> problems;
    settings::READ(path, &read, &problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    EXPECT_EQ(read, written) << READ_TEXT(path);
    EXPECT_EQ(READ_TEXT(path).rfind("# ", 0), 0u);  // a comment header for the player
  }
}

TEST(SettingsFile, EachBadLineIsReportedWithItsNumberAndSkipped) {
  struct Case {
    const char* line;
    const char* report;  // what the message says between "PATH:2: " and "; ignored"
  };
  const Case cases[] = {
      {"loudness = 3", "unknown key 'loudness' in [sound]"},
      {"volume = loud", "bad value 'loud' for volume"},
      {"volume = 101", "bad value '101' for volume"},
      {"volume = -1", "bad value '-1' for volume"},
      {"volume = 5000000000000", "bad value '5000000000000' for volume"},
      {"volume 30", "not 'key = value'"},
      {"volume", "not 'key = value'"},
      {"sound_card = maybe", "bad value 'maybe' for sound_card"},
      {"scale = sharp", "unknown key 'scale' in [sound]"},  // a key of the other section
  };
  TempDir dir;
  const std::string path = dir.file("zandoro.ini");
  for (const Case& c : cases) {
    // The bad line between two good ones of the same section.
    WRITE_TEXT(path, std::string("[sound]\nfm = 20\n") + c.line + "\nsamples = 30\n");
    Settings s;
    std::vector<std::string> problems;
    settings::READ(path, &s, &problems);
    ASSERT_EQ(problems.size(), 1u) << c.line;
    EXPECT_EQ(problems[0], path + ":3: " + c.report + "; ignored") << c.line;
    EXPECT_EQ(s.fm, 20) << c.line;
    EXPECT_EQ(s.samples, 30) << c.line;
    EXPECT_EQ(s.volume, 100) << c.line;
  }
}

TEST(SettingsFile, SectionsCommentsAndBlanksAsAPlayerWritesThem) {
  TempDir dir;
  const std::string path = dir.file("zandoro.ini");
  WRITE_TEXT(path,
             "size = 800x600\n"     // 1: outside a section
             "  ; a comment\n"      // 2
             "[ window ]\r\n"       // 3: blanks inside the brackets, a CRLF line end
             "\tscale=smooth  \n"   // 4
             "[colours]\n"          // 5: unknown, its keys go with it unreported
             "scale = sharp\n"      // 6
             "[window\n"            // 7: no ']'
             "fullscreen = on\n"    // 8
             "[window]\n"           // 9
             "size = 640X480\n"     // 10
             "size = 700x500\n"     // 11: the last value counts
             "# fullscreen = on\n"  // 12
             "\n"                   // 13
             "[sound]\n"            // 14
             "volume = 70");        // 15: no line end
  Settings s;
  std::vector<std::string> problems;
  settings::READ(path, &s, &problems);
  const std::vector<std::string> expected = {
      path + ":1: 'size' outside a section; ignored",
      path + ":5: unknown section [colours], and its keys; ignored",
      path + ":7: a section name without its ']', and its keys; ignored",
  };
  EXPECT_EQ(problems, expected);
  EXPECT_EQ(s.scale, Scale::SMOOTH);
  EXPECT_FALSE(s.fullscreen);
  EXPECT_EQ(s.window_w, 700);
  EXPECT_EQ(s.window_h, 500);
  EXPECT_EQ(s.volume, 70);
}

TEST(SettingsFile, AMissingFileIsNoError) {
  TempDir dir;
  Settings s;
  std::vector<std::string> problems;
  settings::READ(dir.file("none.ini"), &s, &problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(s, Settings{});
  settings::READ(dir.file("missing/none.ini"), &s, &problems);
  EXPECT_TRUE(problems.empty());
}

TEST(SettingsFile, ItsPlaceFollowsTheXdgRules) {
  struct Case {
    std::optional<std::string> config_home, home;
    std::string file;
  };
  const Case cases[] = {
      {"/xdg", "/home/p", "/xdg/zandoro/zandoro.ini"},
      {std::nullopt, "/home/p", "/home/p/.config/zandoro/zandoro.ini"},
      {"", "/home/p", "/home/p/.config/zandoro/zandoro.ini"},
      {"relative/xdg", "/home/p", "/home/p/.config/zandoro/zandoro.ini"},
      {"/xdg", std::nullopt, "/xdg/zandoro/zandoro.ini"},
      {std::nullopt, std::nullopt, ""},
      {"relative", "relative/home", ""},
  };
  const auto saved = [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
  };
  const auto put = [](const char* name, const std::optional<std::string>& value) {
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  };
  const std::optional<std::string> config_home = saved("XDG_CONFIG_HOME"), home = saved("HOME");
  for (const Case& c : cases) {
    put("XDG_CONFIG_HOME", c.config_home);
    put("HOME", c.home);
    EXPECT_EQ(settings::PLAYER_SETTINGS_FILE(), c.file)
        << c.config_home.value_or("(unset)") << " " << c.home.value_or("(unset)");
  }
  put("XDG_CONFIG_HOME", config_home);
  put("HOME", home);
}

// Whether WRITE succeeds as a user who may not write in the folder (root may write anywhere,
// so a root test run writes as nobody, in a child process).
bool write_unprivileged(const std::string& path, const Settings& s, std::string* error) {
  if (geteuid() != 0) return settings::WRITE(path, s, error);
  const pid_t child = fork();
  if (child == 0) {
    std::string ignored;
    _exit(setgid(65534) == 0 && setuid(65534) == 0 && settings::WRITE(path, s, &ignored) ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  *error = "(written by nobody)";
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(SettingsFile, AFailedWriteLeavesTheOldFileAndSaysWhy) {
  TempDir dir;
  const std::string folder = dir.file("zandoro"), path = folder + "/zandoro.ini";
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  const std::string old = "[window]\nscale = sharp\n# the player's own note\n";
  WRITE_TEXT(path, old);
  // A folder nobody but its owner may write in: no temporary file can be made there.
  ASSERT_EQ(chmod(dir.path.c_str(), 0755), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  std::string error;
  EXPECT_FALSE(write_unprivileged(path, all_changed(), &error));
  EXPECT_EQ(READ_TEXT(path), old);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{"zandoro.ini"});  // no temporary file stays
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);

  // A file where the folder should be: it cannot be made, and the message says so.
  WRITE_TEXT(dir.file("plain"), "");
  EXPECT_FALSE(settings::WRITE(dir.file("plain/zandoro/zandoro.ini"), Settings{}, &error));
  EXPECT_NE(error.find("cannot make the folder " + dir.file("plain/zandoro")), std::string::npos)
      << error;
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
}

}  // namespace
