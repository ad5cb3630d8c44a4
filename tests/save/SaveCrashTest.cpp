// The save file cut at every write. Each step of the program that writes it is recorded once on
// the in-memory file; the file is then rebuilt as a crash leaves it after every single write and
// at every byte of each write, and reopened: every piece saved before the step reads as it was,
// each piece the step writes reads either as before or as after it (never a mix), the settings
// are each old or new, and the save file's own judgement finds no damaged piece and names as
// free exactly the bytes no piece covers. The same steps run again with each write and each
// flush failing and on a full disk: a step that says it failed leaves every slot as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "SaveFixtures.h"
#include "app/MainWnd.h"
#include "core/KeyState.h"
#include "resource/LittleEndian.h"
#include "savefile/SlotDirectory.h"
#include "scenario/EngineFixture.h"
#include "stage/Stage.h"

namespace {
using namespace save_test;
using namespace save_file;
using Op = plat::test::CMemoryRecordFile::Op;
using Bytes = std::vector<uint8_t>;

class SaveCrashTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    platform.window.Create("crash", false, 0, 0);
    g_keyState = &keys;
    g_mainWnd = &wnd;
    AttachWindowHosts(wnd);
    wnd.stage = std::make_unique<CStage>(wnd.StageHost());
    ASSERT_TRUE(wnd.stage->Init());
    // A black screen: every thumbnail is made without shrinking a picture.
    wnd.stage->displayOn = 0;
    disk = std::make_shared<Bytes>();
    Put("LOAD", "End");
  }
  void TearDown() override {
    EndRun();
    wnd.stage.reset();
    g_mainWnd = nullptr;
    g_keyState = nullptr;
    EngineFixture::TearDown();
  }

 public:
  // A run of the program on the disk's bytes: the file handle first, so that everything the
  // run does to the file is recorded; then the file opened and an engine with stores of 32
  // flags and 4 variables.
  void BeginRun() {
    EndRun();
    auto h = std::make_unique<plat::test::CMemoryRecordFile>(disk);
    handle = h.get();
    pending = std::move(h);
  }
  void OpenFile() {
    wnd.saveFile = std::make_unique<CSystemSaveFile>();
    wnd.saveFile->Open(std::move(pending), "memory");
    wnd.engine = std::make_unique<CScenarioEngine>(wnd.ScenarioHost(), wnd.ScenarioInput(), wnd.RegionChoices());
    E().Flags().SetSize(32);
    E().Variables().SetSize(4);
  }
  void StartRun() {
    BeginRun();
    OpenFile();
  }
  // The end of a run: the engine goes, then the file writes its header and closes.
  void EndRun() {
    wnd.engine.reset();
    wnd.saveFile.reset();
    pending.reset();
    handle = nullptr;
  }
  CScenarioEngine& E() { return *wnd.engine; }
  CSystemSaveFile& File() { return *wnd.saveFile; }

  // The stores and caption of SmallRecord(title, seed), the clock moved on so that every save
  // has a time of its own.
  void SetStores(const std::string& title, uint8_t seed) {
    const tool::save::RecordFixture r = SmallRecord(title, seed);
    for (int i = 0; i < E().Flags().Count(); ++i) E().Flags().SetFlag(i, i < 32 && (r.flagBytes[i / 8] >> (i % 8) & 1));
    for (int i = 0; i < E().Variables().Count(); ++i) E().Variables().SetAt(i, i < 4 ? r.variables[i] : seed + i);
    E().SetSaveTitle(title.c_str());
    platform.clock.Advance(1500);
  }
  bool Save(int32_t slot, const std::string& title, uint8_t seed) {
    SetStores(title, seed);
    return E().SaveSlot(slot);
  }
  // Runs a story on the run's engine to its end.
  void Play(const std::string& story) {
    Put("START", story + "\nEnd");
    E().Restart("START");
    for (int frame = 0; frame < 10000; ++frame) {
      const uint32_t now = platform.clock.Now();
      platform.clock.Advance(1);
      if (E().StepWait(now) && !E().Step()) return;
    }
    ADD_FAILURE() << "the story did not end";
  }
  // A step that reports failure by a message box succeeded when it showed none.
  bool Quiet() { return platform.messageBox.calls.empty(); }

  CKeyState keys;
  CMainWnd wnd;
  std::shared_ptr<Bytes> disk;
  plat::test::CMemoryRecordFile* handle = nullptr;
  std::unique_ptr<plat::test::CMemoryRecordFile> pending;
  // The read-flag bytes that the runs before the step wrote, and those the step writes.
  uint64_t readFlagBytesBefore = 0;
};

// One step of the program that writes the save file.
struct Sequence {
  const char* what;
  // Runs of their own before the step: the file the step starts from (closed at their end).
  std::function<void(SaveCrashTest&)> before;
  // In the step's run, before the step: the file opened and the state the step starts from.
  std::function<void(SaveCrashTest&)> prepare;
  // The step whose writes are cut; true when it reports success.
  std::function<bool(SaveCrashTest&)> step;
};

void TwoSlots(SaveCrashTest& t) {
  t.StartRun();
  t.Save(0, "Zero", 10);
  t.Save(1, "One", 20);
  t.EndRun();
}
void ThreeSlots(SaveCrashTest& t) {
  t.StartRun();
  t.Save(0, "Zero", 10);
  t.Save(1, "One", 20);
  t.Save(2, "Two", 30);
  t.EndRun();
}
void QuickSaves(SaveCrashTest& t, int n) {
  t.StartRun();
  t.Save(0, "Zero", 10);
  for (int i = 0; i < n; ++i) {
    t.SetStores("Quick " + std::to_string(i), static_cast<uint8_t>(40 + i));
    t.wnd.QuickSave();
  }
  t.EndRun();
}
void ReadFlagsAndSlots(SaveCrashTest& t) {
  t.StartRun();
  t.Save(0, "Zero", 10);
  EXPECT_TRUE(t.E().HoldReadFlags(99));
  t.E().ReadFlags().SetFlag(5, 1);
  t.E().WriteSystemData();
  t.Save(1, "One", 20);
  t.readFlagBytesBefore = 13;
  t.EndRun();
}
void AreasAndSlots(SaveCrashTest& t) {
  t.StartRun();
  t.Save(0, "Zero", 10);
  t.Play("HoldSaveArea 20, 4\nSetFlagRange 0, 9, 1\nSavePersistentRange 0, 0, 10, 0");
  t.Save(1, "One", 20);
  t.EndRun();
}
void OpenOnly(SaveCrashTest& t) { t.OpenFile(); }
// A story that holds more variables than the saves before it.
void GrownStores(SaveCrashTest& t) {
  t.OpenFile();
  t.E().Variables().SetSize(100);
}
// The run holds `count` read flags and has read one more message.
std::function<void(SaveCrashTest&)> ReadFlagsHeld(uint32_t count) {
  return [count](SaveCrashTest& t) {
    t.OpenFile();
    t.E().HoldReadFlags(count - 1);
    t.E().ReadFlags().SetFlag(static_cast<int32_t>(count) - 50, 1);
  };
}
std::function<bool(SaveCrashTest&)> QuickSave(const char* title, uint8_t seed) {
  return [title, seed](SaveCrashTest& t) {
    t.SetStores(title, seed);
    t.wnd.QuickSave();
    return t.Quiet();
  };
}
bool ExitStep(SaveCrashTest& t) { return t.E().WriteSystemData(); }

const std::vector<Sequence>& Sequences() {
  static const std::vector<Sequence> sequences = {
      {"a new file", [](SaveCrashTest&) {}, [](SaveCrashTest&) {},
       [](SaveCrashTest& t) {
         t.OpenFile();
         return t.File().IsOpen();
       }},
      {"the first save of a slot", TwoSlots, OpenOnly, [](SaveCrashTest& t) { return t.Save(2, "Two", 30); }},
      {"a resave of a slot between others", ThreeSlots, OpenOnly,
       [](SaveCrashTest& t) { return t.Save(1, "One again", 21); }},
      {"a resave of the last record", ThreeSlots, OpenOnly,
       [](SaveCrashTest& t) { return t.Save(2, "Two again", 31); }},
      {"a grown resave of the last record", ThreeSlots, GrownStores,
       [](SaveCrashTest& t) { return t.Save(2, "Two grown", 32); }},
      {"a grown resave of a slot between others", ThreeSlots, GrownStores,
       [](SaveCrashTest& t) { return t.Save(0, "Zero grown", 12); }},
      {"a quick save into the ring", [](SaveCrashTest& t) { QuickSaves(t, 2); }, OpenOnly, QuickSave("Quick", 60)},
      {"a quick save over the oldest of a full ring", [](SaveCrashTest& t) { QuickSaves(t, 10); }, OpenOnly,
       QuickSave("Quick over", 61)},
      {"the read-flag block at exit", ReadFlagsAndSlots, ReadFlagsHeld(100), ExitStep},
      {"a grown read-flag block at exit", ReadFlagsAndSlots, ReadFlagsHeld(1000), ExitStep},
      {"holding the persistent areas", TwoSlots, OpenOnly,
       [](SaveCrashTest& t) {
         t.Play("HoldSaveArea 20, 4");
         return t.Quiet();
       }},
      {"ranges into the persistent areas", AreasAndSlots, OpenOnly,
       [](SaveCrashTest& t) {
         t.Play("SetFlagRange 20, 24, 1\nSavePersistentRange 12, 20, 5, 0\nSetVariable 2, -5\n"
                "SavePersistentRange 1, 2, 1, 1");
         return t.Quiet();
       }},
      {"the persistent flags saved whole", AreasAndSlots, OpenOnly,
       [](SaveCrashTest& t) {
         t.Play("SetFlagRange 0, 19, 1\nSavePersistentFlags 0, 19");
         return t.Quiet();
       }},
      {"the settings at exit", TwoSlots,
       [](SaveCrashTest& t) {
         t.OpenFile();
         SaveSystemBlock& b = t.File().systemBlock;
         b.effectSpeed = 40;
         b.autoForwardWait = 20;
         b.speakerVoice[3] = 1;
         b.optionValues[0][0][0] = 0x01020304;
         b.optionValues[4][5][23] = -77777;
       },
       [](SaveCrashTest& t) { return t.File().WriteHeader(); }},
  };
  return sequences;
}

// What a reader finds in one state of the file: each entry's offset and the bytes it names
// (as many as its kind holds), and the settings.
struct FileView {
  std::array<uint32_t, kEntryCount> offsets{};
  std::array<Bytes, kEntryCount> pieces;
  Bytes settings;  // the system block as the program holds it after opening
};

// The bytes a reader of each piece reads: a record of the stores of its save, an area by its
// count word, the read flags by their count.
uint64_t PieceSize(int entry, const Bytes& file, uint32_t offset, uint64_t recordBytes, uint64_t readFlagBytes) {
  if (entry < kSlotCount) return recordBytes;
  if (entry == kReadFlagEntry) return readFlagBytes;
  if (offset + 4ull > file.size()) return 4;
  const uint64_t n = LoadU32(file.data() + offset);
  return entry == kFlagAreaEntry ? 4 + (n + 7) / 8 : 4 + 4 * n;
}

// The file as a reader finds it, looked at without changing anything.
std::unique_ptr<CSystemSaveFile> Reopen(const std::shared_ptr<Bytes>& bytes) {
  auto file = std::make_unique<CSystemSaveFile>();
  file->OpenReadOnly(std::make_unique<plat::test::CMemoryRecordFile>(bytes), "memory");
  return file;
}

Bytes SettingsOf(const CSystemSaveFile& file) {
  Bytes b(kSystemBlockSize);
  file.systemBlock.Store(b.data());
  return b;
}

// What a reader finds in a file whose pieces have the given sizes.
FileView ViewOf(const std::shared_ptr<Bytes>& bytes, const std::array<uint64_t, kEntryCount>& sizes) {
  FileView v;
  std::unique_ptr<CSystemSaveFile> file = Reopen(bytes);
  v.settings = SettingsOf(*file);
  for (int e = 0; e < kEntryCount; ++e) {
    v.offsets[e] = file->directory[e].offset;
    if (!v.offsets[e] || v.offsets[e] >= bytes->size()) continue;
    const uint64_t n = std::min<uint64_t>(sizes[e], bytes->size() - std::min<uint64_t>(bytes->size(), v.offsets[e]));
    v.pieces[e].assign(bytes->begin() + v.offsets[e], bytes->begin() + static_cast<long>(v.offsets[e] + n));
  }
  return v;
}

// The sizes of every piece of a file, as the test knows them.
std::array<uint64_t, kEntryCount> SizesIn(const Bytes& file, uint64_t recordBytes, uint64_t readFlagBytes) {
  std::array<uint64_t, kEntryCount> sizes{};
  const uint8_t* dir = file.size() >= kHeaderSize ? file.data() + kDirectoryOffset : nullptr;
  for (int e = 0; e < kEntryCount; ++e) {
    const uint32_t offset = dir ? LoadU32(dir + e * kDirEntrySize) : 0;
    sizes[e] = PieceSize(e, file, offset, recordBytes, readFlagBytes);
  }
  return sizes;
}

// Which settings a field of the system block is: the 4-byte words up to the u8 fields, then
// single bytes.
constexpr size_t kFirstByteField = 2888;
bool SettingsOldOrNew(const Bytes& now, const Bytes& old, const Bytes& fresh, std::string* which) {
  for (size_t at = 0; at < kSystemBlockSize;) {
    const size_t n = at < kFirstByteField ? 4 : 1;
    const bool ok = std::memcmp(&now[at], &old[at], n) == 0 || std::memcmp(&now[at], &fresh[at], n) == 0;
    if (!ok) {
      *which = "the setting at byte " + std::to_string(at);
      return false;
    }
    at += n;
  }
  return true;
}

// The spans of `a` that lie outside every span of `b` (both sorted, apart).
std::vector<FileSpan> Minus(const std::vector<FileSpan>& a, const std::vector<FileSpan>& b) {
  std::vector<FileSpan> out;
  for (FileSpan span : a) {
    for (const FileSpan& cut : b) {
      if (cut.end <= span.start || cut.start >= span.end) continue;
      if (cut.start > span.start) out.push_back({span.start, cut.start});
      span.start = std::max(span.start, cut.end);
      if (span.start >= span.end) break;
    }
    if (span.start < span.end) out.push_back(span);
  }
  return out;
}

std::vector<FileSpan> Sorted(std::vector<FileSpan> spans) {
  std::sort(spans.begin(), spans.end(), [](const FileSpan& a, const FileSpan& b) { return a.start < b.start; });
  std::vector<FileSpan> merged;
  for (const FileSpan& s : spans) {
    if (!merged.empty() && s.start <= merged.back().end) merged.back().end = std::max(merged.back().end, s.end);
    else merged.push_back(s);
  }
  return merged;
}

std::string Describe(const std::vector<FileSpan>& spans) {
  std::string out;
  for (const FileSpan& s : spans) out += " " + std::to_string(s.start) + "-" + std::to_string(s.end);
  return out.empty() ? " none" : out;
}

// Judges each state of the file a cut may leave, against the file before and after the step.
class CrashCheck {
 public:
  CrashCheck(const FileView& old, const FileView& fresh, std::array<uint64_t, kEntryCount> oldSizes,
             std::array<uint64_t, kEntryCount> newSizes, PieceSizes sizes, const Bytes& start,
             std::vector<FileSpan> written)
      : old_(old), fresh_(fresh), oldSizes_(oldSizes), newSizes_(newSizes), sizes_(sizes) {
    freeBefore_ = Reopen(std::make_shared<Bytes>(start))->FreeSpans(sizes_);
    // What a cut may leave unreachable: what the step wrote, the pieces it replaced, and what
    // was free before.
    for (int e = 0; e < kEntryCount; ++e)
      if (old.offsets[e] && old.offsets[e] != fresh.offsets[e]) written.push_back({old.offsets[e], old.offsets[e] + oldSizes[e]});
    written.push_back({start.size(), UINT64_MAX});
    mayBeFree_ = Sorted(written);
    for (const FileSpan& f : freeBefore_) mayBeFree_.push_back(f);
    mayBeFree_ = Sorted(mayBeFree_);
  }

  // Opens the state afresh (after its header changed): the settings must each be old or new.
  ::testing::AssertionResult Open(const std::shared_ptr<Bytes>& state) {
    file_ = Reopen(state);
    known_.fill(-1);
    std::string which;
    if (!SettingsOldOrNew(SettingsOf(*file_), old_.settings, fresh_.settings, &which))
      return ::testing::AssertionFailure() << which << " is neither old nor new";
    return ::testing::AssertionSuccess();
  }

  // The state as the file opened last reads it (only the bytes of `landing` changed since the
  // last call, when given): every entry old or new, no piece damaged, and the free spans the
  // file names hold no byte of a live piece and nothing but what the step wrote, what it
  // replaced and what was free before. `slotsOld`: slots must be as they were (a step that
  // said it failed); entry `skip` is left to the caller.
  ::testing::AssertionResult Entries(const Bytes& state, const FileSpan* landing, bool slotsOld = false, int skip = -1) {
    std::vector<FileSpan> live;
    for (int e = 0; e < kEntryCount; ++e) {
      if (e == skip) continue;
      const uint32_t at = file_->directory[e].offset;
      if (at) {
        const SavePiece piece = file_->Piece(e);
        if (piece.Damaged())
          return ::testing::AssertionFailure() << "entry " << e << " at " << at << ": " << SavePieceStateName(piece.state);
      }
      // Which of the two it reads as; bytes outside `landing` are as the last call saw them.
      const bool touched = !landing || known_[e] < 0 || (at < landing->end && landing->start < at + std::max(oldSizes_[e], newSizes_[e]));
      if (touched) {
        known_[e] = (Matches(state, at, old_.offsets[e], old_.pieces[e], oldSizes_[e]) ? 1 : 0) |
                    (Matches(state, at, fresh_.offsets[e], fresh_.pieces[e], newSizes_[e]) ? 2 : 0);
      }
      const bool isOld = known_[e] & 1, isNew = known_[e] & 2;
      if (!isOld && !(isNew && !(slotsOld && e < kSlotCount)))
        return ::testing::AssertionFailure() << "entry " << e << " (offset " << at << ", before " << old_.offsets[e]
                                             << ", after " << fresh_.offsets[e] << ") reads neither as before"
                                             << (slotsOld && e < kSlotCount ? "" : " nor as after");
      if (at) live.push_back({at, at + (isOld ? oldSizes_[e] : newSizes_[e])});
    }
    const std::vector<FileSpan> free = file_->FreeSpans(sizes_);
    if (Minus(free, Sorted(live)) != free)
      return ::testing::AssertionFailure() << "free:" << Describe(free) << " holds bytes of a live piece";
    const std::vector<FileSpan> lost = Minus(free, mayBeFree_);
    if (!lost.empty())
      return ::testing::AssertionFailure() << "free:" << Describe(free)
                                           << "; unreachable beyond what the step wrote and replaced:" << Describe(lost);
    return ::testing::AssertionSuccess();
  }

  // Both, for a state of its own.
  ::testing::AssertionResult operator()(const std::shared_ptr<Bytes>& state, bool slotsOld = false, int skip = -1) {
    ::testing::AssertionResult r = Open(state);
    return r ? Entries(*state, nullptr, slotsOld, skip) : r;
  }

 private:
  // The same bytes; a new piece may lie elsewhere than in the run where every write landed (an
  // earlier write of the step that failed leaves the end of the file where it was).
  static bool Matches(const Bytes& state, uint32_t at, uint32_t expectedAt, const Bytes& expected, uint64_t size) {
    if (at == 0 || expectedAt == 0) return at == expectedAt;
    return expected.size() == size && at + size <= state.size() &&
           std::memcmp(state.data() + at, expected.data(), expected.size()) == 0;
  }

  const FileView& old_;
  const FileView& fresh_;
  std::array<uint64_t, kEntryCount> oldSizes_, newSizes_;
  PieceSizes sizes_;
  std::vector<FileSpan> freeBefore_, mayBeFree_;
  std::unique_ptr<CSystemSaveFile> file_;
  std::array<int8_t, kEntryCount> known_{};
};

// Later than every save made before the step.
constexpr uint32_t kStepClock = 3600000;

TEST_F(SaveCrashTest, EveryCutOfEveryStepKeepsEveryEarlierSave) {
  for (const Sequence& s : Sequences()) {
    SCOPED_TRACE(s.what);
    disk->clear();
    readFlagBytesBefore = 0;
    s.before(*this);
    const Bytes start = *disk;

    // The step, recorded. Every run of the step starts at the same time, so that it writes the
    // same bytes.
    platform.clock.Set(kStepClock);
    BeginRun();
    s.prepare(*this);
    const size_t first = handle->ops.size();
    platform.messageBox.calls.clear();
    ASSERT_TRUE(s.step(*this)) << "the step succeeds on a sound file";
    const std::vector<Op> ops(handle->ops.begin() + static_cast<long>(first), handle->ops.end());
    const uint64_t newRecordBytes = wnd.engine ? E().SlotRecordSize() : kSmallRecordBytes;
    const uint64_t newReadFlagBytes =
        wnd.engine && E().AreReadFlagsHeld() ? static_cast<uint64_t>(E().ReadFlags().ByteCount()) : readFlagBytesBefore;
    const Bytes end = *disk;
    EndRun();

    const auto oldSizes = SizesIn(start, kSmallRecordBytes, readFlagBytesBefore);
    auto newSizes = SizesIn(end, kSmallRecordBytes, readFlagBytesBefore);
    // The pieces the step wrote have the sizes of the step's stores.
    for (int e = 0; e < kEntryCount; ++e) {
      if (e < kSlotCount && LoadU32(end.data() + kDirectoryOffset + e * kDirEntrySize) !=
                                (start.size() >= kHeaderSize ? LoadU32(start.data() + kDirectoryOffset + e * kDirEntrySize) : 0))
        newSizes[e] = newRecordBytes;
      if (e == kReadFlagEntry) newSizes[e] = newReadFlagBytes;
    }
    const FileView old = ViewOf(std::make_shared<Bytes>(start), oldSizes);
    const FileView fresh = ViewOf(std::make_shared<Bytes>(end), newSizes);
    PieceSizes sizes;
    sizes.recordBytes = newRecordBytes;
    sizes.readFlagBytes = newReadFlagBytes;
    std::vector<FileSpan> written;
    for (const Op& op : ops)
      if (op.kind == Op::Write && op.offset >= kHeaderSize) written.push_back({op.offset, op.offset + op.size});
    CrashCheck check(old, fresh, oldSizes, newSizes, sizes, start, written);
    ASSERT_TRUE(check(std::make_shared<Bytes>(end))) << "after the whole step";

    // Cut after every write and at every byte of it. A write of one aligned 4-byte word lies
    // in one sector of the disk, which is written whole: it lands or it does not. The header
    // is read again whenever a write reaches into it.
    auto state = std::make_shared<Bytes>(start);
    int cuts = 0;
    bool failed = false;
    auto fail = [&](size_t i, const Op& op, size_t k, const ::testing::AssertionResult& r) {
      ADD_FAILURE() << "cut in write " << i << " (" << op.size << " bytes at " << op.offset << ") after " << k
                    << " bytes: " << r.message();
      failed = true;
    };
    for (size_t i = 0; i < ops.size() && !failed; ++i) {
      const Op& op = ops[i];
      if (op.kind == Op::Truncate) {
        state->resize(static_cast<size_t>(op.offset));
        if (const auto r = check(state); !r) fail(i, op, 0, r);
        continue;
      }
      if (op.kind != Op::Write) continue;
      const bool word = op.size == 4 && op.offset % 4 == 0;
      const bool inHeader = op.offset < kHeaderSize;
      for (size_t k = 0; k <= op.size && !failed; ++k) {
        if (k > 0) {
          const uint64_t at = op.offset + k - 1;
          if (state->size() <= at) state->resize(static_cast<size_t>(at + 1), 0);
          (*state)[static_cast<size_t>(at)] = op.data[k - 1];
        }
        if (word && k != 0 && k != op.size) continue;
        ++cuts;
        if (k == 0 || inHeader) {
          if (const auto r = check.Open(state); !r) {
            fail(i, op, k, r);
            break;
          }
        }
        const FileSpan landing{op.offset, op.offset + std::max<size_t>(k, 1)};
        if (const auto r = check.Entries(*state, k == 0 || inHeader ? nullptr : &landing); !r) fail(i, op, k, r);
      }
    }
    EXPECT_GT(cuts, 0);

    // Each write failing (nothing of it landed, half of it, all but its last byte), each flush
    // failing, and a full disk: a step that says it failed leaves every slot as it was, and a
    // save after it in the same run harms nothing either.
    struct Fault {
      std::string what;
      int failWrite = -1, failSync = -1;
      size_t keep = 0;
      uint64_t capacity = UINT64_MAX;
    };
    std::vector<Fault> faults;
    int writes = 0, syncs = 0;
    for (const Op& op : ops) {
      if (op.kind == Op::Write) {
        for (size_t keep : {size_t{0}, op.size / 2, op.size ? op.size - 1 : 0})
          faults.push_back({"write " + std::to_string(writes) + " keeping " + std::to_string(keep), writes, -1, keep});
        ++writes;
      } else if (op.kind == Op::Sync) {
        faults.push_back({"flush " + std::to_string(syncs), -1, syncs});
        ++syncs;
      }
    }
    for (uint64_t room : {uint64_t{0}, uint64_t{100}, uint64_t{kSmallRecordBytes / 2}})
      faults.push_back({"a disk with room for " + std::to_string(room) + " more bytes", -1, -1, 0, start.size() + room});
    for (const Fault& f : faults) {
      *disk = start;
      platform.clock.Set(kStepClock);
      BeginRun();
      s.prepare(*this);
      handle->failWrite = f.failWrite < 0 ? -1 : handle->Writes() + f.failWrite;
      handle->failSync = f.failSync < 0 ? -1 : handle->Syncs() + f.failSync;
      handle->failKeep = f.keep;
      handle->capacity = f.capacity;
      platform.messageBox.calls.clear();
      const bool ok = s.step(*this);
      handle->failWrite = handle->failSync = -1;
      handle->capacity = UINT64_MAX;
      // The run goes on: the next save finds the file sound and harms nothing.
      const bool after = wnd.engine && wnd.saveFile && File().Length() >= kHeaderSize;
      if (after) {
        EXPECT_TRUE(Save(9, "After", 90)) << f.what;
      }
      EndRun();
      const ::testing::AssertionResult r = check(disk, !ok, after ? 9 : -1);
      EXPECT_TRUE(r) << f.what << (ok ? " (the step said it succeeded)" : " (the step said it failed)");
      if (after) {
        std::unique_ptr<CSystemSaveFile> file = Reopen(disk);
        char title[6] = {};
        EXPECT_EQ(file->ReadPiece(9, kRecordInfo, title, 5), 5) << f.what;
        EXPECT_STREQ(title, "After") << f.what;
      }
    }
  }
}

}  // namespace
