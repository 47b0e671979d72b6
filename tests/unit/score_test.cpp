// score_test.cpp -- the high-score table: defaults, loading, places and ties, insertion, the
// 12-hour clock, the fields as text, damaged files, the crash-safe save with each step failing,
// the write in place it gives way to, links, modes, and a full disk, a read-only folder and a
// file-size limit (each in a child process; a case the machine cannot set up is skipped).
// Owns nothing; each test runs in a folder of its own with a clock and file steps of its own.
#include "score.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// The clock the entries are stamped from.
HOST_DATE_TODAY CLOCK_DATE{1993, 7, 4};
HOST_TIME_OF_DAY CLOCK_TIME{9, 5, 42, 370};
HOST_DATE_TODAY TEST_TODAY() { return CLOCK_DATE; }
HOST_TIME_OF_DAY TEST_NOW() { return CLOCK_TIME; }

// One record as the file holds it, built from its offsets.
struct Record {
  std::string name;  // up to 9 bytes; the rest of the field is 0
  uint8_t finished = 0;
  uint32_t score = 0;
  int16_t year = 1993;
  uint8_t day = 4, month = 7, minute = 5, hour = 9, hund = 37, second = 42;

  Bytes bytes() const {
    Bytes b(SCORE_RECORD_SIZE, 0);
    std::memcpy(b.data(), name.data(), std::min<size_t>(name.size(), 9));
    b[9] = finished;
    for (int i = 0; i < 4; ++i) b[10 + i] = static_cast<uint8_t>(score >> (8 * i));
    b[14] = static_cast<uint8_t>(static_cast<uint16_t>(year) & 0xFF);
    b[15] = static_cast<uint8_t>(static_cast<uint16_t>(year) >> 8);
    b[16] = day, b[17] = month, b[18] = minute, b[19] = hour, b[20] = hund, b[21] = second;
    return b;
  }
};

Bytes IMAGE(const std::vector<Record>& records) {
  Bytes out;
  for (const Record& r : records) {
    const Bytes b = r.bytes();
    out.insert(out.end(), b.begin(), b.end());
  }
  return out;
}

// Ten distinct entries, scores 1000 down to 100.
std::vector<Record> SAMPLE_TABLE() {
  std::vector<Record> t;
  for (int i = 0; i < SCORE_PLACES; ++i) {
    Record r;
    r.name = std::string("P").append(std::to_string(i + 1));  // gcc 12 -O3: no false -Wrestrict
    r.score = static_cast<uint32_t>(1000 - 100 * i);
    r.day = static_cast<uint8_t>(i + 1);
    t.push_back(r);
  }
  return t;
}

Bytes READ_FILE(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WRITE_FILE(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

Bytes TABLE_BYTES() {
  Bytes b(sizeof GAME_HIGHS);
  std::memcpy(b.data(), GAME_HIGHS, sizeof GAME_HIGHS);
  return b;
}

std::set<std::string> FOLDER() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(fs::current_path()))
    names.insert(entry.path().filename().string());
  return names;
}

std::string STRERROR(int error) { return std::string("Error: ") + std::strerror(error) + "\n"; }

// Runs in a fresh folder with the test clock and the system's file steps; the table empty.
class ScoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cwd = fs::current_path();
    fs::current_path(dir.path);
    SCORE_FILE_OPS = SCORE_SYSTEM_OPS();
    SCORE_FILE_OPS.today = TEST_TODAY;
    SCORE_FILE_OPS.now = TEST_NOW;
    CLOCK_DATE = {1993, 7, 4};
    CLOCK_TIME = {9, 5, 42, 370};
    std::memset(GAME_HIGHS, 0, sizeof GAME_HIGHS);
    HIGH_SCORE = 0;
  }
  void TearDown() override {
    SCORE_FILE_OPS = SCORE_SYSTEM_OPS();
    fs::current_path(cwd);
  }
  void LOAD(const std::vector<Record>& table) {
    WRITE_FILE(SCORE_FILE_NAME, IMAGE(table));
    LOAD_SCORES_IN();
  }
  TempDir dir;
  fs::path cwd;
};

TEST_F(ScoreTest, WithoutAFileTheDefaultsAreMadeAndSaved) {
  CLOCK_TIME = {0, 30, 15, 678};
  const mode_t mask = umask(022);
  testing::internal::CaptureStderr();
  INIT_SCORES_ARRAY();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  umask(mask);

  EXPECT_EQ(HIGH_SCORE, 100000u);
  const char* names[] = {"Vopsin", "Ulo",      "Kimbo", "Pelu",    "Zoraft",
                         "Wix",    "Tandrova", "Gorm",  "Flisset", "Quib"};
  std::vector<Record> expected;
  for (int i = 0; i < SCORE_PLACES; ++i) {
    Record r;
    r.name = names[i];
    r.score = static_cast<uint32_t>(100000 - 7500 * i);
    r.year = 1993, r.month = 7, r.day = 4;
    r.hour = 12, r.minute = 30, r.second = 15, r.hund = 67;  // 00:30 on the 12-hour clock
    expected.push_back(r);
  }
  EXPECT_EQ(READ_FILE(SCORE_FILE_NAME), IMAGE(expected));
  EXPECT_EQ(TABLE_BYTES(), IMAGE(expected));
  EXPECT_EQ(FOLDER(), std::set<std::string>{"high.scr"});
  struct stat st;
  ASSERT_EQ(stat(SCORE_FILE_NAME, &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);  // 0666 less the umask
}

TEST_F(ScoreTest, TheDefaultsAreStampedFromTheHostsClock) {
  SCORE_FILE_OPS = SCORE_SYSTEM_OPS();
  const HOST_DATE_TODAY d = HOST_DATE();
  const HOST_TIME_OF_DAY t = HOST_TIME();
  INIT_SCORES_FILE();
  const uint8_t hour = t.hour == 0 ? 12 : t.hour > 12 ? t.hour - 12 : t.hour;
  for (const score_element& e : GAME_HIGHS) {
    EXPECT_EQ(e.date_of_score.da_year, static_cast<int16_t>(d.year));
    EXPECT_EQ(e.date_of_score.da_mon, d.month);
    EXPECT_EQ(e.date_of_score.da_day, d.day);
    EXPECT_EQ(e.time_of_score.ti_hour, hour);
    EXPECT_EQ(e.time_of_score.ti_min, t.minute);
    EXPECT_EQ(e.time_of_score.ti_sec, t.second);
    EXPECT_EQ(e.time_of_score.ti_hund, t.millisecond / 10);
  }
}

TEST_F(ScoreTest, AnExistingFileIsLoadedAsItIsAndNotRewritten) {
  std::vector<Record> table = SAMPLE_TABLE();
  table[0].score = 0x12345678;  // every byte different: shows the byte order
  table[0].year = -2;
  table[3].finished = 1;
  table[9].score = 5000000;  // out of order: taken as it is
  const Bytes image = IMAGE(table);
  WRITE_FILE(SCORE_FILE_NAME, image);

  INIT_SCORES_ARRAY();
  EXPECT_EQ(TABLE_BYTES(), image);
  EXPECT_EQ(HIGH_SCORE, 0x12345678u);
  EXPECT_EQ(GAME_HIGHS[0].date_of_score.da_year, -2);
  EXPECT_EQ(GAME_HIGHS[3].finished, 1);
  EXPECT_EQ(READ_FILE(SCORE_FILE_NAME), image);
}

TEST_F(ScoreTest, AShortFileFillsOnlyTheFirstBytesOfTheTable) {
  LOAD(SAMPLE_TABLE());
  const Bytes before = TABLE_BYTES();
  Record first;
  first.name = "Ana";
  first.score = 777;
  Record second;
  second.name = "Bo";
  second.finished = 1;
  second.score = 99999;
  Bytes file = IMAGE({first, second});
  file.resize(SCORE_RECORD_SIZE + 12);  // the second record up to half its score
  WRITE_FILE(SCORE_FILE_NAME, file);

  INIT_SCORES_ARRAY();
  Bytes expected = before;
  std::copy(file.begin(), file.end(), expected.begin());
  EXPECT_EQ(TABLE_BYTES(), expected);
  EXPECT_EQ(static_cast<uint32_t>(GAME_HIGHS[0].score), 777u);
  EXPECT_STREQ(GAME_HIGHS[1].name, "Bo");
  EXPECT_EQ(static_cast<uint32_t>(GAME_HIGHS[1].score), (900u & 0xFFFF0000u) | (99999u & 0xFFFFu));
  EXPECT_EQ(HIGH_SCORE, 777u);

  WRITE_FILE(SCORE_FILE_NAME, {});
  LOAD_SCORES_IN();
  EXPECT_EQ(TABLE_BYTES(), expected);
}

TEST_F(ScoreTest, PlacesGoToHigherScoresAndTiesGoBelow) {
  LOAD(SAMPLE_TABLE());  // 1000, 900, ... 100
  const struct {
    uint32_t score;
    uint8_t place;
  } cases[] = {{1001, 1}, {1000, 2}, {999, 2}, {800, 4},       {801, 3},
               {101, 10}, {100, 0},  {0, 0},   {0xFFFFFFFF, 1}};
  for (const auto& c : cases) EXPECT_EQ(IS_RECORD(0xFF, c.score), c.place) << c.score;
  for (unsigned char level : {0, 1, 10, 0xFE}) EXPECT_EQ(IS_RECORD(level, 5000), 0) << +level;
}

TEST_F(ScoreTest, InsertingMovesTheLowerEntriesDownAndDropsPlaceTen) {
  const std::vector<Record> table = SAMPLE_TABLE();
  LOAD(table);
  CLOCK_DATE = {2024, 12, 31};
  CLOCK_TIME = {13, 5, 7, 990};
  Record fresh;
  fresh.name = "Neo";
  fresh.finished = 1;
  fresh.score = 5000;
  fresh.year = 2024, fresh.month = 12, fresh.day = 31;
  fresh.hour = 1, fresh.minute = 5, fresh.second = 7, fresh.hund = 99;

  SAVE_NEW_SCORE(1, 5000, reinterpret_cast<const unsigned char*>("Neo"), 1);
  std::vector<Record> expected = {fresh};
  expected.insert(expected.end(), table.begin(), table.end() - 1);
  EXPECT_EQ(TABLE_BYTES(), IMAGE(expected));
  EXPECT_EQ(READ_FILE(SCORE_FILE_NAME), IMAGE(expected));

  LOAD(table);
  fresh.finished = 0, fresh.score = 150;
  SAVE_NEW_SCORE(10, 150, reinterpret_cast<const unsigned char*>("Neo"), 0);
  expected.assign(table.begin(), table.end() - 1);
  expected.push_back(fresh);
  EXPECT_EQ(READ_FILE(SCORE_FILE_NAME), IMAGE(expected));

  // In the middle, with a name longer than the field: eight characters are kept.
  LOAD(table);
  SAVE_NEW_SCORE(4, 850, reinterpret_cast<const unsigned char*>("Longername"), 0);
  EXPECT_STREQ(RETURN_ELEMENT(3, 2), "Longerna");
  EXPECT_EQ(GAME_HIGHS[3].name[8], '\0');
  EXPECT_STREQ(RETURN_ELEMENT(2, 2), "P3");
  EXPECT_STREQ(RETURN_ELEMENT(4, 2), "P4");
  EXPECT_STREQ(RETURN_ELEMENT(9, 2), "P9");
}

TEST_F(ScoreTest, APlaceOutsideTheTableChangesNothing) {
  LOAD(SAMPLE_TABLE());
  const Bytes file = READ_FILE(SCORE_FILE_NAME);
  const Bytes before = TABLE_BYTES();
  for (unsigned char level : {0, 11, 0xFF})
    SAVE_NEW_SCORE(level, 5000, reinterpret_cast<const unsigned char*>("X"), 0);
  EXPECT_EQ(TABLE_BYTES(), before);
  EXPECT_EQ(READ_FILE(SCORE_FILE_NAME), file);
}

TEST_F(ScoreTest, TheHourIsKeptOnATwelveHourClock) {
  const struct {
    uint8_t hour, minute;
    uint8_t stored;
    const char* shown;
  } cases[] = {{0, 30, 12, "12:30"}, {13, 5, 1, "1:05"},   {12, 0, 12, "12:00"},
               {1, 59, 1, "1:59"},   {23, 9, 11, "11:09"}, {11, 10, 11, "11:10"}};
  for (const auto& c : cases) {
    CLOCK_TIME = {c.hour, c.minute, 0, 0};
    SAVE_NEW_SCORE(1, 1, reinterpret_cast<const unsigned char*>("T"), 0);
    EXPECT_EQ(GAME_HIGHS[0].time_of_score.ti_hour, c.stored) << +c.hour;
    EXPECT_STREQ(RETURN_ELEMENT(0, 4), c.shown);
  }
}

TEST_F(ScoreTest, EachFieldIsGivenAsText) {
  Record r;
  r.name = "Tandrova";
  r.finished = 7;
  r.score = 4294967295u;
  r.year = 1993, r.month = 7, r.day = 4, r.hour = 9, r.minute = 5;
  Record other;
  other.name = "";
  other.score = 0;
  other.year = 2005, other.month = 12, other.day = 31, other.hour = 12, other.minute = 59;
  LOAD({r, other});

  EXPECT_STREQ(RETURN_ELEMENT(0, 1), "4294967295");
  EXPECT_STREQ(RETURN_ELEMENT(0, 2), "Tandrova");
  EXPECT_STREQ(RETURN_ELEMENT(0, 3), "7/4/93");
  EXPECT_STREQ(RETURN_ELEMENT(0, 4), "9:05");
  EXPECT_STREQ(RETURN_ELEMENT(0, 5), "1");
  for (unsigned char flag : {0, 6, 0xFF}) EXPECT_STREQ(RETURN_ELEMENT(0, flag), "") << +flag;

  EXPECT_STREQ(RETURN_ELEMENT(1, 1), "0");
  EXPECT_STREQ(RETURN_ELEMENT(1, 2), "");
  EXPECT_STREQ(RETURN_ELEMENT(1, 3), "12/31/05");
  EXPECT_STREQ(RETURN_ELEMENT(1, 4), "12:59");
  EXPECT_EQ(RETURN_ELEMENT(1, 5), nullptr);

  // One buffer: the text holds until the next call.
  const char* first = RETURN_ELEMENT(0, 2);
  RETURN_ELEMENT(1, 1);
  EXPECT_STREQ(first, "0");

  for (unsigned char place : {10, 0xFF}) {
    EXPECT_STREQ(RETURN_ELEMENT(place, 1), "") << +place;
    EXPECT_STREQ(RETURN_ELEMENT(place, 2), "") << +place;
    EXPECT_EQ(RETURN_ELEMENT(place, 5), nullptr) << +place;
  }
}

TEST_F(ScoreTest, DamagedFieldsAreShownAsTheNumbersTheyAre) {
  const struct {
    int16_t year;
    uint8_t month, day, hour, minute;
    const char* date;
    const char* time;
  } cases[] = {{5, 0, 0, 0, 0, "0/0/5", "0:00"},
               {-32768, 255, 255, 255, 255, "255/255/-32768", "255:255"},
               {99, 13, 32, 24, 60, "13/32/99", "24:60"},
               {32767, 1, 1, 1, 1, "1/1/32767", "1:01"},
               {1000, 1, 1, 1, 1, "1/1/00", "1:01"},
               {999, 1, 1, 1, 1, "1/1/999", "1:01"}};
  for (const auto& c : cases) {
    Record r;
    r.year = c.year, r.month = c.month, r.day = c.day, r.hour = c.hour, r.minute = c.minute;
    LOAD({r});
    EXPECT_STREQ(RETURN_ELEMENT(0, 3), c.date);
    EXPECT_STREQ(RETURN_ELEMENT(0, 4), c.time);
  }
}

TEST_F(ScoreTest, ANameWithoutItsNulIsReadAsEightCharacters) {
  Record r;
  r.name = "ABCDEFGHI";  // all nine bytes, no NUL
  r.finished = 'J';
  r.score = 0x4C4B4A4B;
  LOAD({r});
  EXPECT_STREQ(RETURN_ELEMENT(0, 2), "ABCDEFGH");
}

// ---- Saving ----

// A file of 300 bytes: a table and 80 more bytes that are not the table's.
Bytes LONG_FILE() {
  Bytes b = IMAGE(SAMPLE_TABLE());
  for (int i = 0; i < 80; ++i) b.push_back(static_cast<uint8_t>(0xA0 + i));
  return b;
}

long DRIBBLE_WRITE(int fd, const void* buffer, size_t count) {
  return SCORE_SYSTEM_OPS().write(fd, buffer, std::min<size_t>(count, 7));
}
long DRIBBLE_READ(int fd, void* buffer, size_t count) {
  return SCORE_SYSTEM_OPS().read(fd, buffer, std::min<size_t>(count, 5));
}

TEST_F(ScoreTest, SavingWritesTheTableAndKeepsALongerFilesTail) {
  LOAD(SAMPLE_TABLE());
  WRITE_FILE(SCORE_FILE_NAME, LONG_FILE());
  INIT_SCORES_FILE();  // the defaults over the first 220 bytes
  Bytes expected = TABLE_BYTES();
  const Bytes old = LONG_FILE();
  expected.insert(expected.end(), old.begin() + SCORE_FILE_SIZE, old.end());
  EXPECT_EQ(READ_FILE(SCORE_FILE_NAME), expected);
  EXPECT_EQ(FOLDER(), std::set<std::string>{"high.scr"});

  // Steps that move only a few bytes at a time give the same file.
  SCORE_FILE_OPS.write = DRIBBLE_WRITE;
  SCORE_FILE_OPS.read = DRIBBLE_READ;
  WRITE_FILE(SCORE_FILE_NAME, LONG_FILE());
  SAVE_ALL_SCORES();
  EXPECT_EQ(READ_FILE(SCORE_FILE_NAME), expected);

  // A file shorter than the table becomes the table.
  WRITE_FILE(SCORE_FILE_NAME, Bytes(30, 0x55));
  SAVE_ALL_SCORES();
  EXPECT_EQ(READ_FILE(SCORE_FILE_NAME), TABLE_BYTES());
}

// The step made to fail (and a second one, for a write in place after the temporary file
// failed), the error they fail with, and the descriptors of the files the save opens.
enum class Step {
  NONE,
  OPEN_OLD,
  CREATE_TEMP,
  READ_OLD,
  WRITE,
  FSYNC,
  CLOSE_TEMP,
  RENAME,
  FSTAT,
  FCHMOD,
  PWRITE,
  FSYNC_OLD,
  FSYNC_FOLDER
};
Step FAILING = Step::NONE;
Step ALSO_FAILING = Step::NONE;
int FAILURE;
int TEMP_FD = -1;
int OLD_FD = -1;
int FOLDER_FD = -1;
int WRITES = 0;
int PWRITES = 0;
int OLD_FSYNCS = 0;

bool FAILS(Step step) { return FAILING == step || ALSO_FAILING == step; }

int FAULTY_OPEN(const char* path, unsigned how, unsigned mode) {
  const bool temp = (how & HOST_FILE_CREATE) != 0;
  const bool folder = (how & HOST_FILE_FOLDER) != 0;
  if ((temp && FAILS(Step::CREATE_TEMP)) || (!temp && !folder && FAILS(Step::OPEN_OLD))) {
    errno = FAILURE;
    return -1;
  }
  const int fd = SCORE_SYSTEM_OPS().open(path, how, mode);
  (temp ? TEMP_FD : folder ? FOLDER_FD : OLD_FD) = fd;
  return fd;
}
int OLD_READS = 0;

long FAULTY_READ(int fd, void* buffer, size_t count) {
  // The old file's first 220 bytes are read; the failure comes in the copy of its tail.
  if (FAILS(Step::READ_OLD) && fd == OLD_FD && OLD_READS++ > 0) {
    errno = FAILURE;
    return -1;
  }
  return SCORE_SYSTEM_OPS().read(fd, buffer, count);
}
long FAULTY_WRITE(int fd, const void* buffer, size_t count) {
  // The first write gets 100 bytes on disk, so the failure comes half-way.
  if (FAILS(Step::WRITE) && WRITES++ > 0) {
    errno = FAILURE;
    return -1;
  }
  return SCORE_SYSTEM_OPS().write(fd, buffer, std::min<size_t>(count, 100));
}
int FAULTY_FSYNC(int fd) {
  if ((FAILS(Step::FSYNC) && fd == TEMP_FD) || (FAILS(Step::FSYNC_FOLDER) && fd == FOLDER_FD) ||
      (FAILS(Step::FSYNC_OLD) && fd == OLD_FD && OLD_FSYNCS++ == 0)) {
    errno = FAILURE;
    return -1;
  }
  return SCORE_SYSTEM_OPS().fsync(fd);
}
int FAULTY_CLOSE(int fd) {
  const int result = SCORE_SYSTEM_OPS().close(fd);  // released even when it fails, as on Linux
  if (FAILS(Step::CLOSE_TEMP) && fd == TEMP_FD) {
    errno = FAILURE;
    return -1;
  }
  return result;
}
int FAULTY_RENAME(const char* from, const char* to) {
  if (FAILS(Step::RENAME)) {
    errno = FAILURE;
    return -1;
  }
  return SCORE_SYSTEM_OPS().rename(from, to);
}
int FAULTY_FSTAT(int fd, HOST_FILE_INFO* st) {
  if (FAILS(Step::FSTAT)) {
    errno = FAILURE;
    return -1;
  }
  return SCORE_SYSTEM_OPS().fstat(fd, st);
}
int FAULTY_FCHMOD(int fd, unsigned mode) {
  if (FAILS(Step::FCHMOD)) {
    errno = FAILURE;
    return -1;
  }
  return SCORE_SYSTEM_OPS().fchmod(fd, mode);
}
long FAULTY_PWRITE(int fd, const void* buffer, size_t count, long offset) {
  // The first write in place gets 100 bytes on disk and the second fails; the ones after (that
  // put the old bytes back) go through.
  const int call = PWRITES++;
  if (FAILS(Step::PWRITE) && call == 1) {
    errno = FAILURE;
    return -1;
  }
  return SCORE_SYSTEM_OPS().pwrite(fd, buffer, call == 0 ? std::min<size_t>(count, 100) : count,
                                   offset);
}

// Every step of the save through the faulty stand-ins, none failing yet.
void USE_FAULTY_OPS() {
  SCORE_FILE_OPS.open = FAULTY_OPEN;
  SCORE_FILE_OPS.read = FAULTY_READ;
  SCORE_FILE_OPS.write = FAULTY_WRITE;
  SCORE_FILE_OPS.fsync = FAULTY_FSYNC;
  SCORE_FILE_OPS.close = FAULTY_CLOSE;
  SCORE_FILE_OPS.rename = FAULTY_RENAME;
  SCORE_FILE_OPS.fstat = FAULTY_FSTAT;
  SCORE_FILE_OPS.fchmod = FAULTY_FCHMOD;
  SCORE_FILE_OPS.pwrite = FAULTY_PWRITE;
}

// Makes step (and also) fail with error for the next save.
void FAIL_NEXT(Step step, int error, Step also = Step::NONE) {
  FAILING = step, ALSO_FAILING = also, FAILURE = error;
  WRITES = 0, OLD_READS = 0, PWRITES = 0, OLD_FSYNCS = 0;
  TEMP_FD = OLD_FD = FOLDER_FD = -1;
}

// The table that the save is to write, in memory only: the sample with a new first place.
Bytes NEW_TABLE() {
  const std::vector<Record> sample = SAMPLE_TABLE();
  std::memset(GAME_HIGHS, 0, sizeof GAME_HIGHS);
  for (int i = 0; i < SCORE_PLACES; ++i)
    std::memcpy(&GAME_HIGHS[i], sample[i].bytes().data(), SCORE_RECORD_SIZE);
  SAVE_NEW_SCORE(1, 5000, reinterpret_cast<const unsigned char*>("Neo"), 0);
  fs::remove(SCORE_FILE_NAME);  // saved on the way; each test makes the file it needs
  return TABLE_BYTES();
}

// The file's inode, or 0 when it is not there.
ino_t INODE(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 ? st.st_ino : 0;
}

// The new table over the first 220 bytes of old, the rest of old kept.
Bytes IN_PLACE(const Bytes& table, const Bytes& old) {
  Bytes out = table;
  if (old.size() > table.size()) out.insert(out.end(), old.begin() + table.size(), old.end());
  return out;
}

TEST_F(ScoreTest, AFailedSaveLeavesTheOldFileAsItWasAndIsReported) {
  // With an old file, only errors that do not say "no room or no right for a new file" fail
  // the save; for those a temporary file that fails gives way to a write in place (below).
  const struct {
    Step step;
    int error;
    bool with_old, without_old;
  } cases[] = {{Step::OPEN_OLD, EACCES, true, false}, {Step::CREATE_TEMP, EROFS, false, true},
               {Step::CREATE_TEMP, EIO, true, true},  {Step::READ_OLD, EIO, true, false},
               {Step::WRITE, ENOSPC, false, true},    {Step::WRITE, EIO, true, true},
               {Step::FSYNC, EIO, true, true},        {Step::CLOSE_TEMP, EDQUOT, false, true},
               {Step::CLOSE_TEMP, EIO, true, true},   {Step::RENAME, EXDEV, true, true},
               {Step::RENAME, EACCES, true, true},    {Step::FSTAT, EIO, true, false},
               {Step::FCHMOD, EIO, true, false},      {Step::READ_OLD, ENOSPC, true, false}};
  USE_FAULTY_OPS();
  for (const auto& c : cases) {
    for (bool old_file : {true, false}) {
      if (!(old_file ? c.with_old : c.without_old)) continue;
      SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(c.step) << ", error "
                                      << c.error << ", old file " << old_file);
      FAIL_NEXT(Step::NONE, 0);
      LOAD(SAMPLE_TABLE());
      SAVE_NEW_SCORE(1, 5000, reinterpret_cast<const unsigned char*>("Neo"), 0);
      const Bytes table = TABLE_BYTES();
      fs::remove(SCORE_FILE_NAME);
      if (old_file) WRITE_FILE(SCORE_FILE_NAME, LONG_FILE());

      FAIL_NEXT(c.step, c.error);
      testing::internal::CaptureStderr();
      SAVE_ALL_SCORES();
      EXPECT_EQ(testing::internal::GetCapturedStderr(), STRERROR(c.error));
      FAIL_NEXT(Step::NONE, 0);

      if (old_file) {
        EXPECT_EQ(READ_FILE(SCORE_FILE_NAME), LONG_FILE());
        EXPECT_EQ(FOLDER(), std::set<std::string>{"high.scr"});
      } else {
        EXPECT_EQ(FOLDER(), std::set<std::string>{});
      }
      EXPECT_EQ(TABLE_BYTES(), table);
    }
  }
  // With nothing failing, the same steps save.
  WRITE_FILE(SCORE_FILE_NAME, LONG_FILE());
  SAVE_ALL_SCORES();
  const Bytes saved = READ_FILE(SCORE_FILE_NAME);
  EXPECT_EQ(saved.size(), LONG_FILE().size());
  EXPECT_EQ(Bytes(saved.begin(), saved.begin() + SCORE_FILE_SIZE), TABLE_BYTES());
}

TEST_F(ScoreTest, ATemporaryFileThatCannotBeMadeOrFilledGivesWayToAWriteInPlace) {
  USE_FAULTY_OPS();
  const Bytes table = NEW_TABLE();
  for (Step step : {Step::CREATE_TEMP, Step::FCHMOD, Step::WRITE, Step::FSYNC, Step::CLOSE_TEMP}) {
    for (int error : {ENOSPC, EDQUOT, EFBIG, EACCES, EPERM, EROFS, EEXIST, ENAMETOOLONG}) {
      for (const Bytes& old : {LONG_FILE(), Bytes(30, 0x55), Bytes()}) {
        SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(step) << ", error " << error
                                        << ", old file of " << old.size());
        WRITE_FILE(SCORE_FILE_NAME, old);
        ASSERT_EQ(chmod(SCORE_FILE_NAME, 0640), 0);
        const ino_t inode = INODE(SCORE_FILE_NAME);

        FAIL_NEXT(step, error);
        testing::internal::CaptureStderr();
        SAVE_ALL_SCORES();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        FAIL_NEXT(Step::NONE, 0);

        EXPECT_EQ(READ_FILE(SCORE_FILE_NAME), IN_PLACE(table, old));
        EXPECT_EQ(INODE(SCORE_FILE_NAME), inode);
        EXPECT_EQ(FOLDER(), std::set<std::string>{"high.scr"});
        struct stat st;
        ASSERT_EQ(stat(SCORE_FILE_NAME, &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
      }
    }
  }
  EXPECT_EQ(TABLE_BYTES(), table);
}

TEST_F(ScoreTest, AWriteInPlaceThatFailsPutsTheOldBytesBack) {
  USE_FAULTY_OPS();
  const Bytes table = NEW_TABLE();
  // The temporary file cannot be made, and then the write in place fails half-way, or its
  // flush fails; the same for a file with a second name, which is written in place at once.
  const struct {
    Step also;
    int error;
  } cases[] = {{Step::PWRITE, ENOSPC}, {Step::PWRITE, EIO}, {Step::FSYNC_OLD, EIO}};
  for (const auto& c : cases) {
    for (const Bytes& old : {LONG_FILE(), Bytes(30, 0x55), Bytes()}) {
      for (bool linked : {false, true}) {
        SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(c.also) << ", old file of "
                                        << old.size() << ", second name " << linked);
        fs::remove("other.scr");
        WRITE_FILE(SCORE_FILE_NAME, old);
        if (linked) fs::create_hard_link(SCORE_FILE_NAME, "other.scr");

        FAIL_NEXT(Step::CREATE_TEMP, ENOSPC, c.also);
        FAILURE = c.error;
        testing::internal::CaptureStderr();
        SAVE_ALL_SCORES();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), STRERROR(c.error));
        FAIL_NEXT(Step::NONE, 0);

        EXPECT_EQ(READ_FILE(SCORE_FILE_NAME), old);
        if (linked) {
          EXPECT_EQ(READ_FILE("other.scr"), old);
        }
        const std::set<std::string> names = linked ? std::set<std::string>{"high.scr", "other.scr"}
                                                   : std::set<std::string>{"high.scr"};
        EXPECT_EQ(FOLDER(), names);
      }
    }
  }
  EXPECT_EQ(TABLE_BYTES(), table);
}

TEST_F(ScoreTest, ASymbolicLinkIsWrittenThroughToTheFileItNames) {
  const Bytes table = NEW_TABLE();
  // high.scr -> shared/link (relative to this folder) -> table.scr (relative to shared/).
  fs::create_directory("shared");
  WRITE_FILE("shared/table.scr", LONG_FILE());
  ASSERT_EQ(chmod("shared/table.scr", 0664), 0);
  fs::create_symlink("table.scr", "shared/link");
  fs::create_symlink("shared/link", SCORE_FILE_NAME);

  testing::internal::CaptureStderr();
  SAVE_ALL_SCORES();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(fs::is_symlink(SCORE_FILE_NAME));
  EXPECT_EQ(fs::read_symlink(SCORE_FILE_NAME), "shared/link");
  EXPECT_EQ(fs::read_symlink("shared/link"), "table.scr");
  EXPECT_EQ(READ_FILE("shared/table.scr"), IN_PLACE(table, LONG_FILE()));
  EXPECT_EQ(fs::status("shared/table.scr").permissions(), fs::perms(0664));
  EXPECT_EQ(FOLDER(), (std::set<std::string>{"high.scr", "shared"}));
  std::set<std::string> shared;
  for (const auto& entry : fs::directory_iterator("shared"))
    shared.insert(entry.path().filename().string());
  EXPECT_EQ(shared, (std::set<std::string>{"link", "table.scr"}));

  // An absolute link, to a file that is not there yet: the defaults are made through it.
  fs::remove(SCORE_FILE_NAME);
  const std::string fresh = dir.file("shared/fresh.scr");
  fs::create_symlink(fresh, SCORE_FILE_NAME);
  testing::internal::CaptureStderr();
  INIT_SCORES_ARRAY();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(fs::is_symlink(SCORE_FILE_NAME));
  EXPECT_EQ(READ_FILE(fresh), TABLE_BYTES());
  EXPECT_EQ(HIGH_SCORE, 100000u);
}

TEST_F(ScoreTest, ALinkThatLeadsNowhereIsReportedAndLeftAlone) {
  NEW_TABLE();
  fs::create_symlink(SCORE_FILE_NAME, SCORE_FILE_NAME);  // a loop
  testing::internal::CaptureStderr();
  SAVE_ALL_SCORES();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), STRERROR(ELOOP));
  EXPECT_EQ(fs::read_symlink(SCORE_FILE_NAME), SCORE_FILE_NAME);
  EXPECT_EQ(FOLDER(), std::set<std::string>{"high.scr"});

  fs::remove(SCORE_FILE_NAME);
  fs::create_symlink("missing/high.scr", SCORE_FILE_NAME);  // into a folder that is not there
  testing::internal::CaptureStderr();
  SAVE_ALL_SCORES();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), STRERROR(ENOENT));
  EXPECT_EQ(FOLDER(), std::set<std::string>{"high.scr"});
}

TEST_F(ScoreTest, ALinkToSomethingOtherThanAPlainFileIsWrittenThrough) {
  NEW_TABLE();
  ASSERT_EQ(mkfifo("pipe", 0600), 0);
  fs::create_symlink("pipe", SCORE_FILE_NAME);
  const int reader = open("pipe", O_RDONLY | O_NONBLOCK);  // so that the pipe can be written
  ASSERT_GE(reader, 0);
  testing::internal::CaptureStderr();
  SAVE_ALL_SCORES();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  uint8_t got[SCORE_FILE_SIZE + 1];
  EXPECT_EQ(read(reader, got, sizeof got), static_cast<long>(SCORE_FILE_SIZE));
  EXPECT_EQ(Bytes(got, got + SCORE_FILE_SIZE), TABLE_BYTES());
  close(reader);
  EXPECT_TRUE(fs::is_fifo("pipe"));
  EXPECT_TRUE(fs::is_symlink(SCORE_FILE_NAME));
  EXPECT_EQ(FOLDER(), (std::set<std::string>{"high.scr", "pipe"}));
}

TEST_F(ScoreTest, AFileWithOtherHardLinksIsUpdatedUnderEveryName) {
  const Bytes table = NEW_TABLE();
  WRITE_FILE(SCORE_FILE_NAME, LONG_FILE());
  fs::create_hard_link(SCORE_FILE_NAME, "other.scr");
  const ino_t inode = INODE(SCORE_FILE_NAME);
  testing::internal::CaptureStderr();
  SAVE_ALL_SCORES();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(INODE(SCORE_FILE_NAME), inode);
  EXPECT_EQ(INODE("other.scr"), inode);
  EXPECT_EQ(fs::hard_link_count(SCORE_FILE_NAME), 2u);
  EXPECT_EQ(READ_FILE(SCORE_FILE_NAME), IN_PLACE(table, LONG_FILE()));
  EXPECT_EQ(READ_FILE("other.scr"), IN_PLACE(table, LONG_FILE()));
  EXPECT_EQ(FOLDER(), (std::set<std::string>{"high.scr", "other.scr"}));
}

TEST_F(ScoreTest, TheOldFilesModeIsKeptThroughTheRename) {
  const Bytes table = NEW_TABLE();
  const mode_t mask = umask(022);
  for (mode_t mode : {0666, 0600, 0640, 0444}) {
    SCOPED_TRACE(testing::Message() << std::oct << mode);
    WRITE_FILE(SCORE_FILE_NAME, LONG_FILE());
    ASSERT_EQ(chmod(SCORE_FILE_NAME, mode), 0);
    if (mode == 0444 && geteuid() != 0) continue;  // cannot be opened for writing
    const ino_t inode = INODE(SCORE_FILE_NAME);
    testing::internal::CaptureStderr();
    SAVE_ALL_SCORES();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    struct stat st;
    ASSERT_EQ(stat(SCORE_FILE_NAME, &st), 0);
    EXPECT_EQ(st.st_mode & 07777, mode);
    EXPECT_NE(st.st_ino, inode);  // a new file, renamed over the old
    EXPECT_EQ(READ_FILE(SCORE_FILE_NAME), IN_PLACE(table, LONG_FILE()));
    EXPECT_EQ(FOLDER(), std::set<std::string>{"high.scr"});
    ASSERT_EQ(chmod(SCORE_FILE_NAME, 0644), 0);
    fs::remove(SCORE_FILE_NAME);
  }
  umask(mask);
}

TEST_F(ScoreTest, TheOldFilesOwnerIsKeptWhereTheSystemAllows) {
  if (geteuid() != 0) GTEST_SKIP() << "skipped: not root, so no file of another owner can be made";
  const Bytes table = NEW_TABLE();
  WRITE_FILE(SCORE_FILE_NAME, LONG_FILE());
  ASSERT_EQ(chown(SCORE_FILE_NAME, 65534, 65534), 0);
  ASSERT_EQ(chmod(SCORE_FILE_NAME, 0664), 0);
  SAVE_ALL_SCORES();
  struct stat st;
  ASSERT_EQ(stat(SCORE_FILE_NAME, &st), 0);
  EXPECT_EQ(st.st_uid, 65534u);
  EXPECT_EQ(st.st_gid, 65534u);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(READ_FILE(SCORE_FILE_NAME), IN_PLACE(table, LONG_FILE()));
}

TEST_F(ScoreTest, AStaleTemporaryFileIsReplacedNotFollowed) {
  const Bytes table = NEW_TABLE();
  WRITE_FILE("victim", Bytes(50, 0x77));
  fs::create_symlink("victim", SCORE_TEMP_NAME);  // left by someone, pointing elsewhere
  WRITE_FILE(SCORE_FILE_NAME, LONG_FILE());
  SAVE_ALL_SCORES();
  EXPECT_EQ(READ_FILE("victim"), Bytes(50, 0x77));
  EXPECT_EQ(READ_FILE(SCORE_FILE_NAME), IN_PLACE(table, LONG_FILE()));
  EXPECT_EQ(FOLDER(), (std::set<std::string>{"high.scr", "victim"}));
}

// The steps of a save as they happen, for the order of the rename and the folder's flush.
std::vector<std::string> EVENTS;
std::map<int, std::string> OPENED;
int LOGGED_OPEN(const char* path, unsigned how, unsigned mode) {
  const int fd = SCORE_SYSTEM_OPS().open(path, how, mode);
  if (fd >= 0) OPENED[fd] = (how & HOST_FILE_FOLDER) ? std::string("folder ") + path : path;
  return fd;
}
int LOGGED_FSYNC(int fd) {
  EVENTS.push_back("fsync " + OPENED[fd]);
  if (FAILS(Step::FSYNC_FOLDER) && OPENED[fd].rfind("folder ", 0) == 0) {
    errno = FAILURE;
    return -1;
  }
  return SCORE_SYSTEM_OPS().fsync(fd);
}
int LOGGED_CLOSE(int fd) {
  OPENED.erase(fd);
  return SCORE_SYSTEM_OPS().close(fd);
}
int LOGGED_RENAME(const char* from, const char* to) {
  EVENTS.push_back(std::string("rename ") + from + " " + to);
  return SCORE_SYSTEM_OPS().rename(from, to);
}

TEST_F(ScoreTest, TheFolderIsFlushedAfterTheRename) {
  SCORE_FILE_OPS.open = LOGGED_OPEN;
  SCORE_FILE_OPS.fsync = LOGGED_FSYNC;
  SCORE_FILE_OPS.close = LOGGED_CLOSE;
  SCORE_FILE_OPS.rename = LOGGED_RENAME;
  const Bytes table = NEW_TABLE();
  EVENTS.clear();
  FAIL_NEXT(Step::NONE, 0);
  SAVE_ALL_SCORES();
  EXPECT_EQ(EVENTS, (std::vector<std::string>{"fsync high.scr.tmp", "rename high.scr.tmp high.scr",
                                              "fsync folder ."}));
  EXPECT_TRUE(OPENED.empty());

  // Through a link into another folder, that folder is the one flushed.
  fs::create_directory("shared");
  fs::remove(SCORE_FILE_NAME);
  fs::create_symlink("shared/table.scr", SCORE_FILE_NAME);
  EVENTS.clear();
  SAVE_ALL_SCORES();
  EXPECT_EQ(EVENTS, (std::vector<std::string>{"fsync shared/table.scr.tmp",
                                              "rename shared/table.scr.tmp shared/table.scr",
                                              "fsync folder shared"}));
  EXPECT_EQ(READ_FILE("shared/table.scr"), table);

  // A file system that does not flush folders (EINVAL) is no failure; another error is
  // reported, though the table is in place by then.
  for (int error : {EINVAL, EIO}) {
    WRITE_FILE("shared/table.scr", LONG_FILE());
    FAIL_NEXT(Step::FSYNC_FOLDER, error);
    testing::internal::CaptureStderr();
    SAVE_ALL_SCORES();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), error == EINVAL ? "" : STRERROR(error));
    FAIL_NEXT(Step::NONE, 0);
    EXPECT_EQ(READ_FILE("shared/table.scr"), IN_PLACE(table, LONG_FILE()));
  }
  EXPECT_TRUE(OPENED.empty());
}

void NO_SIGNAL(int) {}

TEST_F(ScoreTest, TheProgramsOwnFileSizeSignalHandlingIsBackAfterASave) {
  NEW_TABLE();
  struct sigaction mine = {}, before = {}, after = {};
  mine.sa_handler = NO_SIGNAL;
  sigemptyset(&mine.sa_mask);
  ASSERT_EQ(sigaction(SIGXFSZ, &mine, &before), 0);
  SAVE_ALL_SCORES();
  ASSERT_EQ(sigaction(SIGXFSZ, &before, &after), 0);
  EXPECT_EQ(after.sa_handler, NO_SIGNAL);
}

// ---- Saving where the machine sets a limit: each in a child process of its own ----

constexpr int CHILD_PASSED = 0, CHILD_FAILED = 1, CHILD_SKIPPED = 77;

// A case the machine cannot set up is skipped, saying why, never passed.
#define SKIP_UNLESS_SET_UP(run) \
  if ((run).exited(CHILD_SKIPPED)) GTEST_SKIP() << "skipped: " << (run).note

// What a child process did: how it ended (a wait status), what it wrote on stderr (the save's
// reports) and its own account of a failure or of why the case could not be set up.
struct ChildRun {
  int status = 0;
  std::string err, note;
  bool exited(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
  std::string how() const {
    if (WIFSIGNALED(status)) return std::string("killed by ") + strsignal(WTERMSIG(status));
    return "exit status " + std::to_string(WEXITSTATUS(status)) + ": " + note;
  }
};

std::string DRAIN(int fd) {
  std::string text;
  char buffer[4096];
  long n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) text.append(buffer, static_cast<size_t>(n));
  close(fd);
  return text;
}

// Runs body in a child process: CHILD_PASSED, CHILD_FAILED or CHILD_SKIPPED, with note saying
// what went wrong or why the case cannot be set up here. The child ends without the parent's
// exit handlers.
ChildRun RUN_IN_CHILD(const std::function<int(std::string& note)>& body) {
  ChildRun run;
  int err[2], note[2];
  if (pipe(err) != 0 || pipe(note) != 0) {
    run.status = CHILD_FAILED << 8;
    run.note = std::string("pipe: ") + std::strerror(errno);
    return run;
  }
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    run.status = CHILD_FAILED << 8;
    run.note = std::string("fork: ") + std::strerror(errno);
    for (int fd : {err[0], err[1], note[0], note[1]}) close(fd);
    return run;
  }
  if (pid == 0) {
    close(err[0]);
    close(note[0]);
    dup2(err[1], STDERR_FILENO);
    close(err[1]);
    std::string text;
    const int code = body(text);
    std::fflush(nullptr);
    if (!text.empty() && write(note[1], text.data(), text.size()) < 0) _exit(CHILD_FAILED);
    _exit(code);
  }
  close(err[1]);
  close(note[1]);
  run.err = DRAIN(err[0]);
  run.note = DRAIN(note[0]);
  if (waitpid(pid, &run.status, 0) != pid) {
    run.status = CHILD_FAILED << 8;
    run.note = std::string("waitpid: ") + std::strerror(errno);
  }
  return run;
}

// The system's error text for a child's note.
std::string FAILED_TO(const std::string& what) { return what + ": " + std::strerror(errno); }

// A child's check: false with the note set when it does not hold.
bool CHECK(bool holds, const std::string& what, std::string& note) {
  if (!holds) note += what + "\n";
  return holds;
}

// Enters a mount namespace of the child's own, where the child may mount: as root directly,
// else in a user namespace of its own (where the machine allows that). Mounts made there vanish
// with the child, however it ends.
bool PRIVATE_MOUNTS(std::string& note) {
  if (geteuid() != 0) {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
      note = FAILED_TO("not root, and no user namespace to mount in");
      return false;
    }
    const std::pair<const char*, std::string> maps[] = {
        {"/proc/self/setgroups", "deny"},
        {"/proc/self/uid_map", "0 " + std::to_string(uid) + " 1"},
        {"/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"}};
    for (const auto& [file, text] : maps) {
      const int fd = open(file, O_WRONLY);
      const bool ok =
          fd >= 0 && write(fd, text.data(), text.size()) == static_cast<long>(text.size());
      if (fd >= 0) close(fd);
      if (!ok) {
        note = FAILED_TO(std::string("cannot write ") + file);
        return false;
      }
    }
  } else if (unshare(CLONE_NEWNS) != 0) {
    note = FAILED_TO("no mount namespace of its own");
    return false;
  }
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    note = FAILED_TO("cannot keep its mounts private");
    return false;
  }
  return true;
}

// Fills the file system of the current folder: true when a further byte no longer fits.
bool FILL_DISK(std::string& note) {
  const int fd = open("filler", O_WRONLY | O_CREAT | O_EXCL, 0600);
  if (fd < 0) {
    note = FAILED_TO("cannot make the filler");
    return false;
  }
  static const char block[4096] = {};
  long n;
  while ((n = write(fd, block, sizeof block)) > 0) {
  }
  while ((n = write(fd, block, 1)) > 0) {
  }
  const int error = errno;
  close(fd);
  const int probe = open("probe", O_WRONLY | O_CREAT | O_EXCL, 0600);
  const bool full =
      n < 0 && error == ENOSPC && probe >= 0 && write(probe, block, 1) < 0 && errno == ENOSPC;
  if (probe >= 0) close(probe);
  unlink("probe");
  if (!full) note = "the file system did not fill up (" + std::string(std::strerror(error)) + ")";
  return full;
}

// A full disk, on a small tmpfs mounted (in the child's own mount namespace) on ./disk:
// old is the file high.scr holds before the save. The child checks the file after the save and
// that no temporary file is left; the report is for the caller to check.
ChildRun SAVE_ON_A_FULL_DISK(const std::string& folder, const Bytes* old, const Bytes& expected) {
  return RUN_IN_CHILD([&](std::string& note) {
    if (!PRIVATE_MOUNTS(note)) return CHILD_SKIPPED;
    if (mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=16k,mode=0755") != 0) {
      note = FAILED_TO("cannot mount a small tmpfs");
      return CHILD_SKIPPED;
    }
    const int result = [&] {
      if (chdir(folder.c_str()) != 0) return note = FAILED_TO("chdir"), CHILD_FAILED;
      if (old) WRITE_FILE(SCORE_FILE_NAME, *old);
      const ino_t inode = INODE(SCORE_FILE_NAME);
      if (!FILL_DISK(note)) return CHILD_SKIPPED;
      SAVE_ALL_SCORES();
      bool ok = CHECK(INODE(SCORE_FILE_NAME) == inode, "high.scr is not the same file", note);
      if (old) ok = CHECK(READ_FILE(SCORE_FILE_NAME) == expected, "high.scr is wrong", note) && ok;
      ok = CHECK(access(SCORE_TEMP_NAME, F_OK) != 0, "high.scr.tmp is left", note) && ok;
      return ok ? CHILD_PASSED : CHILD_FAILED;
    }();
    if (chdir("/") != 0 || umount2(folder.c_str(), MNT_DETACH) != 0)
      note += FAILED_TO("cannot unmount the tmpfs") + "\n";
    return result;
  });
}

TEST_F(ScoreTest, OnAFullDiskTheTableStillGoesIntoTheOldFile) {
  const Bytes table = NEW_TABLE();
  fs::create_directory("disk");
  const std::string disk = dir.file("disk");

  // A file with a tail, and one shorter than the table: both fit in the pages they have.
  for (const Bytes& old : {LONG_FILE(), Bytes(30, 0x55)}) {
    const ChildRun run = SAVE_ON_A_FULL_DISK(disk, &old, IN_PLACE(table, old));
    SKIP_UNLESS_SET_UP(run);
    EXPECT_TRUE(run.exited(CHILD_PASSED)) << run.how();
    EXPECT_EQ(run.err, "");
  }
  // An empty file has no page to take the table, and no file has none: reported, and the
  // empty file stays empty.
  const Bytes empty;
  ChildRun run = SAVE_ON_A_FULL_DISK(disk, &empty, empty);
  SKIP_UNLESS_SET_UP(run);
  EXPECT_TRUE(run.exited(CHILD_PASSED)) << run.how();
  EXPECT_EQ(run.err, STRERROR(ENOSPC));
  run = SAVE_ON_A_FULL_DISK(disk, nullptr, empty);
  SKIP_UNLESS_SET_UP(run);
  EXPECT_TRUE(run.exited(CHILD_PASSED)) << run.how();
  EXPECT_EQ(run.err, STRERROR(ENOSPC));
  EXPECT_TRUE(fs::is_empty("disk"));  // the tmpfs was only the child's
  EXPECT_EQ(TABLE_BYTES(), table);
}

// The save run as an ordinary user (nobody, when the test runs as root) in folder.
ChildRun SAVE_AS_A_USER(const std::string& folder) {
  return RUN_IN_CHILD([&](std::string& note) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
      return note = FAILED_TO("cannot become the user nobody"), CHILD_SKIPPED;
    if (chdir(folder.c_str()) != 0) return note = FAILED_TO("chdir"), CHILD_SKIPPED;
    const int probe = open("probe", O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (probe >= 0) {
      close(probe);
      unlink("probe");
      note = "this user can write into a read-only folder (it has the capability to)";
      return CHILD_SKIPPED;
    }
    SAVE_ALL_SCORES();
    return CHILD_PASSED;
  });
}

TEST_F(ScoreTest, AReadOnlyFolderWithAWritableFileTakesTheTableInPlace) {
  const Bytes table = NEW_TABLE();
  ASSERT_EQ(chmod(dir.path.c_str(), 0711), 0);  // an ordinary user may pass through
  fs::create_directory("folder");
  WRITE_FILE("folder/high.scr", LONG_FILE());
  ASSERT_EQ(chmod("folder/high.scr", 0666), 0);
  ASSERT_EQ(chmod("folder", 0555), 0);
  const ino_t inode = INODE("folder/high.scr");

  ChildRun run = SAVE_AS_A_USER(dir.file("folder"));
  ASSERT_EQ(chmod("folder", 0755), 0);
  SKIP_UNLESS_SET_UP(run);
  EXPECT_TRUE(run.exited(CHILD_PASSED)) << run.how();
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(READ_FILE("folder/high.scr"), IN_PLACE(table, LONG_FILE()));
  EXPECT_EQ(INODE("folder/high.scr"), inode);
  EXPECT_EQ(fs::status("folder/high.scr").permissions(), fs::perms(0666));
  EXPECT_EQ(std::distance(fs::directory_iterator("folder"), fs::directory_iterator()), 1);

  // A file the user may not write either is reported, as before, and left as it is.
  WRITE_FILE("folder/high.scr", LONG_FILE());
  ASSERT_EQ(chmod("folder/high.scr", 0644), 0);
  ASSERT_EQ(chmod("folder", 0555), 0);
  if (geteuid() != 0) {
    ASSERT_EQ(chmod("folder/high.scr", 0444), 0);
  }
  run = SAVE_AS_A_USER(dir.file("folder"));
  ASSERT_EQ(chmod("folder", 0755), 0);
  SKIP_UNLESS_SET_UP(run);
  EXPECT_TRUE(run.exited(CHILD_PASSED)) << run.how();
  EXPECT_EQ(run.err, STRERROR(EACCES));
  EXPECT_EQ(READ_FILE("folder/high.scr"), LONG_FILE());
}

// The save run under a file-size limit of limit bytes (as `ulimit -f` sets one). The child also
// checks that the program's own handling of SIGXFSZ is back after the save.
ChildRun SAVE_UNDER_A_SIZE_LIMIT(rlim_t limit) {
  return RUN_IN_CHILD([&](std::string& note) {
    const struct rlimit size_limit = {limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &size_limit) != 0)
      return note = FAILED_TO("cannot set a file-size limit"), CHILD_SKIPPED;
    SAVE_ALL_SCORES();
    struct sigaction after = {};
    sigaction(SIGXFSZ, nullptr, &after);
    return CHECK(after.sa_handler == SIG_DFL, "SIGXFSZ is no longer handled as before", note)
               ? CHILD_PASSED
               : CHILD_FAILED;
  });
}

TEST_F(ScoreTest, AFileSizeLimitNeitherEndsTheGameNorLosesTheTable) {
  const Bytes table = NEW_TABLE();
  // A file of 4220 bytes under a limit of 1024: its copy cannot be made, the write in place can.
  Bytes old = IMAGE(SAMPLE_TABLE());
  for (int i = 0; i < 4000; ++i) old.push_back(static_cast<uint8_t>(i * 7));
  WRITE_FILE(SCORE_FILE_NAME, old);
  const ino_t inode = INODE(SCORE_FILE_NAME);
  ChildRun run = SAVE_UNDER_A_SIZE_LIMIT(1024);
  SKIP_UNLESS_SET_UP(run);
  EXPECT_TRUE(run.exited(CHILD_PASSED)) << run.how();
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(READ_FILE(SCORE_FILE_NAME), IN_PLACE(table, old));
  EXPECT_EQ(INODE(SCORE_FILE_NAME), inode);
  EXPECT_EQ(FOLDER(), std::set<std::string>{"high.scr"});

  // Under a limit of 100 bytes not even the table fits: reported, the old file as it was.
  WRITE_FILE(SCORE_FILE_NAME, LONG_FILE());
  run = SAVE_UNDER_A_SIZE_LIMIT(100);
  SKIP_UNLESS_SET_UP(run);
  EXPECT_TRUE(run.exited(CHILD_PASSED)) << run.how();
  EXPECT_EQ(run.err, STRERROR(EFBIG));
  EXPECT_EQ(READ_FILE(SCORE_FILE_NAME), LONG_FILE());
  EXPECT_EQ(FOLDER(), std::set<std::string>{"high.scr"});

  // No file yet, and a limit below the table: reported, nothing left behind.
  fs::remove(SCORE_FILE_NAME);
  run = SAVE_UNDER_A_SIZE_LIMIT(100);
  SKIP_UNLESS_SET_UP(run);
  EXPECT_TRUE(run.exited(CHILD_PASSED)) << run.how();
  EXPECT_EQ(run.err, STRERROR(EFBIG));
  EXPECT_EQ(FOLDER(), std::set<std::string>{});
}

TEST_F(ScoreTest, AFileThatCannotBeLoadedIsReportedAndTheTableKept) {
  LOAD(SAMPLE_TABLE());
  const Bytes before = TABLE_BYTES();
  fs::remove(SCORE_FILE_NAME);
  testing::internal::CaptureStderr();
  LOAD_SCORES_IN();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), STRERROR(ENOENT));
  EXPECT_EQ(TABLE_BYTES(), before);

  fs::create_directory(SCORE_FILE_NAME);  // opens for reading, but a read fails
  testing::internal::CaptureStderr();
  INIT_SCORES_ARRAY();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), STRERROR(EISDIR));
  EXPECT_EQ(TABLE_BYTES(), before);
  EXPECT_EQ(HIGH_SCORE, 1000u);
}

}  // namespace
