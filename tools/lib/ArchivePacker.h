// Makes resource archives: the VH2MPX10 kind (sorted directory of 20-byte records) and the old
// kind (16-byte records and an end marker), from files in memory or a folder of files.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tool {

struct PackEntry {
  std::string name;  // at most 12 characters
  std::vector<uint8_t> data;
};

enum class ArchiveKind { Old = 1, Vh2 = 2 };

// Case-insensitive name order (ASCII letters folded to lower case, then unsigned bytes), the
// order a VH2MPX10 directory is sorted in.
bool NameLess(const std::string& a, const std::string& b);

// Checks the names: 1 to 12 characters, no NUL, no path separators, no two equal without regard
// to case. Empty string when fine, otherwise what is wrong.
std::string CheckNames(const std::vector<PackEntry>& entries);

// The archive's bytes. VH2MPX10 sorts the directory; the old kind keeps the given order.
std::vector<uint8_t> PackArchive(std::vector<PackEntry> entries, ArchiveKind kind);

// Every regular file of `folder` (not its subfolders), in name order.
bool ReadFolderEntries(const std::string& folder, std::vector<PackEntry>* entries, std::string* error);

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes);

}  // namespace tool
