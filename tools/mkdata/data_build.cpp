// data_build.cpp -- the builder's run: manifest entries to elements, container and sheet.
// Owns the elements and the sheet contents while they are built.
#include "data_build.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "cel_text.h"
#include "contact_sheet.h"
#include "container_writer.h"
#include "manifest.h"
#include "pcx_writer.h"
#include "png_reader.h"
#include "view_writer.h"

namespace {

std::vector<uint8_t> READ_FILE(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return bytes;
}

}  // namespace

size_t BUILD_DATA(const std::string& manifest, const std::string& output,
                  const std::string& sheet) {
  container_writer container;
  sheet_contents contents;
  for (const manifest_entry& entry : READ_MANIFEST(manifest)) {
    try {
      const std::string stored = STORED_ELEMENT_NAME(entry.name);
      switch (entry.kind) {
        case element_kind::view: {
          std::vector<IndexedImage> cels = READ_CEL_TEXT(entry.source);
          container.add(entry.name, WRITE_VIEW(entry.name, cels));
          contents.views.push_back({stored, std::move(cels)});
          break;
        }
        case element_kind::pcx: {
          IndexedPicture picture = READ_INDEXED_PNG(entry.source);
          container.add(entry.name, WRITE_PCX(entry.name, picture));
          contents.pictures.push_back({stored, std::move(picture)});
          break;
        }
        case element_kind::copy: {
          std::vector<uint8_t> bytes = READ_FILE(entry.source);
          const size_t size = bytes.size();
          container.add(entry.name, std::move(bytes));
          contents.copies.push_back({stored, size});
          break;
        }
      }
    } catch (const std::runtime_error& e) {
      throw std::runtime_error(entry.where + ": " + e.what());
    }
  }
  container.write(output);
  if (!sheet.empty()) {
    const size_t count = container.elements().size();
    contents.title = std::filesystem::path(output).filename().string() + ": " +
                     std::to_string(count) + (count == 1 ? " element" : " elements");
    WRITE_CONTACT_SHEET(sheet, contents);
  }
  return container.elements().size();
}
