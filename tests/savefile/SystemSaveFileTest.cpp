// The save file: its header through the file, the bounds and states of its pieces, where new
// pieces are written and how freed places are used again, and what a failed write leaves
// behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "save/SaveFixtures.h"
#include "support/TempFolder.h"

namespace {
using namespace save_test;
using S = SavePieceState;
using tool::save::SaveFileBuilder;
namespace field = tool::save::field;

// The writes and flushes (as {0, 0}) a back end saw, as {offset, size}.
using Write = std::pair<uint64_t, size_t>;
std::vector<Write> Writes(const plat::test::CMemoryRecordFile& handle) {
  using Op = plat::test::CMemoryRecordFile::Op;
  std::vector<Write> out;
  for (const Op& op : handle.ops) {
    if (op.kind == Op::Write) out.emplace_back(op.offset, op.size);
    if (op.kind == Op::Sync) out.emplace_back(0, 0);
  }
  return out;
}

TEST(SystemSaveFile, NewFileGetsTheHeaderOfANewFileAndUnsetOptionsInMemory) {
  MemorySave m = OpenInMemory({});
  ASSERT_TRUE(m.file->IsOpen());
  EXPECT_EQ(*m.bytes, SaveFileBuilder().bytes) << "7376 bytes: the defaults, zeros elsewhere";
  EXPECT_EQ(m.handle->Syncs(), 1) << "the new header is flushed";
  EXPECT_EQ(m.file->systemBlock.optionValues[0][0][0], -1);
  EXPECT_EQ(m.file->systemBlock.optionValues[4][5][23], -1);
  EXPECT_EQ(m.file->systemBlock.skipReadOnly, 1);
  m.file->Close();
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
  b.bytes[field::kDirectory + 64 * 9 + 30] = 0x11;  // so is a reserved byte of an entry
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
  const std::vector<uint8_t> written = *again.bytes;
  MemorySave third = OpenInMemory(written);
  const SaveSystemBlock& d = third.file->systemBlock;
  EXPECT_EQ(std::memcmp(&d, &c, sizeof d), 0);
  EXPECT_EQ(d.effectSpeed, 75);
  EXPECT_EQ(d.optionValues[4][5][23], 123456);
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
    uint64_t room;
  } pieces[] = {{0, kSmallRecordBytes}, {1, kSmallRecordBytes}, {60, 6}, {61, 12}, {62, 4}};
  for (const auto& p : pieces) {
    const SavePiece piece = m.file->Piece(p.entry);
    EXPECT_EQ(piece.state, S::Whole) << p.entry;
    EXPECT_EQ(piece.offset, b.Entry(p.entry)) << p.entry;
    EXPECT_EQ(piece.Room(), p.room) << p.entry;
  }
  EXPECT_EQ(m.file->Piece(2).state, S::None);
  EXPECT_EQ(PieceBytes(*m.file, 1), SaveFileBuilder::Record(SmallRecord("Second", 20)));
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
    std::vector<std::pair<int, std::vector<uint8_t>>> good;
    for (int e = 0; e < save_file::kEntryCount; ++e)
      if (m.file->Piece(e).state == S::Whole) good.emplace_back(e, PieceBytes(*m.file, e));

    for (int e = 0; e < save_file::kEntryCount; ++e) {
      const SavePiece piece = m.file->Piece(e);
      if (!piece.Damaged() || piece.state == S::PastEnd) continue;
      const std::vector<uint8_t> record = SaveFileBuilder::Record(SmallRecord("Saved again", static_cast<uint8_t>(e)));
      ASSERT_TRUE(m.file->WritePiece(e, record.data(), record.size())) << c.what << ", entry " << e;
      EXPECT_GE(m.file->directory[e].offset, save_file::kHeaderSize) << c.what;
      EXPECT_EQ(PieceBytes(*m.file, e), record) << c.what << ", entry " << e << " reads back";
    }
    MemorySave after = OpenInMemory(*m.bytes);
    for (const auto& [entry, bytes] : good) {
      EXPECT_EQ(after.file->Piece(entry).state, S::Whole) << c.what << ", entry " << entry;
      // Its room may now reach over the place a moved piece left.
      std::vector<uint8_t> now = PieceBytes(*after.file, entry);
      now.resize(std::min(now.size(), bytes.size()));
      EXPECT_EQ(now, bytes) << c.what << ", entry " << entry << " kept its bytes";
    }
  }
}

// No piece is written where it lies: a rewrite goes where no live piece lies (the end of the
// file, or the place a replaced piece left when it is large enough), and the piece it replaces
// keeps its bytes.
TEST(SystemSaveFile, EveryWriteGoesWhereNoPieceLiesAndFreedPlacesAreUsedAgain) {
  const SaveFileBuilder b = GoodFile();
  MemorySave m = OpenInMemory(b.bytes);
  const uint64_t length = b.bytes.size();  // 49758: slots 0 and 1, the areas, the read flags
  PieceSizes sizes;
  sizes.recordBytes = kSmallRecordBytes;
  sizes.readFlagBytes = 4;
  EXPECT_TRUE(m.file->FreeSpans(sizes).empty()) << "every byte behind the header is a piece's";
  auto record = [](const char* title, uint8_t seed) { return SaveFileBuilder::Record(SmallRecord(title, seed)); };
  tool::save::RecordFixture grown = SmallRecord("Grown", 5);
  grown.variables.resize(100, 3);
  const std::vector<uint8_t> area = {16, 0, 0, 0, 0x55, 0xAA};
  const uint64_t end = length + kSmallRecordBytes;

  const std::vector<uint8_t> r = SaveFileBuilder::Record(grown);
  PieceSizes grownSizes = sizes;
  grownSizes.recordBytes = r.size();

  const struct {
    const char* what;
    int entry;
    std::vector<uint8_t> piece;
    PieceSizes sizes;  // the stores' as the piece is written
    uint64_t place;
    std::vector<FileSpan> free;  // afterwards
  } steps[] = {
      {"slot 0 again: nothing is free, so the end of the file", 0, record("Again", 1), sizes, length,
       {{7376, 28556}}},
      {"slot 1 again: into the place slot 0 left", 1, record("Again", 2), sizes, 7376, {{28556, 49736}}},
      {"slot 0 again: into the place slot 1 left", 0, record("Again", 3), sizes, 28556, {{49758, end}}},
      {"a record of grown stores, larger than any place between pieces: the free end of the file, which it "
       "extends",
       1, r, grownSizes, 49758, {{7376, 28556}}},
      {"an area, as long as its count word says, into the first free place", 60, area, grownSizes, 7376,
       {{7382, 28556}, {49736, 49742}}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    const std::vector<uint8_t> before = *m.bytes;
    const uint32_t replaced = m.file->directory[step.entry].offset;
    ASSERT_TRUE(m.file->WritePiece(step.entry, step.piece.data(), step.piece.size(), step.sizes));
    EXPECT_EQ(m.file->directory[step.entry].offset, step.place);
    EXPECT_EQ(m.file->FreeSpans(step.sizes), step.free);
    // Only the piece's own bytes and the entry's word changed; the replaced piece is intact.
    std::vector<uint8_t> now = *m.bytes;
    ASSERT_GE(now.size(), step.place + step.piece.size());
    EXPECT_TRUE(std::equal(step.piece.begin(), step.piece.end(), now.begin() + static_cast<long>(step.place)));
    std::copy(before.begin() + field::kDirectory + 64 * step.entry,
              before.begin() + field::kDirectory + 64 * step.entry + 4, now.begin() + field::kDirectory + 64 * step.entry);
    std::copy_n(before.begin() + static_cast<long>(std::min<uint64_t>(step.place, before.size())),
                std::min<uint64_t>(step.piece.size(), before.size() - std::min<uint64_t>(step.place, before.size())),
                now.begin() + static_cast<long>(step.place));
    now.resize(before.size());
    EXPECT_EQ(now, before) << "the piece replaced at " << replaced << " and every other byte are as they were";
  }
  EXPECT_EQ(m.bytes->size(), 49758 + r.size()) << "four rewrites of records grew the file by one record";

  // After a restart every piece reads as written, and the free places are found again from
  // the directory and the sizes alone: slot 0's record, as the grown stores read it, now also
  // takes the 6 bytes the area left behind it.
  MemorySave reopened = OpenInMemory(*m.bytes);
  EXPECT_EQ(reopened.file->FreeSpans(grownSizes), (std::vector<FileSpan>{{7382, 28556}}));
  std::vector<uint8_t> now = PieceBytes(*reopened.file, 0);
  now.resize(kSmallRecordBytes);
  EXPECT_EQ(now, record("Again", 3));
  EXPECT_EQ(PieceBytes(*reopened.file, 1), r);
  now = PieceBytes(*reopened.file, 60);
  now.resize(area.size());
  EXPECT_EQ(now, area);
  // Sizes it cannot tell: a record or a read-flag block may use all its room; an area's count
  // word still tells its size.
  EXPECT_EQ(reopened.file->FreeSpans({}), (std::vector<FileSpan>{{7382, 28556}}));
}

// Saves into a handful of slots, over and over, with the stores growing now and then: the file
// stays within about twice the bytes of its live records.
TEST(SystemSaveFile, ManySavesKeepTheFileWithinTwiceItsLivePieces) {
  MemorySave m = OpenInMemory({});
  uint32_t random = 12345;
  auto next = [&random] { return (random = random * 214013 + 2531011) >> 16 & 0x7FFF; };
  uint64_t recordBytes = kSmallRecordBytes;
  for (int save = 0; save < 400; ++save) {
    if (save % 100 == 99) recordBytes += 400;  // a story that holds more variables
    PieceSizes sizes;
    sizes.recordBytes = recordBytes;
    const int slot = static_cast<int>(next() % 8);
    const std::vector<uint8_t> record(recordBytes, static_cast<uint8_t>(save));
    ASSERT_TRUE(m.file->WritePiece(slot, record.data(), record.size(), sizes)) << save;
    uint64_t live = 0;
    for (int e = 0; e < 8; ++e)
      if (m.file->directory[e].offset) live += recordBytes;
    ASSERT_LE(m.bytes->size(), save_file::kHeaderSize + 2 * live + recordBytes) << "after save " << save;
    EXPECT_EQ(PieceBytes(*m.file, slot).front(), static_cast<uint8_t>(save));
  }
}

// A record has no length of its own: one written by an earlier run, while the story held more
// variables than today's stores, keeps all its bytes, and no save of this run lands in its
// tail, where a load with the larger stores would read it.
TEST(SystemSaveFile, ARecordOfAnEarlierRunKeepsItsBytesWhenTheStoresAreSmallerToday) {
  MemorySave first = OpenInMemory({});
  const std::vector<uint8_t> large(kSmallRecordBytes + 800, 0x5A), other(kSmallRecordBytes + 800, 0x3C);
  PieceSizes largeSizes;
  largeSizes.recordBytes = large.size();
  ASSERT_TRUE(first.file->WritePiece(0, large.data(), large.size(), largeSizes));
  ASSERT_TRUE(first.file->WritePiece(1, other.data(), other.size(), largeSizes));
  first.file->Close();

  MemorySave today = OpenInMemory(*first.bytes);
  PieceSizes sizes;
  sizes.recordBytes = kSmallRecordBytes;
  const std::vector<uint8_t> small(kSmallRecordBytes, 0x11);
  // Slot 1 moves to the end; slot 2 then fits only into the place slot 1 left.
  ASSERT_TRUE(today.file->WritePiece(1, small.data(), small.size(), sizes));
  ASSERT_TRUE(today.file->WritePiece(2, small.data(), small.size(), sizes));
  EXPECT_EQ(today.file->directory[2].offset, save_file::kHeaderSize + large.size());
  today.file->Close();

  MemorySave later = OpenInMemory(*today.bytes);
  EXPECT_EQ(PieceBytes(*later.file, 0), large) << "slot 0 as the larger stores wrote it";
}

TEST(SystemSaveFile, NewPiecesNeverGoIntoTheHeader) {
  // A file cut inside its header: a new piece goes behind the whole header, which is written.
  SaveFileBuilder b;
  b.PutU32(field::kOptionValues, 5);  // not a new file's header
  b.Truncate(1000);
  MemorySave m = OpenInMemory(b.bytes);
  EXPECT_EQ(m.file->systemBlock.autoForwardWait, 0) << "the missing part of the header reads as zeros";
  const std::vector<uint8_t> block = {1, 2, 3};
  ASSERT_TRUE(m.file->WritePiece(62, block.data(), block.size()));
  EXPECT_EQ(m.file->directory[62].offset, save_file::kHeaderSize);
  EXPECT_EQ(m.bytes->size(), save_file::kHeaderSize + 3u);
  // A place asked for inside what the file holds is not taken.
  ASSERT_TRUE(m.file->WritePiece(60, block.data(), block.size(), {}, 5000));
  EXPECT_EQ(m.file->directory[60].offset, save_file::kHeaderSize + 3u);
  ASSERT_TRUE(m.file->WritePiece(61, block.data(), block.size(), {}, 9000));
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

// A new piece goes to the end; a failure at any write or flush of that leaves the file and the
// directory exactly as they were, so the piece's earlier state still loads.
TEST(SystemSaveFile, AFailedAppendLeavesTheEarlierState) {
  const SaveFileBuilder b = GoodFile();
  tool::save::RecordFixture grown = SmallRecord("Grown", 5);
  grown.variables.resize(100, 9);
  const std::vector<uint8_t> record = SaveFileBuilder::Record(grown);
  const std::vector<uint8_t> before = PieceBytes(*OpenInMemory(b.bytes).file, 0);
  for (const WriteFault& c : AppendFaults(b.bytes.size(), record.size())) {
    MemorySave m = OpenInMemory(b.bytes);
    c.ApplyTo(*m.handle);
    const auto directory = m.file->directory;
    EXPECT_FALSE(m.file->WritePiece(0, record.data(), record.size())) << c.what;
    EXPECT_EQ(std::memcmp(m.file->directory.data(), directory.data(), sizeof directory), 0) << c.what;
    EXPECT_EQ(*m.bytes, b.bytes) << c.what << ": the file is as it was";
    MemorySave reopened = OpenInMemory(*m.bytes);
    EXPECT_EQ(PieceBytes(*reopened.file, 0), before) << c.what;
  }
  // The order that makes it so: the piece and its flush come before the slot's entry names
  // it, in one 4-byte write and a flush.
  MemorySave m = OpenInMemory(b.bytes);
  ASSERT_TRUE(m.file->WritePiece(0, record.data(), record.size()));
  EXPECT_EQ(Writes(*m.handle), (std::vector<Write>{{b.bytes.size(), record.size()}, {0, 0}, {3344, 4}, {0, 0}}));
}

// The header reaches the file as the words that changed, each in a write of its own, then one
// flush; a word whose write failed is written again by the next header write.
TEST(SystemSaveFile, TheHeaderIsWrittenAsTheWordsThatChanged) {
  MemorySave m = OpenInMemory(GoodFile().bytes);
  ASSERT_TRUE(m.file->WriteHeader());
  EXPECT_TRUE(Writes(*m.handle).empty()) << "nothing changed, nothing written";
  m.file->systemBlock.effectSpeed = 9;              // the word at 2888
  m.file->systemBlock.optionValues[0][0][1] = -1;   // at 12
  m.file->directory[7].offset = 99999;              // at 3344 + 7 * 64
  m.handle->failWrite = m.handle->Writes() + 1;
  EXPECT_FALSE(m.file->WriteHeader());
  EXPECT_EQ(Writes(*m.handle), (std::vector<Write>{{12, 4}, {2888, 4}, {3792, 4}, {0, 0}}));
  EXPECT_EQ(m.bytes->at(field::kEffectSpeed), 0) << "that write failed";
  m.handle->ops.clear();
  ASSERT_TRUE(m.file->WriteHeader());
  EXPECT_EQ(Writes(*m.handle), (std::vector<Write>{{2888, 4}, {0, 0}})) << "the failed word again";
  MemorySave again = OpenInMemory(*m.bytes);
  EXPECT_EQ(again.file->systemBlock.effectSpeed, 9);
  EXPECT_EQ(again.file->systemBlock.optionValues[0][0][1], -1);
  EXPECT_EQ(again.file->directory[7].offset, 99999u);
}

// A file that holds only the start of a new file's header was cut while it was made: it is
// made again. Any other short file is used as it is.
TEST(SystemSaveFile, AFileCutWhileItWasMadeIsMadeAgain) {
  const std::vector<uint8_t> fresh = SaveFileBuilder().bytes;
  for (size_t cut : {size_t{1}, size_t{2889}, size_t{7375}}) {
    MemorySave m = OpenInMemory(std::vector<uint8_t>(fresh.begin(), fresh.begin() + static_cast<long>(cut)));
    EXPECT_EQ(*m.bytes, fresh) << cut;
    EXPECT_EQ(m.file->systemBlock.skipReadOnly, 1) << cut;
    EXPECT_EQ(m.file->systemBlock.optionValues[0][0][0], -1) << cut;
    TempFolder dir;
    dir.Write("CUT.SAV", std::string(fresh.begin(), fresh.begin() + static_cast<long>(cut)));
    CSystemSaveFile look;
    ASSERT_TRUE(look.OpenReadOnly(dir.Path() + "CUT.SAV"));
    EXPECT_TRUE(look.WasCutNewFile());
    EXPECT_EQ(look.systemBlock.speakerVoice[200], 3) << "as the program makes it";
  }
  std::vector<uint8_t> changed(fresh.begin(), fresh.begin() + 3000);
  changed[2889] = 50;  // a setting of the player's
  MemorySave m = OpenInMemory(changed);
  EXPECT_EQ(m.bytes->size(), 3000u) << "used as read";
  EXPECT_EQ(m.file->systemBlock.effectSpeed, 50);
  EXPECT_FALSE(m.file->WasCutNewFile());
}

TEST(SystemSaveFile, TheRealFileIsHeldByOneRunAtATime) {
  TempFolder dir;
  const std::string path = dir.Path() + "PELIDRAV.SAV";
  CSystemSaveFile first;
  ASSERT_TRUE(first.Open(path));
  CSystemSaveFile second;
  EXPECT_FALSE(second.Open(path)) << "another holder has it";
  EXPECT_FALSE(second.IsOpen());
  EXPECT_FALSE(second.WriteHeader());
  EXPECT_FALSE(second.WritePiece(0, nullptr, 0));
  // Looking inside takes no lock and writes nothing, not even at close.
  CSystemSaveFile look;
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
  EXPECT_FALSE(empty.OpenReadOnly(dir.Path() + "EMPTY.SAV")) << "an empty file is not a save file to look at";
  EXPECT_EQ(dir.Read("EMPTY.SAV").size(), 0u);
}

}  // namespace
