// Fonts from installed faces. A face name is resolved through fontconfig (so "Times New Roman"
// finds a metric-compatible face such as Liberation Serif) and opened with FreeType; glyphs
// are hinted for and rendered by the monochrome rasteriser, one byte of code page 1252 each.
#include "platform/freetype/FreeTypeFonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "platform/Cp1252.h"

namespace plat::freetype {
namespace {

constexpr FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;

// A face of an installed font file, and whether italic has to be made by slanting it.
struct ResolvedFace {
  std::string path;
  int index = 0;
  bool slant = false;
};

// The language fontconfig prefers faces for, by character set.
const char* LanguageOf(uint32_t charSet) {
  switch (charSet) {
    case 128: return "ja";
    case 129: return "ko";
    case 136: return "zh-tw";
    default: return "en";
  }
}

// Nothing else in the program uses fontconfig: it starts with the first library and its
// caches go with the last.
std::mutex g_fontconfigMutex;
int g_fontconfigUsers = 0;

bool StartFontconfig() {
  std::lock_guard<std::mutex> lock(g_fontconfigMutex);
  if (g_fontconfigUsers == 0 && !FcInit()) return false;
  ++g_fontconfigUsers;
  return true;
}

void StopFontconfig() {
  std::lock_guard<std::mutex> lock(g_fontconfigMutex);
  if (--g_fontconfigUsers == 0) FcFini();
}

class Library;

class FreeTypeFont : public IFont {
 public:
  FreeTypeFont(std::shared_ptr<Library> library, FT_Face face, const FontSpec& spec, int ascent)
      : library_(std::move(library)), face_(face), spec_(spec), ascent_(ascent) {}
  ~FreeTypeFont() override;

  const FontSpec& Spec() const override { return spec_; }
  int CellHeight() const override { return spec_.height; }
  int Ascent() const override { return ascent_; }
  int ByteWidth(uint8_t byte) override { return Glyph(byte).advance; }
  const GlyphBitmap& Glyph(uint8_t byte) override;
  IFont* Doubled() override;

 private:
  std::shared_ptr<Library> library_;
  FT_Face face_;
  FontSpec spec_;
  int ascent_;
  std::array<bool, 256> made_{};
  std::array<GlyphBitmap, 256> glyphs_{};
  std::array<std::vector<uint8_t>, 256> bits_{};
  std::unique_ptr<IFont> doubled_;
  bool doubledTried_ = false;
};

// FreeType's library object and the resolved faces, shared by the service and its fonts (the
// library outlives every face made from it). Making and freeing faces is serialised; each
// font then renders on its own face.
class Library : public std::enable_shared_from_this<Library> {
 public:
  ~Library() {
    if (ft_) FT_Done_FreeType(ft_);
    if (fcStarted_) StopFontconfig();
  }
  bool Start() {
    fcStarted_ = StartFontconfig();
    return fcStarted_ && FT_Init_FreeType(&ft_) == 0;
  }

  std::unique_ptr<IFont> Make(const FontSpec& spec) {
    if (spec.height < 1) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    const ResolvedFace* resolved = Resolve(spec);
    if (!resolved) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(ft_, resolved->path.c_str(), resolved->index, &face) != 0) return nullptr;
    int ascent = 0;
    if (!SetCellHeight(face, spec.height, &ascent)) {
      FT_Done_Face(face);
      return nullptr;
    }
    if (resolved->slant) {
      FT_Matrix shear{0x10000, 0x3666, 0, 0x10000};  // x += 0.21 y: about 12 degrees
      FT_Set_Transform(face, &shear, nullptr);
    }
    return std::make_unique<FreeTypeFont>(shared_from_this(), face, spec, ascent);
  }

  void Free(FT_Face face) {
    std::lock_guard<std::mutex> lock(mutex_);
    FT_Done_Face(face);
  }

 private:
  // Sizes the face so that its cell (the Windows ascent plus descent, where the face has
  // them) is `height` pixels, on a whole number of pixels per em as hinting wants.
  static bool SetCellHeight(FT_Face face, int height, int* ascent) {
    if (!FT_IS_SCALABLE(face)) {
      // A bitmap face: the strike nearest the height, with the strike's own ascent.
      if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(height)) != 0) return false;
      const int strikeAscent = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
      *ascent = strikeAscent < height ? strikeAscent : height;
      return true;
    }
    double up = face->ascender;
    double down = -face->descender;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
      up = os2->usWinAscent;
      down = os2->usWinDescent;
    }
    if (up + down <= 0) {
      up = face->units_per_EM;
      down = 0;
    }
    const long ppem = std::lround(height * static_cast<double>(face->units_per_EM) / (up + down));
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem < 1 ? 1 : ppem)) != 0) return false;
    *ascent = static_cast<int>(std::lround(height * up / (up + down)));
    return true;
  }

  const ResolvedFace* Resolve(const FontSpec& spec) {
    const std::string key = spec.faceName + '\n' + std::to_string(spec.charSet) + '\n' +
                            std::to_string(spec.weight) + (spec.italic ? "i" : "r");
    auto found = resolved_.find(key);
    if (found != resolved_.end()) return found->second.path.empty() ? nullptr : &found->second;
    ResolvedFace& face = resolved_[key];
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return nullptr;
    const std::string family = Cp1252ToUtf8(spec.faceName);
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(spec.weight));
    FcPatternAddInteger(pattern, FC_SLANT, spec.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(LanguageOf(spec.charSet)));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    int slant = FC_SLANT_ROMAN;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      face.path = reinterpret_cast<const char*>(file);
      if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) face.index = index;
      if (FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch)
        face.slant = spec.italic && slant == FC_SLANT_ROMAN;
    }
    FcPatternDestroy(match);
    return face.path.empty() ? nullptr : &face;
  }

  FT_Library ft_ = nullptr;
  bool fcStarted_ = false;
  std::mutex mutex_;
  std::map<std::string, ResolvedFace> resolved_;  // an empty path: the name found no face
};

FreeTypeFont::~FreeTypeFont() {
  doubled_.reset();
  library_->Free(face_);
}

const GlyphBitmap& FreeTypeFont::Glyph(uint8_t byte) {
  GlyphBitmap& g = glyphs_[byte];
  if (made_[byte]) return g;
  made_[byte] = true;
  const FT_UInt index = FT_Get_Char_Index(face_, Cp1252ToUnicode(byte));
  if (FT_Load_Glyph(face_, index, kLoadFlags) != 0) return g;
  const FT_GlyphSlot slot = face_->glyph;
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || bitmap.width == 0 || bitmap.rows == 0 || !bitmap.buffer) return g;
  g.left = slot->bitmap_left;
  g.top = ascent_ - slot->bitmap_top;
  g.width = static_cast<int>(bitmap.width);
  g.rows = static_cast<int>(bitmap.rows);
  g.pitch = (g.width + 7) / 8;
  std::vector<uint8_t>& bits = bits_[byte];
  try {
    bits.assign(static_cast<size_t>(g.pitch) * g.rows, 0);
  } catch (const std::bad_alloc&) {
    g = GlyphBitmap{0, 0, 0, 0, 0, nullptr, g.advance};  // too large to hold: drawn without ink
    return g;
  }
  const int sourcePitch = bitmap.pitch < 0 ? -bitmap.pitch : bitmap.pitch;
  for (int y = 0; y < g.rows; ++y) {
    // A negative pitch stores the rows bottom first.
    const int sourceRow = bitmap.pitch < 0 ? g.rows - 1 - y : y;
    std::memcpy(&bits[static_cast<size_t>(y) * g.pitch], bitmap.buffer + static_cast<size_t>(sourceRow) * sourcePitch,
                static_cast<size_t>(g.pitch));
  }
  // Bits past the glyph's width carry no ink; a glyph without ink (a space) has no bitmap.
  if (g.width % 8)
    for (int y = 0; y < g.rows; ++y)
      bits[static_cast<size_t>(y) * g.pitch + g.pitch - 1] &= static_cast<uint8_t>(0xFF00 >> (g.width % 8));
  bool ink = false;
  for (uint8_t b : bits) ink |= b != 0;
  if (ink) g.bits = bits.data();
  return g;
}

IFont* FreeTypeFont::Doubled() {
  if (!doubledTried_) {
    doubledTried_ = true;
    FontSpec twice = spec_;
    twice.height = spec_.height * 2;
    doubled_ = library_->Make(twice);
  }
  return doubled_.get();
}

class FreeTypeFontService : public IFontService {
 public:
  explicit FreeTypeFontService(std::shared_ptr<Library> library) : library_(std::move(library)) {}
  std::unique_ptr<IFont> CreateFont(const FontSpec& spec) override { return library_->Make(spec); }

 private:
  std::shared_ptr<Library> library_;
};

}  // namespace

std::unique_ptr<IFontService> CreateFreeTypeFontService() {
  auto library = std::make_shared<Library>();
  if (!library->Start()) return nullptr;
  return std::make_unique<FreeTypeFontService>(std::move(library));
}

}  // namespace plat::freetype
