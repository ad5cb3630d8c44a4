// veltharn-tool's archive and picture commands, run as game authors run them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/TempFolder.h"
#include "tools/lib/ArchivePacker.h"
#include "tools/lib/PictureEncoders.h"

namespace {

// The path is fixed at build time by VELTHARN_BINARY_DIR, so the tool has to be built into that
// directory before these tests run.
const std::string kTool = std::string(VELTHARN_BINARY_DIR) + "/veltharn-tool";

// Runs the tool; its standard output, and the exit status in `status`.
std::string RunTool(const std::string& arguments, int* status) {
  // If popen fails, an empty string is returned and status is not written, which is why the tests
  // start it at -1 rather than 0.
  std::string out;
  // The command goes through the shell, so callers must quote anything the shell would change.
  // Standard error is merged into the returned text, which lets the tests match the tool's error
  // messages. The status comes from pclose as a wait status, not a bare exit code, so it is only
  // compared with 0.
  FILE* p = popen((kTool + " " + arguments + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[512];
  size_t n;
  while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
  *status = pclose(p);
  return out;
}

TEST(ToolCommandsTest, PackListExtractEncodeDecode) {
  TempFolder dir;
  tool::Image im;
  im.width = 3;
  im.height = 2;
  // Row 0 is red, green and a fully transparent pixel; row 1 ends in a half-transparent one, alpha
  // 128. The opaque green at (1, 0) is the pixel checked after each decode.
  im.rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 9, 9, 9, 255, 1, 2, 3, 255, 4, 5, 6, 128};
  tool::WriteFile(dir.Path() + "in.png", tool::WritePng(im));
  dir.MakeFolder("v0");
  dir.MakeFolder("v1");
  dir.Write("v0/A.TXT", "first");
  dir.Write("v1/A.TXT", "second");
  dir.Write("v1/B.TXT", "bee");
  int status = -1;
  const struct {
    const char* kind;
    const char* file;
  } encodes[] = {{"256g", "256G"}, {"full", "FULL"}, {"packed-alpha", "PACKEDA"}, {"png", "PNG"}, {"mask", "MASK"}};
  // The pictures go into v1 before it is packed, so the decodes below read them back out of the
  // archive.
  for (const auto& e : encodes) {
    RunTool(std::string("encode ") + e.kind + " " + dir.Path() + "in.png " + dir.Path() + "v1/" + e.file + ".PIC", &status);
    EXPECT_EQ(status, 0) << e.kind;
  }
  // Each line of six numbers is one cell, which decode later prints as "cells 2" followed by two
  // comma-separated groups.
  const std::string cells = dir.Write("cells.txt", "1 2 3 4 5 6\n7 8 9 10 11 12\n");
  RunTool("encode packed " + dir.Path() + "in.png " + dir.Path() + "v1/cells.PIC --cells " + cells, &status);
  EXPECT_EQ(status, 0);
  RunTool("pack --set " + dir.Path() + " SET " + dir.Path() + "v0 " + dir.Path() + "v1", &status);
  ASSERT_EQ(status, 0);
  // Packing v0 again under a higher number puts its A.TXT ahead of the one from v1, and gives the
  // list a volume in the old format with a single entry.
  RunTool("pack --old " + dir.Path() + "v0 " + dir.Path() + "SET3", &status);
  ASSERT_EQ(status, 0);

  const std::string list = RunTool("list " + dir.Path() + " SET", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(list.find("3 volume slot(s)"), std::string::npos) << list;
  EXPECT_NE(list.find("old archive, 1 entries"), std::string::npos) << list;
  EXPECT_NE(list.find("B.TXT"), std::string::npos) << list;

  // The lower-case name must still find A.TXT.
  RunTool("extract " + dir.Path() + " SET a.txt " + dir.Path() + "out.txt", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir.Read("out.txt"), "first") << "SET3 (the copy of v0) overrides SET1";
  // B.TXT is found without its extension, and although the overriding volume SET3 does not hold
  // it.
  RunTool("extract " + dir.Path() + " SET b " + dir.Path() + "out.txt", &status);
  EXPECT_EQ(dir.Read("out.txt"), "bee");
  RunTool("extract " + dir.Path() + " SET NONE " + dir.Path() + "out.txt", &status);
  EXPECT_NE(status, 0);

  const struct {
    const char* name;
    const char* line;
  } decodes[] = {
      {"256G", "width 3 height 2 mask cells 0"},
      {"FULL", "width 3 height 2 mask cells 0"},
      {"PACKEDA", "width 3 height 2 alpha cells 0"},
      {"PNG", "width 3 height 2 alpha cells 0"},
      {"CELLS", "width 3 height 2 mask cells 2 1,2,3,4,5,6 7,8,9,10,11,12"},
  };
  for (const auto& d : decodes) {
    const std::string out = RunTool("decode " + dir.Path() + " SET " + d.name + " " + dir.Path() + "out.png", &status);
    EXPECT_EQ(status, 0) << d.name << ": " << out;
    // The whole output is compared, so an extra warning on either stream would fail here too.
    EXPECT_EQ(out, std::string(d.line) + "\n") << d.name;
    tool::Image back;
    std::string error;
    ASSERT_TRUE(tool::ReadPngFile(dir.Path() + "out.png", &back, &error)) << d.name;
    EXPECT_EQ(back.At(1, 0)[1], 255) << d.name;
  }
  // With --mask the picture is given as a file path, not as a folder, set and entry name.
  const std::string mask = RunTool("decode --mask " + dir.Path() + "v1/MASK.PIC " + dir.Path() + "m.png", &status);
  EXPECT_EQ(mask, "width 3 height 2 8-bit cells 0\n");
  RunTool("decode --mask " + dir.Path() + "v1/FULL.PIC " + dir.Path() + "m.png", &status);
  EXPECT_NE(status, 0) << "a FULL picture is no mask picture";
}

TEST(ToolCommandsTest, AnimationFilesEncodedAndShown) {
  TempFolder dir;
  dir.Write("sheet.txt", "size 32 16\nkind 256g\nrect 0 0 16 16 255 0 0\n");
  // A frame belongs to the layer line above it. The second layer has no frames, yet it is still
  // counted as used. The sheet is named without a folder and lies beside this description.
  dir.Write("a.txt",
            "# two layers\n"
            "sheet sheet.txt\n"
            "layer 100 50 16 16 save\n"
            "frame 0 0 100\n"
            "frame 16 0 80 random\n"
            "layer 0 0 8 8\n");
  int status = -1;
  std::string out = RunTool("encode qad " + dir.Path() + "a.txt " + dir.Path() + "A.QAD", &status);
  ASSERT_EQ(status, 0) << out;
  out = RunTool("qad " + dir.Path() + "A.QAD", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out,
            "layer records 2, 2 used\n"
            "layer 0: x 100 y 50 width 16 height 16 save-background 1 frames 2\n"
            "  frame 0: cell 0,0 duration 100 random 0\n"
            "  frame 1: cell 16,0 duration 80 random 1\n"
            "layer 1: x 0 y 0 width 8 height 8 save-background 0 frames 0\n"
            "sheet 32x16\n");
  // Through an archive by the player's entry name: folder and extension dropped.
  dir.MakeFolder("v");
  const std::string bytes = dir.Read("A.QAD");
  dir.Write("v/A.QAD", bytes);
  RunTool("pack " + dir.Path() + "v " + dir.Path() + "PIC", &status);
  ASSERT_EQ(status, 0);
  // The single quotes keep the shell from eating the backslash.
  out = RunTool("qad " + dir.Path() + " PIC 'anim\\a.bmp'", &status);
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find("sheet 32x16"), std::string::npos) << out;

  // Damaged files are refused with the reader's reason.
  dir.Write("short.QAD", bytes.substr(0, 20));
  out = RunTool("qad " + dir.Path() + "short.QAD", &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("the layer records end before their count"), std::string::npos) << out;
  // Only the four tag bytes change, the last of them a space, so the tag alone can be the reason
  // for the refusal.
  dir.Write("tag.QAD", "QADX" + bytes.substr(4));
  out = RunTool("qad " + dir.Path() + "tag.QAD", &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("no \"QAD \" tag"), std::string::npos) << out;
  // A description with a mistake names its line.
  dir.Write("bad.txt", "sheet sheet.txt\nframe 0 0 10\n");
  out = RunTool("encode qad " + dir.Path() + "bad.txt " + dir.Path() + "B.QAD", &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(out.find("line 2: a frame before any layer"), std::string::npos) << out;
}

}  // namespace
