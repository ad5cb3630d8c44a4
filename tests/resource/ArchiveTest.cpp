// Resource archives: volume scanning and overriding, the lookup rules of both archive kinds
// and of folders, bounded entry reads and the refusal of damaged directories.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/test/TestPlatform.h"
#include "resource/ArchiveSet.h"
#include "resource/EntryBytes.h"
#include "support/TempFolder.h"
#include "tools/lib/ArchivePacker.h"

namespace {

// Both helpers copy by iterator range, so NUL bytes inside an archive image survive the change of
// type; a conversion through a C string would stop at the first one.
std::string Str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// Builds the archive image in memory from name and text pairs. It comes back as a string because
// that is what `dir.Write` is given throughout these tests.
std::string Pack(std::vector<std::pair<std::string, std::string>> files, tool::ArchiveKind kind) {
  std::vector<tool::PackEntry> entries;
  for (auto& f : files) entries.push_back({f.first, Bytes(f.second)});
  return Str(tool::PackArchive(entries, kind));
}

// Reads the whole open entry of a set.
std::string ReadEntry(CArchiveSet& set, const std::string& name) {
  // The second argument keeps a failed lookup silent, so a miss adds no message box call that a
  // later check would count.
  CArchiveFile* f = set.OpenEntry(name, true);
  // The marker lets a lookup table list expected misses beside expected contents. Nothing was
  // opened, so there is nothing to close.
  if (!f) return "<none>";
  std::string out(static_cast<size_t>(set.GetEntrySize()), '\0');
  // The string shrinks to the count that was really read, so a short read gives a shorter string
  // and not one padded with NULs.
  out.resize(set.Read(out.data(), out.size()));
  set.CloseEntry();
  return out;
}

// Each test gets its own recorded platform and its own temporary folder, so neither message box
// calls nor archive files carry over from one test to the next.
class ArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override { platform.Install(); }
  // TearDown runs before the fixture's members are destroyed, so the empty services replace
  // `platform` while it still exists.
  void TearDown() override { plat::Install(plat::Services{}); }
  plat::test::TestPlatform platform;
  TempFolder dir;
};

// Slots are filled in the order base volume, numbered volumes, language volume, and a lookup
// prefers the later slot. "B.TXT" is in BASE and base1, so slot 1 answers; "A.TXT" is in BASE and
// BASE.US, so the language folder in slot 3 answers.
TEST_F(ArchiveTest, LaterAndLanguageVolumesOverrideEarlierOnes) {
  dir.Write("BASE", Pack({{"A.TXT", "base-a"}, {"B.TXT", "base-b"}}, tool::ArchiveKind::Vh2));
  // The file name is in lower case while the set is opened as "BASE": volume names match without
  // regard to case.
  dir.Write("base1", Pack({{"B.TXT", "one-b"}, {"C.TXT", "one-c"}}, tool::ArchiveKind::Old));
  // There is no volume 2, so the scan has to go on past a gap in the numbers to reach this one.
  dir.Write("BASE3", Pack({{"C.TXT", "three-c"}}, tool::ArchiveKind::Vh2));
  dir.MakeFolder("BASE.US");
  dir.Write("BASE.US/A.TXT", "us-a");
  dir.Write("BASE7.JP", Pack({{"A.TXT", "jp-a"}}, tool::ArchiveKind::Vh2));
  dir.Write("BASE100", Pack({{"A.TXT", "hundred"}}, tool::ArchiveKind::Vh2));
  CArchiveSet set;
  ASSERT_TRUE(set.Open(dir.Path(), "BASE", "QGP"));
  ASSERT_EQ(set.volumeCount, 4);  // BASE, BASE1, BASE3, BASE.US; not BASE100 nor .JP
  EXPECT_EQ(set.volumes[3]->kind, kArchiveFolder);
  // The extension is passed without its dot and stored with it.
  EXPECT_STREQ(set.volumes[0]->defaultExt.Text(), ".QGP");
  EXPECT_EQ(ReadEntry(set, "A.TXT"), "us-a");
  EXPECT_EQ(ReadEntry(set, "b.txt"), "one-b");
  EXPECT_EQ(ReadEntry(set, "C.TXT"), "three-c");
  EXPECT_EQ(ReadEntry(set, "D.TXT"), "<none>");
}

TEST_F(ArchiveTest, UnusableVolumesKeepTheirSlotAsNull) {
  // A table of 0x10 = 16 bytes holds one record, and that is the end record, so no entry is left.
  // The explicit length 2 is needed because the second byte is NUL and a plain literal would lose
  // it.
  dir.Write("SET", std::string("\x10\x00", 2) + std::string(16, 'x'));  // old kind, 0 entries
  dir.Write("SET2", Pack({{"X", "x"}}, tool::ArchiveKind::Old));
  CArchiveSet set;
  set.Open(dir.Path(), "SET", "");
  ASSERT_EQ(set.volumeCount, 2);
  EXPECT_EQ(set.volumes[0], nullptr);
  // The lookup has to step over the null slot 0 to reach the volume in slot 1.
  EXPECT_EQ(ReadEntry(set, "X"), "x");

  CArchiveSet none;
  none.Open(dir.Path(), "NOTHING", "");
  EXPECT_EQ(none.volumeCount, 0);
  // A set without volumes must answer a lookup with null like any other miss.
  EXPECT_EQ(none.OpenEntry("X", true), nullptr);
}

// The lookup rules, the same table for both archive kinds and for folders.
TEST_F(ArchiveTest, LookupTableForEveryVolumeKind) {
  // Each entry's content is its own stem in lower case, so a lookup that hits the wrong entry
  // shows in the failure text which one it found.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"BG01.ABC", "bg01"}, {"BG01A.XYZ", "bg01a"}, {"AB-C.DAT", "ab-c"}, {"AB.DAT", "ab"}, {"NOEXT", "noext"}};
  // A request without an extension matches an entry's stem; one with an extension must match the
  // whole name. Thus "bg01" finds "BG01.ABC" but "BG01.XYZ" does not. Parts of a name ("BG0",
  // "NOEX") and longer names ("BG01.ABCD") are misses.
  const struct {
    const char* request;
    const char* expected;
  } lookups[] = {
      {"bg01", "bg01"},     {"bg01.abc", "bg01"}, {"BG01.XYZ", "<none>"}, {"BG01A", "bg01a"},
      {"AB", "ab"},  // "AB-C.DAT" sorts between in whole-name order; the stem still finds "AB.DAT"
      {"AB-C", "ab-c"},     {"noext", "noext"},   {"NOEX", "<none>"},     {"BG0", "<none>"},
      {"BG01.ABCD", "<none>"},
  };
  dir.Write("VHARC", Pack(files, tool::ArchiveKind::Vh2));
  dir.Write("OLDARC", Pack(files, tool::ArchiveKind::Old));
  dir.MakeFolder("DIRARC");
  for (const auto& f : files) dir.Write("DIRARC/" + f.first, f.second);
  for (const char* base : {"VHARC", "OLDARC", "DIRARC"}) {
    CArchiveSet set;
    set.Open(dir.Path(), base, "");
    ASSERT_EQ(set.volumeCount, 1) << base;
    for (const auto& l : lookups) EXPECT_EQ(ReadEntry(set, l.request), l.expected) << base << ": " << l.request;
  }
}

TEST_F(ArchiveTest, Vh2ProbesFindEveryEntryOfEverySize) {
  // The fixed probe sequence against sorted directories of 1 to 300 entries.
  // Names are appended piece by piece: GCC 12 warns (-Wrestrict) about literal + to_string.
  auto name = [](char letter, int i, const char* extension) {
    std::string s(1, letter);
    // Adding 1000 keeps all numbers at four digits (1000 to 1299 here), so the order of the names
    // as text equals the order of `i`.
    s += std::to_string(1000 + i);
    s += extension;
    return s;
  };
  // The sizes sit on and beside powers of two, such as 255, 256 and 257, where a search that
  // halves its step is most likely to miss the first or last entry.
  for (int n : {1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 31, 100, 255, 256, 257, 300}) {
    std::vector<tool::PackEntry> entries;
    for (int i = 0; i < n; ++i) entries.push_back({name('E', i, ".X"), Bytes(std::to_string(i))});
    tool::WriteFile(dir.Path() + "P", tool::PackArchive(entries, tool::ArchiveKind::Vh2));
    CArchiveVolume v;
    ASSERT_TRUE(v.Open(dir.Path(), "P", ""));
    for (int i = 0; i < n; ++i) {
      ArchiveEntry e;
      // The request is in lower case and the stored name in upper case, so this also covers the
      // comparison without regard to case. `Find` gives -1 for a miss.
      ASSERT_GE(v.Find(name('e', i, ".x"), &e), 0) << "entry " << i << " of " << n;
    }
    // "E0999.X" sorts before the first entry and "Z.X" after the last, so the two misses leave the
    // directory at either end. A null entry pointer is accepted here.
    EXPECT_EQ(v.Find("E0999.X", nullptr), -1);
    EXPECT_EQ(v.Find("Z.X", nullptr), -1);
  }
}

TEST_F(ArchiveTest, StemRequestsFindEntriesTheProbesMiss) {
  // Whole-name order puts "A-A.X", "A-B.X", "A-C.X" before "A.X" ('-' < '.'), but their stems
  // sort after "A": the probes (4: "C", 2: "A-C.X", 1, 0) all go left and miss "A.X".
  dir.Write("ST", Pack({{"A-A.X", "1"}, {"A-B.X", "2"}, {"A-C.X", "3"}, {"A.X", "wanted"}, {"C", "c"}, {"D", "d"}, {"E", "e"}},
                       tool::ArchiveKind::Vh2));
  CArchiveSet set;
  set.Open(dir.Path(), "ST", "");
  // "A.X" is at index 3, between the probed indexes 2 and 4, so the stem request needs a search
  // beyond the probes. The whole name in the next check compares greater than "A-C.X" and turns
  // right there.
  EXPECT_EQ(ReadEntry(set, "a"), "wanted");
  EXPECT_EQ(ReadEntry(set, "A.X"), "wanted");
  EXPECT_EQ(ReadEntry(set, "A-B"), "2");
  EXPECT_EQ(ReadEntry(set, "B"), "<none>");
}

TEST_F(ArchiveTest, HandMadeVh2AndOldArchives) {
  // VH2MPX10 with one entry "A.B" of 3 bytes at offset 52, written byte by byte.
  std::string vh2 = "VH2MPX10";
  // One entry, then the directory's end at 0x34 = 52: the 32-byte header (8 + 4 + 4 + 16) plus one
  // 20-byte record.
  vh2 += std::string("\x01\x00\x00\x00", 4) + std::string("\x34\x00\x00\x00", 4) + std::string(16, '\0');
  vh2 += std::string("A.B\0\0\0\0\0\0\0\0\0", 12) + std::string("\x34\x00\x00\x00\x03\x00\x00\x00", 8);
  // "TAIL" lies behind the entry's 3 bytes and must not show up in what is read.
  vh2 += "xyzTAIL";
  dir.Write("HV", vh2);
  // Old kind: table size 48 (two entries and the end record), unsorted names.
  std::string old = std::string("\x30\x00", 2);
  // Old records have a name and an offset but no size. The data start at 2 + 48 = 50 = 0x32, and
  // the next record's offset 0x34 ends this entry after 2 bytes.
  old += std::string("ZED\0\0\0\0\0\0\0\0\0", 12) + std::string("\x32\x00\x00\x00", 4);
  old += std::string("ABCDEFGH.IJK", 12) + std::string("\x34\x00\x00\x00", 4);
  // The end record supplies the offset that closes the last entry: 0x37 - 0x34 = 3 bytes, "abc".
  old += std::string(12, '\0') + std::string("\x37\x00\x00\x00", 4);
  old += "zzabc";
  dir.Write("HO", old);
  CArchiveSet hv, ho;
  hv.Open(dir.Path(), "HV", "");
  ho.Open(dir.Path(), "HO", "");
  EXPECT_EQ(ReadEntry(hv, "a.b"), "xyz");
  EXPECT_EQ(ReadEntry(hv, "A"), "xyz");
  // "ZED" is stored before "ABCDEFGH.IJK", so a lookup in an old archive cannot depend on sorted
  // names.
  EXPECT_EQ(ReadEntry(ho, "zed"), "zz");
  EXPECT_EQ(ReadEntry(ho, "abcdefgh"), "abc") << "a 12-character name has no NUL";
  EXPECT_EQ(ReadEntry(ho, "ABCDEFGH.IJK"), "abc");
}

TEST_F(ArchiveTest, ReadsStopAtTheEntryEnd) {
  dir.Write("R", Pack({{"ONE", "1111"}, {"TWO", "2222"}}, tool::ArchiveKind::Vh2));
  CArchiveSet set;
  set.Open(dir.Path(), "R", "");
  CArchiveFile* f = set.OpenEntry("ONE", true);
  ASSERT_NE(f, nullptr);
  // Positions count from the start of the archive file, not of the entry, so later checks are
  // written relative to `start`.
  const int64_t start = f->Position();
  EXPECT_EQ(f->EntryStart(), start);
  char buf[16] = {};
  EXPECT_EQ(set.Read(buf, sizeof(buf)), 4u);
  EXPECT_EQ(std::string(buf, 4), "1111");
  EXPECT_EQ(set.Read(buf, 1), 0u) << "the next entry's bytes are not readable";
  // Seeks are relative to the current position. The four bytes read left it at start + 4 and the
  // empty read did not move it, so -2 gives start + 2 with two bytes left.
  EXPECT_EQ(set.Seek(-2), start + 2);
  EXPECT_EQ(set.Read(buf, 8), 2u);
  // `SeekTo` accepts a position beyond the entry. The read that follows must then yield 0; with
  // unsigned arithmetic, 4 - 100 would look like a huge remainder.
  EXPECT_TRUE(f->SeekTo(start + 100));
  EXPECT_EQ(set.Read(buf, 8), 0u);
  // The position is still start + 100, so the target would be -900.
  EXPECT_EQ(set.Seek(-(start + 1000)), -1) << "a seek before the file's start is refused";
  EXPECT_EQ(set.GetEntrySize(), 4);
  set.CloseEntry();
  // With no entry open, the size and the seek answer -1 and the read answers 0.
  EXPECT_EQ(set.GetEntrySize(), -1);
  EXPECT_EQ(set.Read(buf, 1), 0u);
  EXPECT_EQ(set.Seek(0), -1);
}

TEST_F(ArchiveTest, DamagedDirectoriesLeaveTheVolumeUnusable) {
  // Makes a 32-byte VH2 header with any entry count and directory end. The two values are stored
  // low byte first, followed by 16 zero bytes.
  auto vh2Header = [](uint32_t n, uint32_t end) {
    std::string h = "VH2MPX10";
    for (uint32_t v : {n, end})
      for (int i = 0; i < 4; ++i) h += static_cast<char>(v >> (8 * i));
    return h + std::string(16, '\0');
  };
  // The counts are chosen for 32-bit arithmetic: 0x0CCCCCCD records of 20 bytes are 2^32 + 4
  // bytes, which would wrap to 4 and seem to fit. The last case claims 3 records, which need 32 +
  // 60 = 92 bytes, while the directory ends at 72.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"one byte", "\x20"},
      {"old kind, table shorter than one record", std::string("\x0F\x00", 2) + std::string(15, 'a')},
      {"old kind, only the end record", std::string("\x10\x00", 2) + std::string(16, 'a')},
      {"old kind, truncated table", std::string("\x40\x00", 2) + std::string(20, 'a')},
      {"vh2, truncated header", "VH2MPX10\x01\x00"},
      {"vh2, no entries", vh2Header(0, 32)},
      {"vh2, count overflows", vh2Header(0xFFFFFFFFu, 52) + std::string(20, 'a')},
      {"vh2, huge count", vh2Header(0x0CCCCCCDu, 52) + std::string(20, 'a')},
      {"vh2, end before the header", vh2Header(1, 8) + std::string(20, 'a')},
      {"vh2, end beyond the file", vh2Header(1, 100000) + std::string(20, 'a')},
      {"vh2, directory too short for its count", vh2Header(3, 72) + std::string(40, 'a')},
  };
  for (const auto& c : cases) {
    dir.Write("BAD", c.bytes);
    CArchiveVolume v;
    EXPECT_FALSE(v.Open(dir.Path(), "BAD", "")) << c.what;
    // An entry count of -1 marks a volume that could not be opened.
    EXPECT_EQ(v.entryCount, -1) << c.what;
  }
}

TEST_F(ArchiveTest, EntriesOutsideTheFileReadOnlyWhatExists) {
  // Old-kind records out of offset order and a VH2 entry that runs past the file's end.
  std::string old = std::string("\x30\x00", 2);
  // A starts at 52, B at 50 and the data end at 54. A's size would be 50 - 52 = -2, which wraps in
  // an unsigned field and is taken as 0; B gets 54 - 50 = 4.
  old += std::string("A\0\0\0\0\0\0\0\0\0\0\0", 12) + std::string("\x34\x00\x00\x00", 4);
  old += std::string("B\0\0\0\0\0\0\0\0\0\0\0", 12) + std::string("\x32\x00\x00\x00", 4);
  old += std::string(12, '\0') + std::string("\x36\x00\x00\x00", 4);
  old += "0123";
  dir.Write("OO", old);
  CArchiveVolume v;
  ASSERT_TRUE(v.Open(dir.Path(), "OO", ""));
  EXPECT_EQ(v.entries[0].size, 0u) << "a size that would wrap round is empty";
  EXPECT_EQ(v.entries[1].size, 4u);

  std::string vh2 = "VH2MPX10";
  vh2 += std::string("\x01\x00\x00\x00\x34\x00\x00\x00", 8) + std::string(16, '\0');
  vh2 += std::string("BIG\0\0\0\0\0\0\0\0\0", 12) + std::string("\x34\x00\x00\x00\xFF\xFF\xFF\xFF", 8);
  vh2 += "abc";
  dir.Write("VV", vh2);
  CArchiveSet set;
  set.Open(dir.Path(), "VV", "");
  ASSERT_NE(set.OpenEntry("BIG", true), nullptr);
  // The claimed size comes back as a positive 64-bit number. In 32 signed bits it would be -1, the
  // answer for no open entry.
  EXPECT_EQ(set.GetEntrySize(), 0xFFFFFFFFll);
  char buf[64];
  EXPECT_EQ(set.Read(buf, sizeof(buf)), 3u);
}

TEST_F(ArchiveTest, WholeEntryReadsStopAtTheEntryTheFileAndTheLimit) {
  // "ONE" is followed by "TWO"; "BIG" is the last entry and its size reaches past the file.
  std::vector<uint8_t> archive = tool::PackArchive({{"ONE", Bytes("1111")}, {"TWO", Bytes("22")}, {"ZBIG", Bytes("333")}},
                                    tool::ArchiveKind::Vh2);
  const uint32_t claimed = 0xF0FFFFFFu;
  // Overwrites the size field of the third record, "ZBIG": 32 bytes of header, two records of 20,
  // then 12 bytes of name and 4 of offset.
  for (int i = 0; i < 4; ++i) archive[32 + 2 * 20 + 16 + i] = static_cast<uint8_t>(claimed >> (8 * i));
  dir.Write("W", Str(archive));
  // The limit caps the bytes taken from the entry, and the padding adds zero bytes after them
  // without counting against the limit. "ZBIG" with limit 0 and padding 1 is therefore a single
  // zero byte.
  const struct {
    const char* entry;
    uint64_t limit;
    size_t padding;
    std::string expected;
  } cases[] = {
      {"ONE", UINT64_MAX, 0, "1111"},   {"ONE", 3, 0, "111"},   {"ONE", UINT64_MAX, 2, std::string("1111\0\0", 6)},
      {"ZBIG", UINT64_MAX, 0, "333"},   {"ZBIG", 0, 1, std::string(1, '\0')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.entry << " limit " << c.limit << " padding " << c.padding);
    CArchiveSet set;
    set.Open(dir.Path(), "W", "");
    CArchiveFile* f = set.OpenEntry(c.entry, true);
    ASSERT_NE(f, nullptr);
    // The vector starts with other bytes, so the check also shows that old contents are replaced
    // and not appended to.
    std::vector<uint8_t> out = {9, 9};
    ASSERT_TRUE(ReadWholeEntry(*f, out, c.limit, c.padding));
    EXPECT_EQ(Str(out), c.expected);
  }
}

TEST_F(ArchiveTest, FolderVolumesStayInsideTheirFolder) {
  dir.MakeFolder("GAME/PICS");
  dir.Write("GAME/PICS/A.TXT", "inside");
  dir.Write("GAME/SECRET.TXT", "outside");
  // A folder whose stem is "B" stands beside "B.TXT"; the request "B" has to pass over it and find
  // the file.
  dir.MakeFolder("GAME/PICS/B.DIR");
  dir.Write("GAME/PICS/B.TXT", "b-file");
  dir.MakeFolder("GAME/PICS/SUB");
  dir.Write("GAME/PICS/SUB/C.TXT", "sub-c");
  CArchiveSet set;
  // The path ends in a backslash and the base name differs in case from the folder on disk; both
  // must still lead to GAME/PICS.
  set.Open(dir.Path() + "GAME\\", "pics", "");
  ASSERT_EQ(set.volumeCount, 1);
  const struct {
    const char* request;
    const char* expected;
  } cases[] = {
      {"a.txt", "inside"},  {"A", "inside"},          {"B", "b-file"},         {"SUB\\C.TXT", "sub-c"},
      {"SUB\\c", "sub-c"},  {"..\\SECRET.TXT", "<none>"}, {"../SECRET.TXT", "<none>"}, {"..\\SECRET", "<none>"},
      {"/etc/passwd", "<none>"}, {"C:\\X.TXT", "<none>"}, {"B.DIR", "<none>"},  {"SUB", "<none>"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReadEntry(set, c.request), c.expected) << c.request;
}

TEST_F(ArchiveTest, HandleOpensAreTheCallersOwn) {
  dir.Write("M", Pack({{"SONG.OGG", "song-bytes"}, {"X", "x"}}, tool::ArchiveKind::Vh2));
  dir.MakeFolder("M1");
  dir.Write("M1/LOOSE.OGG", "loose");
  CArchiveSet set;
  set.Open(dir.Path(), "M", "ogg");
  // "X" stays open in the set during the handle opens below, so its size of 1 can show that they
  // leave it alone.
  ASSERT_NE(set.OpenEntry("X", true), nullptr);
  auto h = set.OpenEntryHandle("song");
  ASSERT_NE(h, nullptr);
  // A handle open leaves the size of what it found in the set; a later miss sets it back to 0.
  EXPECT_EQ(set.GetFoundEntrySize(), 10);
  char buf[32];
  EXPECT_EQ(h->Read(buf, sizeof(buf)), 10u);
  EXPECT_EQ(std::string(buf, 10), "song-bytes");
  EXPECT_EQ(set.GetEntrySize(), 1) << "the set's open entry is not affected";
  auto loose = set.OpenEntryHandle("LOOSE.OGG");
  ASSERT_NE(loose, nullptr);
  EXPECT_EQ(set.GetFoundEntrySize(), 5);
  EXPECT_EQ(set.OpenEntryHandle("MISSING"), nullptr);
  EXPECT_EQ(set.GetFoundEntrySize(), 0);
  EXPECT_TRUE(platform.messageBox.calls.empty()) << "handle opens show no message";
}

TEST_F(ArchiveTest, MissingEntriesShowTheMessageUnlessSilent) {
  dir.Write("S", Pack({{"X", "x"}}, tool::ArchiveKind::Vh2));
  CArchiveSet set;
  set.Open(dir.Path(), "S", "");
  EXPECT_EQ(set.OpenEntry("NOPE.BMP", true), nullptr);
  EXPECT_TRUE(platform.messageBox.calls.empty());
  EXPECT_EQ(set.OpenEntry("NOPE.BMP", false), nullptr);
  // Exactly one call is recorded, so the silent request before it added none.
  ASSERT_EQ(platform.messageBox.calls.size(), 1u);
  EXPECT_EQ(platform.messageBox.calls[0].text, "Fail to open NOPE.BMP");
}

TEST(ArchiveNameTest, ComparisonOrder) {
  auto entry = [](const char* name) {
    ArchiveEntry e;
    // Copies at most 12 bytes, the length of the name field. A name that fills it has no NUL at
    // its end.
    std::memcpy(e.name, name, std::min<size_t>(std::strlen(name), 12));
    return e;
  };
  EXPECT_EQ(CompareEntryName("bg01", entry("BG01.ABC")), 0);
  EXPECT_LT(CompareEntryName("a", entry("B")), 0);
  // As a signed char, 0xE9 would be negative and sort before 'Z'.
  EXPECT_GT(CompareEntryName("\xE9", entry("Z")), 0) << "bytes compare unsigned";
  // The two orders disagree: by stem "AB" comes before "AB-C", but by whole name '.' (0x2E) comes
  // after '-' (0x2D). A lookup by stem in a directory sorted by whole names has to allow for this.
  EXPECT_LT(CompareEntryName("AB", entry("AB-C.DAT")), 0);
  EXPECT_GT(CompareEntryName("AB.DAT", entry("AB-C.DAT")), 0);
  // The request has 13 characters and agrees with the entry in the first 12, so the comparison
  // must not stop at the field's length.
  EXPECT_NE(CompareEntryName("ABCDEFGH.IJKL", entry("ABCDEFGH.IJK")), 0);
}

}  // namespace
