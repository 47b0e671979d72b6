// file_io.cpp -- whole reads and writes over the host's file calls or injected stand-ins.
// Owns nothing.
#include "file_io.h"

#include <cerrno>

long READ_FULLY(int fd, uint8_t* buffer, size_t count, FILE_READ_CALL read_call) {
  size_t done = 0;
  while (done < count) {
    const long n = read_call(fd, buffer + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<long>(done);
}

bool WRITE_FULLY(int fd, const uint8_t* buffer, size_t count, FILE_WRITE_CALL write_call) {
  size_t done = 0;
  while (done < count) {
    const long n = write_call(fd, buffer + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {  // no progress: the device is full
      errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}
