// QAD files from layer values and from their readable description.
#include "tools/lib/AnimationWriter.h"

#include <fstream>
#include <sstream>

#include "tools/lib/ArchivePacker.h"
#include "tools/lib/ByteWriter.h"
#include "tools/lib/Drawing.h"
#include "tools/lib/PictureEncoders.h"

namespace tool {
namespace {

// Builds QAD animation files in two stages that share the QadFile structure. ReadQadDescription
// turns text lines into layers and frames and has MakeSheet encode the cell picture; WriteQad then
// lays the values out as bytes. The first stage checks the shape of each line but not the range of
// its numbers, so a layer at x = -1 parses and is refused only by WriteQad. Errors go through
// Fail, whose false result is handed straight up.
bool Fits16(int v) { return v >= 0 && v <= 0xFFFF; }

// Callers may pass a null error when they want only the result.
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what;
  return false;
}

// The cell sheet named by a description line, encoded as a tagged picture.
bool MakeSheet(const std::string& path, const std::string& kind, std::vector<uint8_t>* sheet, std::string* error) {
  // The ending alone decides how the file is read, and only all lower or all upper case counts: a
  // name ending in .Png is taken for a drawing source.
  const bool png = path.size() >= 4 && (path.substr(path.size() - 4) == ".png" || path.substr(path.size() - 4) == ".PNG");
  DrawnPicture picture;
  if (png) {
    if (!ReadPngFile(path, &picture.image, error)) return false;
    // A PNG carries no kind line, so without a word in the description it becomes "full".
    picture.kind = kind.empty() ? "full" : kind;
  } else {
    std::ifstream in(path);
    if (!in) return Fail(error, "cannot read " + path);
    std::stringstream source;
    source << in.rdbuf();
    // The new message is put together from the old *error before Fail overwrites that same string.
    if (!DrawPicture(source.str(), &picture, error)) return Fail(error, path + ": " + (error ? *error : ""));
    // A kind given on the sheet line wins over the one in the drawing source.
    if (!kind.empty()) picture.kind = kind;
  }
  if (picture.kind != "full" && picture.kind != "256g") return Fail(error, "the cell sheet must be full or 256g");
  return EncodeDrawnPicture(picture, sheet, error);
}

}  // namespace

bool WriteQad(const QadFile& qad, std::vector<uint8_t>* out, std::string* error) {
  if (qad.layers.size() > 0xFFFF) return Fail(error, "more than 65535 layers");
  // The tag and four zero bytes put the layer count at offset 8 and the first layer at 10. Bytes
  // gather in this local vector, so a failure leaves *out as it was.
  std::vector<uint8_t> bytes = {'Q', 'A', 'D', ' ', 0, 0, 0, 0};
  AppendU16(bytes, static_cast<uint32_t>(qad.layers.size()));
  for (size_t k = 0; k < qad.layers.size(); ++k) {
    const QadLayer& l = qad.layers[k];
    const std::string where = "layer " + std::to_string(k) + ": ";
    // The frame count is stored in a single byte.
    if (l.frames.size() > 255) return Fail(error, where + "more than 255 frames");
    if (l.kind < 0 || l.kind > 255 || l.saveBackground < 0 || l.saveBackground > 255)
      return Fail(error, where + "a flag byte out of range");
    if (!Fits16(l.x) || !Fits16(l.y) || !Fits16(l.width) || !Fits16(l.height))
      return Fail(error, where + "a position or size outside 0-65535");
    // A layer record takes 12 bytes and each of its frames 8, with the frames directly behind
    // their layer. One layer with two frames therefore ends at 10 + 12 + 16 = 38.
    bytes.push_back(static_cast<uint8_t>(l.kind));
    bytes.push_back(static_cast<uint8_t>(l.saveBackground));
    bytes.push_back(static_cast<uint8_t>(l.frames.size()));
    bytes.push_back(0);
    for (int v : {l.x, l.y, l.width, l.height}) AppendU16(bytes, static_cast<uint32_t>(v));
    for (const QadFrame& f : l.frames) {
      if (!Fits16(f.cellX) || !Fits16(f.cellY) || !Fits16(f.duration))
        return Fail(error, where + "a frame value outside 0-65535");
      for (int v : {f.cellX, f.cellY, f.duration}) AppendU16(bytes, static_cast<uint32_t>(v));
      bytes.push_back(f.random ? 1 : 0);
      bytes.push_back(0);
    }
  }
  // No field holds the sheet's position: it starts where the last frame ends, so a reader has to
  // walk all the records to find it.
  bytes.insert(bytes.end(), qad.sheet.begin(), qad.sheet.end());
  *out = std::move(bytes);
  return true;
}

// Layers are added to what *out already holds, and a failure leaves those read so far, so start
// with an empty QadFile.
bool ReadQadDescription(const std::string& text, const std::string& folder, QadFile* out, std::string* error) {
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool haveSheet = false;
  // Captures the line counter by reference, so each message names the line being read at that
  // moment.
  auto fail = [&](const std::string& what) { return Fail(error, "line " + std::to_string(number) + ": " + what); };
  while (std::getline(lines, line)) {
    ++number;
    // Cutting at the hash first means a line with only a comment has no item word and is skipped
    // like a blank one.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    std::string op;
    if (!(in >> op)) continue;
    std::vector<int> numbers;
    std::vector<std::string> flags;
    SplitNumbersAndWords(in, &numbers, &flags);
    if (op == "sheet") {
      if (!numbers.empty() || flags.empty() || flags.size() > 2) return fail("sheet FILE [full|256g]");
      const std::string path = flags[0][0] == '/' ? flags[0] : folder + "/" + flags[0];
      // A separate string gives MakeSheet somewhere to put its message even if the caller's error
      // is null, and lets fail add the line number.
      std::string why;
      if (!MakeSheet(path, flags.size() == 2 ? flags[1] : "", &out->sheet, &why)) return fail(why);
      haveSheet = true;
    } else if (op == "layer") {
      if (numbers.size() != 4 || flags.size() > 1 || (flags.size() == 1 && flags[0] != "save"))
        return fail("layer X Y WIDTH HEIGHT [save]");
      // The description has no word for the layer's kind, so it stays 0.
      QadLayer l;
      l.x = numbers[0];
      l.y = numbers[1];
      l.width = numbers[2];
      l.height = numbers[3];
      l.saveBackground = flags.empty() ? 0 : 1;
      out->layers.push_back(l);
    } else if (op == "frame") {
      // A frame joins the latest layer, and back() on an empty vector would be undefined.
      if (out->layers.empty()) return fail("a frame before any layer");
      if (numbers.size() != 3 || flags.size() > 1 || (flags.size() == 1 && flags[0] != "random"))
        return fail("frame CELLX CELLY MS [random]");
      out->layers.back().frames.push_back(QadFrame{numbers[0], numbers[1], numbers[2], !flags.empty()});
    } else {
      return fail("unknown item '" + op + "'");
    }
  }
  // Only the sheet is required; a description without layers is accepted.
  if (!haveSheet) return Fail(error, "no sheet line");
  return true;
}

}  // namespace tool
