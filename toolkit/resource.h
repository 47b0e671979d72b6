// resource.h -- the toolkit's resource-file services: the container data.znd, its elements found
// by name and read in order. Owns the open file, its directory, the one current element, the
// sizes of the whole-element blocks handed out and not yet freed, and the file calls it reads by.
//
// The container: a 16-bit little-endian entry count, then that many 25-byte directory entries
// (32-bit size, 4 unread bytes, 32-bit absolute offset, 13-byte NUL-terminated upper-case name),
// then the element data anywhere after. Every read is bounded twice: by the element's size and
// by the end of the file, so an entry that claims more than the file holds yields only the bytes
// that exist, and nothing outside the file is ever read. A directory cut short by the end of the
// file holds the whole entries that are there.
#pragma once

#include <cstddef>
#include <cstdint>

// Readies the kit; the first call. Forgets any open resource file.
int16_t STARTWORX();

// Opens the resource file and reads its directory: 0, or -1 if it cannot be opened.
int16_t STARTRESOURCE(const char* name);

// Finds an element by name (a to z compared as A to Z, everything else as it stands; the first
// entry of that name wins) and makes it the current element, read from its first byte. Returns
// its size as the directory gives it, or -1 when there is none (or no resource file is open).
int32_t OPENELEMENT(const char* name);

// Reads the next bytes of the current element: the count, less at the end, 0 after it (and
// when no element is current).
uint16_t ELEMENTREAD(void* buffer, uint16_t count);

// The whole element in new memory (free it with FREEONESHOT), for elements of 1 to 65,535
// bytes; null if it is absent, empty or larger. Bytes the file does not hold read as 0; *loaded,
// when given, tells how many came from the file. The element becomes the current one.
uint8_t* LOADONESHOT(const char* name, uint32_t* loaded = nullptr);

// The size of a block LOADONESHOT handed out (its element's size; every byte of it may be read),
// or 0 for memory it did not hand out or that has been freed. Lets the sample player bound a
// block it is given by pointer alone. The sizes are kept by address, beside the blocks, so that
// asking about any pointer never reads the memory it points at.
uint32_t ONESHOT_SIZE(const void* block);

// Frees a block LOADONESHOT handed out and forgets its size, so that memory handed out later at
// the same address is never taken for it. Null and memory LOADONESHOT did not hand out are left
// alone. Every block LOADONESHOT hands out is freed through here, never with delete[].
void FREEONESHOT(const uint8_t* block);

// Closes the resource file; every later lookup fails until STARTRESOURCE.
void CLOSEWORX();

// The calls the resource file is read through; the defaults are the C library's file calls.
// A test or fuzz target puts its own here to hand the reader a container held in memory.
// STARTRESOURCE opens through the calls held then, and the file is read and closed through them.
struct resource_file_ops {
  // Opens the named file for reading: a handle, or null when it cannot be opened.
  void* (*open)(const char* name);
  // The file's size in bytes, or -1 when it cannot be told.
  int64_t (*size)(void* file);
  // Reads up to count bytes from offset on: the number read, fewer only at the end of the file
  // or on an error.
  size_t (*read_at)(void* file, void* buffer, size_t count, uint64_t offset);
  void (*close)(void* file);
};
extern resource_file_ops RESOURCE_FILE_OPS;
// The C library's file calls, which RESOURCE_FILE_OPS holds at start.
resource_file_ops RESOURCE_SYSTEM_OPS();

// Everything above as at load, for tests that run many cases in one process: the file closed,
// every block LOADONESHOT handed out freed and forgotten, the C library's file calls in place.
void RESOURCE_RESET();
