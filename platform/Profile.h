// INI profile files with the behaviour of the classic profile-string functions:
// sections and keys match case-insensitively, missing values give the default, values are cut
// to the caller's buffer size, writing keeps every other line and creates the file.
#pragma once
#include <string>

namespace plat {

// Reads [section] key=value from `file`. The value loses surrounding blanks and one pair of
// surrounding quotes; the result is cut to size - 1 characters (size 0 gives "").
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& defaultValue, size_t size, const std::string& file);

// Reads a leading decimal integer (optional sign); `defaultValue` when the key is missing.
int GetProfileInt(const std::string& section, const std::string& key, int defaultValue,
                  const std::string& file);

// Writes key=value into [section], replacing the key's line or adding it at the end of the
// section (the section at the end of the file). Returns false when the file cannot be written.
bool WriteProfileString(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& file);

}  // namespace plat
