// manifest.h -- reads the data manifest: the list of elements that go into data.znd and the
// source each is made from. Owns the manifest's format, given here.
//
//   # The game's art and sound.            '#' starts a comment, to the end of the line
//   view runr.l    sprites/runr.txt        a view element from a text cel source
//   pcx  title.pcx pictures/title.png      a PCX element from a palette PNG
//   voc  gameover.voc sounds/gameover.wav  a VOC sample from a sound file (WAV and the like)
//   ibk  default.ibk sounds/default.txt    the instrument bank from its text source
//   copy intro.voc sounds/intro.voc        an element copied byte for byte from a file
//   view pod.l     @pod                    a view, picture or sample made by a generator
//   voc  boom2.voc @boom2                  (art/registry.h)
//
// One element a line, three words: the kind, the element name (as the game asks for it; it is
// stored in upper case), the source file. Relative source paths are taken from the manifest's
// folder; paths hold no spaces. Blank lines are ignored. The elements go into the container in
// the manifest's order. Errors are "FILE:LINE: what is wrong" (std::runtime_error).
#pragma once

#include <string>
#include <vector>

enum class element_kind { view, pcx, voc, ibk, copy };

struct manifest_entry {
  element_kind kind;
  std::string name;    // as written in the manifest
  std::string source;  // the source file, resolved against the manifest's folder
  std::string where;   // "FILE:LINE" of the entry, for messages
};

// The entries of a manifest text; file names it in messages, base_dir resolves relative paths
// (an empty base_dir leaves them as they are, relative to the current folder).
std::vector<manifest_entry> PARSE_MANIFEST(const std::string& text, const std::string& file,
                                           const std::string& base_dir);

// Reads the manifest file and parses it, relative paths taken from its folder.
std::vector<manifest_entry> READ_MANIFEST(const std::string& path);
