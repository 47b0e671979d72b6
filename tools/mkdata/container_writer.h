// container_writer.h -- gathers named elements and lays them out as the resource file data.znd.
// Owns the elements added so far.
//
// The file: a 16-bit little-endian entry count, the 25-byte entries (32-bit size, 4 zero bytes,
// 32-bit absolute offset, 13-byte name field), then the elements' data in the order they were
// added, right after the directory. A name is 1 to 12 characters of printable ASCII other than
// the space (the name field keeps its NUL), stored with a to z made A to Z, since the game's
// lookup upper-cases what it asks for; two elements whose names are the same after that are
// refused. Errors are std::runtime_error naming the element.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t ELEMENT_NAME_MAX = 12;

// The name as it is stored: a to z as A to Z. Throws if it is not a valid element name.
std::string STORED_ELEMENT_NAME(const std::string& name);

class container_writer {
 public:
  struct element {
    std::string stored_name;
    std::vector<uint8_t> data;
  };

  // Adds an element; refuses a bad name, a name already added, or a container grown past what
  // its 16-bit count and 32-bit offsets can hold.
  void add(const std::string& name, std::vector<uint8_t> data);

  // The whole file as bytes.
  std::vector<uint8_t> bytes() const;

  // Writes the file atomically (a temporary file beside it, then renamed over it).
  void write(const std::string& path) const;

  const std::vector<element>& elements() const { return added; }

 private:
  std::vector<element> added;
  uint64_t data_size = 0;
};
