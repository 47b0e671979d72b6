// score_test.cpp -- the high-score table: defaults, loading, places and ties, insertion, the
// 12-hour clock, the fields as text, damaged files and the crash-safe save with each step failing.
// Owns nothing; each test runs in a folder of its own with a clock and file steps of its own.
#include "score.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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
    r.name = "P" + std::to_string(i + 1);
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

// The step made to fail, the error it fails with, and the temporary file's descriptor.
enum class Step { NONE, OPEN_OLD, CREATE_TEMP, READ_OLD, WRITE, FSYNC, CLOSE_TEMP, RENAME };
Step FAILING = Step::NONE;
int FAILURE;
int TEMP_FD = -1;
int OLD_FD = -1;
int WRITES = 0;

int FAULTY_OPEN(const char* path, int flags, unsigned mode) {
  const bool temp = (flags & O_CREAT) != 0;
  if ((temp && FAILING == Step::CREATE_TEMP) || (!temp && FAILING == Step::OPEN_OLD)) {
    errno = FAILURE;
    return -1;
  }
  const int fd = SCORE_SYSTEM_OPS().open(path, flags, mode);
  (temp ? TEMP_FD : OLD_FD) = fd;
  return fd;
}
int OLD_READS = 0;

long FAULTY_READ(int fd, void* buffer, size_t count) {
  // The old file's first 220 bytes are read; the failure comes in the copy of its tail.
  if (FAILING == Step::READ_OLD && fd == OLD_FD && OLD_READS++ > 0) {
    errno = FAILURE;
    return -1;
  }
  return SCORE_SYSTEM_OPS().read(fd, buffer, count);
}
long FAULTY_WRITE(int fd, const void* buffer, size_t count) {
  // The first write gets 100 bytes on disk, so the failure comes half-way.
  if (FAILING == Step::WRITE && WRITES++ > 0) {
    errno = FAILURE;
    return -1;
  }
  return SCORE_SYSTEM_OPS().write(fd, buffer, std::min<size_t>(count, 100));
}
int FAULTY_FSYNC(int fd) {
  if (FAILING == Step::FSYNC) {
    errno = FAILURE;
    return -1;
  }
  return SCORE_SYSTEM_OPS().fsync(fd);
}
int FAULTY_CLOSE(int fd) {
  const int result = SCORE_SYSTEM_OPS().close(fd);  // released even when it fails, as on Linux
  if (FAILING == Step::CLOSE_TEMP && fd == TEMP_FD) {
    errno = FAILURE;
    return -1;
  }
  return result;
}
int FAULTY_RENAME(const char* from, const char* to) {
  if (FAILING == Step::RENAME) {
    errno = FAILURE;
    return -1;
  }
  return SCORE_SYSTEM_OPS().rename(from, to);
}

TEST_F(ScoreTest, AFailedSaveLeavesTheOldFileAsItWasAndIsReported) {
  const struct {
    Step step;
    int error;
  } cases[] = {{Step::OPEN_OLD, EACCES}, {Step::CREATE_TEMP, EROFS}, {Step::READ_OLD, EIO},
               {Step::WRITE, ENOSPC},    {Step::FSYNC, EIO},         {Step::CLOSE_TEMP, EDQUOT},
               {Step::RENAME, EXDEV}};
  SCORE_FILE_OPS.open = FAULTY_OPEN;
  SCORE_FILE_OPS.read = FAULTY_READ;
  SCORE_FILE_OPS.write = FAULTY_WRITE;
  SCORE_FILE_OPS.fsync = FAULTY_FSYNC;
  SCORE_FILE_OPS.close = FAULTY_CLOSE;
  SCORE_FILE_OPS.rename = FAULTY_RENAME;
  for (const auto& c : cases) {
    for (bool old_file : {true, false}) {
      if (!old_file && (c.step == Step::OPEN_OLD || c.step == Step::READ_OLD)) continue;
      SCOPED_TRACE(testing::Message()
                   << "step " << static_cast<int>(c.step) << ", old file " << old_file);
      LOAD(SAMPLE_TABLE());
      SAVE_NEW_SCORE(1, 5000, reinterpret_cast<const unsigned char*>("Neo"), 0);
      const Bytes table = TABLE_BYTES();
      fs::remove(SCORE_FILE_NAME);
      if (old_file) WRITE_FILE(SCORE_FILE_NAME, LONG_FILE());

      FAILING = c.step, FAILURE = c.error, WRITES = 0, OLD_READS = 0;
      testing::internal::CaptureStderr();
      SAVE_ALL_SCORES();
      EXPECT_EQ(testing::internal::GetCapturedStderr(), STRERROR(c.error));
      FAILING = Step::NONE;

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
