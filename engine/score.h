// score.h -- the high-score table: the ten best games in memory and in the file high.scr.
// Owns GAME_HIGHS, the text RETURN_ELEMENT hands out and the file steps the table is saved with.
//
// high.scr is the table's image: ten records of 22 bytes (220 bytes), no header, little-endian:
//   0 name (9, NUL-terminated)  9 finished  10 score (4)  14 da_year (2)  16 da_day  17 da_mon
//   18 ti_min  19 ti_hour (12-hour clock)  20 ti_hund  21 ti_sec
// Records are parsed and built byte by byte, so the host's own struct layout never matters.
//
// Saving: high.scr is followed through symbolic links to the file they name, the target (which a
// shared table may be). Where it can be, the save is crash-safe: the 220 bytes, then whatever an
// older, longer file held after them, go into the target's name + ".tmp" beside it (high.scr.tmp
// for a plain high.scr), which takes the old file's mode (and owner, where the system allows),
// is flushed to disk and renamed over the target; then the folder is flushed. Where a rename
// would do harm or cannot be had, the 220 bytes are written over the start of the existing file
// in one write and flushed, the rest of the file kept: when the target has other hard links or
// is not a plain file, and when the temporary file cannot be made or filled for want of room or
// right (ENOSPC, EDQUOT, EFBIG, EACCES, EPERM, EROFS, EEXIST, ENAMETOOLONG). A write in place
// that fails puts the old bytes back. A failure leaves the old file as it was (the one exception:
// the folder's flush failing after the rename, when the new table is already in place), removes
// the temporary file and is reported on stderr as "Error: " + the system's text for the error;
// the table in memory is never touched. SIGXFSZ is ignored while the save runs, so a write past
// the file-size limit fails with EFBIG (and the save goes on in place) instead of ending the game.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host.h"

// The table's dimensions and its file.
constexpr int SCORE_PLACES = 10;
constexpr size_t SCORE_RECORD_SIZE = 22;
constexpr size_t SCORE_FILE_SIZE = SCORE_PLACES * SCORE_RECORD_SIZE;  // 220
// The file is HOST_SCORES_FILE(); on the headless host, which the tests run on, these names in
// the current folder.
constexpr const char* SCORE_FILE_NAME = "high.scr";
constexpr const char* SCORE_TEMP_NAME = "high.scr.tmp";  // for a high.scr that is no link

// The system's date and time records. Where <ctime>'s time() is in scope the record has to be
// named `struct time`, as under the old compilers that had both.
#pragma pack(push, 1)
struct date {
  int16_t da_year;  // full year, such as 1993
  uint8_t da_day;   // 1 to 31
  uint8_t da_mon;   // 1 to 12
};
struct time {
  uint8_t ti_min;
  uint8_t ti_hour;  // kept on a 12-hour clock: 1 to 12
  uint8_t ti_hund;  // hundredths of a second
  uint8_t ti_sec;
};

// One entry of the table; also the layout of one record of the file.
struct score_element {
  char name[9];      // NUL-terminated, at most 8 characters; bytes after the NUL do not matter
  uint8_t finished;  // not 0: the game ended with the stage completed
  uint32_t score;
  date date_of_score;
  struct time time_of_score;
};
#pragma pack(pop)
static_assert(sizeof(date) == 4 && sizeof(struct time) == 4);
static_assert(sizeof(score_element) == SCORE_RECORD_SIZE);
static_assert(offsetof(score_element, finished) == 9 && offsetof(score_element, score) == 10 &&
              offsetof(score_element, date_of_score) == 14 &&
              offsetof(score_element, time_of_score) == 18);

// The ten best games, best first (index 0 is place 1). Written by the routines below.
extern score_element GAME_HIGHS[SCORE_PLACES];

// The best score, shown during play (part of the game state): 0 at load; INIT_SCORES_ARRAY sets
// it from place 1 of the table, the score display raises it while the score passes it.
extern uint32_t HIGH_SCORE;

// Start-up: the table from high.scr if it can be opened for reading, else the defaults (which
// are saved); then HIGH_SCORE = the score of place 1.
void INIT_SCORES_ARRAY();

// The ten default entries, all stamped with the same date and time, then SAVE_ALL_SCORES.
void INIT_SCORES_FILE();

// Reads up to 220 bytes of high.scr over the table's image; a shorter file leaves the rest of
// the table as it was. A file that cannot be opened or read is reported and the table kept.
void LOAD_SCORES_IN();

// Writes the table to high.scr (see above); a failure is reported and the game goes on.
void SAVE_ALL_SCORES();

// The place 1 to 10 score_in would take (a score equal to an entry's goes below it), or 0 when
// it does not make the table. Only level_in 0xFF is served; any other level gives 0.
uint8_t IS_RECORD(unsigned char level_in, uint32_t score_in);

// Inserts an entry at place level_in (1 to 10, as IS_RECORD gave it), moving the entries from
// there down one place and dropping place 10, stamps it with today's date and the time, and
// saves the table. At most 8 characters of name_in are taken. Other places change nothing.
void SAVE_NEW_SCORE(unsigned char level_in, uint32_t score_in, const unsigned char* name_in,
                    unsigned char finished_in);

// One field of the entry at index place (0 to 9) as text: flag 1 the score, 2 the name (at
// most 8 characters), 3 the date as month/day/year with the year's last two digits (7/4/93),
// 4 the time as hour:minutes (9:05), 5 "1" when finished or null when not; any other flag the
// empty text. A place past the table gives null for flag 5 and the empty text otherwise.
// Values out of their ranges are shown as the numbers they are (a year outside 1000 to 9999
// whole). The text stays valid until the next call.
const char* RETURN_ELEMENT(unsigned char place, unsigned char flag);

// The file calls the table is loaded and saved with, and the clock it stamps entries from; the
// defaults are the host's. Tests put their own here to make a step fail. Each call works as the
// host's call of that name (-1 with errno set on failure).
struct score_file_ops {
  int (*open)(const char* path, unsigned how, unsigned permissions);
  long (*read)(int fd, void* buffer, size_t count);
  long (*write)(int fd, const void* buffer, size_t count);
  int (*fsync)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  long (*readlink)(const char* path, char* buffer, size_t size);
  int (*fstat)(int fd, HOST_FILE_INFO* info);
  int (*fchmod)(int fd, unsigned mode);
  int (*fchown)(int fd, unsigned uid, unsigned gid);
  long (*pwrite)(int fd, const void* buffer, size_t count, long offset);
  int (*ftruncate)(int fd, long length);
  HOST_DATE_TODAY (*today)();
  HOST_TIME_OF_DAY (*now)();
};
extern score_file_ops SCORE_FILE_OPS;
// The host's file calls and clock, which SCORE_FILE_OPS holds at start.
score_file_ops SCORE_SYSTEM_OPS();
