// The real font back end: faces found through fontconfig, glyphs from FreeType's monochrome
// rasteriser.
#pragma once
#include <memory>

#include "platform/Font.h"

namespace plat::freetype {

// The FreeType and fontconfig font service; null when FreeType or fontconfig cannot start.
std::unique_ptr<IFontService> CreateFreeTypeFontService();

}  // namespace plat::freetype
