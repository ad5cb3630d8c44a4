// Small readings of the texts scenario commands hand over.
#include "scenario/ScenarioText.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "platform/CaseFold.h"

// Two stateless readings of a text: an extension compare that looks for the dot in the file name
// alone, and a scan for the first digit run. "BGM.old\\A" has no extension, so it matches an empty
// one and nothing else.
bool HasExtension(const std::string& path, const std::string& extension) {
  const size_t name = path.find_last_of("\\/:");
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (name != std::string::npos && dot < name)) return extension.empty();
  return plat::EqualFolded(std::string_view(path).substr(dot), extension);
}

FirstNumber ParseFirstNumber(const std::string& text) {
  FirstNumber r;
  size_t i = 0;
  while (i < text.size() && (text[i] < '0' || text[i] > '9')) ++i;
  int64_t n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    r.found = true;
    // Clamping after each digit keeps n within 31 bits, so n * 10 + 9 cannot overflow 64 bits
    // however long the run is.
    n = std::min<int64_t>(n * 10 + (text[i] - '0'), std::numeric_limits<int32_t>::max());
  }
  r.number = static_cast<int32_t>(n);
  return r;
}
