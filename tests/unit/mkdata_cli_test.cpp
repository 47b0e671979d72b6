// mkdata_cli_test.cpp -- the mkdata program: its exit status and messages. Owns the temporary
// folders it makes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "mkdata_fixture.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// Runs the real mkdata program through the shell and checks its three exit statuses: 0 with both
// outputs written, 1 with a message and no container, 2 for too few arguments.
TEST(MkdataCli, StatusAndMessages) {
  TempDir dir;
  WRITE_TEXT(dir.file("good.manifest"), "# nothing yet\n");
  WRITE_TEXT(dir.file("bad.manifest"), "\nview x.l\n");
  const std::string mkdata = MKDATA_PATH;
  const std::string err = dir.file("stderr");
  EXPECT_EQ(RUN(mkdata + " " + dir.file("good.manifest") + " " + dir.file("d.znd") + " --sheet " +
                dir.file("s.png")),
            0);
  EXPECT_EQ(READ_BYTES(dir.file("d.znd")), (std::vector<uint8_t>{0, 0}));  // an empty container
  EXPECT_TRUE(fs::exists(dir.file("s.png")));

  // RUN returns only the exit status, so stderr goes to a file to be read back.
  EXPECT_EQ(RUN(mkdata + " " + dir.file("bad.manifest") + " " + dir.file("e.znd") + " 2>" + err),
            1);
  std::ifstream in(err);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "mkdata: " + dir.file("bad.manifest") +
                      ":2: expected \"KIND NAME SOURCE\", found 2 words");
  EXPECT_FALSE(fs::exists(dir.file("e.znd")));

  EXPECT_EQ(RUN(mkdata + " only-one-argument 2>/dev/null"), 2);
}

}  // namespace
