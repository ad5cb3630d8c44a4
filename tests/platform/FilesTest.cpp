// The file system service: what a path names, folder listings, and binary files.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/Files.h"
#include "support/TempFolder.h"

namespace {

TEST(FilesTest, KindsSizesAndListings) {
  TempFolder dir;
  dir.Write("DATA.BIN", "12345");
  dir.MakeFolder("Sub");
  EXPECT_TRUE(plat::IsFile(dir.Path() + "DATA.BIN"));
  EXPECT_FALSE(plat::IsFolder(dir.Path() + "DATA.BIN"));
  EXPECT_TRUE(plat::IsFolder(dir.Path() + "Sub"));
  EXPECT_FALSE(plat::IsFile(dir.Path() + "Sub"));
  EXPECT_EQ(plat::FileSize(dir.Path() + "DATA.BIN"), 5u);
  EXPECT_FALSE(plat::FileSize(dir.Path() + "Sub").has_value()) << "a folder has no file size";
  EXPECT_FALSE(plat::FileSize(dir.Path() + "NONE").has_value());
  auto entries = plat::ListFolder(dir.Path());
  // A listing comes in no promised order, so it is sorted by name before the entries are checked
  // by index.
  std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  // Exactly two entries also means that "." and ".." are left out.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "DATA.BIN");
  EXPECT_TRUE(entries[0].isFile);
  EXPECT_EQ(entries[1].name, "Sub");
  EXPECT_FALSE(entries[1].isFile);
  // A folder that does not exist gives an empty list, so callers cannot tell it from an empty
  // folder.
  EXPECT_TRUE(plat::ListFolder(dir.Path() + "NONE").empty());
}

TEST(FilesTest, ReadsWritesAndSeeksInOneFile) {
  TempFolder dir;
  const std::string path = dir.Path() + "F";
  EXPECT_EQ(plat::CFile::Open(path, plat::CFile::Mode::Read), nullptr);
  // The refused opening must not leave a file behind either; only Create makes one.
  EXPECT_EQ(plat::CFile::Open(path, plat::CFile::Mode::Update), nullptr) << "updating needs the file";
  auto f = plat::CFile::Open(path, plat::CFile::Mode::Create);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Write("abcdef", 6), 6u);
  EXPECT_EQ(f->Length(), 6);
  EXPECT_EQ(f->Position(), 6) << "telling the length keeps the position";
  // The position is 6, so moving back by 7 would land before the start of the file.
  EXPECT_FALSE(f->Seek(-7));
  EXPECT_FALSE(f->SeekTo(-1));
  EXPECT_EQ(f->Position(), 6) << "a refused move keeps the position";
  ASSERT_TRUE(f->Seek(-2));
  char buf[8] = {};
  // Seek counts from the current position: 6 - 2 = 4 leaves "ef". A short count is how Read tells
  // that the end was met.
  EXPECT_EQ(f->Read(buf, sizeof buf), 2u);
  EXPECT_EQ(std::string(buf, 2), "ef");
  // After a read that met the end, a write goes on from there.
  EXPECT_EQ(f->Write("gh", 2), 2u);
  EXPECT_EQ(f->Length(), 8);
  // Closing comes first, so that everything written is in the file when it is read by its name.
  f.reset();
  EXPECT_EQ(dir.Read("F"), "abcdefgh");

  auto u = plat::CFile::Open(path, plat::CFile::Mode::Update);
  ASSERT_NE(u, nullptr);
  ASSERT_TRUE(u->SeekTo(2));
  // Writing in the middle replaces "cd" and moves nothing, so the length stays 8.
  EXPECT_EQ(u->Write("XY", 2), 2u);
  u.reset();
  EXPECT_EQ(dir.Read("F"), "abXYefgh") << "updating keeps the rest";
  auto r = plat::CFile::Open(path, plat::CFile::Mode::Read);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Write("z", 1), 0u) << "a file opened for reading takes no writes";
}

}  // namespace
