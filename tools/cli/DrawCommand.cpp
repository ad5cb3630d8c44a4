// veltharn-tool draw: a picture from a drawing source, encoded in the kind the source names
// (and optionally also written as a PNG).
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/cli/Command.h"
#include "tools/lib/ArchivePacker.h"
#include "tools/lib/Drawing.h"

namespace {

// Reads a drawing source whole, draws it in memory, encodes it and writes the result, with the
// plain picture as an extra PNG if a third argument is given. Nothing is written until both
// drawing and encoding have succeeded.
int Run(const std::vector<std::string>& args) {
  if (args.size() != 2 && args.size() != 3) {
    std::fprintf(stderr, "usage: veltharn-tool draw SOURCE.txt OUT [OUT.png]\n");
    return 2;
  }
  std::ifstream in(args[0]);
  if (!in) {
    std::fprintf(stderr, "draw: cannot read %s\n", args[0].c_str());
    return 1;
  }
  std::stringstream source;
  source << in.rdbuf();
  tool::DrawnPicture picture;
  std::string error;
  std::vector<uint8_t> file;
  // Encoding runs only after a successful drawing, so error holds the message of whichever step
  // failed.
  if (!tool::DrawPicture(source.str(), &picture, &error) || !tool::EncodeDrawnPicture(picture, &file, &error)) {
    std::fprintf(stderr, "draw: %s: %s\n", args[0].c_str(), error.c_str());
    return 1;
  }
  // The encoded file is written first and stays in place if the PNG then fails.
  if (!tool::WriteFile(args[1], file) || (args.size() == 3 && !tool::WriteFile(args[2], tool::WritePng(picture.image)))) {
    std::fprintf(stderr, "draw: cannot write the output\n");
    return 1;
  }
  return 0;
}

tool::CommandRegistrar reg({"draw", "SOURCE.txt OUT [OUT.png]  draw a picture and encode it", Run});

}  // namespace
