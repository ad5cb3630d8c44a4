// The wallpaper through gsettings: the picture's file URI and the picture options of the
// desktop background schema.
#include "platform/Wallpaper.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/Files.h"
#include "platform/Platform.h"

namespace plat {
namespace {

constexpr const char* kSchema = "org.gnome.desktop.background";

// A file URI of an absolute path, every byte but the unreserved ones and "/" escaped.
std::string FileUri(const std::string& path) {
  std::string uri = "file://";
  for (unsigned char c : path) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_' || c == '.' || c == '~' || c == '/';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      uri += hex;
    }
  }
  return uri;
}

bool Gsettings(const std::string& key, const std::string& value) {
  IProcess* process = Sys().process;
  if (!process) return false;
  int code = -1;
  return process->Run({"gsettings", "set", kSchema, key, value}, true, &code) && code == 0;
}

}  // namespace

bool SetWallpaper(const std::string& path, WallpaperStyle style) {
  if (path.empty() || path[0] != '/') return false;
  switch (style) {
    case WallpaperStyle::Centred: Gsettings("picture-options", "centered"); break;
    case WallpaperStyle::Tiled: Gsettings("picture-options", "wallpaper"); break;
    case WallpaperStyle::Stretched: Gsettings("picture-options", "stretched"); break;
    case WallpaperStyle::Unchanged: break;
  }
  const std::string uri = FileUri(path);
  const bool set = Gsettings("picture-uri", uri);
  // Newer desktops keep a second picture for their dark style; older ones lack the key.
  if (set) Gsettings("picture-uri-dark", uri);
  return set;
}

std::string WallpaperFolder() {
  std::string base;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') {
    base = data;
  } else if (const std::string home = HomeFolder(); !home.empty()) {
    base = home + ".local/share";
  } else {
    return "";
  }
  if (base.back() != '/') base += '/';
  // Each level from the start, as the data folder itself may be missing too.
  for (size_t at = 1; at <= base.size(); ++at)
    if (base[at - 1] == '/') CreateFolder(base.substr(0, at));
  const std::string folder = base + "backgrounds/";
  return CreateFolder(folder) ? folder : "";
}

}  // namespace plat
