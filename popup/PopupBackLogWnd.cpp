// The popup history ring and its page table.
#include "popup/PopupBackLogWnd.h"

#include <algorithm>
#include <cstdio>

#include "core/ByteUtils.h"
#include "core/GameSettings.h"
#include "resource/Surface.h"

CPopupBackLogWnd::CPopupBackLogWnd(CQDTWnd* textWindow)
    : textWindow(textWindow),
      makeFont([](int size) { return MakeCurrentSlotFont(size, 400, false); }) {
  ResetLines();
}

CPopupBackLogWnd::~CPopupBackLogWnd() = default;

void CPopupBackLogWnd::ResetLines() {
  column = 0;
  currentLine = 0;
  oldestLine = 0;
  dirty = 0;
  pendingPageStart = 0;
  currentPage = pageBase = lastPage = 0;
  renderedPage = -1;  // the drawn page no longer matches the lines
  pageStarts.clear();
  for (PopupHistoryLine& line : lines) line = PopupHistoryLine{};
}

void CPopupBackLogWnd::BeginLine() {
  PopupHistoryLine& line = lines[static_cast<size_t>(currentLine)];
  line = PopupHistoryLine{};
  // The reset above wipes the flag MarkPageStart may have put on this line; the pending flag
  // restores it.
  line.pageStart = line.pageStartCopy = pendingPageStart;
  pendingPageStart = 0;
}

void CPopupBackLogWnd::MarkPageStart() {
  pendingPageStart = 1;
  lines[static_cast<size_t>(currentLine)].pageStart = 1;
}

void CPopupBackLogWnd::AddText(const std::string& text, int32_t size) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.c_str());
  for (size_t i = 0; i < text.size();) {
    if (column == 0) BeginLine();
    if (bytes[i] == '\n') {
      currentLine = (currentLine + 1) % kLines;
      // When the advancing line catches up with the oldest, the oldest is given up: from 511 the
      // ring goes on to 0, and an oldestLine of 0 becomes 1.
      if (currentLine == oldestLine) oldestLine = (oldestLine + 1) % kLines;
      lines[static_cast<size_t>(currentLine)] = PopupHistoryLine{};
      column = 0;
      ++i;
      continue;
    }
    // A two-byte character cut off at the end of the text is limited to the bytes that are left.
    const size_t n = std::min(static_cast<size_t>(CharByteLengthAt(bytes + i)), text.size() - i);
    PopupHistoryLine& line = lines[static_cast<size_t>(currentLine)];
    // Each line with text opens with its own escape, even at size 14, so it can be drawn without
    // the line before it: A at 14 and then B at 24 are stored as \t14A\t24B.
    if (line.text.empty() || line.lastSize != size) {
      char escape[16];
      std::snprintf(escape, sizeof escape, "\t%02d", size);
      line.text += escape;
      line.lastSize = size;
    }
    line.text.append(text, i, n);
    column += static_cast<int32_t>(n);
    line.height = std::max(line.height, size);
    dirty = 1;
    i += n;
  }
}

void CPopupBackLogWnd::BuildPageStarts() {
  pageStarts.clear();
  pageBase = 0;
  int32_t top = 0;
  for (int index = oldestLine;; index = (index + 1) % kLines) {
    PopupHistoryLine& line = lines[static_cast<size_t>(index)];
    // The oldest line starts a page even without the flag, since the line that carried it may have
    // been dropped from the ring.
    if (pageStarts.empty() || line.pageStart) {
      pageStarts.push_back(index);
      top = 0;
    }
    // Lines of height 14, 24 and 14 get the tops 0, 14 and 38.
    line.y = top;
    top += line.height;
    if (index == currentLine) break;
  }
  lastPage = static_cast<int32_t>(pageStarts.size()) - 1;
}
