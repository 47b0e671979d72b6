// file_io.h -- whole reads and writes of the game's small files (the high-score table, the
// demonstration scripts), over the host's file calls or stand-ins that tests inject.
// Owns nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "host.h"

typedef long (*FILE_READ_CALL)(int fd, void* buffer, size_t count);
typedef long (*FILE_WRITE_CALL)(int fd, const void* buffer, size_t count);

// Reads until count bytes are in or the file ends, retrying interrupted calls: the number of
// bytes read, or -1 with errno set (what was read before the error stays in buffer).
long READ_FULLY(int fd, uint8_t* buffer, size_t count, FILE_READ_CALL read_call = HOST_FILE_READ);
// Writes all count bytes, retrying interrupted calls: false with errno set on failure (ENOSPC
// when a write makes no progress).
bool WRITE_FULLY(int fd, const uint8_t* buffer, size_t count,
                 FILE_WRITE_CALL write_call = HOST_FILE_WRITE);
