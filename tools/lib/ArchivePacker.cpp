// Archive packing for both kinds.
#include "tools/lib/ArchivePacker.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/lib/ByteWriter.h"

namespace tool {
namespace {

// Packs named byte blocks into either archive layout and supplies the file access around it.
// ReadFolderEntries loads a folder and passes the names through CheckNames; PackArchive then
// writes the directory and the data in one buffer. PackArchive does no checking of its own and
// cuts names at 12 bytes, so entries built in memory should go through CheckNames first. Duplicate
// detection and the VH2MPX10 sort both rest on Folded, which changes ASCII letters only and so
// does not depend on the locale.
std::string Folded(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return r;
}

}  // namespace

bool NameLess(const std::string& a, const std::string& b) {
  const std::string fa = Folded(a), fb = Folded(b);
  // Folding to lower rather than upper case matters for the order: '_' (0x5F) comes before 'b'
  // (0x62), so "A_" sorts ahead of "AB". The unsigned cast puts bytes from 0x80 up after ASCII
  // even where char is signed.
  return std::lexicographical_compare(fa.begin(), fa.end(), fb.begin(), fb.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

std::string CheckNames(const std::vector<PackEntry>& entries) {
  std::vector<std::string> folded;
  for (const PackEntry& e : entries) {
    if (e.name.empty() || e.name.size() > 12) return "name '" + e.name + "' is not 1 to 12 characters";
    // The explicit length 3 keeps the NUL in the search set; without it the string would end
    // before that character.
    if (e.name.find_first_of(std::string("\\/\0", 3)) != std::string::npos)
      return "name '" + e.name + "' holds a separator or NUL";
    folded.push_back(Folded(e.name));
  }
  // Sorting brings equal names together, so comparing neighbours finds every duplicate. The
  // message shows the folded spelling.
  std::sort(folded.begin(), folded.end());
  for (size_t i = 1; i < folded.size(); ++i)
    if (folded[i] == folded[i - 1]) return "two entries are named '" + folded[i] + "'";
  return std::string();
}

std::vector<uint8_t> PackArchive(std::vector<PackEntry> entries, ArchiveKind kind) {
  std::vector<uint8_t> out;
  if (kind == ArchiveKind::Vh2) {
    // The vector was passed by value, so the caller's order is untouched.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const PackEntry& a, const PackEntry& b) { return NameLess(a.name, b.name); });
    const size_t dirEnd = 32 + 20 * entries.size();
    // The zero fill also pads names shorter than 12 bytes; a name of exactly 12 has no terminator.
    out.assign(dirEnd, 0);
    std::memcpy(out.data(), "VH2MPX10", 8);
    PutU32(out, 8, static_cast<uint32_t>(entries.size()));
    // The directory's end is also where the data begins: 92 for three entries.
    PutU32(out, 12, static_cast<uint32_t>(dirEnd));
    for (size_t i = 0; i < entries.size(); ++i) {
      const size_t rec = 32 + 20 * i;
      std::memcpy(&out[rec], entries[i].name.data(), std::min<size_t>(entries[i].name.size(), 12));
      // The offset must be taken before the data is appended, while out.size() is still this
      // entry's start.
      PutU32(out, rec + 12, static_cast<uint32_t>(out.size()));
      PutU32(out, rec + 16, static_cast<uint32_t>(entries[i].data.size()));
      out.insert(out.end(), entries[i].data.begin(), entries[i].data.end());
    }
    return out;
  }
  // Old kind: u16 table size, then one 16-byte record per entry and one end record.
  const size_t table = 16 * (entries.size() + 1);
  out.assign(2 + table, 0);
  // The table size has only 16 bits, and with 16 bytes a record plus the end record that leaves
  // room for at most 4094 entries.
  out[0] = static_cast<uint8_t>(table);
  out[1] = static_cast<uint8_t>(table >> 8);
  for (size_t i = 0; i < entries.size(); ++i) {
    const size_t rec = 2 + 16 * i;
    std::memcpy(&out[rec], entries[i].name.data(), std::min<size_t>(entries[i].name.size(), 12));
    PutU32(out, rec + 12, static_cast<uint32_t>(out.size()));
    out.insert(out.end(), entries[i].data.begin(), entries[i].data.end());
  }
  // The old kind stores no sizes, so the end record's offset closes the last entry. Two entries of
  // 10 and 5 bytes have offsets 50 and 60, and the end record has 65.
  PutU32(out, 2 + 16 * entries.size() + 12, static_cast<uint32_t>(out.size()));
  return out;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file does not set bad(), so an empty file is read successfully as zero
  // bytes.
  return !in.bad();
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool ReadFolderEntries(const std::string& folder, std::vector<PackEntry>* entries, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  // The error_code forms report a missing or unreadable folder through ec instead of throwing, and
  // the loop stops as soon as it is set.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file()) files.push_back(it->path());
  if (ec) {
    if (error) *error = "cannot list " + folder;
    return false;
  }
  // Directory listings come in no fixed order. Sorting gives the old kind, which keeps the order
  // it is given, the same archive each time.
  std::sort(files.begin(), files.end());
  for (const fs::path& p : files) {
    PackEntry e;
    e.name = p.filename().string();
    if (!ReadFile(p.string(), &e.data)) {
      if (error) *error = "cannot read " + p.string();
      return false;
    }
    entries->push_back(std::move(e));
  }
  // The check covers entries that were in the vector before the call too, because new ones are
  // appended to them.
  const std::string bad = CheckNames(*entries);
  if (!bad.empty()) {
    if (error) *error = bad;
    return false;
  }
  return true;
}

}  // namespace tool
