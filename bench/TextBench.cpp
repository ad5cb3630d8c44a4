// One line of smoothed text drawn into a text layer in the window font, as a ratio
// ("x_freetype_mono") to FreeType's own monochrome rendering of the same line's glyphs at
// double size. Each round times both, in alternating order; the figure is the median of the
// rounds' ratios.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "bench/Figures.h"
#include "platform/Cp1252.h"
#include "platform/freetype/FreeTypeFonts.h"
#include "resource/Surface.h"
#include "support/InstalledFonts.h"

namespace {

constexpr const char* kLine = "The lamps along the quay went out one by one, and the tide came in.";
constexpr int kSize = 16;  // the text window's default font size
constexpr int kCallsPerRound = 20;

// FreeType alone: every glyph of the line loaded and rendered 1-bit at the double-size font's
// em (a cell of twice the size spans the face's Windows ascent and descent).
struct BareFreeType {
  BareFreeType() {
    FT_Init_FreeType(&library);
    FT_New_Face(library, testsupport::InstalledFontFile("Times New Roman").c_str(), 0, &face);
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const double cell = os2->usWinAscent + os2->usWinDescent;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::lround(2 * kSize * face->units_per_EM / cell)));
  }
  ~BareFreeType() {
    FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
  void RenderLine() {
    for (const char* p = kLine; *p; ++p) {
      FT_Load_Char(face, plat::Cp1252ToUnicode(static_cast<uint8_t>(*p)), FT_LOAD_RENDER | FT_LOAD_TARGET_MONO);
      benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
    }
  }
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

// `f` as many times as one round calls it.
template <typename F>
auto Round(F&& f) {
  return [&f] {
    for (int i = 0; i < kCallsPerRound; ++i) f();
  };
}

// Times `draw` against the bare rendering in the same iterations (bench/Figures.h).
template <typename F>
void RatioToBareFreeType(benchmark::State& state, F&& draw) {
  BareFreeType bare;
  auto renderLine = [&] { bare.RenderLine(); };
  const double ratio = bench::MedianRatio(state, Round(draw), Round(renderLine));
  bench::ReportFigure(state, "x_freetype_mono", ratio, 1.5, "line over FreeType's monochrome line at double size");
}

// The text window's case: its font lives as long as the window, the layer is drawn line by
// line.
void BM_SmoothTextLine(benchmark::State& state) {
  auto service = plat::freetype::CreateFreeTypeFontService();
  plat::FontSpec spec;
  spec.faceName = "Times New Roman";
  spec.height = kSize;
  auto font = service->CreateFont(spec);
  CSurface layer;
  layer.Create32(600, 40, 1);
  layer.AllocAlphaMap(600, 40, 1);
  RatioToBareFreeType(state, [&] {
    benchmark::DoNotOptimize(layer.DrawTextSmooth(4, 4, 0xFFFFFF, 0x404040, font.get(), kSize, kLine, 1));
  });
}
BENCHMARK(BM_SmoothTextLine)->Iterations(200)->UseManualTime();

// A font made for the one line, as the stage's page text does for every call.
void BM_SmoothTextLineFreshFont(benchmark::State& state) {
  auto service = plat::freetype::CreateFreeTypeFontService();
  plat::FontSpec spec;
  spec.faceName = "Times New Roman";
  spec.height = kSize;
  CSurface layer;
  layer.Create32(600, 40, 1);
  layer.AllocAlphaMap(600, 40, 1);
  RatioToBareFreeType(state, [&] {
    auto font = service->CreateFont(spec);
    benchmark::DoNotOptimize(layer.DrawTextSmooth(4, 4, 0xFFFFFF, 0x404040, font.get(), kSize, kLine, 1));
  });
}
BENCHMARK(BM_SmoothTextLineFreshFont)->Iterations(50)->UseManualTime();

}  // namespace
