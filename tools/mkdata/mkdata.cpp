// mkdata.cpp -- the data builder's command line: mkdata MANIFEST OUTPUT.znd [--sheet SHEET.png].
// Owns nothing; the run is data_build's.
//
// Exit status 0 when the container (and the sheet) are written; 1 with "mkdata: ..." on stderr
// when anything in the manifest or its sources is wrong, in which case no output is changed
// (the sheet is written after the container, so a sheet that cannot be written leaves a new
// container and an old sheet); 2 for a wrong command line.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "data_build.h"

namespace {

int USAGE() {
  std::fprintf(stderr, "usage: mkdata MANIFEST OUTPUT.znd [--sheet SHEET.png]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string manifest, output, sheet;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--sheet") {
      if (i + 1 >= argc || !sheet.empty()) return USAGE();
      sheet = argv[++i];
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
  if (manifest.empty() || output.empty()) return USAGE();
  try {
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
