// resource.cpp -- reads the resource container: directory lookup and bounded element reads.
// Owns the open resource file, its directory, the current element's reading position, the sizes
// of the blocks LOADONESHOT handed out and not yet freed, and the file calls it reads through.
#include "resource.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>
#include <unordered_map>
#include <vector>

namespace {

constexpr size_t ENTRY_SIZE = 25;
constexpr size_t NAME_FIELD = 13;

struct Entry {
  uint32_t size;
  uint32_t offset;
  char name[NAME_FIELD];
};

// The open file and the calls it was opened with (the ones it is read and closed with).
void* RESOURCE_FILE = nullptr;
resource_file_ops FILE_OPS;
uint64_t FILE_SIZE = 0;
std::vector<Entry> DIRECTORY;

// The current element: where it starts, how many of its bytes the file holds, how far read.
bool ELEMENT_OPEN = false;
uint32_t ELEMENT_OFFSET = 0;
uint32_t ELEMENT_AVAILABLE = 0;
uint32_t ELEMENT_POSITION = 0;

// The sizes of the blocks LOADONESHOT handed out, by address; FREEONESHOT removes a block's entry.
std::unordered_map<const void*, uint32_t> ONESHOT_SIZES;

uint32_t read_u32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

void* SYSTEM_OPEN(const char* name) { return std::fopen(name, "rb"); }

int64_t SYSTEM_SIZE(void* file) {
  std::FILE* f = static_cast<std::FILE*>(file);
  if (std::fseek(f, 0, SEEK_END) != 0) return -1;
  return std::ftell(f);
}

size_t SYSTEM_READ_AT(void* file, void* buffer, size_t count, uint64_t offset) {
  std::FILE* f = static_cast<std::FILE*>(file);
  if (offset > LONG_MAX || std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) return 0;
  return std::fread(buffer, 1, count, f);
}

void SYSTEM_CLOSE(void* file) { std::fclose(static_cast<std::FILE*>(file)); }

constexpr resource_file_ops SYSTEM_OPS = {SYSTEM_OPEN, SYSTEM_SIZE, SYSTEM_READ_AT, SYSTEM_CLOSE};

}  // namespace

resource_file_ops RESOURCE_FILE_OPS = SYSTEM_OPS;

resource_file_ops RESOURCE_SYSTEM_OPS() { return SYSTEM_OPS; }

int16_t STARTWORX() {
  CLOSEWORX();
  return 0;
}

int16_t STARTRESOURCE(const char* name) {
  CLOSEWORX();
  const resource_file_ops ops = RESOURCE_FILE_OPS;
  void* f = ops.open(name);
  if (!f) return -1;
  const int64_t end = ops.size(f);
  uint8_t count_bytes[2];
  if (end < 0 || ops.read_at(f, count_bytes, 2, 0) != 2) {
    ops.close(f);
    return -1;
  }
  const unsigned count = count_bytes[0] | count_bytes[1] << 8;
  // The directory as far as the file holds it (a count may claim far more than is there).
  const uint64_t held = end > 2 ? static_cast<uint64_t>(end) - 2 : 0;
  std::vector<uint8_t> raw(held < count * ENTRY_SIZE ? held : count * ENTRY_SIZE);
  const size_t whole = ops.read_at(f, raw.data(), raw.size(), 2) / ENTRY_SIZE;
  for (size_t i = 0; i < whole; ++i) {
    const uint8_t* e = &raw[i * ENTRY_SIZE];
    Entry entry;
    entry.size = read_u32(e);
    entry.offset = read_u32(e + 8);
    std::memcpy(entry.name, e + 12, NAME_FIELD);
    DIRECTORY.push_back(entry);
  }
  RESOURCE_FILE = f;
  FILE_OPS = ops;
  FILE_SIZE = static_cast<uint64_t>(end);
  return 0;
}

int32_t OPENELEMENT(const char* name) {
  ELEMENT_OPEN = false;
  if (!RESOURCE_FILE) return -1;
  // The name as stored: a to z made upper case, NUL-terminated, within the 13-byte field.
  char wanted[NAME_FIELD];
  size_t length = 0;
  for (; name[length] != '\0'; ++length) {
    if (length + 1 >= NAME_FIELD) return -1;
    const char c = name[length];
    wanted[length] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  wanted[length] = '\0';
  for (const Entry& entry : DIRECTORY) {
    if (std::memcmp(entry.name, wanted, length + 1) != 0) continue;
    ELEMENT_OPEN = true;
    ELEMENT_OFFSET = entry.offset;
    const uint64_t held = entry.offset < FILE_SIZE ? FILE_SIZE - entry.offset : 0;
    ELEMENT_AVAILABLE = static_cast<uint32_t>(held < entry.size ? held : entry.size);
    ELEMENT_POSITION = 0;
    return static_cast<int32_t>(entry.size);
  }
  return -1;
}

uint16_t ELEMENTREAD(void* buffer, uint16_t count) {
  if (!ELEMENT_OPEN || ELEMENT_POSITION >= ELEMENT_AVAILABLE) return 0;
  const uint32_t left = ELEMENT_AVAILABLE - ELEMENT_POSITION;
  const uint16_t wanted = static_cast<uint16_t>(count < left ? count : left);
  const size_t got = FILE_OPS.read_at(RESOURCE_FILE, buffer, wanted,
                                      static_cast<uint64_t>(ELEMENT_OFFSET) + ELEMENT_POSITION);
  ELEMENT_POSITION += static_cast<uint32_t>(got);
  return static_cast<uint16_t>(got);
}

uint8_t* LOADONESHOT(const char* name, uint32_t* loaded) {
  if (loaded) *loaded = 0;
  const int32_t size = OPENELEMENT(name);
  if (size <= 0 || size > 65535) return nullptr;
  uint8_t* block = new (std::nothrow) uint8_t[static_cast<size_t>(size)]();
  if (!block) return nullptr;
  const uint16_t got = ELEMENTREAD(block, static_cast<uint16_t>(size));
  if (loaded) *loaded = got;
  ONESHOT_SIZES[block] = static_cast<uint32_t>(size);
  return block;
}

uint32_t ONESHOT_SIZE(const void* block) {
  const auto found = ONESHOT_SIZES.find(block);
  return found == ONESHOT_SIZES.end() ? 0 : found->second;
}

void FREEONESHOT(const uint8_t* block) {
  if (ONESHOT_SIZES.erase(block) == 0) return;
  delete[] block;
}

void CLOSEWORX() {
  if (RESOURCE_FILE) FILE_OPS.close(RESOURCE_FILE);
  RESOURCE_FILE = nullptr;
  FILE_SIZE = 0;
  DIRECTORY.clear();
  ELEMENT_OPEN = false;
}

void RESOURCE_RESET() {
  CLOSEWORX();
  for (const auto& entry : ONESHOT_SIZES) delete[] static_cast<const uint8_t*>(entry.first);
  ONESHOT_SIZES.clear();
  RESOURCE_FILE_OPS = SYSTEM_OPS;
}
