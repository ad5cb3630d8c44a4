// Names compared without regard to case: archive entries, game files, setup-file sections and
// keys, extensions. Only the ASCII letters fold; every other byte (a code-page letter) stays
// as it is, so the order is the unsigned byte order of the folded names.
#pragma once
#include <string>
#include <string_view>

namespace plat {

constexpr unsigned char FoldCase(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// The name in lower case (ASCII letters only).
inline std::string FoldedCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
  return out;
}

// Negative, 0 or positive as `a` sorts before, with or after `b`; a prefix sorts first.
inline int CompareFolded(std::string_view a, std::string_view b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    const int d = static_cast<int>(FoldCase(static_cast<unsigned char>(a[i]))) -
                  static_cast<int>(FoldCase(static_cast<unsigned char>(b[i])));
    if (d != 0) return d;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

inline bool EqualFolded(std::string_view a, std::string_view b) {
  return a.size() == b.size() && CompareFolded(a, b) == 0;
}

inline bool StartsWithFolded(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualFolded(text.substr(0, prefix.size()), prefix);
}

}  // namespace plat
