// Font helpers shared by every back end.
#include "platform/Font.h"

#include "platform/Platform.h"

namespace plat {

TextSize IFont::TextExtent(const uint8_t* text, size_t n) {
  TextSize size{0, CellHeight()};
  for (size_t i = 0; i < n; ++i) size.width += ByteWidth(text[i]);
  return size;
}

std::unique_ptr<IFont> MakeFont(const FontSpec& spec) {
  IFontService* fonts = Sys().fonts;
  if (!fonts) return nullptr;
  return fonts->CreateFont(spec);
}

}  // namespace plat
