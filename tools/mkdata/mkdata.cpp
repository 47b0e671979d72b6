// mkdata.cpp -- the data builder's command line: mkdata MANIFEST OUTPUT.znd [--sheet SHEET.png],
// and the program's icon from the same art: mkdata --icons MANIFEST DIR (the desktop icons as
// DIR/NxN/apps/zandoro.png) and mkdata --window-icon MANIFEST FILE.cpp (the window's icon).
// Owns nothing; the runs are data_build's and icon's.
//
// Exit status 0 when the container (and the sheet), or the icon's files, are written; 1 with
// "mkdata: ..." on stderr when anything in the manifest or its sources is wrong, in which case no
// output is changed (the sheet is written after the container, so a sheet that cannot be written
// leaves a new container and an old sheet; each icon file is replaced whole); 2 for a wrong
// command line.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "data_build.h"
#include "icon.h"

namespace {

int USAGE() {
  std::fprintf(stderr,
               "usage: mkdata MANIFEST OUTPUT.znd [--sheet SHEET.png]\n"
               "       mkdata --icons MANIFEST DIR\n"
               "       mkdata --window-icon MANIFEST FILE.cpp\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode, manifest, output, sheet;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--sheet") {
      if (i + 1 >= argc || !sheet.empty()) return USAGE();
      sheet = argv[++i];
    } else if ((arg == "--icons" || arg == "--window-icon") && i == 1) {
      mode = arg;
    } else if (arg == "--help" || arg == "-h") {
      USAGE();
      return 0;
    } else if (manifest.empty()) {
      manifest = arg;
    } else if (output.empty()) {
      output = arg;
    } else {
      return USAGE();
    }
  }
  if (manifest.empty() || output.empty() || (!mode.empty() && !sheet.empty())) return USAGE();
  try {
    if (mode == "--icons")
      WRITE_ICON_PNGS(manifest, output);
    else if (mode == "--window-icon")
      WRITE_WINDOW_ICON_SOURCE(manifest, output);
    else
      BUILD_DATA(manifest, output, sheet);
  } catch (const std::exception& e) {
    // One line per problem (the art's rules may report several at once).
    const std::string what = e.what();
    for (size_t start = 0; start <= what.size();) {
      const size_t end = std::min(what.find('\n', start), what.size());
      std::fprintf(stderr, "mkdata: %s\n", what.substr(start, end - start).c_str());
      start = end + 1;
    }
    return 1;
  }
  return 0;
}
