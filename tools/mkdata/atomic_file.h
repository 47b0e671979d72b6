// atomic_file.h -- replaces a file as a whole: written under a temporary name beside it, then
// renamed over it. Owns the temporary file while it is being written.
//
// A writer that fails (or throws) leaves the old file as it was and no temporary file behind,
// so a failed build never leaves half an output.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Runs write_to(temporary_path), which writes the new contents there and returns whether it
// succeeded, then renames the temporary file to path. Failure: std::runtime_error naming path.
void REPLACE_FILE(const std::string& path, const std::function<bool(const std::string&)>& write_to);

// REPLACE_FILE with these bytes as the new contents.
void REPLACE_FILE_WITH_BYTES(const std::string& path, const std::vector<uint8_t>& bytes);
