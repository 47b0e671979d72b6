// container_fixture.h -- builds small resource containers for the tests, in the container layout.
// Owns the temporary files it writes (removed when the fixture object goes).
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "temp_dir.h"

struct FixtureElement {
  std::string stored_name;    // as it goes into the directory (normally upper case)
  std::vector<uint8_t> data;  // the element's bytes
  uint32_t claimed_size = 0;  // size written in the directory; 0 means data.size()
};

// Writes count, entries and data to a file in the temporary folder; elements follow the directory
// in order.
class ContainerFile {
 public:
  explicit ContainerFile(const std::vector<FixtureElement>& elements) {
    std::vector<char> name = TEMP_TEMPLATE("zandoro-container");
    const int fd = mkstemp(name.data());
    if (fd >= 0) close(fd);
    path = name.data();
    std::vector<uint8_t> bytes;
    auto put = [&](uint32_t v, int n) {
      for (int i = 0; i < n; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(static_cast<uint32_t>(elements.size()), 2);
    uint32_t offset = static_cast<uint32_t>(2 + 25 * elements.size());
    for (const FixtureElement& e : elements) {
      put(e.claimed_size ? e.claimed_size : static_cast<uint32_t>(e.data.size()), 4);
      put(0, 4);
      put(offset, 4);
      for (size_t i = 0; i < 13; ++i)
        bytes.push_back(i < e.stored_name.size() ? static_cast<uint8_t>(e.stored_name[i]) : 0);
      offset += static_cast<uint32_t>(e.data.size());
    }
    for (const FixtureElement& e : elements)
      bytes.insert(bytes.end(), e.data.begin(), e.data.end());
    write_bytes(bytes);
  }
  // A file of exactly these bytes (for broken directories).
  explicit ContainerFile(const std::vector<uint8_t>& raw) {
    std::vector<char> name = TEMP_TEMPLATE("zandoro-container");
    const int fd = mkstemp(name.data());
    if (fd >= 0) close(fd);
    path = name.data();
    write_bytes(raw);
  }
  ~ContainerFile() { std::remove(path.c_str()); }
  ContainerFile(const ContainerFile&) = delete;
  ContainerFile& operator=(const ContainerFile&) = delete;

  std::string path;

 private:
  void write_bytes(const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
};
