// score.cpp -- the high-score table: the ten best games in memory and in the file high.scr.
// Owns GAME_HIGHS, HIGH_SCORE, the text RETURN_ELEMENT hands out and the file steps the table is
// saved with.
#include "score.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "file_io.h"

uint32_t HIGH_SCORE = 0;
score_element GAME_HIGHS[SCORE_PLACES];

namespace {

int SYSTEM_OPEN(const char* path, int flags, unsigned mode) {
  return ::open(path, flags | O_CLOEXEC, static_cast<mode_t>(mode));
}
int SYSTEM_FSYNC(int fd) { return ::fsync(fd); }
int SYSTEM_CLOSE(int fd) { return ::close(fd); }
int SYSTEM_RENAME(const char* from, const char* to) { return std::rename(from, to); }
int SYSTEM_UNLINK(const char* path) { return ::unlink(path); }

constexpr score_file_ops SYSTEM_OPS = {SYSTEM_OPEN,   SYSTEM_READ,  SYSTEM_WRITE,
                                       SYSTEM_FSYNC,  SYSTEM_CLOSE, SYSTEM_RENAME,
                                       SYSTEM_UNLINK, HOST_DATE,    HOST_TIME};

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

// Copies what old holds after its first 220 bytes to the end of temp.
bool COPY_TAIL(int old, int temp) {
  uint8_t buffer[4096];
  long n = READ_FULLY(old, buffer, SCORE_FILE_SIZE, SCORE_FILE_OPS.read);
  if (n < 0) return false;
  if (static_cast<size_t>(n) < SCORE_FILE_SIZE) return true;
  while ((n = READ_FULLY(old, buffer, sizeof buffer, SCORE_FILE_OPS.read)) > 0)
    if (!WRITE_FULLY(temp, buffer, static_cast<size_t>(n), SCORE_FILE_OPS.write)) return false;
  return n == 0;
}

// The table into a new file beside high.scr, flushed, renamed over it. An existing high.scr
// that cannot be opened for writing is left alone, as a write in place would have failed too.
bool WRITE_TABLE() {
  const int old = SCORE_FILE_OPS.open(SCORE_FILE_NAME, O_RDWR, 0);
  if (old < 0 && errno != ENOENT) return false;
  const int temp = SCORE_FILE_OPS.open(SCORE_TEMP_NAME, O_WRONLY | O_CREAT | O_TRUNC, 0666);
  if (temp < 0) {
    const int error = errno;
    if (old >= 0) SCORE_FILE_OPS.close(old);
    errno = error;
    return false;
  }
  uint8_t image[SCORE_FILE_SIZE];
  TABLE_IMAGE(image);
  bool ok = WRITE_FULLY(temp, image, sizeof image, SCORE_FILE_OPS.write) && (old < 0 || COPY_TAIL(old, temp)) &&
            SCORE_FILE_OPS.fsync(temp) == 0;
  int error = errno;
  if (old >= 0) SCORE_FILE_OPS.close(old);
  if (SCORE_FILE_OPS.close(temp) != 0 && ok) ok = false, error = errno;
  if (ok && SCORE_FILE_OPS.rename(SCORE_TEMP_NAME, SCORE_FILE_NAME) != 0) ok = false, error = errno;
  if (!ok) SCORE_FILE_OPS.unlink(SCORE_TEMP_NAME);
  errno = error;
  return ok;
}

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
  const int fd = SCORE_FILE_OPS.open(SCORE_FILE_NAME, O_RDONLY, 0);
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
  const int fd = SCORE_FILE_OPS.open(SCORE_FILE_NAME, O_RDONLY, 0);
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
