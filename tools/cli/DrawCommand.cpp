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

// Draws a picture from a text source and writes it encoded, with a PNG of the same image when a
// third argument is given. Run reads the whole source, lets tool::DrawPicture build the picture
// and tool::EncodeDrawnPicture turn it into file bytes, and writes only after both have succeeded.
// PrintHelp holds the description of the source's operations and also answers a wrong number of
// arguments.
void PrintHelp(std::FILE* to) {
  std::fprintf(to,
               "usage: veltharn-tool draw SOURCE.txt OUT [OUT.png]\n"
               "\n"
               "Draws a picture from SOURCE.txt and writes it to OUT in the kind the source names (and as a PNG\n"
               "to OUT.png). The source is one operation a line, '#' starting a comment; colours are R G B\n"
               "0-255 with an optional alpha A (255 when not given), rectangles L T R B with R and B outside:\n"
               "  size W H                                  first: the picture's size\n"
               "  kind full|256g|packed|packed-alpha|png|png-rgb|mask   the file kind (full when not given)\n"
               "  fill R G B [A]                            the whole picture\n"
               "  rect L T R B R G B [A]                    a rectangle, blended over what is there\n"
               "  circle CX CY RADIUS R G B [A]             a disc\n"
               "  gradient L T R B R0 G0 B0 R1 G1 B1 horizontal|vertical\n"
               "  checker L T R B SIZE R G B R G B          squares of SIZE in two colours\n"
               "  text X Y SCALE R G B WORDS                capital letters of the 5 x 7 pixel font\n"
               "  cell DX DY SX SY W H                      a cell of the picture's table (screens read them)\n");
}

int Run(const std::vector<std::string>& args) {
  if (args.size() != 2 && args.size() != 3) {
    PrintHelp(stderr);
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
  // The order matters: encoding works on the picture that drawing fills in, and || skips it when
  // drawing fails. Both steps share one error string, so the message below belongs to the step
  // that failed.
  if (!tool::DrawPicture(source.str(), &picture, &error) || !tool::EncodeDrawnPicture(picture, &file, &error)) {
    std::fprintf(stderr, "draw: %s: %s\n", args[0].c_str(), error.c_str());
    return 1;
  }
  // The PNG is made from the drawn image, not from the encoded file, and only once the first
  // output is written. If the PNG then cannot be written, OUT remains and the status is 1.
  if (!tool::WriteFile(args[1], file) || (args.size() == 3 && !tool::WriteFile(args[2], tool::WritePng(picture.image)))) {
    std::fprintf(stderr, "draw: cannot write the output\n");
    return 1;
  }
  return 0;
}

tool::CommandRegistrar reg({"draw", "SOURCE.txt OUT [OUT.png]  draw a picture and encode it", Run, PrintHelp});

}  // namespace
