// screenshots.cpp -- the two files of a screenshot and the whole-or-nothing PNG write (see
// screenshots.h).
#include "screenshots.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "file_places.h"
#include "image_writers.h"
#include "picture_scaler.h"

namespace screenshots {

namespace {

constexpr int RAW_W = PictureScaler::SOURCE_W, RAW_H = PictureScaler::SOURCE_H;
constexpr int WIDE_W = 1280, WIDE_H = 960;
// How many pairs one second may hold before a shot gives up.
constexpr int MAX_PER_SECOND = 1000;

// The picture written to a new temporary file in folder; its name, or "" (errno set).
std::string WRITE_TEMPORARY(const std::string& folder, const uint32_t* argb, int width,
                            int height) {
  std::string name = folder + "/.zandoro-picture-XXXXXX";
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return "";
  const mode_t mask = umask(0);  // the mode a file made by open would have
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  if (WRITE_PNG(name, argb, width, height)) return name;
  const int error = errno;
  unlink(name.c_str());
  errno = error;
  return "";
}

// Moves from to to unless to exists; false with errno EEXIST when it does.
bool MOVE_NEW(const std::string& from, const std::string& to) {
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without that kind of rename: a hard link refuses an existing name too.
  if (link(from.c_str(), to.c_str()) != 0) return false;
  unlink(from.c_str());
  return true;
}

// Names the two written files: the first free pair of the second's names. Empty names (errno
// set) when neither could be placed.
bool PLACE(const std::string& stem, const std::string& raw_temp, const std::string& wide_temp,
           std::string* raw, std::string* wide) {
  for (int n = 1; n <= MAX_PER_SECOND; ++n) {
    const std::string base = n == 1 ? stem : stem + "-" + std::to_string(n);
    *raw = base + ".png";
    *wide = base + "-4x3.png";
    if (access(wide->c_str(), F_OK) == 0) continue;
    if (!MOVE_NEW(raw_temp, *raw)) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (MOVE_NEW(wide_temp, *wide)) return true;
    const int error = errno;
    rename(raw->c_str(), raw_temp.c_str());  // the pair goes back to try the next name
    errno = error;
    if (error != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

}  // namespace

std::string FOLDER() {
  if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && pictures[0] == '/')
    return std::string(pictures) + "/zandoro";
  const std::string data = places::PLAYER_DATA_FOLDER();
  return data.empty() ? "" : data + "/screenshots";
}

bool SAVE(const uint32_t* picture, const Moment& when, const char* program) {
  const std::string folder = FOLDER();
  if (folder.empty()) {
    std::fprintf(stderr, "%s: no folder for the screenshot (no HOME)\n", program);
    return false;
  }
  static std::vector<uint32_t> wide(static_cast<size_t>(WIDE_W) * WIDE_H);
  PictureScaler scaler;
  scaler.set_size(WIDE_W, WIDE_H);
  scaler.scale(picture, wide.data(), WIDE_W * sizeof(uint32_t));

  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "/zandoro-%04d-%02d-%02d-%02d-%02d-%02d", when.year,
                when.month, when.day, when.hour, when.minute, when.second);
  std::string raw_temp, wide_temp, raw, wide_name;
  bool ok = places::MAKE_FOLDERS(folder) &&
            !(raw_temp = WRITE_TEMPORARY(folder, picture, RAW_W, RAW_H)).empty() &&
            !(wide_temp = WRITE_TEMPORARY(folder, wide.data(), WIDE_W, WIDE_H)).empty() &&
            PLACE(folder + stamp, raw_temp, wide_temp, &raw, &wide_name);
  const int error = errno;
  if (!ok) {
    for (const std::string& temp : {raw_temp, wide_temp})
      if (!temp.empty()) unlink(temp.c_str());
    std::fprintf(stderr, "%s: cannot save the screenshot in %s: %s\n", program, folder.c_str(),
                 std::strerror(error));
    return false;
  }
  std::fprintf(stderr, "%s: screenshot saved to %s and %s\n", program, raw.c_str(),
               wide_name.c_str());
  return true;
}

bool WRITE_PNG_WHOLE(const std::string& path, const uint32_t* argb, int width, int height) {
  const std::string temp = WRITE_TEMPORARY(places::FOLDER_OF(path), argb, width, height);
  if (temp.empty()) return false;
  if (rename(temp.c_str(), path.c_str()) == 0) return true;
  const int error = errno;
  unlink(temp.c_str());
  errno = error;
  return false;
}

}  // namespace screenshots
