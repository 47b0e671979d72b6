// temp_dir.h -- a folder of its own for a test, and writing a text file into it, both under the
// test's temporary folder (TMPDIR, else /tmp). Owns the folder: removed with everything in it when
// the object goes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A path in the temporary folder whose last six characters are XXXXXX, for mkdtemp and mkstemp.
inline std::vector<char> TEMP_TEMPLATE(const std::string& prefix) {
  const std::string path = ::testing::TempDir() + prefix + "-XXXXXX";
  return std::vector<char>(path.c_str(), path.c_str() + path.size() + 1);
}

class TempDir {
 public:
  TempDir() {
    std::vector<char> name = TEMP_TEMPLATE("zandoro-test");
    path = mkdtemp(name.data()) ? name.data() : "";
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string file(const std::string& name) const {
    return (std::filesystem::path(path) / name).string();
  }
  std::string path;
};

inline void WRITE_TEXT(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}
