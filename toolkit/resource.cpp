// resource.cpp -- reads the resource container: directory lookup and bounded element reads.
// Owns the open resource file, its directory, the current element's reading position and the sizes
// of the blocks LOADONESHOT handed out and not yet freed.
#include "resource.h"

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

std::FILE* RESOURCE_FILE = nullptr;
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

}  // namespace

int16_t STARTWORX() {
  CLOSEWORX();
  return 0;
}

int16_t STARTRESOURCE(const char* name) {
  CLOSEWORX();
  std::FILE* f = std::fopen(name, "rb");
  if (!f) return -1;
  if (std::fseek(f, 0, SEEK_END) != 0) {
    std::fclose(f);
    return -1;
  }
  const long end = std::ftell(f);
  std::rewind(f);
  uint8_t count_bytes[2];
  if (end < 0 || std::fread(count_bytes, 1, 2, f) != 2) {
    std::fclose(f);
    return -1;
  }
  const unsigned count = count_bytes[0] | count_bytes[1] << 8;
  std::vector<uint8_t> raw(count * ENTRY_SIZE);
  const size_t whole = std::fread(raw.data(), 1, raw.size(), f) / ENTRY_SIZE;
  for (size_t i = 0; i < whole; ++i) {
    const uint8_t* e = &raw[i * ENTRY_SIZE];
    Entry entry;
    entry.size = read_u32(e);
    entry.offset = read_u32(e + 8);
    std::memcpy(entry.name, e + 12, NAME_FIELD);
    DIRECTORY.push_back(entry);
  }
  RESOURCE_FILE = f;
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
  if (std::fseek(RESOURCE_FILE, static_cast<long>(ELEMENT_OFFSET) + ELEMENT_POSITION, SEEK_SET) !=
      0)
    return 0;
  const size_t got = std::fread(buffer, 1, wanted, RESOURCE_FILE);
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
  if (RESOURCE_FILE) std::fclose(RESOURCE_FILE);
  RESOURCE_FILE = nullptr;
  FILE_SIZE = 0;
  DIRECTORY.clear();
  ELEMENT_OPEN = false;
}
