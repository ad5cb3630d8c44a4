// Seed corpora for the fuzz targets of the archive directory, the picture readers, the QAD
// reader and the cursor file reader.
#pragma once
#include <string>

namespace tool {

// Writes the seeds of `target` into `dir`; false when the target is not one of these.
bool WriteResourceSeeds(const std::string& target, const std::string& dir);

}  // namespace tool
