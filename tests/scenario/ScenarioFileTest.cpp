// Scenario files: the assembler against byte fixtures made by hand, the loader's descrambling
// of every kind, and its answers to bad files.
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "scenario/ScenarioEngine.h"
#include "scenario/ScenarioImage.h"
#include "tools/lib/ArchivePacker.h"
#include "tools/lib/scenario/ScenarioAssembler.h"

namespace {

using Bytes = std::vector<uint8_t>;
using tool::scn::AsmOptions;
using tool::scn::Assemble;

// Checks with EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns one. A source that fails to assemble is therefore reported with its first
// error, and the caller goes on with whatever bytes the result holds.
Bytes Asm(const std::string& source, const AsmOptions& options = {}) {
  const tool::scn::AsmResult r = Assemble(source, options);
  EXPECT_TRUE(r.ok) << source << (r.errors.empty() ? "" : ": " + r.errors[0]);
  return r.file;
}

// Options not named here keep their defaults. Kind 0x89CE with the default key 0 is an xor with
// zero, which stores every byte as it is; most fixtures use it so that their bytes can be read
// directly.
AsmOptions Kind(uint16_t kind, uint8_t key = 0, bool longLengths = false) {
  AsmOptions o;
  o.kind = kind;
  o.key = key;
  o.forceLongLengths = longLengths;
  return o;
}

// In the expected bytes, the first four hold the offset of the code, low byte first: 8 without
// labels, 8 + 4 for each label otherwise (0x0C for one, 0x10 for two). The kind follows high byte
// first, then the key. Labels and code are scrambled, the header is not. In the first case BE F7
// complemented is 41 08: the opcode and a length of 8 that counts itself and the opcode.
TEST(ScenarioAssembler, MatchesHandMadeFiles) {
  struct Case {
    const char* what;
    const char* source;
    AsmOptions options;
    // Numbers take 30 bits and the two top bits are flags: -1 is stored as 3FFFFFFF, $1 as
    // 80000001 and ?$5 as C0000005. An expression keeps its written order, with operator bytes
    // between the values and FF at the end, so 2 + 3 * 4 is not worked out by the assembler.
    Bytes expected;
  } const cases[] = {
      {"complement, no labels", "SetVariable 1, 10\nEnd", Kind(0x97D1),
       {0x08, 0, 0, 0, 0x97, 0xD1, 0, 0, 0xBE, 0xF7, 0xFE, 0xFF, 0xF5, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD}},
      {"rotate, one label", "top:\n  Goto top", Kind(0x9597),
       {0x0C, 0, 0, 0, 0x95, 0x97, 0, 0, 0, 0, 0, 0, 0x10, 0x10, 0, 0}},
      {"xor with a key, long length", "LoadScenario \"AB\"", Kind(0x89CE, 0x5A, true),
       {0x08, 0, 0, 0, 0x89, 0xCE, 0x5A, 0, 0x5B, 0xDA, 0x5C, 0x1B, 0x18, 0x5A}},
      {"a 13-character name has no terminator", "LoadScenario ABCDEFGHIJKLM", Kind(0x89CE),
       {0x08, 0, 0, 0, 0x89, 0xCE, 0, 0, 0x01, 0x0F, 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J', 'K', 'L', 'M'}},
      {"expression", "CalcVariable 3, 2 + 3 * 4", Kind(0x89CE),
       {0x08, 0, 0, 0, 0x89, 0xCE, 0, 0, 0x44, 0x14, 3, 0, 0, 2, 0, 0, 0, 0, 3, 0, 0, 0, 2, 4, 0, 0, 0, 0xFF}},
      {"value forms", "SetVariable 2, ?$5\nSetVariable 2, -1", Kind(0x89CE),
       {0x08, 0, 0, 0, 0x89, 0xCE, 0, 0, 0x41, 8, 2, 0, 5, 0, 0, 0xC0, 0x41, 8, 2, 0, 0xFF, 0xFF, 0xFF, 0x3F}},
      {"comparison chain", "top:\nCompareChain $1 == 5 goto top", Kind(0x89CE),
       {0x0C, 0, 0, 0, 0x89, 0xCE, 0, 0, 0, 0, 0, 0, 0x47, 14, 1, 0, 0, 0x80, 0, 5, 0, 0, 0, 0, 0, 0}},
      {"switch", "a:\nb:\nSwitchGoto 1, a, b", Kind(0x89CE),
       {0x10, 0, 0, 0, 0x89, 0xCE, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x07, 11, 1, 0, 0, 0, 2, 0, 0, 1, 0}},
      {"condition mask", "SetCondition 3, 0:[ff 01]", Kind(0x89CE),
       {0x08, 0, 0, 0, 0x89, 0xCE, 0, 0, 0x35, 10, 3, 0, 0, 2, 0, 0xFF, 0x01, 0xFF}},
      {"by opcode, and a colour", "83 0, #102030", Kind(0x89CE),
       {0x08, 0, 0, 0, 0x89, 0xCE, 0, 0, 0x53, 9, 0, 0, 0, 0, 0x10, 0x20, 0x30}},
  };
  // A mismatch is reported with the name of its case and the remaining cases still run.
  for (const Case& c : cases) EXPECT_EQ(Asm(c.source, c.options), c.expected) << c.what;
}

TEST(ScenarioAssembler, UsesTheShortestLengthForm) {
  // A body of 125 bytes makes 127 with a one-byte length; 126 needs the two-byte form (129).
  for (int body : {125, 126}) {
    // The opcode is given as a number and each " 7" adds one body byte, so the body length is
    // exactly the loop's count.
    std::string source = ".raw 11";
    for (int i = 0; i < body; ++i) source += " 7";
    const Bytes file = Asm(source, Kind(0x89CE));
    // Guards the reads of file[9] and file[10] below.
    ASSERT_GT(file.size(), 10u);
    if (body == 125) {
      // Without labels the opcode is at offset 8 and its length at 9. One opcode byte, one length
      // byte and 125 body bytes make 127.
      EXPECT_EQ(file[9], 127);
    } else {
      // The top bit marks the two-byte form. The length then counts one byte more: 1 + 2 + 126 =
      // 129, held in the second byte.
      EXPECT_EQ(file[9], 0x80);
      EXPECT_EQ(file[10], 129);
    }
  }
}

// A warning leaves the result usable, with ok still true; an error clears ok. Texts are matched by
// a fragment, so the rest of the wording may change.
TEST(ScenarioAssembler, WarnsAndRefuses) {
  const tool::scn::AsmResult longName = Assemble("LoadScenario \"ABCDEFGHIJKLMNOP\"");
  ASSERT_TRUE(longName.ok);
  ASSERT_EQ(longName.warnings.size(), 1u);
  EXPECT_NE(longName.warnings[0].find("longer than 13"), std::string::npos);

  const tool::scn::AsmResult longLine = Assemble("OpenDocument \"" + std::string(300, 'x') + "\"");
  ASSERT_TRUE(longLine.ok);
  EXPECT_EQ(longLine.warnings.size(), 1u);

  // 600000000 is refused because a signed number of 30 bits reaches only 536870911. "Goto @3"
  // names a label by its index, and the source has no labels at all.
  struct Bad {
    const char* source;
    const char* error;
  } const bad[] = {
      {"Goto nowhere", "not defined"},
      {"Goto @3", "beyond"},
      {"Frobnicate 1", "unknown command"},
      {"SetVariable 1", "missing operand"},
      {"SetVariable 1, 2, 3", "too many"},
      {"SetVariable 1, 600000000", "out of range"},
      {"a:\na:\nEnd", "defined twice"},
  };
  for (const Bad& b : bad) {
    const tool::scn::AsmResult r = Assemble(b.source);
    EXPECT_FALSE(r.ok) << b.source;
    // Must stop the test here, since the next line reads the first error.
    ASSERT_FALSE(r.errors.empty()) << b.source;
    EXPECT_NE(r.errors[0].find(b.error), std::string::npos) << b.source << ": " << r.errors[0];
  }
  // The same "Goto @3" that was refused above passes with this option, which lets a test build
  // files with label numbers outside the table.
  AsmOptions allow;
  allow.allowBadLabels = true;
  EXPECT_TRUE(Assemble("Goto @3", allow).ok);
}

TEST(ScenarioImage, DescramblesEveryKind) {
  // Code 01 80 and one label, as stored plainly; each kind's stored bytes are made here.
  struct Case {
    uint16_t kind;
    uint8_t key;
    // The scrambling direction, the reverse of what Decode does: the rotation here goes left by
    // two, so decoding has to go right by two. Lambdas without captures convert to this plain
    // function pointer.
    uint8_t (*store)(uint8_t plain, uint8_t key);
  } const cases[] = {
      {0x97D1, 0, [](uint8_t b, uint8_t) { return static_cast<uint8_t>(~b); }},
      {0x9597, 0, [](uint8_t b, uint8_t) { return static_cast<uint8_t>(b << 2 | b >> 6); }},
      {0x89CE, 0, [](uint8_t b, uint8_t k) { return static_cast<uint8_t>(b ^ k); }},
      {0x89CE, 0xA5, [](uint8_t b, uint8_t k) { return static_cast<uint8_t>(b ^ k); }},
  };
  for (const Case& c : cases) {
    // One label with the value 2, low byte first, then four bytes of code.
    const Bytes plain = {2, 0, 0, 0, 0x41, 0x07, 0x01, 0x80};
    // The code starts at 12, after 8 header bytes and one label of 4. The last header byte is set
    // to 0x77 so that a decoder which depended on it being zero would fail.
    Bytes file = {12, 0, 0, 0, static_cast<uint8_t>(c.kind >> 8), static_cast<uint8_t>(c.kind), c.key, 0x77};
    // Labels go through the same scrambling as the code; the header was written plainly above.
    for (uint8_t b : plain) file.push_back(c.store(b, c.key));
    ScenarioImage image;
    ASSERT_EQ(ScenarioImage::Decode(file.data(), file.size(), image), ScenarioImage::Result::Ok) << std::hex << c.kind;
    ASSERT_EQ(image.labels, (std::vector<uint32_t>{2}));
    ASSERT_EQ(image.codeSize, 4u);
    // The buffer begins with the code itself, not with the header or the labels.
    EXPECT_EQ(Bytes(image.buffer.begin(), image.buffer.begin() + 4), (Bytes{0x41, 0x07, 0x01, 0x80}));
    // The file has 16 bytes, so the buffer has 20: 4 of code and 16 that must be zero. Code that
    // runs past its end then meets opcode zero instead of leftovers of the file.
    EXPECT_EQ(image.buffer.size(), file.size() + 4);
    for (size_t i = 4; i < image.buffer.size(); ++i) EXPECT_EQ(image.buffer[i], 0) << "tail byte " << i;
  }
  // The rotation on its own: stored 0x01 is 0x40, 0x80 is 0x20.
  const Bytes rotated = {8, 0, 0, 0, 0x95, 0x97, 0, 0, 0x01, 0x80};
  ScenarioImage image;
  ASSERT_EQ(ScenarioImage::Decode(rotated.data(), rotated.size(), image), ScenarioImage::Result::Ok);
  EXPECT_EQ(image.buffer[0], 0x40);
  EXPECT_EQ(image.buffer[1], 0x20);
  // A code start of 8 leaves no room between header and code, which means an empty label table and
  // not an error.
  EXPECT_TRUE(image.labels.empty());
}

// Each row breaks one rule. The nine-byte file has a valid kind and code start, so its length
// alone is refused; the others have ten bytes, which is enough to reach the later checks.
TEST(ScenarioImage, RefusesBadFiles) {
  struct Case {
    const char* what;
    Bytes file;
    ScenarioImage::Result expected;
  } const cases[] = {
      {"nine bytes", {8, 0, 0, 0, 0x97, 0xD1, 0, 0, 0}, ScenarioImage::Result::TooShort},
      {"unknown kind", {8, 0, 0, 0, 0x12, 0x34, 0, 0, 0, 0}, ScenarioImage::Result::UnknownKind},
      {"debug kind", {8, 0, 0, 0, 0x8D, 0xF7, 0, 0, 0, 0}, ScenarioImage::Result::Debug},
      {"code start below the header", {4, 0, 0, 0, 0x97, 0xD1, 0, 0, 0, 0}, ScenarioImage::Result::BadHeader},
      {"code start past the end", {0xFF, 0, 0, 0, 0x97, 0xD1, 0, 0, 0, 0}, ScenarioImage::Result::BadHeader},
  };
  for (const Case& c : cases) {
    ScenarioImage image;
    EXPECT_EQ(ScenarioImage::Decode(c.file.data(), c.file.size(), image), c.expected) << c.what;
  }
}

class LoaderTest : public EngineFixture {};

TEST_F(LoaderTest, RunsFilesOfEveryKind) {
  const struct {
    uint16_t kind;
    uint8_t key;
  } kinds[] = {{0x97D1, 0}, {0x9597, 0}, {0x89CE, 0}, {0x89CE, 0x5A}};
  for (const auto& k : kinds) {
    Put("START", "SetVariable 1, 10\nIncVariable 1\nEnd", Kind(k.kind, k.key));
    // Drops the engine of the previous round, whose story has ended, so that the file just written
    // is loaded afresh.
    engine.reset();
    EXPECT_EQ(Run(), 3) << std::hex << k.kind;  // the load comes with the first command
    EXPECT_EQ(Var(1), 11) << std::hex << k.kind;
    EXPECT_TRUE(Engine().HasScenarioEnded());
    // Ended and stopped are separate states: a story that reaches End is ended, while a file that
    // cannot be loaded stops the engine, as the next test shows.
    EXPECT_FALSE(Engine().IsStopped());
    EXPECT_EQ(Engine().ScenarioName(), "START");
  }
}

TEST_F(LoaderTest, BadFilesStopTheEngineWithTheirMessages) {
  AsmOptions debug = Kind(0x8DF7);
  AsmOptions unknown = Kind(0x1234);
  AsmOptions shortFile;
  // One byte below the ten that Decode accepts.
  shortFile.truncateTo = 9;
  struct Case {
    const char* what;
    AsmOptions options;
    const char* entry;
    // The complete list of boxes expected. An empty list means that the engine must stop without
    // showing one.
    std::vector<std::string> messages;
  } const cases[] = {
      {"debug scenario", debug, "START", {"Debug mode scenarios can't be executed."}},
      {"unknown kind", unknown, "START", {}},
      {"short file", shortFile, "START", {}},
      {"missing entry", {}, "OTHER", {"Fail to open START"}},
  };
  for (const Case& c : cases) {
    // Both names go, because a file left from the case before would otherwise be found; the last
    // case depends on START being absent.
    std::remove((folder.Path() + "ISF/START.ISF").c_str());
    std::remove((folder.Path() + "ISF/OTHER.ISF").c_str());
    Put(c.entry, "SetVariable 1, 10\nEnd", c.options);
    // Messages are compared as a whole list, so those of the previous case must not remain.
    platform.messageBox.calls.clear();
    engine.reset();
    EXPECT_EQ(Run(), 1) << c.what << ": the first frame loads and ends the program";
    EXPECT_TRUE(Engine().IsStopped()) << c.what;
    // The story would set this variable to 10, so 0 shows that none of its commands ran.
    EXPECT_EQ(Var(1), 0) << c.what;
    EXPECT_EQ(Messages(), c.messages) << c.what;
  }
}

TEST_F(LoaderTest, AnEntryClaimingMoreThanItsFileHoldsLoadsWhatTheFileHolds) {
  // The scenario archive as one archive file whose directory gives START a size past the
  // file's end: the loader reads what the file holds, and allocates no more.
  const Bytes story = Asm("SetVariable 1, 10\nIncVariable 1\nEnd");
  // ISF becomes a single file below, so the folder of that name has to go first. On POSIX systems
  // remove takes away a directory only while it is empty, so no Put may come before this.
  std::remove((folder.Path() + "ISF").c_str());
  // One claim is slightly too large; the other is close to 4 GiB, where reserving the claimed size
  // would be noticed.
  for (uint32_t claimed : {static_cast<uint32_t>(story.size() + 100), 0xF0FFFFFFu}) {
    SCOPED_TRACE(claimed);
    Bytes archive = tool::PackArchive({{"START.ISF", story}}, tool::ArchiveKind::Vh2);
    // Overwrites the four-byte size field at offset 48, low byte first. The archive is packed anew
    // in each round, so the claims do not build on each other.
    for (int i = 0; i < 4; ++i) archive[32 + 16 + i] = static_cast<uint8_t>(claimed >> (8 * i));
    folder.Write("ISF", std::string(archive.begin(), archive.end()));
    engine.reset();
    EXPECT_EQ(Run(), 3);
    EXPECT_EQ(Var(1), 11);
    EXPECT_FALSE(Engine().IsStopped());
  }
}

TEST_F(LoaderTest, RunningOffTheEndMeetsOpcodeZero) {
  // Four labels make the code move by 24 bytes; the bytes it leaves behind must not run.
  Put("START", ".labels a b c d\na:\nb:\nc:\nd:\nIncVariable 1");
  // Two commands: the increment and the opcode zero behind it, which ends the story.
  EXPECT_EQ(Run(), 2);
  // The 24 bytes are the header of 8 and four labels of 4. A second increment here would mean that
  // a stale copy of the command had run.
  EXPECT_EQ(Var(1), 1);
  EXPECT_TRUE(Engine().HasScenarioEnded());
  EXPECT_FALSE(Engine().IsStopped());
}

// No story is needed: the missing archive is reported when the engine is made.
TEST_F(LoaderTest, EngineWithoutScenarioArchiveIsNotValid) {
  std::remove((folder.Path() + "ISF").c_str());
  EXPECT_FALSE(Engine().IsValid());
  EXPECT_EQ(Messages(), std::vector<std::string>{"Can\u2019t use the connected file ISF."});
}

}  // namespace

namespace {

// Goes from file to text and back. The text is assembled with default options, so the result can
// equal the input only if that was made with default options too.
Bytes Reassembled(const Bytes& file, std::vector<std::string>* problems) {
  ScenarioImage image;
  EXPECT_EQ(ScenarioImage::Decode(file.data(), file.size(), image), ScenarioImage::Result::Ok);
  // Passes the code size and not the buffer size, so the zero bytes behind the code are not
  // printed as commands.
  const std::string text = tool::scn::Disassemble(image.buffer.data(), image.codeSize, image.labels, problems);
  const tool::scn::AsmResult again = Assemble(text);
  EXPECT_TRUE(again.ok) << text << (again.errors.empty() ? "" : again.errors[0]);
  return again.file;
}

TEST(ScenarioDisassembler, TextAssemblesBackToTheSameFile) {
  const char* source =
      "    Goto later\n"
      "early:\n"
      "    LoadScenario \"ABCDEFGHIJKLM\"\n"
      "    LoadPicture 3, \"a string of twenty-eight ch\"\n"
      "    OpenDocument \"https://example.org/\\x01\"\n"
      "    SetOptionGroup 1, 2, \"group\"\n"
      "    SetChoiceColors 0, #010203, #FFFFFF, #000000, #102030, #A0B0C0, #0F0F0F\n"
      "    AddChoice 0, 1, 10, 20, 30, 40, \"Yes\" [00 ff 0d] \"no\"\n"
      "    CreateMessageWindow 0, 0, \"FRAME\", \"B\", \"\", \"I\"\n"
      "    Transition 15, 1, 0, 0, 640, 480, 500, 0, 0, ?7, $3\n"
      "later:\n"
      "    SwitchGosub $2, early, later, @1\n"
      "    CalcVariable 9, * 2 - $1 % ?$4\n"
      "    CompareChain $1 >= -5 && 3 op:9 4 set 7, !0xC0000001\n"
      "    CompareChain 1 != 2 end\n"
      "    SetCondition 4, 1:[ff 00] 300:[01]\n"
      "    AddVoicePrefix 2, \"V01\", \"V02\"\n"
      "    SaveData 8, 1, \"first\", \"second\"\n"
      "    SaveData 3, 1, 2, 3, 4, 5\n"
      "    SaveData 99, [01 02]\n"
      "    CheckMessageRead 0xFFFFFFFF\n"
      "    .raw 12 [de ad be ef]\n"
      "    .raw 65 [01]\n"
      "    End\n"
      "end:\n";
  const Bytes file = Asm(source);
  std::vector<std::string> problems;
  EXPECT_EQ(Reassembled(file, &problems), file);
  // Opcode 65 is SetVariable, whose body takes six bytes, two for the variable and four for the
  // value; the source gives it one. The other .raw line raises no problem.
  ASSERT_EQ(problems.size(), 1u) << "the short SetVariable is printed raw";
  EXPECT_NE(problems[0].find("SetVariable"), std::string::npos) << problems[0];
}

// The length byte 7f claims 127 bytes where four remain. IncVariable takes the first four bytes,
// so the problem is reported at offset 4.
TEST(ScenarioDisassembler, BrokenCommandsComeOutAsBytes) {
  const Bytes broken = Asm("IncVariable 1\n.bytes [42 7f 01 00]");
  std::vector<std::string> problems;
  EXPECT_EQ(Reassembled(broken, &problems), broken);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("offset 4"), std::string::npos) << problems[0];
}

}  // namespace

namespace {

class LongNameTest : public EngineFixture {};

// A name of 13 characters is stored without a terminator, so its end comes from the command's
// length. The value 13 proves that the second file was found by its whole name, although the
// engine then reports nine characters.
TEST_F(LongNameTest, ThirteenCharacterNameIsReadWholeAndNineBytesAreKept) {
  Put("START", "LoadScenario ABCDEFGHIJKLM");
  Put("ABCDEFGHIJKLM", "SetVariable 1, 13\nEnd");
  Run();
  EXPECT_EQ(Var(1), 13);
  EXPECT_EQ(Engine().ScenarioName(), "ABCDEFGHI");
  EXPECT_FALSE(Engine().IsStopped());
}

}  // namespace
