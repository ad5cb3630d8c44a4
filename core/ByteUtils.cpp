// The code-page switch is process-wide state, as the run time's multibyte code page is.
#include "core/ByteUtils.h"

#include <cstring>

namespace {
unsigned g_switchOn = 0;
int g_rememberedCodePage = 0;
int g_codePage = 1252;

bool IsLeadByte(int codePage, unsigned char b) {
  switch (codePage) {
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950: return b >= 0x81 && b <= 0xFE;
    default: return false;
  }
}

bool IsTrailByte(int codePage, unsigned char b) {
  switch (codePage) {
    case 932: return b >= 0x40 && b <= 0xFC && b != 0x7F;
    case 936:
    case 950: return b >= 0x40 && b <= 0xFE;
    case 949: return b >= 0x41 && b <= 0xFE;
    default: return false;
  }
}
}  // namespace

void CopyBytes(void* destination, const void* source, size_t n) {
  // The ranges may overlap, and with a zero count neither pointer is touched, so both may be null.
  if (n) std::memmove(destination, source, n);
}

void ZeroBytes(void* destination, size_t n) {
  if (n) std::memset(destination, 0, n);
}

void SwitchToCodePage1252() {
  // Switches are not counted: a second one must not overwrite the remembered page with 1252, and a
  // single restore undoes them all.
  if (g_switchOn) return;
  g_switchOn = 1;
  g_rememberedCodePage = g_codePage;
  g_codePage = 1252;
}

void RestoreCodePage() {
  if (!g_switchOn) return;
  g_switchOn = 0;
  g_codePage = g_rememberedCodePage;
}

int GetCharByteLength(const unsigned char* text) {
  // The switch stays on after the return, until RestoreCodePage is called.
  SwitchToCodePage1252();
  // The second byte is read only after a lead byte, so a one-byte string is never overrun. With
  // 932 in force, 0x82 0xA0 gives 2; with 1252 it gives 1.
  if (IsLeadByte(g_codePage, text[0]) && text[1] != 0 && IsTrailByte(g_codePage, text[1])) return 2;
  return 1;
}

int CharByteLengthAt(const unsigned char* text) { return GetCharByteLength(text); }

int CurrentCodePage() { return g_codePage; }

void SetProcessCodePage(int codePage) { g_codePage = codePage; }
