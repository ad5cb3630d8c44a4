// The desktop wallpaper: set through the desktop's own settings where one is reachable (the
// GNOME-like desktops' "gsettings", run with an argv).
#pragma once
#include <string>

namespace plat {

enum class WallpaperStyle { Unchanged, Centred, Tiled, Stretched };

// Makes the picture file at `path` the wallpaper, with the style unless Unchanged; false when
// the desktop setting cannot be reached or refused it.
bool SetWallpaper(const std::string& path, WallpaperStyle style);

// The folder where wallpaper pictures are kept (the user's backgrounds folder), ending with
// "/"; created when it is missing. "" when there is no home folder.
std::string WallpaperFolder();

}  // namespace plat
