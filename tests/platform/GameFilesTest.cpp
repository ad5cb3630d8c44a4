// Game-folder names: "\" separators, case-insensitive elements, nothing leaves the folder.
#include <gtest/gtest.h>

#include "platform/GameFiles.h"
#include "support/TempFolder.h"

namespace {

// The names on disk mix upper and lower case on purpose: a match must return the spelling on disk,
// not the one asked for. Expected paths are built as t.Path() + name, so Path() has to end in a
// separator.
TEST(GameFilesTest, ResolutionTable) {
  TempFolder t;
  t.Write("Data/Sub/Picture.QGP", "p");
  t.Write("START.ISF", "s");
  t.MakeFolder("VOICE");
  struct Case {
    const char* name;
    const char* expected;  // relative to the folder; nullptr: refused or missing
  };
  // A ".." element is refused wherever it would lead: "data\..\START.ISF" would land on a file
  // that exists inside the folder, yet it gives no result.
  const Case cases[] = {
      {"START.ISF", "START.ISF"},
      {"start.isf", "START.ISF"},
      {".\\start.isf", "START.ISF"},
      {"data\\SUB\\picture.qgp", "Data/Sub/Picture.QGP"},
      {"DATA/sub/PICTURE.QGP", "Data/Sub/Picture.QGP"},
      {"voice", "VOICE"},
      {"voice\\", "VOICE"},
      {"missing.isf", nullptr},
      {"data\\missing\\picture.qgp", nullptr},
      {"START.ISF\\x", nullptr},  // a file is no folder
      {"..\\START.ISF", nullptr},
      {"data\\..\\START.ISF", nullptr},
      {"data\\..\\..\\etc\\passwd", nullptr},
      {"/etc/passwd", nullptr},
      {"\\etc\\passwd", nullptr},
      {"C:\\START.ISF", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    const auto r = plat::ResolveExisting(t.Path(), c.name);
    if (c.expected) {
      ASSERT_TRUE(r.has_value()) << c.name;
      EXPECT_EQ(*r, t.Path() + c.expected) << c.name;
    } else {
      EXPECT_FALSE(r.has_value()) << c.name << " -> " << r.value_or("");
    }
  }
}

TEST(GameFilesTest, WritingKeepsANewNameAndFindsAnExistingOneInAnyCase) {
  TempFolder t;
  t.Write("Saves/PELIDRAV.SAV", "x");
  EXPECT_EQ(plat::ResolveForWriting(t.Path(), "saves\\pelidrav.sav").value_or(""), t.Path() + "Saves/PELIDRAV.SAV");
  // The folder part must exist and takes its spelling from disk, while a last element without a
  // match keeps the caller's spelling: "SAVES\New.bin" gives "Saves/New.bin".
  EXPECT_EQ(plat::ResolveForWriting(t.Path(), "SAVES\\New.bin").value_or(""), t.Path() + "Saves/New.bin");
  EXPECT_FALSE(plat::ResolveForWriting(t.Path(), "nofolder\\New.bin").has_value());
  EXPECT_FALSE(plat::ResolveForWriting(t.Path(), "..\\New.bin").has_value());
}

TEST(GameFilesTest, ANameThatWouldLeaveItsFolderIsNotContained) {
  // No files are set up, as the text of the name alone decides. The empty name passes here
  // although ResolveExisting refuses it. "a..b" passes because ".." counts only as a whole
  // element, and "C:SS" fails even without a separator after the drive.
  const struct {
    const char* name;
    bool contained;
  } cases[] = {
      {"", true},           {"SS", true},          {"BMP\\SS", true},       {".\\SS", true},
      {"a..b", true},       {"..", false},         {"..\\SS", false},       {"BMP\\..\\..\\SS", false},
      {"/tmp/SS", false},   {"\\SS", false},       {"C:SS", false},           {"C:\\SS", false},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::IsContainedName(c.name), c.contained) << c.name;
}

TEST(GameFilesTest, FolderOf) {
  // The last separator stays in the result as it was written, so a file name can be appended
  // directly.
  EXPECT_EQ(plat::FolderOf("a/b/c.txt"), "a/b/");
  EXPECT_EQ(plat::FolderOf("a\\b.txt"), "a\\");
  EXPECT_EQ(plat::FolderOf("c.txt"), "");
}

}  // namespace
