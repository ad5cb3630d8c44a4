// Numbered screenshot names, the logo overlay and the wallpaper style.
#include "save/ScreenShotFiles.h"

#include <algorithm>
#include <cstring>

#include "platform/Files.h"
#include "platform/Keys.h"
#include "platform/Platform.h"
#include "platform/Wallpaper.h"
#include "resource/Surface.h"

// Picks the file name for a screenshot and does the picture work around writing it. The highest
// number bounds the search for a name, which first looks for a free one and then for the oldest
// file, spelling each candidate from its number. For the picture, a copy is made first, then the
// logo's place is worked out from both sizes, and the overlay changes the copy in place. Nothing
// is remembered between calls, so the file functions ask the disk each time.
uint64_t ScreenShotMaxNumber(const ScreenShotRequest& request) {
  if (request.digits < 1) return 0;
  const uint64_t base = request.hex ? 16 : 10;
  constexpr uint64_t kLimit = 0xFFFFFFFFu;
  uint64_t max = 1;
  // Stopping once max passes the limit keeps a large digit count from overflowing: the product
  // gets no further than 10^10 or 16^8. Three decimal digits give 1000, hence 999.
  for (uint32_t i = 0; i < request.digits && max <= kLimit; ++i) max *= base;
  return std::min(max - 1, kLimit);
}

std::string ScreenShotName(const std::string& folder, const ScreenShotRequest& request, uint64_t n) {
  const uint64_t max = ScreenShotMaxNumber(request);
  // Numbers past the highest wrap round: with two decimal digits, 100 becomes 0.
  n %= max + 1;
  std::string digits;
  // The body runs at least once, so 0 yields "0". In hexadecimal, 26 gives "a", then "1" before
  // it, and four digits pad it to "001a".
  do {
    const unsigned d = static_cast<unsigned>(n % (request.hex ? 16 : 10));
    digits.insert(digits.begin(), static_cast<char>(d < 10 ? '0' + d : 'a' + d - 10));
    n /= request.hex ? 16 : 10;
  } while (n != 0);
  if (digits.size() < request.digits) digits.insert(0, request.digits - digits.size(), '0');
  std::string prefix(request.prefix, strnlen(request.prefix, sizeof request.prefix));
  // A prefix may name a subfolder the way the scripts write it.
  std::replace(prefix.begin(), prefix.end(), '\\', '/');
  return folder + prefix + digits + ".bmp";
}

size_t ChooseScreenShotName(char* out, size_t size, const std::string& folder, const ScreenShotRequest& request) {
  const uint64_t max = ScreenShotMaxNumber(request);
  std::string chosen;
  for (uint64_t n = 0; n <= max && chosen.empty(); ++n) {
    const std::string name = ScreenShotName(folder, request, n);
    if (!FileExists(name)) chosen = name;
  }
  if (chosen.empty()) {
    // Every number is taken: the oldest file, the lowest number on equal times.
    int64_t oldest = 0;
    for (uint64_t n = 0; n <= max; ++n) {
      const std::string name = ScreenShotName(folder, request, n);
      const std::optional<int64_t> t = plat::LastWriteTime(name);
      // The empty test admits the first file that has a time, whatever oldest holds. A name whose
      // time cannot be read is passed over.
      if (t && (chosen.empty() || *t < oldest)) {
        chosen = name;
        oldest = *t;
      }
    }
  }
  if (chosen.empty()) return 0;
  if (out && chosen.size() + 1 <= size) std::copy(chosen.c_str(), chosen.c_str() + chosen.size() + 1, out);
  return chosen.size() + 1;
}

bool FileExists(const std::string& mask) { return plat::IsFile(mask); }

bool CreateDirectoryPath(const std::string& folder) {
  for (size_t at = 1; at <= folder.size(); ++at) {
    // A leading "/" is the root and is not created. "/a/b/" makes "/a/" and then "/a/b/"; text
    // after the last slash makes no folder.
    if (folder[at - 1] != '/' || at == 1) continue;
    if (!plat::CreateFolder(folder.substr(0, at))) return false;
  }
  return true;
}

bool CreateFolderForPath(const std::string& path) {
  const size_t cut = path.find_last_of('/');
  // A bare file name has no folder to create, which counts as success.
  if (cut == std::string::npos) return true;
  return CreateDirectoryPath(path.substr(0, cut + 1));
}

std::unique_ptr<CSurface> DuplicateSurface(const CSurface* surface) {
  if (!surface || surface->Width() <= 0 || surface->Height() <= 0) return nullptr;
  auto copy = std::make_unique<CSurface>();
  if (!copy->Create32(surface->Width(), surface->Height(), 0)) return nullptr;
  plat::Point at{0, 0};
  plat::Rect whole{0, 0, surface->Width(), surface->Height()};
  // An empty result rectangle means nothing was copied, so no blank picture is handed out.
  if (copy->Blt(at, surface, whole).IsEmpty()) return nullptr;
  return copy;
}

plat::Point LogoOffset(const CSurface* picture, const CSurface* logo, int corner) {
  if (!picture || !logo) return {0, 0};
  const int w = picture->Width(), h = picture->Height(), lw = logo->Width(), lh = logo->Height();
  switch (corner) {
    case 0: return {0, h - lh};
    // An 800 by 600 picture with a 100 by 50 logo gives (700, 550).
    case 1: return {w - lw, h - lh};
    case 2: return {0, 0};
    case 3: return {w - lw, 0};
    default: return {0, 0};
  }
}

void OverlayLogo(CSurface& picture, const CSurface& logo, const CSurface* mask, plat::Point at) {
  if (picture.bitDepth != 32 || logo.bitDepth != 32) return;
  const bool blend = mask && mask->bitDepth == 32;
  // The part of the logo that lies on the picture (a logo larger than the picture has a
  // negative offset) and, when blending, within the mask.
  const int x0 = std::max(0, -at.x), y0 = std::max(0, -at.y);
  int x1 = std::min(logo.Width(), picture.Width() - at.x);
  int y1 = std::min(logo.Height(), picture.Height() - at.y);
  if (blend) {
    x1 = std::min(x1, mask->Width());
    y1 = std::min(y1, mask->Height());
  }
  for (int y = y0; y < y1; ++y) {
    uint8_t* c = picture.ColourRow(at.y + y) + static_cast<ptrdiff_t>(at.x) * 4;
    const uint8_t* l = logo.ColourRow(y);
    const uint8_t* m = blend ? mask->ColourRow(y) : nullptr;
    for (int x = x0; x < x1; ++x) {
      uint8_t* cp = c + x * 4;
      const uint8_t* lp = l + x * 4;
      if (blend) {
        for (int k = 0; k < 3; ++k) {
          const int mk = m[x * 4 + k];
          if (mk == 255) {
            // A full mask is the logo itself; the sum below would fall one short of a
            // darker logo byte.
            cp[k] = lp[k];
            continue;
          }
          // The change in tenths, then half a unit added: both divisions cut toward zero, so
          // a darker logo byte moves the picture's one less far than a brighter one.
          const int tenths = (lp[k] - cp[k]) * mk * 10 / 255;
          cp[k] = static_cast<uint8_t>(cp[k] + (tenths + 5) / 10);
        }
      } else if (lp[0] | lp[1] | lp[2] | lp[3]) {
        std::copy(lp, lp + 4, cp);
      }
    }
  }
}

bool SetDesktopWallpaper(const std::string& path) {
  plat::IEvents* events = plat::Sys().events;
  // Without an event source no key counts as held, and the style stays unchanged.
  auto held = [&](char key) { return events && events->IsPhysicallyDown(plat::vk::Letter(key)); };
  const bool c = held('C') || held('N'), t = held('T'), s = held('S');
  plat::WallpaperStyle style = plat::WallpaperStyle::Unchanged;
  // C and N count as one choice and may be held together; keys of two different styles cancel out
  // and leave the style unchanged.
  if (c && !t && !s) style = plat::WallpaperStyle::Centred;
  else if (t && !c && !s) style = plat::WallpaperStyle::Tiled;
  else if (s && !c && !t) style = plat::WallpaperStyle::Stretched;
  return plat::SetWallpaper(path, style);
}
