// sdl_options.cpp -- the SDL host's command line and files: the options, the help, where the data
// and the high-score file are. Owns the options and the data search's answer.
//
// Options: --data DIR, --scores FILE, --renderer auto|software|accelerated, --record FILE,
// --replay FILE, the program's own (sdl_host::add_option), --help, --version (usage()), and
// those of the lasting settings (sdl_settings.cpp). The data folder is the
// first of places::DATA_SEARCH_PATH that holds data.znd; the high-score file is --scores or the
// player's own (file_places.h), prepared at its first need.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "file_places.h"
#include "host.h"
#include "host_sdl_internal.h"
#include "screenshots.h"

namespace sdl_internal {

const char* PROGRAM = "zandoro";
bool START_FULLSCREEN = false;
int WINDOW_W = 0, WINDOW_H = 0;
// A wish only: HOST_SOUND_CARD_WANTED() answers with this unless a replay is running, when the
// recording's own answer goes before it.
bool SOUND_CARD_WANTED = true;
bool PAUSE_ON_FOCUS_LOSS = true;
RendererOption RENDERER_OPTION = RendererOption::AUTO;

namespace {

// Empty means the option was not given. parse_options refuses an empty value for either option, so
// the two cases cannot be confused.
std::string DATA_OPTION;    // --data
std::string SCORES_OPTION;  // --scores

// The texts are copied into strings, so a caller of add_option need not keep its own alive. The
// name is held with its dashes, since it is compared with the argument as typed.
struct ExtraOption {
  std::string name, value_name, help;
  sdl_host::OptionHandler handler;
};
// Has to be filled before parse_options runs; an option added later is in neither the parsing nor
// the help. The help lists them in the order they were added.
std::vector<ExtraOption> EXTRA_OPTIONS;  // the program's own

// ---- Files ----

std::vector<std::string> DATA_SEARCH;  // where data.znd was looked for
std::string DATA_FOLDER;               // where it was found ("" for nowhere)
// Settled by find_files and still empty after it when there is neither --scores nor a home folder;
// HOST_SCORES_FILE then falls back to a file in the working directory.
std::string SCORES_FILE;
bool SCORES_PREPARED = false;  // the folder made, an earlier table taken over, at the first need

// The stream is the caller's choice: stdout for a help that was asked for, stderr after a mistake
// on the command line.
void usage(FILE* to) {
  std::fprintf(to,
               "Usage: %s [OPTION]...\n"
               "Options:\n"
               "  --fullscreen           start in fullscreen (Alt+Enter or F11 toggles it)\n"
               "  --windowed             start in a window\n"
               "  --window WIDTHxHEIGHT  open the window at this size (the picture keeps 4:3);\n"
               "                         default: 960x720, or less on a small desktop\n"
               "  --scale MODE           crisp (hard pixels filling the 4:3 picture, the\n"
               "                         default), sharp (whole-number blocks, black borders)\n"
               "                         or smooth (plain linear)\n"
               "  --volume N             all of the sound, 0 to 100 (100, the default, is full)\n"
               "  --speaker-volume N     the PC speaker, 0 to 100\n"
               "  --fm-volume N          the sound card's FM music and effects, 0 to 100\n"
               "  --samples-volume N     the sound card's samples (voices), 0 to 100\n"
               "  --no-sound-card        play as if no sound card were installed\n"
               "                         (the PC speaker still sounds)\n"
               "  --sound-card           use the sound card when there is sound\n"
               "  --pause-on-focus-loss, --no-pause-on-focus-loss\n"
               "                         whether the game pauses when the window loses the\n"
               "                         keyboard (it does by default)\n"
               "  --save-settings        write the settings above, as this run has them, into\n"
               "                         the settings file, then play; they are read from it\n"
               "                         at every start and each option overrides it\n"
               "  --data DIR             read data.znd and scripts.znd from DIR\n"
               "  --scores FILE          keep the high scores in FILE\n"
               "  --renderer KIND        draw the window with SDL's software or accelerated\n"
               "                         renderer; auto (the default) takes the accelerated\n"
               "                         one unless OpenGL is a software rasterizer\n"
               "  --record FILE          write the run down in FILE, to be replayed exactly\n"
               "                         (keys reach the game up to a retrace later)\n"
               "  --replay FILE          play a recording again (F10 or closing ends it)\n",
               PROGRAM);
  for (const ExtraOption& o : EXTRA_OPTIONS) {
    const std::string left = o.name + " " + o.value_name;
    // Two blanks, 21 columns and two more blanks put the description in the column of the fixed
    // text above: "--trace FILE" has 12 characters and gets 9 blanks of padding. A longer left
    // side is not cut, it pushes its description to the right.
    std::fprintf(to, "  %-21s  %s\n", left.c_str(), o.help.c_str());
  }
  std::fprintf(to,
               "  -h, --help             show this help and exit\n"
               "  -V, --version          show the version and exit\n"
               "Keys of the window: Alt+Enter or F11 full screen, PrintScreen or F12 a\n"
               "screenshot, Pause pauses until the next key press or click.\n");
}

bool parse_renderer(const char* text, RendererOption* option) {
  if (std::strcmp(text, "auto") == 0) {
    *option = RendererOption::AUTO;
  } else if (std::strcmp(text, "software") == 0) {
    *option = RendererOption::SOFTWARE;
  } else if (std::strcmp(text, "accelerated") == 0) {
    *option = RendererOption::ACCELERATED;
  } else {
    // The match is exact and case counts, so "Software" ends here. The caller's option keeps its
    // earlier value.
    return false;
  }
  return true;
}

// The files this run would use, for --help.
void print_files() {
  std::printf("Data folder:  %s\n", DATA_FOLDER.empty() ? "(none found)" : DATA_FOLDER.c_str());
  std::printf("  looked for in:");
  for (const std::string& folder : DATA_SEARCH) std::printf(" %s", folder.c_str());
  std::printf("\nHigh scores:  %s\n",
              SCORES_FILE.empty() ? "(no home folder)" : SCORES_FILE.c_str());
  const std::string settings = settings_file();
  std::printf("Settings:     %s\n", settings.empty() ? "(no home folder)" : settings.c_str());
  const std::string shots = screenshots::FOLDER();
  std::printf("Screenshots:  %s\n", shots.empty() ? "(no home folder)" : shots.c_str());
}

// Settles where the data and the high-score file would be (the programs that use them ask).
void find_files() {
  // Finding nothing is no error yet: DATA_FOLDER just stays empty, so --help can still report it,
  // and need_data complains only when a data file is asked for.
  DATA_SEARCH = places::DATA_SEARCH_PATH(DATA_OPTION, ZANDORO_DATA_FROM_BIN);
  DATA_FOLDER = places::FIND_DATA_FOLDER(DATA_SEARCH);
  SCORES_FILE = SCORES_OPTION.empty() ? places::PLAYER_SCORES_FILE() : SCORES_OPTION;
}

// Ends the program, saying where it looked, when it needs its data and there is none.
void need_data() {
  if (!DATA_FOLDER.empty()) return;
  std::string tried;
  // The separator is left out while the list is still empty, so folders a and b come out as "a,
  // b".
  for (const std::string& folder : DATA_SEARCH) tried += (tried.empty() ? "" : ", ") + folder;
  std::fprintf(stderr, "%s: cannot find data.znd; looked in: %s\n", PROGRAM, tried.c_str());
  std::fprintf(stderr, "%s: give its folder with --data DIR or ZANDORO_DATA\n", PROGRAM);
  HOST_EXIT(1);
}

}  // namespace

// Never returns, and callers count on that: option_value would otherwise read past the last
// argument. Status 2 sets a wrong command line apart from the 1 of missing data.
void bad_usage(const char* message, const char* argument) {
  std::fprintf(stderr, "%s: %s '%s'\n", PROGRAM, message, argument);
  usage(stderr);
  std::exit(2);
}

// Takes both "--data=DIR" and "--data DIR". Null means argv[*i] is another option, and *i is then
// unchanged, so the caller can go on to try the next name.
const char* option_value(int argc, char** argv, int* i, const char* name) {
  const char* arg = argv[*i];
  const size_t n = std::strlen(name);
  if (std::strncmp(arg, name, n) != 0) return nullptr;
  // "--data=" yields an empty string, not null: the option counts as given, and refusing the empty
  // value is left to the caller.
  if (arg[n] == '=') return arg + n + 1;
  // The name was only a prefix: "--database" tested against "--data" has a 'b' here and is a
  // different option.
  if (arg[n] != '\0') return nullptr;
  if (*i + 1 >= argc) bad_usage("missing value after", arg);
  // Moves the caller's index onto the value, so that its loop steps past it. The next argument is
  // taken whatever it looks like: "--data --help" names a folder called "--help".
  return argv[++*i];
}

void parse_options(int argc, char** argv, const char* version) {
  bool help = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    const char* value = nullptr;
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      // Only noted, because the files printed with the help depend on options that may still
      // follow. --version exits on the spot instead, so a wrong option after it goes unnoticed,
      // while one after --help is still reported.
      help = true;
    } else if (std::strcmp(arg, "--version") == 0 || std::strcmp(arg, "-V") == 0) {
      std::printf("%s %s\n", PROGRAM, version);
      std::exit(0);
    } else if ((value = option_value(argc, argv, &i, "--data"))) {
      if (!*value) bad_usage("empty folder after", arg);
      // A repeated option overwrites the earlier value, so the last one counts.
      DATA_OPTION = value;
    } else if ((value = option_value(argc, argv, &i, "--scores"))) {
      if (!*value) bad_usage("empty file name after", arg);
      SCORES_OPTION = value;
    } else if ((value = option_value(argc, argv, &i, "--record"))) {
      if (!*value) bad_usage("empty file name after", arg);
      RECORD_PATH = value;
    } else if ((value = option_value(argc, argv, &i, "--replay"))) {
      if (!*value) bad_usage("empty file name after", arg);
      REPLAY_PATH = value;
    } else if ((value = option_value(argc, argv, &i, "--renderer"))) {
      if (!parse_renderer(value, &RENDERER_OPTION)) bad_usage("unknown renderer", value);
    } else if (!take_setting_option(argc, argv, &i)) {
      const ExtraOption* extra = nullptr;
      for (const ExtraOption& o : EXTRA_OPTIONS)
        if ((value = option_value(argc, argv, &i, o.name.c_str()))) extra = &o;
      if (!extra) bad_usage("unknown option", arg);
      extra->handler(value);
    }
  }
  // Must wait for the end of the loop, since --data and --scores may stand anywhere on the line,
  // and must come before print_files, which shows the result.
  find_files();
  if (help) {
    usage(stdout);
    print_files();
    std::exit(0);
  }
  settle_settings();
}

// Call this after parse_options, whose find_files would overwrite the path. Marking the file as
// prepared keeps HOST_SCORES_FILE from running PREPARE_SCORES_FILE on it, so a replay's table
// stays as recorded.
void use_scores_file(const std::string& path) {
  SCORES_FILE = path;
  SCORES_PREPARED = true;
}

}  // namespace sdl_internal

using namespace sdl_internal;

// ---- host.h ----

void sdl_host::add_option(const char* name, const char* value_name, const char* help,
                          OptionHandler handler) {
  // The built-in options and the lasting settings are tried first, so an added option with one of
  // their names is never reached.
  EXTRA_OPTIONS.push_back(ExtraOption{name, value_name, help, handler});
}

bool HOST_SOUND_CARD_WANTED() {
  bool card = false;
  return replayed_card(&card) ? card : SOUND_CARD_WANTED;
}

const char* HOST_DATA_FILE(const char* name) {
  need_data();
  static std::map<std::string, std::string> paths;
  // An entry is made at the first request for a name and never changed or erased, and map entries
  // do not move, so the returned pointer stays good for later calls. The named file itself is not
  // looked for here.
  auto [at, made] = paths.try_emplace(name, DATA_FOLDER + "/" + name);
  return at->second.c_str();
}

const char* HOST_SCORES_FILE() {
  if (!SCORES_PREPARED) {
    // Set before the work, so the notice and the preparation happen once at most.
    SCORES_PREPARED = true;
    if (SCORES_FILE.empty()) {
      std::fprintf(stderr, "%s: no home folder for the high scores; using high.scr here\n",
                   PROGRAM);
      SCORES_FILE = "high.scr";
    } else {
      // Does not go through need_data: the scores can be asked for without any data folder, and
      // the working directory then stands in for it.
      places::PREPARE_SCORES_FILE(SCORES_FILE, DATA_FOLDER.empty() ? "." : DATA_FOLDER);
    }
  }
  // Points into SCORES_FILE, so a later use_scores_file can leave an earlier result dangling.
  return SCORES_FILE.c_str();
}
