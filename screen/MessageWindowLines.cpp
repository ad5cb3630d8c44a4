// Line streams: up to 32 lines of a message window typed side by side, each fed by a stream of
// its own, under a main stream that starts the lines, waits for clicks, breaks pages and marks
// messages read.
//
// Main stream codes: 0x02 line wait, 0x03 page break, 0x08 id32 read mark, 0x11 n32 frame
// picture n (the speaker), 0x12 the lines start, 0x13 name the voice name; others are ignored.
// Line codes: 0x00 back to the left edge (when at the line start), 0x04 n named string n at the
// left edge (the line starts after it), 0x06 the line is done, 0x09 n named string n typed,
// 0xFF a text run; others are ignored. Streams are copies: nothing points into the scenario.
#include <algorithm>
#include <cstring>

#include "core/GameSettings.h"
#include "resource/LittleEndian.h"
#include "screen/MessageWindow.h"
#include "screen/RunChar.h"
#include "screen/TextHost.h"

namespace {
constexpr int kVoiceNameBytes = 13;
constexpr int kVoiceCodeBytes = 28;

bool HistoryOn() { return Settings() && Settings()->historyOn; }

void EndScenarioCommand(ITextHost* story) {
  if (story) story->EndCommand();
}

// A line still has something to print: stream bytes, or the rest of a named string.
bool Pending(const CMessageWindow::LineStream& line) {
  return line.HasBytes() || (line.state == 2 && line.namedPos < line.named.size());
}
}  // namespace

void CMessageWindow::SetLineStream(int line, const uint8_t* data, int length) {
  if (!shown) {
    textEngine.clickWaitsEnabled = 1;
    EndScenarioCommand(Story());
    return;
  }
  if (line < 0 || line >= kLines) return;
  LineStream& l = lines[static_cast<size_t>(line)];
  l.stream.assign(data, data + (data && length > 0 ? length : 0));
  l.pos = 0;
}

void CMessageWindow::PrintLines(const uint8_t* data, int length) {
  if (!shown) {
    textEngine.clickWaitsEnabled = 1;
    EndScenarioCommand(Story());
    return;
  }
  mainStream.assign(data, data + (data && length > 0 ? length : 0));
  mainPos = 0;
  textEngine.typewriter = 1;
  textEngine.clickWaitsEnabled = 1;
  textEngine.delay = 0;
  outputState = output_state::kLineStreams;
  // A new print starts its lines afresh: nothing of the previous one waits or is started.
  linesStarted = 0;
  for (int i = 0; i < kLines; ++i) {
    LineStream& l = lines[static_cast<size_t>(i)];
    l.state = 0;
    l.x = l.start = textRect.left;
    l.y = (fontSize + 4) * (i - 1) + textRect.top;
    l.waiting = l.done = 0;
    l.named.clear();
    l.namedPos = 0;
    l.text.clear();
  }
}

void CMessageWindow::ClearLineStreams() {
  for (LineStream& l : lines) {
    l.stream.clear();
    l.pos = 0;
    l.state = 0;
    l.named.clear();
    l.namedPos = 0;
  }
  mainStream.clear();
  mainPos = 0;
  linesStarted = 0;
  if (outputState == output_state::kLineStreams || outputState == output_state::kLineWait)
    outputState = output_state::kIdle;
}

void CMessageWindow::ResumeLines() {
  outputState = output_state::kLineStreams;
  bool anyDone = false;
  for (LineStream& l : lines) {
    anyDone = anyDone || l.done;
    l.done = 0;
  }
  if (anyDone) linePageBreakPending = 1;
}

void CMessageWindow::BeginLineWait() {
  outputState = output_state::kLineWait;
  ShowWaitCursor();
}

// --- the pass --------------------------------------------------------------------------------

void CMessageWindow::LineStreamPass() {
  if (textEngine.CountDownDelay()) return;
  if (linePageBreakPending) {
    linePageBreakPending = 0;
    PageBreak();
  }
  for (;;) {
    if (mainPos >= mainStream.size()) {
      EndOutput();
      return;
    }
    if (!linesStarted) {
      if (ReadMainCodes()) return;
      EndLineVisit();
      return;
    }
    bool progress = false;
    for (LineStream& l : lines) {
      // A done line waits for the page to turn: it neither reads nor prints.
      if (l.done) continue;
      if (l.state == 0) progress = ReadLineCodes(l) == LineStep::Progress;
      else if (!l.waiting) progress = PrintLine(l) == LineStep::Progress;
      if (progress) break;
    }
    if (!progress) {
      EndLineVisit();
      return;
    }
  }
}

bool CMessageWindow::ReadMainCodes() {
  auto more = [&](size_t n) { return mainStream.size() - mainPos >= n; };
  while (mainPos < mainStream.size()) {
    const uint8_t code = mainStream[mainPos++];
    switch (code) {
      case 0x02:
        if (textEngine.clickWaitsEnabled && !IsSkipping()) {
          BeginLineWait();
          return true;
        }
        break;
      case 0x03: PageBreak(); break;
      case 0x08:
      case 0x11: {
        // A code cut off by the stream's end does nothing, and nothing after it is read.
        if (!more(4)) {
          mainPos = mainStream.size();
          break;
        }
        const uint32_t value = LoadU32(mainStream.data() + mainPos);
        mainPos += 4;
        if (code == 0x08) {
          MarkRead(value);
        } else {
          textEngine.speakerNumber = static_cast<int32_t>(value);
          DrawFramePicture(textEngine.speakerNumber, shown != 0);
        }
        break;
      }
      case 0x12: linesStarted = 1; return true;
      case 0x13: {
        // The name is kept for the history; no voice plays here.
        char name[kVoiceCodeBytes + 1] = {};
        for (int n = 0; n < kVoiceCodeBytes && mainPos < mainStream.size();) {
          const uint8_t c = mainStream[mainPos++];
          if (c == 0) break;
          name[n++] = static_cast<char>(c);
        }
        textEngine.voiceName.fill(0);
        std::memcpy(textEngine.voiceName.data(), name, strnlen(name, kVoiceNameBytes));
        break;
      }
      default: break;
    }
  }
  return false;
}

CMessageWindow::LineStep CMessageWindow::ReadLineCodes(LineStream& line) {
  const int left = textRect.left;
  while (line.HasBytes()) {
    const uint8_t code = line.stream[line.pos++];
    switch (code) {
      case 0x00:
        if (line.x == line.start) line.x = left;
        line.start = left;
        break;
      case 0x04: {
        if (!line.HasBytes()) return LineStep::Idle;
        const char* name = NamedString(line.stream[line.pos++]);
        line.x = left;
        if (name && *name) {
          const int w = DrawString(left, line.y + 2, name);
          line.text += name;
          textEngine.messageColumns += CountColumns(name, static_cast<int>(std::strlen(name)));
          AddUpdate(plat::Rect{left, line.y, left + w + 1, line.y + fontSize + 5});
          line.x = left + w;
        }
        line.start = line.x;
        return LineStep::Progress;
      }
      case 0x06:
        line.x = line.start;
        line.done = line.waiting = 1;
        return LineStep::Progress;
      case 0x09: {
        if (!line.HasBytes()) return LineStep::Idle;
        const char* name = NamedString(line.stream[line.pos++]);
        line.named = name ? name : "";
        line.namedPos = 0;
        line.state = 2;
        return LineStep::Progress;
      }
      case 0xFF: line.state = 1; return LineStep::Progress;
      default: break;
    }
  }
  return LineStep::Idle;
}

bool CMessageWindow::DrawLineChar(LineStream& line, const char* bytes, int length, bool single) {
  if (line.x + fontSize > ClampedTextRect().right) {
    // No wrap: the rest goes on from the line's start on the next page.
    line.x = line.start;
    line.done = 1;
    return false;
  }
  const std::string ch(bytes, static_cast<size_t>(length));
  line.text += ch;
  textEngine.messageColumns += CountColumns(ch.c_str(), length);
  const int w = DrawString(line.x, line.y + 2, ch.c_str());
  AddUpdate(plat::Rect{line.x, line.y, line.x + w + 1, line.y + fontSize + 5});
  line.x += w;
  // Outside English a character given as a 0x7F pair is drawn a full cell wide but stands in
  // half a one.
  if (single && languageIndex != 1 && line.x > 16) line.x -= fontSize / 2;
  return true;
}

CMessageWindow::LineStep CMessageWindow::PrintLine(LineStream& line) {
  for (;;) {
    if (line.state == 2) {
      if (line.namedPos >= line.named.size()) {
        line.state = 0;
        return LineStep::Progress;
      }
      // Two bytes a step.
      const int n = static_cast<int>(std::min<size_t>(2, line.named.size() - line.namedPos));
      if (!DrawLineChar(line, line.named.data() + line.namedPos, n, false)) return LineStep::Progress;
      line.namedPos += static_cast<size_t>(n);
    } else {
      if (!line.HasBytes()) {
        line.waiting = 1;
        return LineStep::Idle;
      }
      if (line.stream[line.pos] == 0) {
        ++line.pos;
        line.state = 0;
        return LineStep::Progress;
      }
      RunChar c;
      const size_t used = DecodeRunChar(line.stream.data(), line.pos, line.stream.size(), &c);
      if (c.length == 0) {
        // A marker before the run's end: the NUL comes next.
        line.pos += used;
        continue;
      }
      // The edge test comes before the character is taken: it begins the next page.
      if (!DrawLineChar(line, c.bytes, c.length, c.single)) return LineStep::Progress;
      line.pos += used;
    }
    if (!IsInstantText()) {
      // One character a line a frame.
      line.waiting = 1;
      return LineStep::Idle;
    }
  }
}

void CMessageWindow::EndLineVisit() {
  for (LineStream& l : lines) l.waiting = 0;
  auto any = [&](auto test) { return std::any_of(lines.begin(), lines.end(), test); };
  if (any([](const LineStream& l) { return !l.done && Pending(l); })) return;
  if (any([](const LineStream& l) { return l.done && Pending(l); })) {
    // The page must turn: the player clicks, or a skip turns it at once.
    if (!IsSkipping()) {
      BeginLineWait();
    } else {
      for (LineStream& l : lines) l.done = 0;
      linePageBreakPending = 1;
    }
  }
  LogLines();
  if (!any([](const LineStream& l) { return Pending(l); })) linesStarted = 0;
}

void CMessageWindow::LogLines() {
  std::string all;
  // Line 0 lies above the text area: it is not logged.
  for (int i = 1; i < kLines; ++i) {
    const std::string& t = lines[static_cast<size_t>(i)].text;
    if (!t.empty()) all += t + "\n";
  }
  if (HistoryOn() && !all.empty()) LogText(all.c_str());
  // The next page's history keeps each line's indent.
  for (LineStream& l : lines) {
    const int indent = l.start - textRect.left;
    l.text.assign(fontSize > 0 && indent > 0 ? static_cast<size_t>(indent / fontSize) : 0, ' ');
  }
}
