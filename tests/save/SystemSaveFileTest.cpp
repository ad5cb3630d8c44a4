// The save file: its header through the file, the bounds and states of its pieces, where
// pieces are written as they grow, and what a failed write leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "SaveFixtures.h"
#include "support/TempFolder.h"

namespace {
using namespace save_test;
using S = SavePieceState;
using tool::save::SaveFileBuilder;
namespace field = tool::save::field;

// A file opened with no bytes gets its header at once, but the unset marks (-1) of the option
// values stay in memory until Close writes the block back. The file is therefore compared twice,
// before and after Close.
TEST(SystemSaveFile, NewFileGetsTheHeaderOfANewFileAndUnsetOptionsInMemory) {
  MemorySave m = OpenInMemory({});
  ASSERT_TRUE(m.file->IsOpen());
  EXPECT_EQ(*m.bytes, SaveFileBuilder().bytes) << "7376 bytes: the defaults, zeros elsewhere";
  EXPECT_EQ(m.handle->Syncs(), 1) << "the new header is flushed";
  EXPECT_EQ(m.file->systemBlock.optionValues[0][0][0], -1);
  EXPECT_EQ(m.file->systemBlock.optionValues[4][5][23], -1);
  EXPECT_EQ(m.file->systemBlock.skipReadOnly, 1);
  m.file->Close();
  // There are 5 * 6 * 24 = 720 option values of four bytes each, and -1 is 0xFF in all four, so
  // the run can be checked byte by byte without decoding it.
  for (size_t k = 0; k < 720 * 4; ++k) ASSERT_EQ((*m.bytes)[field::kOptionValues + k], 0xFF) << "byte " << k;
  std::vector<uint8_t> rest = SaveFileBuilder().bytes;
  std::fill_n(rest.begin() + field::kOptionValues, 720 * 4, 0xFF);
  EXPECT_EQ(*m.bytes, rest) << "only the option values changed";
}

TEST(SystemSaveFile, SystemBlockAndDirectoryRoundTripThroughTheFile) {
  SaveFileBuilder b = GoodFile();
  b.bytes[field::kEffectSpeed] = 40;
  b.bytes[field::kSpeakerVoice + 7] = 1;
  b.bytes[2900] = 0x5A;                     // a reserved byte is kept as read
  // Entries are 64 bytes, and the reserved part follows the four-byte offset, so byte 30 of entry
  // 9 comes back below as reserved[26].
  b.bytes[field::kDirectory + 64 * 9 + 30] = 0x11;  // so is a reserved byte of an entry
  // optionValues[2][3][5] lies at index (2 * 6 + 3) * 24 + 5 = 365, which is byte 1460 of the
  // option values. Three different subscripts show up a swapped dimension.
  b.PutU32(field::kOptionValues + 4 * ((2 * 6 + 3) * 24 + 5), static_cast<uint32_t>(-7));
  MemorySave m = OpenInMemory(b.bytes);
  SaveSystemBlock& block = m.file->systemBlock;
  EXPECT_EQ(block.recordAreaStart, 7376u);
  EXPECT_EQ(block.entryCount, 63u);
  EXPECT_EQ(block.effectSpeed, 40);
  EXPECT_EQ(block.autoForwardWait, 13);
  EXPECT_EQ(block.speakerVoice[7], 1);
  EXPECT_EQ(block.speakerVoice[8], 3);
  EXPECT_EQ(block.optionValues[2][3][5], -7);
  EXPECT_EQ(block.optionValues[0][0][0], 0) << "an existing file is used exactly as read";
  EXPECT_EQ(m.file->directory[0].offset, 7376u);
  // Close writes the header back from memory, so comparing the whole file also covers the bytes
  // that no named field holds.
  m.file->Close();
  EXPECT_EQ(*m.bytes, b.bytes) << "written back unchanged";

  // Every field changed in memory comes back after a restart.
  MemorySave again = OpenInMemory(*m.bytes);
  SaveSystemBlock& c = again.file->systemBlock;
  c.autoForwardWait = 20;
  c.effectSpeed = 75;
  c.switchVar21 = 1;
  c.skipReadOnly = 0;
  c.switchVar19 = 1;
  c.quickNoConfirm = 1;
  c.speakerVoice[254] = 0;
  c.optionValues[4][5][23] = 123456;
  again.file->directory[7].offset = 99999;
  ASSERT_TRUE(again.file->WriteHeader());
  // Copied while the file is still open, so the third file reads what WriteHeader wrote and not
  // something that a later close added.
  const std::vector<uint8_t> written = *again.bytes;
  MemorySave third = OpenInMemory(written);
  const SaveSystemBlock& d = third.file->systemBlock;
  EXPECT_EQ(std::memcmp(&d, &c, sizeof d), 0);
  EXPECT_EQ(d.effectSpeed, 75);
  EXPECT_EQ(d.optionValues[4][5][23], 123456);
  // Checked as raw bytes too: two fields swapped alike in reading and writing would survive the
  // round trip and pass the comparison of the blocks.
  EXPECT_EQ(written[field::kSkipReadOnly], 0);
  EXPECT_EQ(written[field::kQuickNoConfirm], 1);
  EXPECT_EQ(third.file->directory[7].offset, 99999u);
  EXPECT_EQ(third.file->directory[9].reserved[26], 0x11);
}

TEST(SystemSaveFile, PiecesOfAGoodFileAreWholeAndBoundedByTheNext) {
  const SaveFileBuilder b = GoodFile();
  MemorySave m = OpenInMemory(b.bytes);
  const struct {
    int entry;
    // The distance to the next piece's start or, for the last piece, to the end of the file. Entry
    // 62 thus has a room of 4 although its limit is open.
    uint64_t room;
  } pieces[] = {{0, kSmallRecordBytes}, {1, kSmallRecordBytes}, {60, 6}, {61, 12}, {62, 4}};
  for (const auto& p : pieces) {
    const SavePiece piece = m.file->Piece(p.entry);
    EXPECT_EQ(piece.state, S::Whole) << p.entry;
    EXPECT_EQ(piece.offset, b.Entry(p.entry)) << p.entry;
    EXPECT_EQ(piece.Room(), p.room) << p.entry;
  }
  EXPECT_EQ(m.file->Piece(2).state, S::None);
  EXPECT_EQ(m.file->Piece(62).limit, UINT64_MAX) << "the last piece may grow the file";
  EXPECT_EQ(PieceBytes(*m.file, 1), SaveFileBuilder::Record(SmallRecord("Second", 20)));
  // Larger than what is left of the pieces read here, so the counts come from the bounds and not
  // from the buffer: 6 - 2 = 4 for entry 60, 4 - 1 = 3 for entry 62.
  uint8_t buf[64];
  EXPECT_EQ(m.file->ReadPiece(60, 2, buf, sizeof buf), 4) << "a read stops at the next piece";
  EXPECT_EQ(m.file->ReadPiece(62, 1, buf, sizeof buf), 3) << "and at the end of the file";
  EXPECT_EQ(m.file->ReadPiece(2, 0, buf, sizeof buf), 0) << "an empty slot reads nothing, not the header";
  EXPECT_EQ(m.file->ReadPiece(0, 0, nullptr, 0), 0) << "nothing asked, nothing touched";
}

// Each damaged file: its pieces are judged, every damaged piece can be saved again without
// touching the header or any other piece, and every other piece still reads as before.
TEST(SystemSaveFile, DamagedFilesLoseNoGoodPiece) {
  for (const DamagedCase& c : DamagedCases()) {
    SaveFileBuilder b = GoodFile();
    c.damage(b);
    MemorySave m = OpenInMemory(b.bytes);
    ASSERT_TRUE(m.file->IsOpen()) << c.what;
    for (const auto& [entry, state] : c.states)
      EXPECT_EQ(m.file->Piece(entry).state, state) << c.what << ", entry " << entry;
    // Taken before the first repair, because the writes below change the directory and with it the
    // room and state of other entries.
    std::vector<std::pair<int, std::vector<uint8_t>>> good;
    for (int e = 0; e < save_file::kEntryCount; ++e)
      if (m.file->Piece(e).state == S::Whole) good.emplace_back(e, PieceBytes(*m.file, e));

    for (int e = 0; e < save_file::kEntryCount; ++e) {
      // Asked afresh on each turn, since a piece written earlier in this loop may have moved and
      // changed what bounds this one.
      const SavePiece piece = m.file->Piece(e);
      if (!piece.Damaged() || piece.state == S::PastEnd) continue;
      // The entry number is the seed, so a read that ends up at another entry's record does not
      // compare equal.
      const std::vector<uint8_t> record = SaveFileBuilder::Record(SmallRecord("Saved again", static_cast<uint8_t>(e)));
      PieceWrite how;
      how.headerFirst = true;
      ASSERT_TRUE(m.file->WritePiece(e, record.data(), record.size(), how)) << c.what << ", entry " << e;
      EXPECT_GE(m.file->directory[e].offset, save_file::kHeaderSize) << c.what;
      // PieceBytes returns the piece's whole room, so equality also demands that the room ends
      // exactly where the record does.
      EXPECT_EQ(PieceBytes(*m.file, e), record) << c.what << ", entry " << e << " reads back";
    }
    // Opened again from the bytes, so the good pieces are found through the directory in the file
    // and not the one in memory.
    MemorySave after = OpenInMemory(*m.bytes);
    for (const auto& [entry, bytes] : good) {
      EXPECT_EQ(after.file->Piece(entry).state, S::Whole) << c.what << ", entry " << entry;
      // Its room may now reach over the place a moved piece left.
      std::vector<uint8_t> now = PieceBytes(*after.file, entry);
      // Cut to the earlier length at most. A piece that became shorter is not padded, so it still
      // fails the comparison.
      now.resize(std::min(now.size(), bytes.size()));
      EXPECT_EQ(now, bytes) << c.what << ", entry " << entry << " kept its bytes";
    }
  }
}

TEST(SystemSaveFile, PiecesThatGrowMoveToTheEndAndOthersKeepTheirPlace) {
  const SaveFileBuilder b = GoodFile();
  MemorySave m = OpenInMemory(b.bytes);
  const size_t length = b.bytes.size();

  // Same size: rewritten in place, nothing else in the file changes.
  std::vector<uint8_t> record = SaveFileBuilder::Record(SmallRecord("Again", 99));
  ASSERT_TRUE(m.file->WritePiece(0, record.data(), record.size()));
  std::vector<uint8_t> expected = b.bytes;
  std::copy(record.begin(), record.end(), expected.begin() + 7376);
  EXPECT_EQ(*m.bytes, expected);

  // Smaller stays; larger than its room moves to the end, its old bytes left as they were.
  tool::save::RecordFixture grown = SmallRecord("Grown", 5);
  // The flags grow from 4 to 512 bytes and the variables from 16 to 16384, far more than slot 1's
  // room, which ends where entry 60 starts.
  grown.flagBytes.resize(512, 0);
  grown.variables.resize(4096, 3);
  record = SaveFileBuilder::Record(grown);
  ASSERT_TRUE(m.file->WritePiece(1, record.data(), record.size()));
  EXPECT_EQ(m.file->directory[1].offset, length);
  EXPECT_EQ(m.bytes->size(), length + record.size());
  // The comparison starts behind the header, because the header had to change: entry 1 now names
  // the new place.
  EXPECT_TRUE(std::equal(expected.begin() + save_file::kHeaderSize, expected.end(), m.bytes->begin() + save_file::kHeaderSize))
      << "everything before the new piece is as it was";
  MemorySave reopened = OpenInMemory(*m.bytes);
  EXPECT_EQ(PieceBytes(*reopened.file, 1), record);
  std::vector<uint8_t> first = PieceBytes(*reopened.file, 0);
  EXPECT_EQ(first.size(), 2 * kSmallRecordBytes) << "its room now reaches over the place slot 1 left";
  // What is cut off is slot 1's old record, which no entry names any more.
  first.resize(kSmallRecordBytes);
  EXPECT_EQ(first, SaveFileBuilder::Record(SmallRecord("Again", 99)));

  // The read-flag block is no longer last: growing it moves it; the grown slot, now last,
  // grows where it is.
  const std::vector<uint8_t> flags(40, 0xAB);
  // 40 bytes do not fit the block's 4, and slot 1 now starts right behind them, so the block goes
  // behind slot 1's record, at length + record.size().
  ASSERT_TRUE(m.file->WritePiece(62, flags.data(), flags.size()));
  EXPECT_EQ(m.file->directory[62].offset, length + record.size());
  record.resize(record.size() + 100, 1);
  ASSERT_TRUE(m.file->WritePiece(1, record.data(), record.size()));
  EXPECT_NE(m.file->directory[1].offset, length) << "the block after it is in the way";
  const uint32_t last = m.file->directory[1].offset;
  record.resize(record.size() + 100, 2);
  ASSERT_TRUE(m.file->WritePiece(1, record.data(), record.size()));
  EXPECT_EQ(m.file->directory[1].offset, last) << "the last piece grows in place";
  // Slot 1 was appended right behind the block, so the block's room is exactly its 40 bytes, and
  // growing slot 1 in place left them alone.
  EXPECT_EQ(PieceBytes(*m.file, 62), flags);
}

TEST(SystemSaveFile, NewPiecesNeverGoIntoTheHeader) {
  // A file cut inside its header: a new piece goes behind the whole header, which is written.
  SaveFileBuilder b;
  b.Truncate(1000);
  MemorySave m = OpenInMemory(b.bytes);
  EXPECT_EQ(m.file->systemBlock.autoForwardWait, 0) << "the missing part of the header reads as zeros";
  const std::vector<uint8_t> block = {1, 2, 3};
  ASSERT_TRUE(m.file->WritePiece(62, block.data(), block.size()));
  // The piece goes to 7376 and not to the old end at 1000, where the next header write would
  // overwrite it.
  EXPECT_EQ(m.file->directory[62].offset, save_file::kHeaderSize);
  EXPECT_EQ(m.bytes->size(), save_file::kHeaderSize + 3u);
  // A place asked for inside what the file holds is not taken.
  PieceWrite how;
  // The file now ends at 7379, so 5000 is refused and the piece is appended there. That moves the
  // end to 7382, and 9000 below is beyond it.
  how.newPlace = 5000;
  ASSERT_TRUE(m.file->WritePiece(60, block.data(), block.size(), how));
  EXPECT_EQ(m.file->directory[60].offset, save_file::kHeaderSize + 3u);
  how.newPlace = 9000;
  ASSERT_TRUE(m.file->WritePiece(61, block.data(), block.size(), how));
  EXPECT_EQ(m.file->directory[61].offset, 9000u) << "one past the end is, leaving a gap of zeros";
  EXPECT_EQ((*m.bytes)[8999], 0);

  // An entry pointing just past the end is not swallowed by the next piece appended.
  m.file->directory[7].offset = static_cast<uint32_t>(m.bytes->size() + 10);
  const std::vector<uint8_t> record = SaveFileBuilder::Record(SmallRecord("Behind", 3));
  ASSERT_TRUE(m.file->WritePiece(3, record.data(), record.size()));
  EXPECT_EQ(m.file->directory[3].offset, m.file->directory[7].offset + 1u);
  EXPECT_EQ(PieceBytes(*m.file, 3), record);
  EXPECT_EQ(m.file->Piece(7).Room(), 1u) << "what entry 7 names ends where the record starts";
}

// A grown piece goes to the end; a failure at any write or flush of that leaves the file and
// the directory exactly as they were, so the piece's earlier state still loads.
TEST(SystemSaveFile, AFailedAppendLeavesTheEarlierState) {
  const SaveFileBuilder b = GoodFile();
  tool::save::RecordFixture grown = SmallRecord("Grown", 5);
  // 100 variables take 400 bytes instead of 16, so the record outgrows slot 0's room and has to be
  // appended, the path whose failures are tried here.
  grown.variables.resize(100, 9);
  const std::vector<uint8_t> record = SaveFileBuilder::Record(grown);
  const std::vector<uint8_t> before = PieceBytes(*OpenInMemory(b.bytes).file, 0);
  const struct {
    const char* what;
    // Counted from 0, with -1 for no failure: write and flush 0 are the record's, 1 the header's.
    int failWrite, failSync;
    // How many bytes of the failing write still land. With 3400 the header is overwritten past the
    // directory's start at 3344, so entry 0's new offset is already in the file and has to be put
    // back.
    size_t keep;
    // 1000 bytes beyond the good file hold only a part of the record, so its write runs out of
    // space.
    uint64_t capacity;
  } cases[] = {
      {"record write", 0, -1, 0, UINT64_MAX},
      {"record write, half of it landed", 0, -1, record.size() / 2, UINT64_MAX},
      {"record flush", -1, 0, 0, UINT64_MAX},
      {"header write", 1, -1, 0, UINT64_MAX},
      {"header write, a part of it landed", 1, -1, 3400, UINT64_MAX},
      {"header flush", -1, 1, 0, UINT64_MAX},
      {"disk full", -1, -1, 0, b.bytes.size() + 1000},
  };
  for (const auto& c : cases) {
    MemorySave m = OpenInMemory(b.bytes);
    m.handle->failWrite = c.failWrite;
    m.handle->failKeep = c.keep;
    m.handle->failSync = c.failSync;
    m.handle->capacity = c.capacity;
    const auto directory = m.file->directory;
    EXPECT_FALSE(m.file->WritePiece(0, record.data(), record.size())) << c.what;
    EXPECT_EQ(std::memcmp(m.file->directory.data(), directory.data(), sizeof directory), 0) << c.what;
    // The whole file is compared, so bytes appended before the failure must be gone again, not
    // just unnamed.
    EXPECT_EQ(*m.bytes, b.bytes) << c.what << ": the file is as it was";
    MemorySave reopened = OpenInMemory(*m.bytes);
    EXPECT_EQ(PieceBytes(*reopened.file, 0), before) << c.what;
  }
  // The order that makes it so: the piece and its flush come before the header names it.
  MemorySave m = OpenInMemory(b.bytes);
  ASSERT_TRUE(m.file->WritePiece(0, record.data(), record.size()));
  using Op = plat::test::CMemoryRecordFile::Op;
  std::vector<std::pair<Op::Kind, uint64_t>> ops;
  for (const Op& op : m.handle->ops)
    if (op.kind != Op::Read) ops.emplace_back(op.kind, op.offset);
  // With the header first, a run that stopped between the two writes would leave entry 0 naming a
  // record that is not there, and the earlier one would be lost.
  const std::vector<std::pair<Op::Kind, uint64_t>> order = {
      {Op::Write, b.bytes.size()}, {Op::Sync, 0}, {Op::Write, 0}, {Op::Sync, 0}};
  EXPECT_EQ(ops, order);
}

TEST(SystemSaveFile, HeaderFirstWritesTheHeaderBeforeARecordKeptInPlace) {
  MemorySave m = OpenInMemory(GoodFile().bytes);
  // Changed in memory only, so finding it in the file later proves that the header was written
  // along with the record.
  m.file->systemBlock.effectSpeed = 9;
  const std::vector<uint8_t> record = SaveFileBuilder::Record(SmallRecord("x", 1));
  PieceWrite how;
  how.headerFirst = true;
  // The next write fails. Were the record written first, the failure would hit it instead of the
  // header.
  m.handle->failWrite = 0;
  EXPECT_FALSE(m.file->WritePiece(0, record.data(), record.size(), how)) << "the header write fails";
  EXPECT_EQ(PieceBytes(*m.file, 0), SaveFileBuilder::Record(SmallRecord("First", 10))) << "the record is not touched";
  ASSERT_TRUE(m.file->WritePiece(0, record.data(), record.size(), how));
  EXPECT_EQ((*m.bytes)[field::kEffectSpeed], 9);
  EXPECT_EQ(PieceBytes(*m.file, 0), record);
}

TEST(SystemSaveFile, WritesInsideAPieceStopAtItsLimit) {
  MemorySave m = OpenInMemory(GoodFile().bytes);
  const uint8_t four[4] = {1, 2, 3, 4};
  // 2 + 4 = 6 just fills the room of entry 60; one byte further on, 3 + 4 = 7 is refused.
  EXPECT_TRUE(m.file->WriteInPiece(60, 2, four, 4));
  EXPECT_FALSE(m.file->WriteInPiece(60, 3, four, 4)) << "would reach the variable area";
  EXPECT_FALSE(m.file->WriteInPiece(2, 0, four, 4)) << "no piece";
  // Both entries now name one place, so a write through entry 0 would change slot 3 as well.
  m.file->directory[3] = m.file->directory[0];
  EXPECT_FALSE(m.file->WriteInPiece(0, 0, four, 4)) << "a shared piece is not written in place";
  // The piece has 4 bytes and the write ends at 7, three past the end of the file, which is
  // allowed because no piece follows.
  EXPECT_TRUE(m.file->WriteInPiece(62, 3, four, 4)) << "the last piece may grow the file";
}

TEST(SystemSaveFile, TheRealFileIsHeldByOneRunAtATime) {
  TempFolder dir;
  const std::string path = dir.Path() + "PELIDRAV.SAV";
  CSystemSaveFile first;
  ASSERT_TRUE(first.Open(path));
  CSystemSaveFile second;
  EXPECT_FALSE(second.Open(path)) << "another holder has it";
  EXPECT_FALSE(second.IsOpen());
  // After a refused Open the object holds no file, and its writes report failure before they look
  // at their data, even a null pointer.
  EXPECT_FALSE(second.WriteHeader());
  EXPECT_FALSE(second.WritePiece(0, nullptr, 0));
  // Looking inside takes no lock and writes nothing, not even at close.
  CSystemSaveFile look;
  // This succeeds while the first object still holds the file, which a second Open could not do.
  ASSERT_TRUE(look.OpenReadOnly(path));
  EXPECT_EQ(look.Length(), 7376);
  look.systemBlock.effectSpeed = 50;
  look.Close();
  first.Close();
  EXPECT_EQ(dir.Read("PELIDRAV.SAV")[tool::save::field::kEffectSpeed], 0);
  CSystemSaveFile third;
  EXPECT_TRUE(third.Open(path)) << "free again once closed";
  EXPECT_FALSE(third.Open(path)) << "opened once for the run";
  CSystemSaveFile empty;
  dir.Write("EMPTY.SAV", "");
  // Open would turn an empty file into a new save file; OpenReadOnly refuses it and leaves it at
  // zero bytes.
  EXPECT_FALSE(empty.OpenReadOnly(dir.Path() + "EMPTY.SAV")) << "an empty file is not a save file to look at";
  EXPECT_EQ(dir.Read("EMPTY.SAV").size(), 0u);
}

}  // namespace
