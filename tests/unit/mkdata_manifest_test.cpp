// mkdata_manifest_test.cpp -- the manifest reader: entries with sources relative to its folder,
// and its errors. Owns nothing.
#include <gtest/gtest.h>

#include <vector>

#include "manifest.h"
#include "mkdata_fixture.h"

namespace {

// The text is handed over in memory: "data.manifest" serves for the `where` of an entry, and
// "/assets" is joined to relative sources, while an absolute source stays as written.
TEST(MkdataManifest, ReadsEntriesRelativeToItsFolder) {
  const std::vector<manifest_entry> entries = PARSE_MANIFEST(
      "# art\n"
      "view runr.l sprites/runr.txt\n"
      "\n"
      "  pcx title.pcx /abs/title.png   # the title\n"
      "copy dunt!.voc dunt.voc\r\n",
      "data.manifest", "/assets");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].kind, element_kind::view);
  EXPECT_EQ(entries[0].name, "runr.l");
  EXPECT_EQ(entries[0].source, "/assets/sprites/runr.txt");
  EXPECT_EQ(entries[0].where, "data.manifest:2");
  EXPECT_EQ(entries[1].kind, element_kind::pcx);
  EXPECT_EQ(entries[1].source, "/abs/title.png");
  EXPECT_EQ(entries[2].kind, element_kind::copy);
  EXPECT_EQ(entries[2].name, "dunt!.voc");
  // The copy line ends in \r\n, so this comparison also fails if the carriage return stays on the
  // source.
  EXPECT_EQ(entries[2].source, "/assets/dunt.voc");
  EXPECT_EQ(entries[2].where, "data.manifest:5");

  EXPECT_EQ(ERROR_OF([] { PARSE_MANIFEST("view a.l\n", "m", "."); }),
            "m:1: expected \"KIND NAME SOURCE\", found 2 words");
  EXPECT_EQ(ERROR_OF([] { PARSE_MANIFEST("\n\nsound a.voc a.voc\n", "m", "."); }),
            "m:3: unknown kind \"sound\"; the kinds are view, pcx, voc, ibk and copy");
}

}  // namespace
