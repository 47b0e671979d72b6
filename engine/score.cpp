// score.cpp -- the high-score table: the ten best games in memory and in the file high.scr.
// Owns GAME_HIGHS, HIGH_SCORE, the text RETURN_ELEMENT hands out and the file steps the table is
// saved with.
#include "score.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "file_io.h"

uint32_t HIGH_SCORE = 0;
score_element GAME_HIGHS[SCORE_PLACES];

namespace {

constexpr score_file_ops SYSTEM_OPS = {
    .open = HOST_FILE_OPEN,
    .read = HOST_FILE_READ,
    .write = HOST_FILE_WRITE,
    .fsync = HOST_FILE_SYNC,
    .close = HOST_FILE_CLOSE,
    .rename = HOST_FILE_RENAME,
    .unlink = HOST_FILE_UNLINK,
    .readlink = HOST_FILE_READLINK,
    .fstat = HOST_FILE_STATUS,
    .fchmod = HOST_FILE_CHMOD,
    .fchown = HOST_FILE_CHOWN,
    .pwrite = HOST_FILE_PWRITE,
    .ftruncate = HOST_FILE_TRUNCATE,
    .today = HOST_DATE,
    .now = HOST_TIME,
};

// The failed file step's report, in the standard error form: "Error: <system text>\n".
void REPORT(int error) { std::fprintf(stderr, "Error: %s\n", std::strerror(error)); }

// ---- The file image ----

void PUT_RECORD(const score_element& e, uint8_t* out) {
  std::memcpy(out, e.name, 9);
  out[9] = e.finished;
  for (int i = 0; i < 4; ++i) out[10 + i] = static_cast<uint8_t>(e.score >> (8 * i));
  const uint16_t year = static_cast<uint16_t>(e.date_of_score.da_year);
  out[14] = static_cast<uint8_t>(year);
  out[15] = static_cast<uint8_t>(year >> 8);
  out[16] = e.date_of_score.da_day;
  out[17] = e.date_of_score.da_mon;
  out[18] = e.time_of_score.ti_min;
  out[19] = e.time_of_score.ti_hour;
  out[20] = e.time_of_score.ti_hund;
  out[21] = e.time_of_score.ti_sec;
}

score_element GET_RECORD(const uint8_t* in) {
  score_element e;
  std::memcpy(e.name, in, 9);
  e.finished = in[9];
  e.score = static_cast<uint32_t>(in[10]) | static_cast<uint32_t>(in[11]) << 8 |
            static_cast<uint32_t>(in[12]) << 16 | static_cast<uint32_t>(in[13]) << 24;
  e.date_of_score.da_year = static_cast<int16_t>(static_cast<uint16_t>(in[14] | in[15] << 8));
  e.date_of_score.da_day = in[16];
  e.date_of_score.da_mon = in[17];
  e.time_of_score.ti_min = in[18];
  e.time_of_score.ti_hour = in[19];
  e.time_of_score.ti_hund = in[20];
  e.time_of_score.ti_sec = in[21];
  return e;
}

void TABLE_IMAGE(uint8_t* out) {
  for (int i = 0; i < SCORE_PLACES; ++i) PUT_RECORD(GAME_HIGHS[i], out + i * SCORE_RECORD_SIZE);
}

// ---- File steps; each returns false with errno set on failure ----

// The links the system itself follows in one path before it gives up with ELOOP.
constexpr int MAX_LINKS = 40;

// Turns path into the file it names once symbolic links are followed, each relative link read
// from its own link's folder. A name that is no link, or cannot be read as one, ends the walk
// (opening it then tells what is wrong); a longer chain than the system's fails with ELOOP.
bool FOLLOW_LINKS(std::string& path) {
  for (int followed = 0;; ++followed) {
    char link[4096];
    const long n = SCORE_FILE_OPS.readlink(path.c_str(), link, sizeof link);
    if (n < 0) return true;
    if (followed == MAX_LINKS) {
      errno = ELOOP;
      return false;
    }
    if (static_cast<size_t>(n) >= sizeof link) {
      errno = ENAMETOOLONG;
      return false;
    }
    std::string next(link, static_cast<size_t>(n));
    const size_t slash = path.rfind('/');
    if (next.empty() || next[0] != '/')
      next.insert(0, slash == std::string::npos ? "" : path.substr(0, slash + 1));
    path = next;
  }
}

// The folder that holds path.
std::string FOLDER_OF(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The errors that say a new file cannot be had here (no room, no right, no free name) rather
// than that the disk is failing: for them the table goes into the existing file instead.
bool NO_ROOM_OR_RIGHT(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
    case EACCES:
    case EPERM:
    case EROFS:
    case EEXIST:
    case ENAMETOOLONG:
      return true;
    default:
      return false;
  }
}

// Writes all count bytes at offset, retrying interrupted calls (ENOSPC when one makes no
// progress).
bool PWRITE_FULLY(int fd, const uint8_t* buffer, size_t count, long offset) {
  size_t done = 0;
  while (done < count) {
    const long n =
        SCORE_FILE_OPS.pwrite(fd, buffer + done, count - done, offset + static_cast<long>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// Copies what old holds from its position on to the end of temp; *read_failed tells which side
// failed.
bool COPY_TAIL(int old, int temp, bool* read_failed) {
  uint8_t buffer[4096];
  long n;
  while ((n = READ_FULLY(old, buffer, sizeof buffer, SCORE_FILE_OPS.read)) > 0)
    if (!WRITE_FULLY(temp, buffer, static_cast<size_t>(n), SCORE_FILE_OPS.write)) return false;
  *read_failed = n < 0;
  return n == 0;
}

// Flushes the folder's entries to disk. A folder that cannot be opened for it is left as it
// is, and one whose file system does not flush folders (EINVAL) counts as flushed.
bool SYNC_FOLDER(const std::string& folder) {
  const int fd = SCORE_FILE_OPS.open(folder.c_str(), HOST_FILE_FOLDER, 0);
  if (fd < 0) return true;
  const bool ok = SCORE_FILE_OPS.fsync(fd) == 0 || errno == EINVAL;
  const int error = errno;
  SCORE_FILE_OPS.close(fd);
  errno = error;
  return ok;
}

// The table over the first 220 bytes of old, a plain file of size bytes whose first head_size
// bytes are head, in one write at offset 0 (within the file's first disk sector), then flushed;
// the bytes past 220 stay, and nothing is cut off first. If the write or the flush fails the old
// bytes go back (a file that was shorter is cut back to its size), so the file reads as before.
bool WRITE_IN_PLACE(int old, const uint8_t* image, const uint8_t* head, size_t head_size,
                    long size) {
  if (PWRITE_FULLY(old, image, SCORE_FILE_SIZE, 0) && SCORE_FILE_OPS.fsync(old) == 0) return true;
  const int error = errno;
  PWRITE_FULLY(old, head, head_size, 0);
  if (size < static_cast<long>(SCORE_FILE_SIZE)) SCORE_FILE_OPS.ftruncate(old, size);
  SCORE_FILE_OPS.fsync(old);
  errno = error;
  return false;
}

// The table into a target that is no plain file (a device such as /dev/null, a pipe): written
// as it comes, flushed where the target can be (EINVAL: it cannot).
bool WRITE_THROUGH(int old, const uint8_t* image) {
  if (!WRITE_FULLY(old, image, SCORE_FILE_SIZE, SCORE_FILE_OPS.write)) return false;
  return SCORE_FILE_OPS.fsync(old) == 0 || errno == EINVAL;
}

enum class temp_result { SAVED, FAILED, NO_TEMP };

// The table, then what old holds from its position on, into target + ".tmp", which takes old's
// owner (where allowed) and mode, is flushed and renamed over target; then target's folder is
// flushed. old is -1 when there is no target yet (st then unused). NO_TEMP: the temporary file
// could not be made or filled for want of room or right (and is gone); FAILED: another step
// failed (the temporary file gone unless it was already renamed, when only the folder's flush
// failed). errno tells the failing step's error.
temp_result WRITE_VIA_TEMP(const std::string& target, int old, const HOST_FILE_INFO& st,
                           const uint8_t* image, bool copy_tail) {
  const std::string temp_name = target + ".tmp";
  const char* temp_path = temp_name.c_str();
  SCORE_FILE_OPS.unlink(temp_path);  // one a save cut short left behind
  const unsigned mode = old >= 0 ? st.permissions & 0777 : 0666;
  const int temp =
      SCORE_FILE_OPS.open(temp_path, HOST_FILE_WRITE_ONLY | HOST_FILE_CREATE | HOST_FILE_NEW, mode);
  if (temp < 0) return NO_ROOM_OR_RIGHT(errno) ? temp_result::NO_TEMP : temp_result::FAILED;
  bool ok = true;
  bool read_failed = false;
  if (old >= 0) {
    // The owner first: a change of owner may clear mode bits. Not allowed (not root): kept ours.
    SCORE_FILE_OPS.fchown(temp, st.owner, st.group);
    ok = SCORE_FILE_OPS.fchmod(temp, st.permissions) == 0;
  }
  ok = ok && WRITE_FULLY(temp, image, SCORE_FILE_SIZE, SCORE_FILE_OPS.write) &&
       (!copy_tail || COPY_TAIL(old, temp, &read_failed)) && SCORE_FILE_OPS.fsync(temp) == 0;
  int error = errno;
  if (SCORE_FILE_OPS.close(temp) != 0 && ok) ok = false, error = errno;
  if (!ok) {
    SCORE_FILE_OPS.unlink(temp_path);
    errno = error;
    return !read_failed && NO_ROOM_OR_RIGHT(error) ? temp_result::NO_TEMP : temp_result::FAILED;
  }
  if (SCORE_FILE_OPS.rename(temp_path, target.c_str()) != 0) {
    error = errno;
    SCORE_FILE_OPS.unlink(temp_path);
    errno = error;
    return temp_result::FAILED;
  }
  return SYNC_FOLDER(FOLDER_OF(target)) ? temp_result::SAVED : temp_result::FAILED;
}

// The table into the file high.scr names: through a new file and a rename where that can be
// made, else in place (see the header). An existing file that cannot be opened for writing is
// left alone, as a write in place would have failed too.
bool WRITE_TABLE() {
  uint8_t image[SCORE_FILE_SIZE];
  TABLE_IMAGE(image);
  std::string target = HOST_SCORES_FILE();
  if (!FOLLOW_LINKS(target)) return false;
  HOST_FILE_INFO st = {};
  const int old = SCORE_FILE_OPS.open(target.c_str(), HOST_FILE_READ_WRITE, 0);
  if (old < 0) {
    if (errno != ENOENT) return false;
    return WRITE_VIA_TEMP(target, -1, st, image, false) == temp_result::SAVED;
  }
  bool ok = false;  // and so it stays when the old file cannot be looked at or read
  uint8_t head[SCORE_FILE_SIZE];
  long head_size = 0;
  const bool looked = SCORE_FILE_OPS.fstat(old, &st) == 0;
  if (looked && !st.regular) {
    ok = WRITE_THROUGH(old, image);
  } else if (looked && (head_size = READ_FULLY(old, head, sizeof head, SCORE_FILE_OPS.read)) >= 0) {
    const size_t kept = static_cast<size_t>(head_size);
    const long size = st.size;
    if (st.links > 1) {  // a rename would part this name from the others
      ok = WRITE_IN_PLACE(old, image, head, kept, size);
    } else {
      switch (WRITE_VIA_TEMP(target, old, st, image, kept == SCORE_FILE_SIZE)) {
        case temp_result::SAVED:
          ok = true;
          break;
        case temp_result::FAILED:
          ok = false;
          break;
        case temp_result::NO_TEMP:
          ok = WRITE_IN_PLACE(old, image, head, kept, size);
          break;
      }
    }
  }
  const int error = errno;
  SCORE_FILE_OPS.close(old);
  errno = error;
  return ok;
}

// SIGXFSZ ignored for as long as the object lives, so that a write past the file-size limit
// fails with EFBIG instead of ending the program; the program's own disposition comes back
// after. Scoped to the save, which is this module's only writer, so that nothing else in the
// program (nor a program it starts, which would inherit an ignored signal) is changed.
class sigxfsz_ignored {
 public:
  sigxfsz_ignored() {
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    saved_ = sigaction(SIGXFSZ, &ignore, &before_) == 0;
  }
  ~sigxfsz_ignored() {
    const int error = errno;
    if (saved_) sigaction(SIGXFSZ, &before_, nullptr);
    errno = error;
  }
  sigxfsz_ignored(const sigxfsz_ignored&) = delete;
  sigxfsz_ignored& operator=(const sigxfsz_ignored&) = delete;

 private:
  struct sigaction before_ = {};
  bool saved_ = false;
};

// Today's date and the time now, the hour on the 12-hour clock (0 is 12, 13 to 23 are 1 to 11).
void STAMP(date& d, struct time& t) {
  const HOST_DATE_TODAY today = SCORE_FILE_OPS.today();
  const HOST_TIME_OF_DAY now = SCORE_FILE_OPS.now();
  d.da_year = static_cast<int16_t>(today.year);
  d.da_day = today.day;
  d.da_mon = today.month;
  uint8_t hour = now.hour;
  if (hour == 0) hour = 12;
  if (hour > 12) hour = static_cast<uint8_t>(hour - 12);
  t.ti_min = now.minute;
  t.ti_hour = hour;
  t.ti_hund = static_cast<uint8_t>(now.millisecond / 10);
  t.ti_sec = now.second;
}

const char* const DEFAULT_NAMES[SCORE_PLACES] = {"Vopsin", "Ulo",      "Kimbo", "Pelu",    "Zoraft",
                                                 "Wix",    "Tandrova", "Gorm",  "Flisset", "Quib"};

// RETURN_ELEMENT's text: the longest is a date such as "255/255/-32768".
char ELEMENT_TEXT[32];

}  // namespace

score_file_ops SCORE_SYSTEM_OPS() { return SYSTEM_OPS; }

// The steps in use; tests replace them. Constant-initialised, so ready before any constructor.
score_file_ops SCORE_FILE_OPS = SYSTEM_OPS;

void INIT_SCORES_ARRAY() {
  const int fd = SCORE_FILE_OPS.open(HOST_SCORES_FILE(), HOST_FILE_READ_ONLY, 0);
  if (fd >= 0) {
    SCORE_FILE_OPS.close(fd);
    LOAD_SCORES_IN();
  } else {
    INIT_SCORES_FILE();
  }
  HIGH_SCORE = GAME_HIGHS[0].score;
}

void INIT_SCORES_FILE() {
  date d;
  struct time t;
  STAMP(d, t);
  for (int i = 0; i < SCORE_PLACES; ++i) {
    score_element& e = GAME_HIGHS[i];
    std::memset(e.name, 0, sizeof e.name);
    std::memcpy(e.name, DEFAULT_NAMES[i], std::strlen(DEFAULT_NAMES[i]));
    e.finished = 0;
    e.score = 100000u - 7500u * static_cast<uint32_t>(i);
    e.date_of_score = d;
    e.time_of_score = t;
  }
  SAVE_ALL_SCORES();
}

void LOAD_SCORES_IN() {
  const int fd = SCORE_FILE_OPS.open(HOST_SCORES_FILE(), HOST_FILE_READ_ONLY, 0);
  if (fd < 0) {
    REPORT(errno);
    return;
  }
  uint8_t image[SCORE_FILE_SIZE];
  TABLE_IMAGE(image);
  const long n = READ_FULLY(fd, image, sizeof image, SCORE_FILE_OPS.read);
  const int error = errno;
  SCORE_FILE_OPS.close(fd);
  if (n < 0) {
    REPORT(error);
    return;
  }
  for (int i = 0; i < SCORE_PLACES; ++i) GAME_HIGHS[i] = GET_RECORD(image + i * SCORE_RECORD_SIZE);
}

void SAVE_ALL_SCORES() {
  const sigxfsz_ignored no_size_signal;
  if (!WRITE_TABLE()) REPORT(errno);
}

uint8_t IS_RECORD(unsigned char level_in, uint32_t score_in) {
  if (level_in != 0xFF) return 0;
  for (int i = 0; i < SCORE_PLACES; ++i)
    if (GAME_HIGHS[i].score < score_in) return static_cast<uint8_t>(i + 1);
  return 0;
}

void SAVE_NEW_SCORE(unsigned char level_in, uint32_t score_in, const unsigned char* name_in,
                    unsigned char finished_in) {
  if (level_in < 1 || level_in > SCORE_PLACES) return;
  date d;
  struct time t;
  STAMP(d, t);
  const int at = level_in - 1;
  for (int i = SCORE_PLACES - 1; i > at; --i) GAME_HIGHS[i] = GAME_HIGHS[i - 1];
  score_element& e = GAME_HIGHS[at];
  std::memset(e.name, 0, sizeof e.name);
  for (int i = 0; i < 8 && name_in && name_in[i]; ++i) e.name[i] = static_cast<char>(name_in[i]);
  e.finished = finished_in;
  e.score = score_in;
  e.date_of_score = d;
  e.time_of_score = t;
  SAVE_ALL_SCORES();
}

const char* RETURN_ELEMENT(unsigned char place, unsigned char flag) {
  if (place >= SCORE_PLACES) return flag == 5 ? nullptr : "";
  const score_element& e = GAME_HIGHS[place];
  char* out = ELEMENT_TEXT;
  const size_t room = sizeof ELEMENT_TEXT;
  switch (flag) {
    case 1:
      std::snprintf(out, room, "%lu", static_cast<unsigned long>(e.score));
      break;
    case 2: {
      size_t n = 0;
      while (n < 8 && e.name[n] != '\0') ++n;
      std::memcpy(out, e.name, n);
      out[n] = '\0';
      break;
    }
    case 3: {
      const int year = e.date_of_score.da_year;
      const bool four_digits = year >= 1000 && year <= 9999;
      std::snprintf(out, room, "%u/%u/%.*d", static_cast<unsigned>(e.date_of_score.da_mon),
                    static_cast<unsigned>(e.date_of_score.da_day), four_digits ? 2 : 1,
                    four_digits ? year % 100 : year);
      break;
    }
    case 4:
      std::snprintf(out, room, "%u:%02u", static_cast<unsigned>(e.time_of_score.ti_hour),
                    static_cast<unsigned>(e.time_of_score.ti_min));
      break;
    case 5:
      if (e.finished == 0) return nullptr;
      std::snprintf(out, room, "1");
      break;
    default:
      out[0] = '\0';
      break;
  }
  return out;
}
