// Code page 1252 text to UTF-8 and back, over the one table.
#include "platform/Cp1252.h"

namespace plat {
namespace {

// Both directions pass through a Unicode number: a byte is looked up in the table and written as
// one to three UTF-8 bytes, and on the way back a sequence is decoded and the table searched for
// its byte.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

uint8_t UnicodeToCp1252(uint32_t cp) {
  for (int b = 0; b < 256; ++b)
    if (kCp1252ToUnicode[b] == cp) return static_cast<uint8_t>(b);
  // A character the code page lacks still yields one byte, so a decoded sequence never vanishes
  // from the text.
  return '?';
}

}  // namespace

std::string Cp1252ToUtf8(const std::string& text) {
  std::string out;
  for (unsigned char c : text) AppendUtf8(out, Cp1252ToUnicode(c));
  return out;
}

std::string Utf8ToCp1252(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    uint32_t cp = c;
    size_t len = 1;
    if (c >= 0xF0) { len = 4; cp = c & 0x07; }
    else if (c >= 0xE0) { len = 3; cp = c & 0x0F; }
    else if (c >= 0xC0) { len = 2; cp = c & 0x1F; }
    else if (c >= 0x80) { cp = '?'; }
    // Each further byte adds six bits: E2 82 AC goes from 2 to 0x82 to 0x20AC. A sequence cut off
    // by the end of the text stops early.
    for (size_t k = 1; k < len && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
    out += static_cast<char>(cp < 0x80 ? static_cast<uint8_t>(cp) : UnicodeToCp1252(cp));
    i += len;
  }
  return out;
}

}  // namespace plat
