// recorder.cpp -- zandoro-recorder's command line: its options beside the host's, recording the
// seven scripts into a file or replaying one demonstration. Owns the options and the log file.
#include "recorder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace recorder {

FILE* LOG = nullptr;  // --log FILE: the bot's every decision

namespace {

std::string REPLAY_ARG;  // --replay ROUND|any; empty: record

void SET_REPLAY(const char* value) { REPLAY_ARG = value; }
void SET_LOG(const char* value) {
  LOG = std::fopen(value, "w");
  if (!LOG) {
    std::fprintf(stderr, "zandoro-recorder: cannot write %s\n", value);
    std::exit(2);
  }
}

bool TAKES_VALUE(const std::string& option) {
  for (const char* o : {"--dir", "--frames", "--keys", "--shot", "--clock", "--date", "--audio",
                        "--replay", "--log"})
    if (option == o) return true;
  return false;
}

std::string ABSOLUTE(const std::string& path) {
  if (!path.empty() && path[0] == '/') return path;
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

[[noreturn]] void USAGE(const char* why) {
  std::fprintf(stderr,
               "zandoro-recorder: %s\n"
               "usage: zandoro-recorder --dir RUN_DIR [HOST OPTIONS] OUT.znd\n"
               "       zandoro-recorder --dir RUN_DIR [HOST OPTIONS] --replay ROUND|any\n",
               why);
  std::exit(2);
}

// Writes the scripts as SAVE_ALL_SCRIPTS does, in a directory of their own beside out, then puts
// the file in place of out.
bool SAVE_TO(const std::string& out) {
  const size_t slash = out.rfind('/');
  std::string dir = (slash == std::string::npos ? "." : out.substr(0, slash)) + "/.recorder-XXXXXX";
  std::vector<char> templ(dir.begin(), dir.end());
  templ.push_back('\0');
  if (!mkdtemp(templ.data())) {
    std::fprintf(stderr, "zandoro-recorder: cannot make a directory beside %s: %s\n", out.c_str(),
                 std::strerror(errno));
    return false;
  }
  const std::string tmp(templ.data());
  char back[4096];
  const bool have_back = getcwd(back, sizeof back) != nullptr;
  bool ok = chdir(tmp.c_str()) == 0;
  if (ok) {
    SAVE_ALL_SCRIPTS();
    struct stat st {};
    ok = stat("scripts.znd", &st) == 0 && st.st_size == SCRIPT_FILE_SIZE &&
         std::rename((tmp + "/scripts.znd").c_str(), out.c_str()) == 0;
    if (!ok)
      std::fprintf(stderr, "zandoro-recorder: cannot write %s: %s\n", out.c_str(),
                   std::strerror(errno));
    std::remove((tmp + "/scripts.znd").c_str());
  }
  if (have_back && chdir(back) != 0) ok = false;
  rmdir(tmp.c_str());
  return ok;
}

// The program, as main runs it.
int MAIN(int argc, char** argv) {
  // The one argument that is neither an option nor an option's value is ours.
  std::vector<char*> host_args{argv[0]};
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (TAKES_VALUE(a) && i + 1 < argc) {
      host_args.push_back(argv[i]);
      host_args.push_back(argv[++i]);
    } else if (!a.empty() && a[0] != '-') {
      if (!out.empty()) USAGE("only one output file");
      out = ABSOLUTE(a);
    } else {
      host_args.push_back(argv[i]);
    }
  }
  HEADLESS_ADD_OPTION("--log", "FILE", "write the bot's decisions to FILE", SET_LOG);
  HEADLESS_ADD_OPTION("--replay", "ROUND|any",
                      "play one demonstration (round 0 to 6, or as the title draws it) and report",
                      SET_REPLAY);
  HOST_START(static_cast<int>(host_args.size()), host_args.data(), "zandoro-recorder",
             ZANDORO_VERSION);
  int replay_round = -2;
  if (!REPLAY_ARG.empty()) {
    if (REPLAY_ARG == "any") {
      replay_round = -1;
    } else if (REPLAY_ARG.size() == 1 && REPLAY_ARG[0] >= '0' && REPLAY_ARG[0] <= '6') {
      replay_round = REPLAY_ARG[0] - '0';
    } else {
      USAGE("--replay takes a round 0 to 6 or any");
    }
    if (!out.empty()) USAGE("--replay writes no file");
  } else if (out.empty()) {
    USAGE("no output file");
  } else {
    const std::string dir = out.substr(0, out.rfind('/'));
    if (access(dir.empty() ? "/" : dir.c_str(), W_OK) != 0) {
      std::fprintf(stderr, "zandoro-recorder: cannot write into %s: %s\n", dir.c_str(),
                   std::strerror(errno));
      HOST_EXIT(1);
    }
  }
  INIT_GAME();
  if (replay_round >= -1) {
    REPLAY(replay_round, true);
    HOST_EXIT(0);
  }
  SOUND_ON = 0;  // recorded as the demonstrations play: silent
  for (uint8_t r = 0; r < SCRIPT_COUNT; ++r) RECORD_BEST(r);
  HOST_EXIT(SAVE_TO(out) ? 0 : 1);
}

}  // namespace

}  // namespace recorder

int main(int argc, char** argv) { return recorder::MAIN(argc, argv); }
