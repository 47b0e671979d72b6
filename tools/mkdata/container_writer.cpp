// container_writer.cpp -- element names checked and upper-cased, the directory and data laid out.
// Owns the added elements.
#include "container_writer.h"

#include <stdexcept>

#include "atomic_file.h"

namespace {

// Three 4-byte fields and the name field, 4 + 4 + 4 + 13 = 25; bytes() must write exactly this
// much per element, or its offsets point at the wrong data.
constexpr size_t ENTRY_SIZE = 25;
constexpr size_t NAME_FIELD = 13;
// The most a 16-bit count can hold; one more would be stored as 0.
constexpr size_t MAX_ENTRIES = 65535;

// Writes the low byte first whatever the host's byte order: 0x1234 with count 2 gives 34 12.
// Higher bits are dropped silently, so the limits in add() must keep values within their fields.
void PUT_LE(std::vector<uint8_t>& out, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

std::string STORED_ELEMENT_NAME(const std::string& name) {
  if (name.empty() || name.size() > ELEMENT_NAME_MAX) {
    throw std::runtime_error("element \"" + name + "\": the name has " +
                             std::to_string(name.size()) + " characters; names have 1 to " +
                             std::to_string(ELEMENT_NAME_MAX));
  }
  std::string stored = name;
  for (char& c : stored) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Bytes from 0x7F up are refused, so a UTF-8 accented letter fails here.
    if (u <= 0x20 || u >= 0x7F) {
      throw std::runtime_error("element \"" + name +
                               "\": names are printable ASCII characters without spaces");
    }
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return stored;
}

void container_writer::add(const std::string& name, std::vector<uint8_t> data) {
  const std::string stored = STORED_ELEMENT_NAME(name);
  // Every refusal comes before the first change to the members, so a refused element leaves the
  // container as it was.
  for (const element& e : added) {
    if (e.stored_name == stored) {
      std::string message = "element \"" + name;
      message +=
          "\": the container already holds " + stored + " (names are compared in upper case)";
      throw std::runtime_error(message);
    }
  }
  if (added.size() == MAX_ENTRIES) {
    throw std::runtime_error("element \"" + name + "\": a container holds at most " +
                             std::to_string(MAX_ENTRIES) + " elements");
  }
  // Counts the new element's own entry as well: for the first element the directory ends at 2 + 25
  // = 27.
  const uint64_t directory_end = 2 + ENTRY_SIZE * (added.size() + 1);
  // Keeping the whole file within 32 bits also keeps each size and offset within its 4-byte field.
  if (directory_end + data_size + data.size() > UINT32_MAX) {
    throw std::runtime_error("element \"" + name + "\": the container would pass 4 GiB");
  }
  data_size += data.size();
  added.push_back({stored, std::move(data)});
}

std::vector<uint8_t> container_writer::bytes() const {
  std::vector<uint8_t> out;
  out.reserve(2 + ENTRY_SIZE * added.size() + data_size);
  PUT_LE(out, added.size(), 2);
  // Data starts where the directory ends. With elements of 10 and 5 bytes that is 52, so their
  // offsets are 52 and 62.
  uint64_t offset = 2 + ENTRY_SIZE * added.size();
  for (const element& e : added) {
    PUT_LE(out, e.data.size(), 4);
    PUT_LE(out, 0, 4);  // not read by the game
    PUT_LE(out, offset, 4);
    for (size_t i = 0; i < NAME_FIELD; ++i)
      out.push_back(i < e.stored_name.size() ? static_cast<uint8_t>(e.stored_name[i]) : 0);
    offset += e.data.size();
  }
  // Must go through the elements in the same order as the directory loop, since the offsets were
  // summed in that order.
  for (const element& e : added) out.insert(out.end(), e.data.begin(), e.data.end());
  return out;
}

void container_writer::write(const std::string& path) const {
  REPLACE_FILE_WITH_BYTES(path, bytes());
}
