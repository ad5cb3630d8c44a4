// veltharn-tool's archive and picture commands, run as game authors run them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/TempFolder.h"
#include "tools/lib/ArchivePacker.h"
#include "tools/lib/PictureEncoders.h"

namespace {

const std::string kTool = std::string(VELTHARN_BINARY_DIR) + "/veltharn-tool";

// Runs the tool; its standard output, and the exit status in `status`.
std::string RunTool(const std::string& arguments, int* status) {
  std::string out;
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
  for (const auto& e : encodes) {
    RunTool(std::string("encode ") + e.kind + " " + dir.Path() + "in.png " + dir.Path() + "v1/" + e.file + ".PIC", &status);
    EXPECT_EQ(status, 0) << e.kind;
  }
  const std::string cells = dir.Write("cells.txt", "1 2 3 4 5 6\n7 8 9 10 11 12\n");
  RunTool("encode packed " + dir.Path() + "in.png " + dir.Path() + "v1/cells.PIC --cells " + cells, &status);
  EXPECT_EQ(status, 0);
  RunTool("pack --set " + dir.Path() + " SET " + dir.Path() + "v0 " + dir.Path() + "v1", &status);
  ASSERT_EQ(status, 0);
  RunTool("pack --old " + dir.Path() + "v0 " + dir.Path() + "SET3", &status);
  ASSERT_EQ(status, 0);

  const std::string list = RunTool("list " + dir.Path() + " SET", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(list.find("3 volume slot(s)"), std::string::npos) << list;
  EXPECT_NE(list.find("old archive, 1 entries"), std::string::npos) << list;
  EXPECT_NE(list.find("B.TXT"), std::string::npos) << list;

  RunTool("extract " + dir.Path() + " SET a.txt " + dir.Path() + "out.txt", &status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(dir.Read("out.txt"), "first") << "SET3 (the copy of v0) overrides SET1";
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
    EXPECT_EQ(out, std::string(d.line) + "\n") << d.name;
    tool::Image back;
    std::string error;
    ASSERT_TRUE(tool::ReadPngFile(dir.Path() + "out.png", &back, &error)) << d.name;
    EXPECT_EQ(back.At(1, 0)[1], 255) << d.name;
  }
  const std::string mask = RunTool("decode --mask " + dir.Path() + "v1/MASK.PIC " + dir.Path() + "m.png", &status);
  EXPECT_EQ(mask, "width 3 height 2 8-bit cells 0\n");
  RunTool("decode --mask " + dir.Path() + "v1/FULL.PIC " + dir.Path() + "m.png", &status);
  EXPECT_NE(status, 0) << "a FULL picture is no mask picture";
}

}  // namespace
