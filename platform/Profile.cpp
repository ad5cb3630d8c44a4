// INI reader and writer over plain text files (CR LF or LF line ends).
#include "platform/Profile.h"

#include "platform/CaseFold.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

namespace plat {
namespace {

// A string of blanks only leaves b equal to e, so the result is empty.
std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return s.substr(b, e - b);
}

std::vector<std::string> ReadLines(const std::string& file, bool* crlf) {
  std::vector<std::string> lines;
  // Binary mode keeps each CR visible on every platform, which the line-end test below depends on.
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened gives no lines: readers then fall back to the default, and the
  // writer starts from an empty file.
  if (!in) return lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      // One CR LF line is enough to set the flag. It is never cleared here, so the caller must
      // start it at false.
      if (crlf) *crlf = true;
    }
    lines.push_back(line);
  }
  return lines;
}

// The section name of a "[name]" line, or false when the line is no section header.
bool SectionOf(const std::string& rawLine, std::string* name) {
  const std::string line = Trim(rawLine);
  if (line.size() < 2 || line.front() != '[') return false;
  // Text after the first ']' is ignored: "[ Main ] x" names the section "Main".
  const size_t close = line.find(']');
  if (close == std::string::npos) return false;
  *name = Trim(line.substr(1, close - 1));
  return true;
}

// The key of a "key=value" line, or false when the line holds no '='.
bool KeyOf(const std::string& line, std::string* key, std::string* value) {
  // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c". A line such as ";a=1"
  // gives the key ";a", which does not match "a".
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  *key = Trim(line.substr(0, eq));
  if (value) *value = Trim(line.substr(eq + 1));
  return true;
}

}  // namespace

std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue, size_t size, const std::string& file) {
  std::string result = defaultValue;
  bool found = false;
  bool inSection = false;
  for (const std::string& line : ReadLines(file, nullptr)) {
    std::string name, k, v;
    if (SectionOf(line, &name)) {
      // The search goes on past the end of a section, so a later section with the same name is
      // searched too. The first matching key wins.
      inSection = EqualFolded(name, section);
      continue;
    }
    if (inSection && KeyOf(line, &k, &v) && EqualFolded(k, key)) {
      result = v;
      found = true;
      break;
    }
  }
  // Quotes come off a value found in the file, never off the default. A lone quote character
  // stays, because a pair needs two characters.
  if (found && result.size() >= 2 &&
      ((result.front() == '"' && result.back() == '"') || (result.front() == '\'' && result.back() == '\'')))
    result = result.substr(1, result.size() - 2);
  // Must come before the cut below, where size - 1 would wrap round for 0. With size 5 the cut
  // keeps 4 characters.
  if (size == 0) return std::string();
  if (result.size() > size - 1) result.resize(size - 1);
  return result;
}

int GetProfileInt(const std::string& section, const std::string& key, int defaultValue,
                  const std::string& file) {
  // The marker tells a missing key from one that is present but empty: the first gives the
  // default, the second 0. The size passed below must leave the marker uncut.
  const std::string marker = "\x01missing";
  const std::string v = GetProfileString(section, key, marker, 256, file);
  if (v == marker) return defaultValue;
  // Parsing stops at the first character that is no digit: "12ab" gives 12 and "abc" gives 0.
  return static_cast<int>(std::strtol(v.c_str(), nullptr, 10));
}

bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& file) {
  bool crlf = false;
  std::vector<std::string> lines = ReadLines(file, &crlf);
  bool inSection = false;
  bool sectionSeen = false;
  size_t insertAt = lines.size();
  bool written = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name, k;
    if (SectionOf(lines[i], &name)) {
      if (inSection) break;  // end of our section: insert before the next header
      inSection = EqualFolded(name, section);
      if (inSection) {
        sectionSeen = true;
        insertAt = i + 1;
      }
      continue;
    }
    if (!inSection) continue;
    if (KeyOf(lines[i], &k, nullptr) && EqualFolded(k, key)) {
      // The whole line is replaced, so the key takes the caller's spelling and any blanks around
      // '=' go.
      lines[i] = key + "=" + value;
      written = true;
      break;
    }
    // Blank lines do not move the insertion point. With "[a]", "x=1", "", "[b]" it stays at 2, so
    // a new key lands right after "x=1" and the blank line still separates the sections.
    if (!Trim(lines[i]).empty()) insertAt = i + 1;
  }
  if (!written) {
    if (sectionSeen) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), key + "=" + value);
    } else {
      lines.push_back("[" + section + "]");
      lines.push_back(key + "=" + value);
    }
  }
  std::ostringstream out;
  // Each line gets the same ending, the last one included, so a file with mixed endings comes out
  // as CR LF throughout.
  for (const std::string& line : lines) out << line << (crlf ? "\r\n" : "\n");
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  if (!f) return false;
  f << out.str();
  return static_cast<bool>(f);
}

}  // namespace plat
