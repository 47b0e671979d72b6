// memory_folder.h -- the high-score table's folder held in memory, for the high-score fuzz
// target: high.scr and high.scr.tmp (each there or not) and the files open on them, served
// through the table's file calls (SCORE_FILE_OPS) as a plain POSIX folder would serve them.
// Owns the files' bytes and the open-file slots.
//
// Files are plain, mode 0644, one link each, never symbolic links; a name is its file's only
// reference, so a file renamed over another replaces it while an open file keeps its bytes.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "score.h"

namespace memory_folder {

using Bytes = std::vector<uint8_t>;

// The two names the table uses; null when there is no such file.
inline std::shared_ptr<Bytes> TABLE, TEMP;

// An open file: its bytes, its position and how it was opened; a folder opened to flush it has
// no bytes.
struct OpenFile {
  bool used = false;
  std::shared_ptr<Bytes> bytes;
  size_t position = 0;
  unsigned how = 0;
};
inline OpenFile FILES[8];

inline std::shared_ptr<Bytes>* NAMED(const char* path) {
  if (std::strcmp(path, SCORE_FILE_NAME) == 0) return &TABLE;
  if (std::strcmp(path, SCORE_TEMP_NAME) == 0) return &TEMP;
  return nullptr;
}

inline OpenFile* FILE_OF(int fd) {
  if (fd < 0 || fd >= static_cast<int>(std::size(FILES)) || !FILES[fd].used) {
    errno = EBADF;
    return nullptr;
  }
  return &FILES[fd];
}

inline int FAIL(int error) {
  errno = error;
  return -1;
}

inline int OPEN(const char* path, unsigned how, unsigned) {
  std::shared_ptr<Bytes> bytes;
  if (how & HOST_FILE_FOLDER) {
    if (std::strcmp(path, ".") != 0) return FAIL(ENOENT);
  } else {
    std::shared_ptr<Bytes>* name = NAMED(path);
    if (!name) return FAIL(EACCES);
    if (*name && (how & HOST_FILE_CREATE) && (how & HOST_FILE_NEW)) return FAIL(EEXIST);
    if (!*name && !(how & HOST_FILE_CREATE)) return FAIL(ENOENT);
    if (!*name) *name = std::make_shared<Bytes>();
    bytes = *name;
  }
  for (int fd = 0; fd < static_cast<int>(std::size(FILES)); ++fd) {
    if (FILES[fd].used) continue;
    FILES[fd] = {true, bytes, 0, how};
    return fd;
  }
  return FAIL(EMFILE);
}

inline bool READABLE(const OpenFile& f) { return f.bytes && (f.how & 3) != HOST_FILE_WRITE_ONLY; }
inline bool WRITABLE(const OpenFile& f) { return f.bytes && (f.how & 3) != HOST_FILE_READ_ONLY; }

inline long READ_AT(OpenFile& f, void* buffer, size_t count, size_t offset) {
  const size_t size = f.bytes->size();
  const size_t n = offset < size ? std::min(count, size - offset) : 0;
  if (n) std::memcpy(buffer, f.bytes->data() + offset, n);
  return static_cast<long>(n);
}

inline long WRITE_AT(OpenFile& f, const void* buffer, size_t count, size_t offset) {
  if (f.bytes->size() < offset + count) f.bytes->resize(offset + count);
  if (count) std::memcpy(f.bytes->data() + offset, buffer, count);
  return static_cast<long>(count);
}

inline long READ(int fd, void* buffer, size_t count) {
  OpenFile* f = FILE_OF(fd);
  if (!f || !READABLE(*f)) return FAIL(EBADF);
  const long n = READ_AT(*f, buffer, count, f->position);
  f->position += static_cast<size_t>(n);
  return n;
}

inline long WRITE(int fd, const void* buffer, size_t count) {
  OpenFile* f = FILE_OF(fd);
  if (!f || !WRITABLE(*f)) return FAIL(EBADF);
  const long n = WRITE_AT(*f, buffer, count, f->position);
  f->position += static_cast<size_t>(n);
  return n;
}

inline long PWRITE(int fd, const void* buffer, size_t count, long offset) {
  OpenFile* f = FILE_OF(fd);
  if (!f || !WRITABLE(*f)) return FAIL(EBADF);
  if (offset < 0) return FAIL(EINVAL);
  return WRITE_AT(*f, buffer, count, static_cast<size_t>(offset));
}

inline int SYNC(int fd) { return FILE_OF(fd) ? 0 : -1; }

inline int CLOSE(int fd) {
  OpenFile* f = FILE_OF(fd);
  if (!f) return -1;
  *f = OpenFile{};
  return 0;
}

inline int RENAME(const char* from, const char* to) {
  std::shared_ptr<Bytes>* source = NAMED(from);
  std::shared_ptr<Bytes>* target = NAMED(to);
  if (!source || !target) return FAIL(EACCES);
  if (!*source) return FAIL(ENOENT);
  if (source != target) *target = std::move(*source), source->reset();
  return 0;
}

inline int UNLINK(const char* path) {
  std::shared_ptr<Bytes>* name = NAMED(path);
  if (!name) return FAIL(EACCES);
  if (!*name) return FAIL(ENOENT);
  name->reset();
  return 0;
}

inline long READLINK(const char* path, char*, size_t) {
  if (!NAMED(path)) return FAIL(EACCES);
  return FAIL(*NAMED(path) ? EINVAL : ENOENT);
}

inline int STATUS(int fd, HOST_FILE_INFO* info) {
  OpenFile* f = FILE_OF(fd);
  if (!f) return -1;
  *info = {f->bytes != nullptr,
           f->bytes ? 0644u : 0755u,
           1,
           0,
           0,
           f->bytes ? static_cast<long>(f->bytes->size()) : 0};
  return 0;
}

inline int CHMOD(int fd, unsigned) { return FILE_OF(fd) ? 0 : -1; }
inline int CHOWN(int fd, unsigned, unsigned) { return FILE_OF(fd) ? 0 : -1; }

inline int TRUNCATE(int fd, long length) {
  OpenFile* f = FILE_OF(fd);
  if (!f || !WRITABLE(*f)) return FAIL(EBADF);
  if (length < 0) return FAIL(EINVAL);
  f->bytes->resize(static_cast<size_t>(length));
  return 0;
}

// The folder holding only high.scr with the given bytes, nothing open, and SCORE_FILE_OPS
// serving it (the clock stays the host's).
inline void START(const uint8_t* data, size_t size) {
  for (OpenFile& f : FILES) f = OpenFile{};
  TABLE = std::make_shared<Bytes>(data, data + size);
  TEMP.reset();
  SCORE_FILE_OPS = SCORE_SYSTEM_OPS();
  SCORE_FILE_OPS.open = OPEN;
  SCORE_FILE_OPS.read = READ;
  SCORE_FILE_OPS.write = WRITE;
  SCORE_FILE_OPS.fsync = SYNC;
  SCORE_FILE_OPS.close = CLOSE;
  SCORE_FILE_OPS.rename = RENAME;
  SCORE_FILE_OPS.unlink = UNLINK;
  SCORE_FILE_OPS.readlink = READLINK;
  SCORE_FILE_OPS.fstat = STATUS;
  SCORE_FILE_OPS.fchmod = CHMOD;
  SCORE_FILE_OPS.fchown = CHOWN;
  SCORE_FILE_OPS.pwrite = PWRITE;
  SCORE_FILE_OPS.ftruncate = TRUNCATE;
}

}  // namespace memory_folder
