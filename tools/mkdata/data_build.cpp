// data_build.cpp -- the builder's run: manifest entries to elements, container and sheet.
// Owns the elements and the sheet contents while they are built.
#include "data_build.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "art/registry.h"
#include "art_checks.h"
#include "cel_text.h"
#include "contact_sheet.h"
#include "container_writer.h"
#include "ibk_writer.h"
#include "instrument_text.h"
#include "manifest.h"
#include "pcx_writer.h"
#include "png_reader.h"
#include "sound/synth.h"
#include "sound_reader.h"
#include "view_writer.h"
#include "voc_writer.h"

namespace {

// Binary mode keeps the bytes free of newline translation, which a byte-for-byte copy element
// depends on. An empty file gives an empty vector.
std::vector<uint8_t> READ_FILE(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return bytes;
}

// "3 instruments given, 125 default"
std::string BANK_DETAIL(const IbkSlots& slots) {
  size_t given = 0;
  // has_value() adds 1 for a filled slot and 0 for an empty one; the defaults are what remains of
  // the array's fixed size.
  for (const auto& slot : slots) given += slot.has_value();
  return std::to_string(given) + (given == 1 ? " instrument" : " instruments") + " given, " +
         std::to_string(slots.size() - given) + " default";
}

}  // namespace

// Each entry feeds up to three collections: the container gets the encoded bytes, art_elements the
// images that CHECK_ART examines, and contents what the sheet shows. The first entry that fails
// ends the run, while broken art rules are gathered and reported together.
size_t BUILD_DATA(const std::string& manifest, const std::string& output,
                  const std::string& sheet) {
  container_writer container;
  sheet_contents contents;
  art_build art_elements;
  for (const manifest_entry& entry : READ_MANIFEST(manifest)) {
    try {
      // Done first, so a bad name is refused before its source is read or generated. The sheet
      // shows this upper-cased form; the container gets the name as written and converts it
      // itself.
      const std::string stored = STORED_ELEMENT_NAME(entry.name);
      switch (entry.kind) {
        case element_kind::view: {
          // A leading '@' marks a generated source: the text after it goes to the generator, as in
          // "@abc" passing "abc". Anything else is handed to the reader as it stands. Pictures and
          // sounds follow the same rule.
          std::vector<IndexedImage> cels = entry.source[0] == '@'
                                               ? GENERATE_VIEW(entry.source.substr(1))
                                               : READ_CEL_TEXT(entry.source);
          container.add(entry.name, WRITE_VIEW(entry.name, cels));
          // Copies the cels, because the next statement moves them into the sheet; swapping the
          // two would hand the art checks an empty list.
          art_elements.views.push_back({entry.name, cels, entry.where});
          contents.views.push_back({stored, std::move(cels)});
          break;
        }
        case element_kind::pcx: {
          IndexedPicture picture = entry.source[0] == '@' ? GENERATE_PICTURE(entry.source.substr(1))
                                                          : READ_INDEXED_PNG(entry.source);
          std::vector<uint8_t> bytes = WRITE_PCX(entry.name, picture);
          // Takes the encoded size and a copy of the picture while both are still intact; the
          // following lines move them away.
          art_elements.pictures.push_back({entry.name, picture, bytes.size(), entry.where});
          container.add(entry.name, std::move(bytes));
          contents.pictures.push_back({stored, std::move(picture)});
          break;
        }
        case element_kind::voc: {
          // Made at a -1 dBFS peak, then set to its kind's loudness (sound/synth.h).
          const PcmSound sound = LEVEL_SOUND(
              entry.name, entry.source[0] == '@' ? GENERATE_SOUND(entry.source.substr(1))
                                                 : READ_SOUND_FILE(entry.source));
          std::vector<uint8_t> bytes = WRITE_VOC(entry.name, sound);
          // Read before the move below, after which bytes no longer holds the element.
          const size_t size = bytes.size();
          container.add(entry.name, std::move(bytes));
          contents.files.push_back(
              {stored, "voc", size, SHEET_SAMPLE_DETAIL(sound.rate, sound.samples.size())});
          break;
        }
        case element_kind::ibk: {
          // The slots are used twice, encoded into the bank and then counted for the sheet's
          // detail.
          const IbkSlots slots = READ_INSTRUMENT_TEXT(entry.source);
          std::vector<uint8_t> bytes = WRITE_IBK(entry.name, slots);
          const size_t size = bytes.size();
          container.add(entry.name, std::move(bytes));
          contents.files.push_back({stored, "ibk", size, BANK_DETAIL(slots)});
          break;
        }
        case element_kind::copy: {
          std::vector<uint8_t> bytes = READ_FILE(entry.source);
          const size_t size = bytes.size();
          container.add(entry.name, std::move(bytes));
          contents.files.push_back({stored, "copy", size, ""});
          break;
        }
      }
    } catch (const std::runtime_error& e) {
      // Puts the entry's place in the manifest before the message. Only std::runtime_error and its
      // subclasses are caught; others, such as std::bad_alloc, pass through unchanged.
      throw std::runtime_error(entry.where + ": " + e.what());
    }
  }
  // The art's rules, over everything built, before anything is written.
  const art_report art = CHECK_ART(art_elements, manifest);
  // Notes are printed even when errors follow, so a failing build still shows them.
  for (const std::string& note : art.notes) std::printf("mkdata: %s\n", note.c_str());
  // Pushes the notes out before a possible throw, so they are not held in the buffer behind the
  // error's report.
  std::fflush(stdout);
  if (!art.errors.empty()) {
    // Joins the errors with a newline between them and none at the end; the check above guarantees
    // a first one.
    std::string all = art.errors[0];
    for (size_t i = 1; i < art.errors.size(); ++i) all += "\n" + art.errors[i];
    throw std::runtime_error(all);
  }
  // Reached only when all elements encoded and the art passed. If the sheet fails afterwards, the
  // new container is already in place.
  container.write(output);
  if (!sheet.empty()) {
    const size_t count = container.elements().size();
    // Only the last part of the path is shown: "out/data.znd" with one element gives "data.znd: 1
    // element".
    contents.title = std::filesystem::path(output).filename().string() + ": " +
                     std::to_string(count) + (count == 1 ? " element" : " elements");
    WRITE_CONTACT_SHEET(sheet, contents);
  }
  return container.elements().size();
}
