// atomic_file.cpp -- temporary file beside the target, written, flushed to disk, renamed.
// Owns the temporary file until it is renamed or removed.
#include "atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

// Both functions rest on one sequence: mkstemp creates a uniquely named file in the target's own
// directory, the caller's function fills it by name, and rename puts it in place. The byte version
// only supplies such a function. The directory matters because rename cannot cross file systems.
void REPLACE_FILE(const std::string& path,
                  const std::function<bool(const std::string&)>& write_to) {
  std::string temporary = path + ".tmp-XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
  fchmod(fd, 0644);
  close(fd);
  bool written = false;
  try {
    written = write_to(temporary);
  } catch (...) {
    std::remove(temporary.c_str());
    throw;
  }
  if (!written) {
    std::remove(temporary.c_str());
    throw std::runtime_error("cannot write " + path);
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    // Saved first, since std::remove may change errno before the message is built.
    const int error = errno;
    std::remove(temporary.c_str());
    throw std::runtime_error("cannot write " + path + ": " + std::strerror(error));
  }
}

void REPLACE_FILE_WITH_BYTES(const std::string& path, const std::vector<uint8_t>& bytes) {
  REPLACE_FILE(path, [&](const std::string& temporary) {
    std::FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // With ok last, each step still runs after an earlier one failed.
    ok = std::fflush(f) == 0 && ok;
    ok = fsync(fileno(f)) == 0 && ok;
    return std::fclose(f) == 0 && ok;
  });
}
