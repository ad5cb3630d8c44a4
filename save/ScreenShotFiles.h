// The screenshot's files: numbered names, folders made on the way, the copy of the page, the
// logo stamped on it, the BMP writer and the wallpaper.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Types.h"
#include "scenario/ScreenShotRequest.h"

class CSurface;

// The numbered name for the request in `folder` (which ends with "/"): the first number whose
// file does not exist, or when every number is taken the one whose file was written longest
// ago. Copied into `out` only when it fits; returns its length + 1, 0 when there is none.
size_t ChooseScreenShotName(char* out, size_t size, const std::string& folder, const ScreenShotRequest& request);
// The name of number n: folder, prefix, n in `digits` zero-filled digits (decimal, or lower-case
// hexadecimal), ".bmp".
std::string ScreenShotName(const std::string& folder, const ScreenShotRequest& request, uint64_t n);
// The highest file number: base^digits - 1 (0 when digits < 1), at most 0xFFFFFFFF.
uint64_t ScreenShotMaxNumber(const ScreenShotRequest& request);

// True when a file (not a folder) of that name exists.
bool FileExists(const std::string& mask);
// Creates each folder level of the path in turn (the text up to each "/"); levels that exist are
// no error. Stops at the first other failure; true when none occurred.
bool CreateDirectoryPath(const std::string& folder);
// CreateDirectoryPath on the folder part of a file path.
bool CreateFolderForPath(const std::string& path);

// A 32-bit copy of the surface without alpha; null when there is nothing to copy.
std::unique_ptr<CSurface> DuplicateSurface(const CSurface* surface);
// Where the logo goes on a picture: corner 0 lower left, 1 lower right, 2 upper left, 3 upper
// right; (0, 0) without picture or logo.
plat::Point LogoOffset(const CSurface* picture, const CSurface* logo, int corner);
// Stamps the logo on the picture at `at`: blended through the mask's colour bytes, or without a
// mask drawn opaquely where its pixels are not 0. Only pixels inside the picture, the logo and
// the mask are read and written.
void OverlayLogo(CSurface& picture, const CSurface& logo, const CSurface* mask, plat::Point at);

// Makes the file the desktop wallpaper; the keys held choose the style (C or N centred, T tiled,
// S stretched, alone). True when the desktop took it.
bool SetDesktopWallpaper(const std::string& path);
