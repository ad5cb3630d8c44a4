// veltharn-tool encode: a PNG file into a picture file of any kind, or an animation
// description into a QAD file.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/cli/Command.h"
#include "tools/lib/AnimationWriter.h"
#include "tools/lib/ArchivePacker.h"
#include "tools/lib/Drawing.h"
#include "tools/lib/PictureEncoders.h"

namespace {

// encode qad DESCRIPTION OUT: the description's relative names are taken from its own folder.
int EncodeAnimation(const std::string& descriptionPath, const std::string& outPath) {
  std::ifstream in(descriptionPath);
  if (!in) {
    std::fprintf(stderr, "encode: cannot read %s\n", descriptionPath.c_str());
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  // "anim/walk.txt" gives the folder "anim", and a bare "walk.txt" gives ".", the current folder.
  const size_t slash = descriptionPath.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : descriptionPath.substr(0, slash);
  tool::QadFile qad;
  std::vector<uint8_t> file;
  std::string error;
  // The writer runs only if the description was read, so both can share one error text.
  if (!tool::ReadQadDescription(text.str(), folder, &qad, &error) || !tool::WriteQad(qad, &file, &error)) {
    std::fprintf(stderr, "encode: %s: %s\n", descriptionPath.c_str(), error.c_str());
    return 1;
  }
  if (!tool::WriteFile(outPath, file)) {
    std::fprintf(stderr, "encode: cannot write %s\n", outPath.c_str());
    return 1;
  }
  return 0;
}

// Reads one cell per line as six numbers. A line that does not start with six numbers is skipped,
// so blank lines and notes take no place in the cell order. False means only that the file could
// not be opened.
bool ReadCells(const std::string& path, std::vector<tool::Cell>* cells) {
  std::ifstream in(path);
  if (!in) return false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    tool::Cell c{};
    int v[6];
    if (!(s >> v[0] >> v[1] >> v[2] >> v[3] >> v[4] >> v[5])) continue;
    // The numbers are read as int and then cut to 16 bits, so 65535 is stored as -1.
    for (int i = 0; i < 6; ++i) c[i] = static_cast<int16_t>(v[i]);
    cells->push_back(c);
  }
  return true;
}

// Options may stand between the plain arguments, which are collected in rest and must come to
// three. The first of them chooses between an animation, a wrapped PNG and the other picture
// kinds.
int Run(const std::vector<std::string>& args) {
  std::vector<std::string> rest;
  std::string cellsFile;
  std::array<uint8_t, 8> key = tool::kDefaultWrapKey;
  for (size_t i = 0; i < args.size(); ++i) {
    // An option with nothing after it does not match here and is counted as a plain argument.
    if (args[i] == "--cells" && i + 1 < args.size()) {
      cellsFile = args[++i];
    } else if (args[i] == "--key" && i + 1 < args.size()) {
      const std::string hex = args[++i];
      if (hex.size() != 16) {
        std::fprintf(stderr, "encode: --key takes 16 hexadecimal digits\n");
        return 2;
      }
      // Two digits make one byte, in the order written: 0123456789ABCDEF gives 0x01 as the first
      // byte and 0xEF as the last.
      for (int k = 0; k < 8; ++k) key[k] = static_cast<uint8_t>(std::stoul(hex.substr(k * 2, 2), nullptr, 16));
    } else {
      rest.push_back(args[i]);
    }
  }
  if (rest.size() != 3) {
    std::fprintf(stderr, "usage: veltharn-tool encode KIND IN.png OUT [--cells FILE] [--key HEX16]\n"
                         "       veltharn-tool encode qad DESCRIPTION.txt OUT.QAD\n"
                         "  KIND: 256g, full, packed, packed-alpha, png, png-rgb, mask\n");
    return 2;
  }
  // This has to come before the PNG is read, because here the second argument is a description.
  // The cells and key options have no effect on it.
  if (rest[0] == "qad") return EncodeAnimation(rest[1], rest[2]);
  tool::DrawnPicture picture;
  picture.kind = rest[0];
  std::string error;
  if (!tool::ReadPngFile(rest[1], &picture.image, &error)) {
    std::fprintf(stderr, "encode: %s: %s\n", rest[1].c_str(), error.c_str());
    return 1;
  }
  // The cells are stored in the picture before the kinds part, so both ways of encoding get them.
  if (!cellsFile.empty() && !ReadCells(cellsFile, &picture.cells)) {
    std::fprintf(stderr, "encode: cannot read %s\n", cellsFile.c_str());
    return 1;
  }
  std::vector<uint8_t> file;
  // The two PNG kinds are wrapped here because only this path takes the key from the command line;
  // "png" keeps the alpha channel and "png-rgb" drops it. Other names go on to EncodeDrawnPicture,
  // which reports a failure through error.
  if (picture.kind == "png" || picture.kind == "png-rgb") {
    file = tool::WrapPng(tool::WritePng(picture.image, picture.kind == "png"), key, picture.cells);
  } else if (!tool::EncodeDrawnPicture(picture, &file, &error)) {
    std::fprintf(stderr, "encode: %s\n", error.c_str());
    return 1;
  }
  if (!tool::WriteFile(rest[2], file)) {
    std::fprintf(stderr, "encode: cannot write %s\n", rest[2].c_str());
    return 1;
  }
  return 0;
}

tool::CommandRegistrar reg({"encode", "KIND IN.png OUT [--cells F] [--key HEX] | qad DESC.txt OUT  make a picture or QAD file", Run});

}  // namespace
