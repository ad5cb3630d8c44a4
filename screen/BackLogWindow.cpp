// The history ring: logging printed text by lines, message pages and their layout.
#include "screen/BackLogWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/ByteUtils.h"
#include "core/GameSettings.h"
#include "platform/Font.h"
#include "resource/Surface.h"

namespace {
// Keeps printed text in a circular array of lines and cuts it into pages for display. AppendText
// fills the entry at newest; a newline closes that line and moves newest on. MarkStart flags where
// a message begins, and HasHistory, RelayoutHistory and DrawHistoryPage split the ring at those
// flags. RelayoutHistory has to run after logging and before pages are asked for, since PageEntry,
// and through it GetEntry, GetVoiceName and DrawHistoryPage, reads the table it builds.
constexpr char kEscape = '\t';
constexpr int kEscapeBytes = 4;

void AppendEscape(std::string& text, int size, int italic) {
  char escape[8];
  // Two digits of size: larger sizes are held at 99 so that the escape keeps its four bytes.
  std::snprintf(escape, sizeof escape, "\t%02d%01d", std::clamp(size, 0, 99), italic ? 1 : 0);
  text += escape;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::unique_ptr<plat::IFont> HistoryFont(int size, bool bold, bool italic) {
  return MakeCurrentSlotFont(size, bold ? 700 : 400, italic);
}

void Grow(plat::Rect* out, const plat::Rect& r) {
  if (!out) return;
  // An empty rectangle is replaced, not merged, so its own corner does not stretch the result.
  if (out->IsEmpty()) {
    *out = r;
    return;
  }
  *out = plat::Rect{std::min(out->left, r.left), std::min(out->top, r.top), std::max(out->right, r.right),
                    std::max(out->bottom, r.bottom)};
}

// Draws a text twice, one pixel right and down in the second colour, then in the first.
void DrawTwice(CSurface* surface, int x, int y, const std::string& text, int size, bool bold, bool italic,
               uint32_t first, uint32_t second, int spacing, int gap, plat::Rect* out) {
  std::unique_ptr<plat::IFont> font = HistoryFont(size, bold, italic);
  surface->DrawText(x + 1, y + 1, second, font.get(), size, text.c_str(), 0, spacing);
  surface->DrawText(x, y, first, font.get(), size, text.c_str(), 0, spacing);
  Grow(out, plat::Rect{x, y, x + static_cast<int>(text.size()) * size, y + size + gap});
}
}  // namespace

bool ReadStyleEscape(const char* p, int* size, int* italic) {
  // The tests stop at the first mismatch, so on failure the outputs stay untouched. A tab followed
  // by 241 gives size 24 and italic 1.
  if (p[0] != kEscape || !IsDigit(p[1]) || !IsDigit(p[2]) || !IsDigit(p[3])) return false;
  *size = (p[1] - '0') * 10 + (p[2] - '0');
  *italic = p[3] - '0';
  return true;
}

CBackLogWindow::CBackLogWindow() : ring(std::make_unique<BackLogEntry[]>(kRingSize)) { ClearLog(); }

CBackLogWindow::~CBackLogWindow() = default;

void CBackLogWindow::LogText(const char*) {}
void CBackLogWindow::MarkLogPageStart() {}
void CBackLogWindow::SetLogContinuation(uint8_t) {}

void CBackLogWindow::ResetEntry(BackLogEntry& e) { e = BackLogEntry{}; }

void CBackLogWindow::ClearLog() {
  // newest equal to oldest means one open line, not an empty ring, so the loops over the ring
  // visit an entry before they test for newest.
  newest = oldest = currentLength = 0;
  startPending = 0;
  for (int i = 0; i < kRingSize; ++i) ResetEntry(ring[i]);
}

void CBackLogWindow::MarkStart() {
  // The mark is kept twice: on the open entry, so that the start counts before text arrives, and
  // in the window, because AppendText overwrites the entry's flags when the line begins.
  ring[newest].startPending = 1;
  startPending = 1;
}

void CBackLogWindow::AppendText(const char* text, int size, uint8_t italicFlag, int speakerNumber,
                                uint8_t voiceSpeaker, const char* voiceName) {
  if (!text) return;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p) {
    BackLogEntry& e = ring[newest];
    // The first byte of a line, even a newline, fills in the entry. The pending start is used up
    // here, so the message's later lines carry no start flag.
    if (currentLength == 0) {
      e.messageStart = e.startPending = startPending;
      e.fontSize = e.lineHeight = size;
      e.text.clear();
      e.italic = 0;
      e.speakerNumber = speakerNumber;
      e.voiceSpeaker = voiceSpeaker;
      e.voiceName.fill(0);
      if (voiceName) std::memcpy(e.voiceName.data(), voiceName, strnlen(voiceName, 13));
      startPending = 0;
    }
    if (*p == '\n') {
      ++p;
      newest = (newest + 1) % kRingSize;
      // With oldest 0 and newest 511, a newline wraps newest to 0 and oldest moves to 1. The entry
      // is then reset, which drops the oldest line.
      if (newest == oldest) oldest = (oldest + 1) % kRingSize;
      ResetEntry(ring[newest]);
      currentLength = 0;
      continue;
    }
    // A fresh line gets an escape even though its size was just set above, so that drawing finds
    // the style in front of the text.
    if (e.text.empty() || e.fontSize != size || e.italic != italicFlag) {
      AppendEscape(e.text, size, italicFlag);
      e.fontSize = size;
      e.italic = italicFlag;
    }
    const int n = *p >= 0x80 && p[1] ? GetCharByteLength(p) : 1;
    e.text.append(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
    p += n;
    currentLength += n;
    e.lineHeight = size - 10;
  }
  RestoreCodePage();
}

bool CBackLogWindow::HasHistory() const {
  bool textSeen = false;
  int count = 0;
  for (int i = oldest;; i = (i + 1) % kRingSize) {
    const BackLogEntry& e = ring[i];
    if (e.messageStart || e.startPending) {
      // A message counts when a later start closes it. Text after the last start is left out, so
      // two messages give true once another start follows them.
      if (textSeen && ++count >= 2) return true;
      textSeen = false;
    }
    if (!e.text.empty()) textSeen = true;
    if (i == newest) break;
  }
  return false;
}

void CBackLogWindow::RelayoutHistory() {
  int entries = 0;
  long textBytes = 0;
  for (int i = oldest;; i = (i + 1) % kRingSize) {
    const BackLogEntry& e = ring[i];
    if (e.messageStart || e.startPending) {
      // A start that follows a page without text takes over that page's slot, so blank pages get
      // no number.
      if (entries > 0 && textBytes == 0) pageList[static_cast<size_t>(entries - 1)] = i;
      else pageList[static_cast<size_t>(entries++)] = i;
      textBytes = 0;
    }
    // Characters only: the style escapes do not count.
    for (size_t k = 0; k < e.text.size();) {
      int size = 0, it = 0;
      if (k + kEscapeBytes <= e.text.size() && ReadStyleEscape(e.text.c_str() + k, &size, &it)) {
        k += kEscapeBytes;
      } else {
        ++textBytes;
        ++k;
      }
    }
    if (i == newest) break;
  }
  // The last start opens the message still being logged and is not a page. With 101 starts in the
  // list pageCount is 100, lastPage 98 and firstPageOffset 1, so page 0 is the second oldest
  // message.
  pageCount = entries - 1;
  if (entries < 2) {
    lastPage = firstPageOffset = 0;
  } else {
    lastPage = std::min(pageCount, kMaxPages) - 1;
    firstPageOffset = pageCount - lastPage - 1;
  }
}

int CBackLogWindow::PageEntry(int page) const {
  // lastPage is 0 both for one page and for none, so pageCount has to be tested as well.
  if (page < 0 || page > lastPage || pageCount < 1) return -1;
  return pageList[static_cast<size_t>(firstPageOffset + page)];
}

bool CBackLogWindow::GetEntry(int page, BackLogEntry* out) const {
  const int i = PageEntry(page);
  if (i < 0 || !out) return false;
  *out = ring[i];
  return true;
}

bool CBackLogWindow::GetVoiceName(int page, char* out, size_t size) const {
  const int i = PageEntry(page);
  if (i < 0 || !out || size == 0) return false;
  const size_t n = std::min(strnlen(ring[i].voiceName.data(), 13), size - 1);
  std::memcpy(out, ring[i].voiceName.data(), n);
  out[n] = 0;
  return true;
}

void CBackLogWindow::DrawHistoryPage(int page, int x, int y, CSurface* surface, plat::Rect* out, int baseSize,
                                     uint32_t firstColour, uint32_t secondColour, int spacing, int gap) {
  const int first = PageEntry(page);
  if (first < 0 || !surface) return;
  if (out) *out = plat::Rect{};
  const BackLogEntry& start = ring[first];
  // Named strings exist for speakers 0-255 only; a larger number draws no name.
  if (start.speakerNumber > 0 && start.speakerNumber < kNamedStrings) {
    if (const char* name = NamedString(start.speakerNumber))
      DrawTwice(surface, x, y, name, baseSize, false, false, firstColour, secondColour, spacing, gap, out);
  }
  const int row = baseSize + gap;
  for (int i = first;; i = (i + 1) % kRingSize) {
    const BackLogEntry& e = ring[i];
    // The page ends before the next start mark; its first entry may carry one itself, hence the
    // exception.
    if (i != first && (e.messageStart || e.startPending)) break;
    if (e.text.empty()) {
      y += row;
    } else {
      int px = x;
      int size = 14, it = 0;
      const std::string& t = e.text;
      for (size_t k = 0; k < t.size();) {
        if (k + kEscapeBytes <= t.size() && ReadStyleEscape(t.c_str() + k, &size, &it)) {
          k += kEscapeBytes;
          continue;
        }
        size_t end = k;
        while (end < t.size() && !(end + kEscapeBytes <= t.size() && t[end] == kEscape)) ++end;
        const std::string piece = t.substr(k, end - k);
        y += row;
        // Logged sizes are scaled by baseSize / 20: size 24 at baseSize 16 is drawn at 384 / 20 =
        // 19, which is above 18 and so bold.
        const int drawnSize = size * baseSize / 20;
        DrawTwice(surface, px, y, piece, drawnSize, drawnSize > 18, it != 0, firstColour, secondColour, spacing,
                  gap, out);
        // Every character (one byte in code page 1252) moves on by (size - 6) x bytes / 2.
        px += (size - 6) / 2 * static_cast<int>(piece.size());
        k = end;
      }
    }
    if (i == newest) break;
  }
}
