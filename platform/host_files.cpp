// host_files.cpp -- the player's files for every host: host.h's HOST_FILE_ calls over POSIX.
// Owns nothing; each call is the system call it is named after.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "host.h"

// Maps host.h's own flags and file details to their POSIX forms and hands results back unchanged.
// The descriptor returned here is what the other calls take, and it stays open until
// HOST_FILE_CLOSE. Failures come back as -1 with errno set, and short reads and writes are left to
// the caller, since nothing is retried. The low two bits of how choose the access, with read-only
// as the fallback, and the remaining flags are added independently.
int HOST_FILE_OPEN(const char* path, unsigned how, unsigned permissions) {
  int flags = O_CLOEXEC;
  switch (how & 3) {
    case HOST_FILE_WRITE_ONLY:
      flags |= O_WRONLY;
      break;
    case HOST_FILE_READ_WRITE:
      flags |= O_RDWR;
      break;
    default:
      flags |= O_RDONLY;
      break;
  }
  if (how & HOST_FILE_CREATE) flags |= O_CREAT;
  if (how & HOST_FILE_NEW) flags |= O_EXCL;
  if (how & HOST_FILE_FOLDER) flags |= O_DIRECTORY;
  return ::open(path, flags, static_cast<mode_t>(permissions));
}

long HOST_FILE_READ(int file, void* buffer, size_t count) { return ::read(file, buffer, count); }

long HOST_FILE_WRITE(int file, const void* buffer, size_t count) {
  return ::write(file, buffer, count);
}

// Writes at the given offset without moving the file position that HOST_FILE_READ and
// HOST_FILE_WRITE use.
long HOST_FILE_PWRITE(int file, const void* buffer, size_t count, long offset) {
  return ::pwrite(file, buffer, count, static_cast<off_t>(offset));
}

int HOST_FILE_SYNC(int file) { return ::fsync(file); }

int HOST_FILE_CLOSE(int file) { return ::close(file); }

int HOST_FILE_STATUS(int file, HOST_FILE_INFO* info) {
  struct stat st;
  // On failure info is left untouched.
  if (::fstat(file, &st) != 0) return -1;
  info->regular = S_ISREG(st.st_mode);
  // Drops the file type and keeps the permission, set-id and sticky bits: 0100644 becomes 0644, a
  // value HOST_FILE_CHMOD accepts.
  info->permissions = static_cast<unsigned>(st.st_mode & 07777);
  info->links = static_cast<unsigned>(st.st_nlink);
  info->owner = static_cast<unsigned>(st.st_uid);
  info->group = static_cast<unsigned>(st.st_gid);
  info->size = static_cast<long>(st.st_size);
  return 0;
}

int HOST_FILE_CHMOD(int file, unsigned permissions) {
  return ::fchmod(file, static_cast<mode_t>(permissions));
}

int HOST_FILE_CHOWN(int file, unsigned owner, unsigned group) {
  return ::fchown(file, static_cast<uid_t>(owner), static_cast<gid_t>(group));
}

int HOST_FILE_TRUNCATE(int file, long length) {
  return ::ftruncate(file, static_cast<off_t>(length));
}

// An existing target is replaced in one step.
int HOST_FILE_RENAME(const char* from, const char* to) { return std::rename(from, to); }

int HOST_FILE_UNLINK(const char* path) { return ::unlink(path); }

long HOST_FILE_READLINK(const char* path, char* buffer, size_t size) {
  return ::readlink(path, buffer, size);
}
