// The program's own window icon, used when the setup file names none or one that cannot be read.
#pragma once
#include <cstdint>
#include <vector>

// kIconSize x kIconSize pixels (platform/IconFile.h), B, G, R, A, rows top first: a white "V" on
// a violet rounded square with transparent corners.
std::vector<uint8_t> ProgramIcon();
