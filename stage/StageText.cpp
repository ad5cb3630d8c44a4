// Text on pages: wrapped text and token text drawn into the stage's pages with the stage's text
// settings, text on a caller's surface for the screens, and numbers of script variables.
#include "stage/StageText.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "core/CompactionTable.h"
#include "core/GameSettings.h"
#include "platform/Font.h"
#include "resource/Surface.h"
#include "stage/Stage.h"

namespace {
constexpr int kLineBytes = 256;  // wrapped text: one line's buffer, terminator included

// The stage font of one drawing: the current font slot's first face; none without a slot.
std::unique_ptr<plat::IFont> MakeStageFont(int size, uint32_t italic) { return MakeCurrentSlotFont(size, 400, italic != 0); }

// Draws one character (or a short piece of a number) as a text of its own with the fixed-pitch
// switch in force around it; the width drawn.
int DrawPiece(CSurface& page, int x, int y, uint32_t colour, plat::IFont* font, int size, const char* text,
              uint8_t smooth, bool fixedPitch) {
  const uint32_t old = SetFixedPitchText(fixedPitch ? 1 : 0);
  const int width = page.DrawTextNoSpacing(x, y, colour, font, size, text, smooth);
  SetFixedPitchText(old);
  return width;
}
}  // namespace

// --- numbers ---------------------------------------------------------------------------------

void FormatNumber(int32_t value, int minDigits, int zeroFill, char (&buffer)[kNumberTextBytes], bool doubleByte) {
  // The magnitude in 64 bits: -2^31 has no 32-bit opposite.
  uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(value)) : static_cast<uint64_t>(value);
  int digits = 1;
  for (uint64_t v = magnitude / 10; v != 0; v /= 10) ++digits;
  // Sign, places and terminator must fit the buffer: 2 + 2 * 14 + 1 and 1 + 30 + 1 bytes.
  const int maxPlaces = doubleByte ? 14 : 30;
  const int places = std::max(digits, std::clamp(minDigits, 0, maxPlaces));
  const int width = doubleByte ? 2 : 1;
  std::memset(buffer, 0, sizeof buffer);
  char* p = buffer;
  if (value < 0) {
    if (doubleByte) {
      *p++ = static_cast<char>(0x81);
      *p++ = static_cast<char>(0x7C);
    } else {
      *p++ = '-';
    }
  }
  for (int i = 0; i < places; ++i) {
    if (doubleByte) {
      p[2 * i] = static_cast<char>(0x82);
      p[2 * i + 1] = static_cast<char>(0x4F);
    } else {
      p[i] = '0';
    }
  }
  for (int i = places - 1; i >= 0; --i) {
    const int digit = static_cast<int>(magnitude % 10);
    if (doubleByte) p[2 * i + 1] = static_cast<char>(0x4F + digit);
    else p[i] = static_cast<char>('0' + digit);
    magnitude /= 10;
    if (magnitude == 0) {
      // The places before the first digit.
      if (!zeroFill) {
        for (int j = 0; j < i; ++j) {
          if (doubleByte) {
            p[2 * j] = static_cast<char>(0x81);
            p[2 * j + 1] = static_cast<char>(0x40);
          } else {
            p[j] = ' ';
          }
        }
      }
      break;
    }
  }
  p[places * width] = 0;
}

void FormatVariable(IStageHost* host, int32_t variable, int minDigits, int zeroFill, char (&buffer)[kNumberTextBytes],
                    bool singleByte) {
  const int32_t value = host ? host->GetVariable(variable) : 0;
  FormatNumber(value, minDigits, zeroFill, buffer, languageIndex == 0 && !singleByte);
}

// --- settings --------------------------------------------------------------------------------

void CStage::SetTextSize(int size) {
  if (size >= 1) textSize = size;
}

void CStage::SetTextStyle(int style, int italic) {
  textStyle = style;
  textItalic = static_cast<uint32_t>(italic);
}

void CStage::SetTextLayout(int charsPerLineValue, int indentFromLineValue, int indentCharsValue, int maxCharsValue,
                           int smooth) {
  charsPerLine = charsPerLineValue;
  indentFromLine = indentFromLineValue;
  indentChars = indentCharsValue;
  maxChars = maxCharsValue;
  textFlag = static_cast<uint8_t>(smooth);
}

// --- drawing into pages ------------------------------------------------------------------------

void CStage::DrawWrappedText(int page, int x, int y, const char* text) {
  CSurface* surface = GetPage(page);
  if (!surface || !text) return;
  // A script's line must fit the line buffer with its terminator.
  if (charsPerLine < 1 || charsPerLine >= kLineBytes) return;
  std::unique_ptr<plat::IFont> font = MakeStageFont(textSize, textItalic);
  const uint32_t colour = textColour[2] | textColour[1] << 8 | static_cast<uint32_t>(textColour[0]) << 16;
  const size_t length = std::strlen(text);
  const int n = static_cast<int>(std::min<size_t>(length, static_cast<size_t>(std::max(maxChars, 0))));
  const int lines = n / charsPerLine + 1;
  const int lineHeight = textSize + 2;
  size_t at = 0;
  int widest = 0;
  for (int i = 0; i < lines; ++i) {
    char line[kLineBytes] = {};
    // An indent is held within the line: one as long as the line leaves no room for text (the
    // text then stays where it is), and none is shorter than no indent.
    const int indent = i >= indentFromLine ? std::clamp(indentChars, 0, charsPerLine) : 0;
    std::memset(line, ' ', static_cast<size_t>(indent));
    const size_t take = std::min(static_cast<size_t>(charsPerLine - indent), length - std::min(at, length));
    std::memcpy(line + indent, text + std::min(at, length), take);
    widest = std::max(widest, surface->DrawTextNoSpacing(x, y + lineHeight * i, colour, font.get(), textSize, line,
                                                         textFlag));
    at += static_cast<size_t>(charsPerLine - indent);
  }
  // The lines drawn come into view on the displayed page.
  if (IsDisplayed(page))
    RepaintPageRect(RectOf(x - 2, y - 2, widest + 4, static_cast<int>(int64_t{lineHeight} * lines) + 4));
}

void CStage::DrawTokenText(int page, int x, int y, const uint8_t* text, int n) {
  CSurface* surface = GetPage(page);
  if (!surface) return;
  if (!text) n = 0;
  std::unique_ptr<plat::IFont> font = MakeStageFont(textSize, textItalic);
  auto colour = [this] {
    return textColour[2] | textColour[1] << 8 | static_cast<uint32_t>(textColour[0]) << 16;
  };
  int pen = x;
  bool fixedPitch = false;
  auto draw = [&](const char* piece) {
    pen += DrawPiece(*surface, pen, y, colour(), font.get(), textSize, piece, textFlag, fixedPitch);
  };
  int pos = 0;
  // Whether `count` argument bytes remain in the text.
  auto has = [&](int count) { return n - pos >= count; };
  bool ended = false;
  while (!ended && pos < n) {
    const uint8_t code = text[pos++];
    switch (code) {
      case 0x00: ended = true; break;
      case 0x01:
        if (!has(3)) {
          ended = true;
          break;
        }
        textColour[2] = text[pos];
        textColour[1] = text[pos + 1];
        textColour[0] = text[pos + 2];
        pos += 3;
        break;
      case 0x02: fixedPitch = !fixedPitch; break;
      case 0x0A: {
        if (!has(5)) {
          ended = true;
          break;
        }
        const int32_t variable = text[pos] | text[pos + 1] << 8;
        const int minDigits = text[pos + 2];
        const int zeroFill = text[pos + 3];
        const bool singleByte = text[pos + 4] != 0;
        pos += 5;
        char number[kNumberTextBytes];
        FormatVariable(host_, variable, minDigits, zeroFill, number, singleByte);
        for (size_t i = 0; number[i] != 0; i += 2) {
          const char pair[3] = {number[i], number[i + 1], 0};
          draw(pair);
          if (number[i + 1] == 0) break;
        }
        break;
      }
      case 0xFF: {
        bool escape = false;
        uint8_t before = 0;
        while (pos < n) {
          const uint8_t b = text[pos++];
          if (b == 0x00) break;
          const uint8_t previous = before;
          before = b;
          if (b == 0x7F) continue;
          if (b == 0x5C && !escape) {
            escape = true;
            continue;
          }
          char piece[3] = {};
          if (previous == 0x7F) {
            piece[0] = static_cast<char>(b);
          } else if (b > 0x80) {
            piece[0] = static_cast<char>(b);
            // The second byte of the pair lies within the text; the run's closing 0x00 stays its end.
            if (pos < n && text[pos] != 0) piece[1] = static_cast<char>(text[pos++]);
          } else {
            const CompactedChar& c = CompactionChar(b);
            std::memcpy(piece, c.bytes, c.length);
          }
          draw(piece);
          escape = false;
        }
        break;
      }
      default: break;
    }
  }
  if (IsDisplayed(page)) {
    const plat::Rect r{x - 2, y - 2, pen + 2, y + textSize + 2};
    RepaintPageRect(r);
  }
}

// --- text on a caller's surface ------------------------------------------------------------

bool CStage::DrawTextOnSurface(CSurface* surface, int x, int y, const char* text, uint8_t smooth, plat::Rect* out,
                               int size, uint32_t colour) {
  return DrawSpacedTextOnSurface(surface, x, y, text, smooth, out, size, colour, 0, 0);
}

bool CStage::DrawSpacedTextOnSurface(CSurface* surface, int x, int y, const char* text, uint8_t smooth,
                                     plat::Rect* out, int size, uint32_t colour, int spacing, int extraHeight) {
  if (!surface || !text || !out) return false;
  std::unique_ptr<plat::IFont> font = MakeStageFont(size, textItalic);
  surface->DrawTextRGB(x, y, static_cast<uint8_t>(colour >> 16), static_cast<uint8_t>(colour >> 8),
                       static_cast<uint8_t>(colour), font.get(), size, text, smooth, spacing);
  const int64_t length = static_cast<int64_t>(std::strlen(text));
  *out = RectOf(x, y, static_cast<int>(std::clamp<int64_t>(length * size, INT32_MIN, INT32_MAX)), size + extraHeight);
  return true;
}

int CStage::MeasureText(CSurface* surface, const char* text, int size, int spacing) {
  if (!surface || !text) return 0;
  std::unique_ptr<plat::IFont> font = MakeStageFont(size, textItalic);
  return surface->MeasureText(text, font.get(), size, spacing);
}
