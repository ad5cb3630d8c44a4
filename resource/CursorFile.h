// Reads cursor files in memory: still cursors (one picture chosen from the file's pictures)
// and animated cursors (a RIFF "ACON" file of still cursors with their steps), into pictures
// the platform makes cursors of.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Cursors.h"

// The size a cursor is shown at: of a file's pictures the one nearest to it is taken.
constexpr int kCursorSize = 32;

// False, with the reason, for a file that is neither kind or is damaged. The pictures are
// those of icon files (plat::DecodeIconEntry); pixels that the AND mask would invert on the
// screen are shown black. Steps of an animated cursor last their rate in 1/60 s, at least one.
bool ReadCursorFile(const uint8_t* data, size_t size, plat::CursorPictures* out, std::string* reason);
