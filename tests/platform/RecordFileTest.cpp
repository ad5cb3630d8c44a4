// The record-file service on a real file: positioned reads and writes, gaps, cutting, the
// exclusive hold and the read-only view.
#include <gtest/gtest.h>

#include "platform/Files.h"
#include "support/TempFolder.h"

namespace {

// Each test opens its file through OpenRecordFile inside its own TempFolder, and a returned handle
// holds the file until it is destroyed. The first test builds one file step by step, so its
// expectations depend on the writes and the cut before them. The second compares handles that are
// open at the same time.
TEST(RecordFile, PositionedWritesGrowTheFileAndReadsStopAtItsEnd) {
  TempFolder dir;
  const std::string path = dir.Path() + "R.SAV";
  auto f = plat::OpenRecordFile(path, plat::RecordFileMode::Exclusive);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Length(), 0) << "created empty";
  ASSERT_TRUE(f->WriteAt(10, "abc", 3));
  EXPECT_EQ(f->Length(), 13);
  char buf[20] = {};
  // The file ends at 13, so a read of 20 bytes from 8 gets bytes 8 to 12: two of the gap, then
  // abc.
  EXPECT_EQ(f->ReadAt(8, buf, sizeof buf), 5) << "a read stops at the end";
  EXPECT_EQ(std::string(buf, 5), std::string("\0\0abc", 5)) << "the gap reads as zeros";
  EXPECT_EQ(f->ReadAt(100, buf, 4), 0);
  ASSERT_TRUE(f->WriteAt(0, "xy", 2));
  EXPECT_TRUE(f->Sync());
  ASSERT_TRUE(f->Truncate(11));
  // The explicit length 11 keeps the embedded zeros, where a plain literal would end at the first
  // one. The cut leaves only the a of abc, at offset 10.
  EXPECT_EQ(dir.Read("R.SAV"), std::string("xy\0\0\0\0\0\0\0\0a", 11));
}

TEST(RecordFile, OneExclusiveHolderAndReadOnlyViewsBeside) {
  TempFolder dir;
  const std::string path = dir.Path() + "R.SAV";
  auto holder = plat::OpenRecordFile(path, plat::RecordFileMode::Exclusive);
  ASSERT_TRUE(holder);
  ASSERT_TRUE(holder->WriteAt(0, "data", 4));
  EXPECT_FALSE(plat::OpenRecordFile(path, plat::RecordFileMode::Exclusive)) << "held";
  auto view = plat::OpenRecordFile(path, plat::RecordFileMode::ReadOnly);
  ASSERT_TRUE(view);
  char buf[4];
  EXPECT_EQ(view->ReadAt(0, buf, 4), 4);
  EXPECT_FALSE(view->WriteAt(0, "DATA", 4));
  // The view is still open here, so the next open also shows that a reader does not block a new
  // exclusive holder.
  holder.reset();
  EXPECT_TRUE(plat::OpenRecordFile(path, plat::RecordFileMode::Exclusive)) << "free once closed";
  EXPECT_FALSE(plat::OpenRecordFile(dir.Path() + "NONE", plat::RecordFileMode::ReadOnly)) << "not created";
  EXPECT_FALSE(plat::OpenRecordFile(dir.Path(), plat::RecordFileMode::Exclusive)) << "a folder is no record file";
}

}  // namespace
