// file_places.cpp -- the data search path and the player's files (see file_places.h).
#include "file_places.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace places {

namespace {

// Builds paths for the game's data and the player's scores from the options, the environment and
// the program's location, and touches the disk to test, create or copy them. DATA_SEARCH_PATH
// lists candidates without checking them, and FIND_DATA_FOLDER then probes that list in order. An
// empty string means "no such folder" throughout, so callers test for it before joining a name on.
// PREPARE_SCORES_FILE relies on MAKE_FOLDERS first, since the copy it may make needs the folder to
// exist.
constexpr const char* DATA_FILE = "data.znd";
constexpr const char* SCORES_NAME = "high.scr";

// The folder holding the running program, or "" when the system does not say.
std::string PROGRAM_FOLDER() {
  char path[4096];
  // readlink writes no terminating NUL, so one byte is kept back for the one added below.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  path[n] = '\0';
  char* slash = std::strrchr(path, '/');
  if (!slash) return "";
  *slash = '\0';
  // For a program directly in the root, "/name" is cut to an empty path, which has to become "/"
  // rather than "unknown".
  return path[0] ? path : "/";
}

// Copies from into a new file to (never over an existing one).
bool COPY_NEW(const std::string& from, const std::string& to) {
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  bool ok = out >= 0;
  char buffer[4096];
  ssize_t n = 0;
  while (ok && (n = read(in, buffer, sizeof buffer)) > 0)
    for (ssize_t done = 0; ok && done < n;) {
      // write may take fewer bytes than asked, so the rest is offered again from where it stopped.
      const ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
      ok = w > 0;
      done += w > 0 ? w : 0;
    }
  ok = ok && n == 0 && fsync(out) == 0;
  if (out >= 0 && close(out) != 0) ok = false;
  close(in);
  // Only a file created here is removed: when O_EXCL refused an existing one, out is negative and
  // that file stays.
  if (!ok && out >= 0) unlink(to.c_str());
  return ok;
}

}  // namespace

std::vector<std::string> DATA_SEARCH_PATH(const std::string& option_folder,
                                          const std::string& relative_data_folder) {
  std::vector<std::string> folders;
  if (!option_folder.empty()) folders.push_back(option_folder);
  if (const char* env = std::getenv("ZANDORO_DATA"); env && *env) folders.push_back(env);
  const std::string program = PROGRAM_FOLDER();
  if (!program.empty()) {
    folders.push_back(program + "/" + relative_data_folder);
    folders.push_back(program);
  }
  folders.push_back(".");
  return folders;
}

std::string FIND_DATA_FOLDER(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders)
    if (access((folder + "/" + DATA_FILE).c_str(), R_OK) == 0) return folder;
  return "";
}

std::string XDG_FOLDER(const char* variable, const char* home_fallback) {
  if (const char* folder = std::getenv(variable); folder && folder[0] == '/') return folder;
  if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
    return std::string(home) + "/" + home_fallback;
  }
  return "";
}

std::string PLAYER_DATA_FOLDER() {
  const std::string base = XDG_FOLDER("XDG_DATA_HOME", ".local/share");
  return base.empty() ? "" : base + "/zandoro";
}

std::string PLAYER_SCORES_FILE() {
  const std::string folder = PLAYER_DATA_FOLDER();
  return folder.empty() ? "" : folder + "/" + SCORES_NAME;
}

std::string FOLDER_OF(const std::string& file) {
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : file.substr(0, slash);
}

bool MAKE_FOLDERS(const std::string& folder) {
  struct stat st;
  if (stat(folder.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    errno = ENOTDIR;
    return false;
  }
  const std::string parent = FOLDER_OF(folder);
  // The recursion ends where FOLDER_OF returns its own argument, at "/" or ".". For "/a/b" with
  // neither present, "/a" is made before "/a/b".
  if (parent != folder && !MAKE_FOLDERS(parent)) return false;
  // EEXIST counts as success because another process may make the folder after the stat above.
  return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

bool PREPARE_SCORES_FILE(const std::string& scores_file, const std::string& data_folder) {
  const std::string folder = FOLDER_OF(scores_file);
  if (!MAKE_FOLDERS(folder)) {
    std::fprintf(stderr, "Error: cannot make the folder %s for the high scores: %s\n",
                 folder.c_str(), std::strerror(errno));
    return false;
  }
  struct stat st;
  const std::string earlier = data_folder + "/" + SCORES_NAME;
  // lstat does not follow links, so even a dangling symlink counts as an existing table and
  // nothing is copied. A failed copy is reported but still returns true.
  if (lstat(scores_file.c_str(), &st) != 0 && errno == ENOENT &&
      access(data_folder.c_str(), W_OK) == 0 && access(earlier.c_str(), R_OK) == 0 &&
      !COPY_NEW(earlier, scores_file))
    std::fprintf(stderr, "Error: cannot take over the high scores of %s: %s\n", earlier.c_str(),
                 std::strerror(errno));
  return true;
}

}  // namespace places
