// INI profile behaviour: case-insensitive look-up, defaults, cutting, quotes, and writing that
// keeps every other line.
#include <gtest/gtest.h>

#include "platform/Profile.h"
#include "support/TempFolder.h"

namespace {

// The odd lines are deliberate: spaces around '=' and at the line's end, spaces inside quotes, a
// key without a value, a number with letters behind it, and a lower-case section that the tests
// ask for as "GameInfo". The \r\n endings and the blank line matter to the writing test, which
// compares the whole file.
const char* kIni =
    "; comment line\r\n"
    "[StartUpInfo]\r\n"
    "TITLE = My Game \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Empty=\r\n"
    "Number=42abc\r\n"
    "Negative=-7\r\n"
    "\r\n"
    "[gameinfo]\r\n"
    "UserSetup=1,2,3\r\n";

TEST(ProfileTest, ReadTable) {
  TempFolder t;
  const std::string f = t.Write("a.ini", kIni);
  struct Case {
    const char* section;
    const char* key;
    const char* def;
    size_t size;
    const char* expected;
  };
  // The size counts a terminating zero, as for a C buffer: size 4 leaves three characters, and
  // size 0 gives an empty string. Trimming comes before cutting, so "My Game" cut to "My " keeps
  // its last space. Defaults are cut in the same way: "longdefault" with size 5 gives "long".
  const Case cases[] = {
      {"StartUpInfo", "TITLE", "x", 260, "My Game"},
      {"STARTUPINFO", "title", "x", 260, "My Game"},  // sections and keys ignore case
      {"StartUpInfo", "Quoted", "x", 260, "  spaced  "},
      {"StartUpInfo", "Empty", "x", 260, ""},          // present but empty is not the default
      {"StartUpInfo", "Missing", "dflt", 260, "dflt"},
      {"Nowhere", "TITLE", "dflt", 260, "dflt"},
      {"GameInfo", "UserSetup", "", 256, "1,2,3"},
      {"GameInfo", "TITLE", "dflt", 260, "dflt"},       // keys belong to their section
      {"StartUpInfo", "TITLE", "x", 4, "My "},          // cut to size - 1
      {"StartUpInfo", "TITLE", "x", 0, ""},
      {"StartUpInfo", "Missing", "longdefault", 5, "long"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(plat::GetProfileString(c.section, c.key, c.def, c.size, f), c.expected)
        << "[" << c.section << "] " << c.key << " size " << c.size;
}

TEST(ProfileTest, IntegersReadTheLeadingNumber) {
  TempFolder t;
  const std::string f = t.Write("a.ini", kIni);
  // Reading stops at the first character that is no digit, so "42abc" is 42. The default stands in
  // only for a missing key; a key that is present but empty gives 0.
  EXPECT_EQ(plat::GetProfileInt("StartUpInfo", "Number", 5, f), 42);
  EXPECT_EQ(plat::GetProfileInt("StartUpInfo", "Negative", 5, f), -7);
  EXPECT_EQ(plat::GetProfileInt("StartUpInfo", "Empty", 5, f), 0);
  EXPECT_EQ(plat::GetProfileInt("StartUpInfo", "Missing", 5, f), 5);
}

TEST(ProfileTest, MissingFileGivesDefaultsAndIsCreatedOnWrite) {
  TempFolder t;
  const std::string f = t.Path() + "new.ini";
  EXPECT_EQ(plat::GetProfileString("S", "K", "d", 260, f), "d");
  ASSERT_TRUE(plat::WriteProfileString("GameInfo", "WndPos", "10,20", f));
  // A new file gets plain \n endings, as there are no existing lines to follow.
  EXPECT_EQ(t.Read("new.ini"), "[GameInfo]\nWndPos=10,20\n");
}

TEST(ProfileTest, WritingReplacesOrAddsAndKeepsOtherLines) {
  TempFolder t;
  const std::string f = t.Write("a.ini", kIni);
  // The four writes build on each other and the file is compared once at the end. A replaced line
  // takes the key's spelling from the call, while the section header keeps its own. Added lines
  // take over the file's \r\n, and "New=v" goes above the blank line that closes its section.
  ASSERT_TRUE(plat::WriteProfileString("GameInfo", "USERSETUP", "9,9", f));  // replace, any case
  ASSERT_TRUE(plat::WriteProfileString("GameInfo", "WndPos", "1,2", f));     // add to the section
  ASSERT_TRUE(plat::WriteProfileString("StartUpInfo", "New", "v", f));       // add before the next section
  ASSERT_TRUE(plat::WriteProfileString("Extra", "K", "v", f));               // new section at the end
  EXPECT_EQ(t.Read("a.ini"),
            "; comment line\r\n"
            "[StartUpInfo]\r\n"
            "TITLE = My Game \r\n"
            "Quoted=\"  spaced  \"\r\n"
            "Empty=\r\n"
            "Number=42abc\r\n"
            "Negative=-7\r\n"
            "New=v\r\n"
            "\r\n"
            "[gameinfo]\r\n"
            "USERSETUP=9,9\r\n"
            "WndPos=1,2\r\n"
            "[Extra]\r\n"
            "K=v\r\n");
  EXPECT_EQ(plat::GetProfileString("GameInfo", "UserSetup", "", 256, f), "9,9");
}

TEST(ProfileTest, UnwritableFileReportsFailure) {
  TempFolder t;
  // A folder in the file's place cannot be opened for writing even by root, whom a read-only file
  // would not stop.
  t.MakeFolder("dir.ini");
  EXPECT_FALSE(plat::WriteProfileString("S", "K", "v", t.Path() + "dir.ini"));
}

}  // namespace
