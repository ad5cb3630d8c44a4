// Value operands, the variable and flag stores, condition masks and the growable bit array.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/Files.h"
#include "platform/Random.h"
#include "scenario/FlagStore.h"
#include "scenario/GlobalBitArray.h"
#include "scenario/MemoryStoreFile.h"
#include "scenario/ScenarioText.h"
#include "scenario/VariableStore.h"

namespace {

// An operand carries its kind in the top two bits and a signed 30-bit number below them. With both
// bits clear the number is the value: 0x20000000 has only the number's sign bit set and gives
// -536870912, and 0x3FFFFFFF gives -1. Bit 31 makes the number a variable index, so 0x80000800
// asks for variable 2048 and reads 0 like other missing indices.
TEST(ValueOperand, PlainAndVariableOperandsDecode) {
  CVariableStore vars;
  vars.SetAt(5, 1234);
  // Variable 0 needs a value other than 0, or operand 0x80000000 could not be told from a plain 0.
  vars.SetAt(0, -9);
  struct Case {
    uint32_t operand;
    int32_t expected;
  } const cases[] = {
      {0x00000000, 0},
      {0x00000007, 7},
      {0x1FFFFFFF, 536870911},
      {0x20000000, -536870912},
      {0x3FFFFFFF, -1},
      {0x80000005, 1234},    // variable 5
      {0x80000000, -9},      // variable 0
      {0xA0000001, 0},       // variable -536870911 does not exist
      {0x80000800, 0},       // variable 2048 is one past the end
      {0x40000000, 0},       // random with bound 0 stays 0
  };
  for (const Case& c : cases) EXPECT_EQ(vars.EvalOperand(c.operand), c.expected) << std::hex << c.operand;
}

// Bit 30 turns the number into an exclusive bound for a random draw; with bit 31 set as well, the
// bound comes from that variable. In 0x7FFFFFFA the low 30 bits are -6, and a negative bound
// mirrors the range to -5 .. 0, so 0 is possible for either sign.
TEST(ValueOperand, RandomOperandsDrawInTheirRange) {
  CVariableStore vars;
  vars.SetAt(3, 4);
  vars.SetAt(4, -3);
  // The fixed seed makes the 400 draws the same in each run, so the check that every value turns
  // up cannot fail by chance.
  plat::SeedRandom(12345);
  struct Case {
    uint32_t operand;
    int lo, hi;
  } const cases[] = {
      {0x40000006, 0, 5},    // 0 .. 5
      {0x7FFFFFFA, -5, 0},   // bound -6: -5 .. 0
      {0xC0000003, 0, 3},    // random below variable 3 (4)
      {0xC0000004, -2, 0},   // random below variable 4 (-3)
  };
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
      const int v = vars.EvalOperand(c.operand);
      ASSERT_GE(v, c.lo) << std::hex << c.operand;
      ASSERT_LE(v, c.hi) << std::hex << c.operand;
      seen.insert(v);
    }
    // The draws were already held between lo and hi, so a set of hi - lo + 1 distinct values means
    // none was missed: bound -6 needs 0 - (-5) + 1 = 6.
    EXPECT_EQ(seen.size(), static_cast<size_t>(c.hi - c.lo + 1)) << "every value comes up, " << std::hex << c.operand;
  }
}

TEST(ValueOperand, RandomFollowsTheRuntimeGenerator) {
  // state * 214013 + 2531011, value (state >> 16) & 0x7FFF, computed here independently.
  CVariableStore vars;
  // Both generators start from 7. The first step gives 7 * 214013 + 2531011 = 4029102, whose upper
  // half is 61, so the first operand must evaluate to 61.
  plat::SeedRandom(7);
  uint32_t state = 7;
  for (int i = 0; i < 20; ++i) {
    state = state * 214013u + 2531011u;
    const int r = static_cast<int>((state >> 16) & 0x7FFF);
    // One evaluation has to use exactly one draw; an extra or skipped draw would put the store out
    // of step with the local state from there on.
    ASSERT_EQ(vars.EvalOperand(0x40000000 | 1000), r % 1000);
  }
}

// A new store holds variables 0 .. 2047. Writes and steps outside that range are dropped without
// an error, and reads there give 0, so callers get no sign of a bad index.
TEST(VariableStore, OutOfRangeIsIgnoredAndReadsZero) {
  CVariableStore vars;
  vars.SetAt(-1, 5);
  vars.SetAt(2048, 5);
  vars.Increment(2048);
  vars.Decrement(-1);
  EXPECT_EQ(vars.GetAt(-1), 0);
  EXPECT_EQ(vars.GetAt(2048), 0);
  vars.SetAt(2047, 0x7FFFFFFF);
  vars.Increment(2047);
  EXPECT_EQ(vars.GetAt(2047), INT32_MIN) << "wraps round";
}

TEST(VariableStore, FillAndMoveRespectTheEnds) {
  CVariableStore vars;
  // The arguments are first index, count and value. Fill clips to the store: -3 with count 5
  // covers -3 .. 1, of which only 0 and 1 exist, and variable 2 stays untouched.
  vars.Fill(-3, 5, 7);
  EXPECT_EQ(vars.GetAt(0), 7);
  EXPECT_EQ(vars.GetAt(1), 7);
  EXPECT_EQ(vars.GetAt(2), 0);
  vars.Fill(2046, 10, 3);
  EXPECT_EQ(vars.GetAt(2047), 3);

  for (int i = 0; i < 5; ++i) vars.SetAt(10 + i, i + 1);
  // The arguments are source, destination and count. The ranges share 11 .. 13, so the move must
  // act as if the source were read first; copying upwards one by one would spread the 1 over all
  // of 11 .. 14.
  vars.MoveVariables(10, 11, 4);  // overlapping, towards the end
  EXPECT_EQ((std::vector<int>{vars.GetAt(10), vars.GetAt(11), vars.GetAt(12), vars.GetAt(13), vars.GetAt(14)}),
            (std::vector<int>{1, 1, 2, 3, 4}));
  vars.MoveVariables(11, 10, 4);  // and back
  EXPECT_EQ((std::vector<int>{vars.GetAt(10), vars.GetAt(11), vars.GetAt(12), vars.GetAt(13)}),
            (std::vector<int>{1, 2, 3, 4}));
  // Unlike Fill, a move is not clipped: 2046 .. 2048 includes one missing variable, so nothing is
  // copied. Variable 2046 holds 3 by now, so a partial copy would turn variable 0 from 7 into 3.
  vars.MoveVariables(2046, 0, 3);  // source runs past the end: nothing
  EXPECT_EQ(vars.GetAt(0), 7);
}

TEST(VariableStore, ResizeKeepsValuesAndRefusesHugeOrNegativeSizes) {
  CVariableStore vars;
  vars.SetAt(3, 33);
  ASSERT_TRUE(vars.SetSize(10));
  EXPECT_EQ(vars.GetAt(3), 33);
  EXPECT_EQ(vars.GetAt(10), 0);
  EXPECT_FALSE(vars.SetSize(-1));
  EXPECT_FALSE(vars.SetSize(CVariableStore::kMaxCount + 1));
  EXPECT_EQ(vars.Count(), 10) << "a refused size keeps the store";
  // Zero is a valid size, and reading from the empty store still gives 0.
  ASSERT_TRUE(vars.SetSize(0));
  EXPECT_EQ(vars.GetAt(0), 0);
}

// The byte count is the flag count divided by 8 and rounded up, so 2049 flags take 257 bytes. Size
// 0 still keeps one byte, while Count reports 0.
TEST(FlagStore, SizesInBytes) {
  CFlagStore flags;
  struct Case {
    int32_t n, bytes;
  } const cases[] = {{1, 1}, {8, 1}, {9, 2}, {2048, 256}, {2049, 257}, {0, 1}};
  for (const Case& c : cases) {
    ASSERT_TRUE(flags.SetSize(c.n));
    EXPECT_EQ(flags.ByteCount(), c.bytes) << c.n;
    EXPECT_EQ(flags.Count(), c.n);
  }
  EXPECT_FALSE(flags.SetSize(-5));
  EXPECT_FALSE(flags.SetSize(CFlagStore::kMaxCount + 1));
}

TEST(FlagStore, SetToggleRangeAndBounds) {
  CFlagStore flags;
  EXPECT_TRUE(flags.SetFlag(9, 1));
  EXPECT_EQ(flags.Bytes()[1], 0x02) << "flag i is bit i mod 8 of byte i / 8";
  // Op 1 sets a flag and op 2 toggles it, so flag 9 goes back to clear here.
  EXPECT_TRUE(flags.SetFlag(9, 2));
  EXPECT_FALSE(flags.IsSet(9));
  EXPECT_TRUE(flags.SetFlag(9, 7)) << "an unknown op changes nothing but succeeds";
  EXPECT_FALSE(flags.IsSet(9));
  EXPECT_FALSE(flags.SetFlag(2048, 1));
  EXPECT_FALSE(flags.SetFlag(-1, 1));
  EXPECT_FALSE(flags.IsSet(5000));

  // A range whose first index is above its last is empty: it succeeds and changes nothing.
  EXPECT_TRUE(flags.SetRange(10, 5, 1));
  for (int i = 0; i < 16; ++i) EXPECT_FALSE(flags.IsSet(i));
  // The range is worked upwards and stops at the first missing index, so 2045 .. 2047 are set
  // before 2048 makes the call fail. A false result does not mean that nothing changed.
  EXPECT_FALSE(flags.SetRange(2045, 2050, 1));
  EXPECT_TRUE(flags.IsSet(2047)) << "flags before the first bad index stay changed";
}

TEST(FlagStore, MoveFlagsOverlapping) {
  CFlagStore flags;
  flags.SetFlag(0, 1);
  flags.SetFlag(2, 1);  // 1 0 1 0
  // Flags 0 .. 3 go to 1 .. 4, giving 1 1 0 1 0. The overlap needs the same care as with
  // variables: an upward copy would read flags it had just overwritten.
  flags.MoveFlags(0, 1, 4);
  EXPECT_EQ((std::vector<bool>{flags.IsSet(0), flags.IsSet(1), flags.IsSet(2), flags.IsSet(3), flags.IsSet(4)}),
            (std::vector<bool>{true, true, false, true, false}));
  // Flag 2045 is clear, so copying even the part that exists would clear flag 0.
  flags.MoveFlags(2045, 0, 4);  // runs past the end: nothing
  EXPECT_TRUE(flags.IsSet(0));
}

// A mask is a list of records ended by 255. Each record has a 16-bit byte index and a 16-bit byte
// count, low byte first, then the mask bytes. In {1, 0, 1, 0, 0x06, 255} one byte is tested at
// index 1, and 0x06 picks bits 1 and 2, flags 9 and 10. Index bytes 0x10, 0x27 mean 10000, far
// past the store. With no bits picked, the two "all" modes hold and the two "any" modes do not.
TEST(FlagStore, ConditionModes) {
  CFlagStore flags;
  // Byte 1 holds 0b0000'0110 (flags 9 and 10).
  flags.SetFlag(9, 1);
  flags.SetFlag(10, 1);
  auto mask = [](std::vector<uint8_t> records) { return records; };
  struct Case {
    const char* what;
    std::vector<uint8_t> mask;
    bool expected[4];  // modes 0 all set, 1 all clear, 2 any set, 3 any clear
  } const cases[] = {
      {"exactly the set bits", mask({1, 0, 1, 0, 0x06, 255}), {true, false, true, false}},
      {"set and clear bits", mask({1, 0, 1, 0, 0x0E, 255}), {false, false, true, true}},
      {"only clear bits", mask({0, 0, 2, 0, 0xFF, 0x01, 255}), {false, true, false, true}},
      {"no records", mask({255}), {true, true, false, false}},
      {"two records", mask({0, 0, 1, 0, 0x00, 1, 0, 1, 0, 0x02, 255}), {true, false, true, false}},
      {"record past the store reads 0", mask({0x10, 0x27, 1, 0, 0x01, 255}), {false, true, false, true}},
      {"mask ends inside a record", mask({1, 0, 5, 0, 0x06}), {true, false, true, false}},
  };
  for (const Case& c : cases) {
    // Slot 7 is reused, so each call must replace the previous mask. The length is passed too,
    // since the last mask has no 255 and announces five bytes but holds one.
    flags.SetCondition(7, c.mask.data(), c.mask.size());
    for (int mode = 0; mode < 4; ++mode) EXPECT_EQ(flags.TestCondition(7, mode), c.expected[mode]) << c.what << ", mode " << mode;
  }
  // An empty slot differs from a mask without records: mode 0 holds for the latter but fails here.
  EXPECT_FALSE(flags.TestCondition(8, 0)) << "an empty slot";
  EXPECT_FALSE(flags.TestCondition(100, 0));
  const uint8_t any[] = {255};
  flags.SetCondition(100, any, 1);  // ignored
  EXPECT_FALSE(flags.TestCondition(100, 0));
}

TEST(AreaFile, FlagAreaRoundTripAndPartialUpdate) {
  CMemoryStoreFile file;
  CFlagStore flags;
  for (int i : {100, 102, 103, 109}) flags.SetFlag(i, 1);
  // The area starts with a 4-byte count, then packs the flags from bit 0 whatever their index in
  // the store. Flag 100 becomes bit 0 and flag 109 bit 9, which is bit 1 of the second data byte.
  ASSERT_TRUE(flags.WriteArea(file, 100, 111));  // 12 flags: count 12, two bytes
  ASSERT_EQ(file.bytes.size(), 6u);
  EXPECT_EQ(file.bytes[0], 12);
  EXPECT_EQ(file.bytes[4], 0x0D);  // flags 100, 102, 103
  EXPECT_EQ(file.bytes[5], 0x02);  // flag 109

  CFlagStore other;
  other.SetFlag(214, 1);
  file.Rewind();
  // Sixteen flags are asked for but the area holds 12, so 212 .. 215 have no source and are
  // cleared. Flag 214 was set beforehand to show this.
  ASSERT_TRUE(other.ReadArea(file, 200, 215));
  EXPECT_TRUE(other.IsSet(200));
  EXPECT_TRUE(other.IsSet(209));
  EXPECT_FALSE(other.IsSet(205));
  EXPECT_FALSE(other.IsSet(214)) << "flags past the area are cleared";

  // Bits 3 .. 5 of the area get flags 0 .. 2 (1, 0, 1); the other bits stay.
  CFlagStore small;
  small.SetFlag(0, 1);
  small.SetFlag(2, 1);
  file.Rewind();
  // The last argument is the position inside the area. Since other bits share the byte, the save
  // has to merge into what is there and leave the count and file size alone.
  ASSERT_TRUE(small.SaveToArea(file, 0, 2, 3));
  ASSERT_EQ(file.bytes.size(), 6u);
  EXPECT_EQ(file.bytes[4], 0x2D) << "0x0D with bit 3 set, bit 4 clear, bit 5 set";
  EXPECT_EQ(file.bytes[5], 0x02);

  CFlagStore back;
  file.Rewind();
  ASSERT_TRUE(back.LoadFromArea(file, 10, 12, 3));
  EXPECT_TRUE(back.IsSet(10));
  EXPECT_FALSE(back.IsSet(11));
  EXPECT_TRUE(back.IsSet(12));
}

TEST(AreaFile, VariableAreaSlots) {
  CMemoryStoreFile file(std::vector<uint8_t>(4 + 16, 0));
  file.bytes[0] = 4;
  CVariableStore vars;
  vars.SetAt(0, 11);
  vars.SetAt(1, -22);
  // Each slot is a 4-byte word after the count, so slot 2 starts at byte 4 + 2 * 4 = 12 and the
  // two values fill the file to its end.
  ASSERT_TRUE(vars.SaveToArea(file, 0, 1, 2));  // slots 2 and 3
  CVariableStore back;
  file.Rewind();
  ASSERT_TRUE(back.LoadFromArea(file, 5, 6, 2));
  EXPECT_EQ(back.GetAt(5), 11);
  EXPECT_EQ(back.GetAt(6), -22);
  CVariableStore empty;
  ASSERT_TRUE(empty.SetSize(0));
  file.Rewind();
  EXPECT_TRUE(empty.SaveToArea(file, 0, 3, 0)) << "an empty store writes nothing";
}

// A window that ends early: area operations write nothing past it, and a short read keeps
// what it did not reach.
TEST(AreaFile, NothingPassesTheWindowsEnd) {
  CVariableStore vars;
  vars.SetAt(0, 5);
  vars.SetAt(1, 6);
  CMemoryStoreFile area(std::vector<uint8_t>{9, 0, 0, 0, 0, 0, 0, 0});  // claims 9, holds 1
  EXPECT_FALSE(vars.SaveToArea(area, 0, 1, 0));
  EXPECT_EQ(area.bytes, (std::vector<uint8_t>{9, 0, 0, 0, 0, 0, 0, 0})) << "two values do not fit: none written";
  CVariableStore back;
  back.SetAt(7, 70);
  back.SetAt(8, 80);
  area.bytes = {9, 0, 0, 0, 3, 0, 0, 0, 1};
  area.Rewind();
  // Saving is all or nothing, but loading keeps each whole word it reaches: variable 7 takes 3
  // although the call returns false.
  EXPECT_FALSE(back.LoadFromArea(area, 7, 8, 0));
  EXPECT_EQ(back.GetAt(7), 3);
  EXPECT_EQ(back.GetAt(8), 80) << "the cut word leaves its variable as it was";

  CFlagStore flags;
  flags.SetRange(0, 15, 1);
  CMemoryStoreFile bits(std::vector<uint8_t>{200, 0, 0, 0, 0});  // claims 200 flags, holds 8
  EXPECT_FALSE(flags.SaveToArea(bits, 0, 15, 4));
  EXPECT_EQ(bits.bytes[4], 0) << "bits 4-19 reach past the window: nothing written";
  CFlagStore whole;
  whole.SetFlag(2000, 1);
  CMemoryStoreFile record(std::vector<uint8_t>(100, 0xFF));
  // A plain Read has no count in front: it wants the store's own 2048 / 8 = 256 bytes. Flag 2000
  // lies in byte 250, beyond the 100 supplied.
  EXPECT_FALSE(whole.Read(record)) << "256 bytes asked, 100 there";
  EXPECT_TRUE(whole.IsSet(99 * 8));
  EXPECT_TRUE(whole.IsSet(2000)) << "bytes past the read keep their flags";
}

TEST(GlobalBitArray, GrowsByBitsAndCapsItsSize) {
  CGlobalBitArray marks;
  EXPECT_EQ(marks.BitCount(), 2048u);
  // Bit 5000 lies in word 5000 / 32 = 156, so 157 words are needed, and 157 * 32 = 5024 bits. The
  // added bits start clear.
  marks.SetBit(5000, true);
  EXPECT_EQ(marks.GetBit(5000), 1);
  EXPECT_EQ(marks.BitCount(), 5024u) << "grown to whole 32-bit words covering bit 5000";
  EXPECT_EQ(marks.GetBit(5001), 0);
  marks.SetBit(5000, false);
  EXPECT_EQ(marks.GetBit(5000), 0);
  marks.SetBit(0xFFFFFFF0u, true);
  EXPECT_EQ(marks.GetBit(0xFFFFFFF0u), 0) << "an index past the cap is ignored";
  EXPECT_EQ(marks.BitCount(), 5024u);
  marks.Free();
  EXPECT_EQ(marks.GetBit(0), 0);
  marks.SetBit(3, true);
  EXPECT_EQ(marks.GetBit(3), 1) << "a freed array grows again";
}

}  // namespace


namespace {

// The extension runs from the last dot of the file name and includes it. A dot in a folder name
// does not count, a name without a dot matches only "", and the whole extension must match, so
// ".og" is not ".ogg".
TEST(HasExtension, ComparesTheLastExtensionWithoutCase) {
  struct Case {
    const char* path;
    const char* extension;
    bool expected;
  } const cases[] = {
      {"BGM01.ogg", ".OGG", true},   {"bgm01.WAV", ".wav", true},    {"A.B.ogg", ".ogg", true},
      {"A.ogg.wav", ".ogg", false},  {"MUSIC.D\\TRACK", ".D", false}, {"MUSIC.D/TRACK.ogg", ".ogg", true},
      {"NOEXT", ".ogg", false},      {"NOEXT", "", true},            {"X.og", ".ogg", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasExtension(c.path, c.extension), c.expected) << c.path << " " << c.extension;
}

}  // namespace
