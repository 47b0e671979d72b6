// manifest.cpp -- the manifest parser: one "KIND NAME SOURCE" entry a line.
// Owns nothing beyond the parse in progress.
#include "manifest.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

// Turns manifest text into a list of entries, in the order of their lines. READ_MANIFEST loads the
// file and supplies its folder as base_dir; PARSE_MANIFEST splits each line into three words, maps
// the first to a kind and resolves the third to a source. Sources are not opened here, so a
// missing file goes unnoticed at this stage. The first malformed line throws and no list is
// returned.
std::vector<manifest_entry> PARSE_MANIFEST(const std::string& text, const std::string& file,
                                           const std::string& base_dir) {
  std::vector<manifest_entry> entries;
  std::istringstream in(text);
  std::string raw;
  int line = 0;
  while (std::getline(in, raw)) {
    ++line;
    const std::string where = file + ":" + std::to_string(line);
    // Cutting at '#' before splitting keeps comment words out of the count; a line that is only a
    // comment becomes blank.
    std::istringstream words_in(raw.substr(0, raw.find('#')));
    std::vector<std::string> words;
    std::string word;
    while (words_in >> word) words.push_back(word);
    if (words.empty()) continue;
    if (words.size() != 3) {
      throw std::runtime_error(where + ": expected \"KIND NAME SOURCE\", found " +
                               std::to_string(words.size()) + " words");
    }
    manifest_entry entry;
    if (words[0] == "view") {
      entry.kind = element_kind::view;
    } else if (words[0] == "pcx") {
      entry.kind = element_kind::pcx;
    } else if (words[0] == "voc") {
      entry.kind = element_kind::voc;
    } else if (words[0] == "ibk") {
      entry.kind = element_kind::ibk;
    } else if (words[0] == "copy") {
      entry.kind = element_kind::copy;
    } else {
      throw std::runtime_error(where + ": unknown kind \"" + words[0] +
                               "\"; the kinds are view, pcx, voc, ibk and copy");
    }
    entry.name = words[1];
    const std::filesystem::path source(words[2]);
    // Words from the stream are never empty, so the first character exists. '@' marks a generator,
    // which must not be joined to a folder.
    if (words[2][0] == '@') {
      if (entry.kind != element_kind::view && entry.kind != element_kind::pcx &&
          entry.kind != element_kind::voc)
        throw std::runtime_error(where +
                                 ": only views, pictures and samples are made by generators");
      entry.source = words[2];  // a generator's name, kept as it stands
    } else {
      // With base_dir "data", "sprites/a.txt" becomes "data/sprites/a.txt".
      entry.source = source.is_absolute() ? source.string()
                                          : (std::filesystem::path(base_dir) / source).string();
    }
    // Kept so that later errors about this element can still name its line.
    entry.where = where;
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::vector<manifest_entry> READ_MANIFEST(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  // The parent of a bare file name is empty, which leaves relative sources relative to the current
  // folder.
  return PARSE_MANIFEST(text.str(), path, std::filesystem::path(path).parent_path().string());
}
