// Case-insensitive, contained resolution of game-folder names.
#include "platform/GameFiles.h"

#include "platform/CaseFold.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace plat {
namespace fs = std::filesystem;
namespace {

// Splits a name on "\" and "/"; "." elements vanish. False when the name is absolute,
// carries a drive prefix or has a ".." element.
bool SplitName(const std::string& name, std::vector<std::string>* parts) {
  if (name.empty()) return false;
  if (name[0] == '/' || name[0] == '\\') return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  std::string cur;
  auto flush = [&]() -> bool {
    // Refused wherever it stands, even in "a/../b", which would stay inside the folder.
    if (cur == "..") return false;
    if (!cur.empty() && cur != ".") parts->push_back(cur);
    cur.clear();
    return true;
  };
  for (char c : name) {
    if (c == '\\' || c == '/') {
      if (!flush()) return false;
    } else {
      cur.push_back(c);
    }
  }
  // The last element has no separator after it, so it is checked and added here.
  return flush();
}

// The entry of `dir` whose name equals `element` ignoring case; exact spelling wins.
std::optional<std::string> MatchElement(const std::string& dir, const std::string& element) {
  std::error_code ec;
  // Trying the exact spelling first also avoids reading the folder in the common case.
  if (fs::exists(fs::path(dir) / element, ec)) return element;
  std::optional<std::string> found;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (EqualFolded(n, element)) {
      // Listing order is not fixed, so the smallest name in byte order is taken: "SAVE.DAT" before
      // "Save.dat".
      if (!found || n < *found) found = n;  // stable choice when several differ only in case
    }
  }
  return found;
}

// Walks down one element at a time and builds the path from the spellings on disk: "DATA\a.txt" in
// "game/" becomes "game/data/a.txt" when the folder is named "data".
std::optional<std::string> Resolve(const std::string& folder, const std::string& name, bool forWriting) {
  std::vector<std::string> parts;
  if (!SplitName(name, &parts)) return std::nullopt;
  std::string path = folder.empty() ? std::string(".") : folder;
  // A name made only of "." elements means the folder itself.
  if (parts.empty()) return path;
  for (size_t i = 0; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    auto match = MatchElement(path, parts[i]);
    if (!match) {
      // Only the last element may be missing, and it then keeps the caller's spelling. A file that
      // differs only in case was matched above, so writing reuses it and makes no twin. Missing
      // folders in between still fail.
      if (forWriting && last) match = parts[i];
      else return std::nullopt;
    }
    if (path.back() != '/') path += '/';
    path += *match;
    std::error_code ec;
    if (!last && !fs::is_directory(path, ec)) return std::nullopt;
  }
  return path;
}

}  // namespace

bool IsContainedName(const std::string& name) {
  std::vector<std::string> parts;
  // The empty name passes here because it cannot lead outside, although Resolve finds nothing for
  // it.
  return name.empty() || SplitName(name, &parts);
}

std::optional<std::string> ResolveExisting(const std::string& folder, const std::string& name) {
  return Resolve(folder, name, false);
}

std::optional<std::string> ResolveForWriting(const std::string& folder, const std::string& name) {
  return Resolve(folder, name, true);
}

bool EntryExists(const std::string& folder, const std::string& name) {
  return ResolveExisting(folder, name).has_value();
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return std::string();
  // The separator is kept, so a file name can be appended directly: "a/b.txt" gives "a/".
  return path.substr(0, slash + 1);
}

std::string ExecutableFolder() {
  std::error_code ec;
  // On Linux this link names the running program's file, whatever the current folder is.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return std::string();
  std::string folder = exe.parent_path().string();
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

std::string AbsoluteFolder(const std::string& folder) {
  std::error_code ec;
  // lexically_normal removes "." and ".." by text alone, without looking at the disk or following
  // links.
  std::string abs = fs::absolute(folder, ec).lexically_normal().string();
  if (ec) abs = folder;
  if (abs.empty() || abs.back() != '/') abs += '/';
  return abs;
}

// The current folder belongs to the whole process, so relative paths change their meaning in every
// thread.
bool SetCurrentFolder(const std::string& folder) { return ::chdir(folder.c_str()) == 0; }

}  // namespace plat
