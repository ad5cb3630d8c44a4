// Seed corpora for the fuzz targets that read archives, pictures, QAD files and cursor files,
// and the small game folder the stage's fuzz target plays its scenarios in.
#pragma once
#include <string>

namespace tool {

// Writes the seeds of `target` into `dir`; false when the target is not one of these.
bool WriteResourceSeeds(const std::string& target, const std::string& dir);

// A game folder's resources, written into `dir` (ending in "/"): pictures "BG" (FULL), "CHR"
// ("256G" with transparent pixels), "PCK" (packed, alpha and cells), "PNG" (wrapped PNG) and
// "MSK" (mask) in the picture archive folder QGD, rule images "RULE.BMP" and "FLAT.BMP" (no
// rows) in DATA, the effect "SE01" in SE and the music "BGM01" in WMSC. The scenario archive
// folder ISF is made empty. False when a file cannot be written.
bool WriteStageGameFolder(const std::string& dir);

}  // namespace tool
