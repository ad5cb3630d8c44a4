// The text engine of a message window: stream reading, text runs, line breaking, page breaks,
// read marks, named strings and numbers, and the end of a message.
//
// Codes of a compiled text stream (arguments little-endian):
//   0x00            carriage return to the indent (the line start becomes the left edge)
//   0x01 i r g b    text colour number i
//   0x02            click wait (while enabled for the message and not skipping)
//   0x03            page break
//   0x04 n          named string n at the left edge of the line; the line start becomes the pen
//   0x05            hides the window and ends the message
//   0x06            line feed
//   0x07 n          nothing
//   0x08 id32       read mark (a value operand naming the message)
//   0x09 n          named string n printed as text
//   0x0A v16 w z    variable v printed as a number at least w wide, zero-filled when z is set
//   0x0B f l, 0x0C f l, 0x10 f l   overlay animation layers f..l start, stop, resume
//   0x11 n32        frame picture n drawn into the frame; n is the message's speaker
//   0x13 name       voice: up to 28 bytes to a NUL, the first 13 are the voice's name
//   0xFF ... 0x00   a text run
// Inside a run: 0x7F c is the single-byte character c; a byte from 0x81 up takes the next one
// with it; 0x01-0x80 are compaction codes (core/CompactionTable.h); 0x5C escapes the next byte,
// which is then decoded by these rules with a 0x5C taken as compaction code 0x5C. A 0x5C or a
// 0x7F right before the run's closing NUL is dropped: the NUL still ends the run.
#include "screen/TextEngine.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/ByteUtils.h"
#include "core/GameSettings.h"
#include "platform/Font.h"
#include "resource/LittleEndian.h"
#include "screen/MessageWindow.h"
#include "screen/RunChar.h"
#include "screen/ScreenHost.h"
#include "screen/TextHost.h"
#include "stage/Stage.h"

namespace {
constexpr uint8_t kReadBit = 1;
constexpr uint8_t kReadSkipBit = 2;
constexpr int kVoiceNameBytes = 13;
constexpr int kVoiceCodeBytes = 28;

uint32_t GameClock() { return Settings() ? Settings()->GameClock() : 0; }

bool HistoryOn() { return Settings() && Settings()->historyOn; }
}  // namespace

CTextEngine::CTextEngine(CMessageWindow& window) : window_(window) {
  GameSettings* app = Settings();
  charDelay = app ? app->textSpeed / 4u : 16u;
}

// --- stream reading --------------------------------------------------------------------------

uint8_t CTextEngine::Peek(size_t ahead) const {
  if (static_cast<int64_t>(ahead) >= remaining || streamPos + ahead >= stream.size()) return 0;
  return stream[streamPos + ahead];
}

uint8_t CTextEngine::Take() {
  if (!More()) return 0;
  --remaining;
  return stream[streamPos++];
}

bool CTextEngine::TakeArgs(uint8_t* out, int n) {
  if (remaining < n || stream.size() - streamPos < static_cast<size_t>(n)) {
    // A code cut off by the stream's end does nothing, and nothing after it is read.
    remaining = 0;
    streamPos = stream.size();
    return false;
  }
  for (int i = 0; i < n; ++i) out[i] = Take();
  return true;
}

// --- printing ------------------------------------------------------------------------------

void CTextEngine::PrintText(const uint8_t* data, int length) {
  stream.assign(data, data + (data && length > 0 ? length : 0));
  streamPos = 0;
  remaining = length > 0 ? length : 0;
  delay = IsSkipping() ? 0 : static_cast<int32_t>(charDelay);
  typewriter = 1;
  runState = 0;
  window_.outputState = output_state::kPrinting;
  clickWaitsEnabled = 1;
  messageColumns = 0;
  if (lineRect.IsEmpty()) {
    lineRect = window_.ClampedTextRect();
    penX = lineRect.left;
    penY = lineRect.top;
    lineStart = lineRect.left;
  }
  lastLine.fill(0);
  voiceName.fill(0);
}

bool CTextEngine::IsSkipping() const {
  const ITextHost* e = window_.Story();
  return e && (e->IsMessageSkip(1) || e->IsReadSkipActive(0));
}

bool CTextEngine::IsInstantText() const {
  const ITextHost* e = window_.Story();
  if (e && (e->IsReadSkipActive(0) || e->IsMessageSkip(0))) return true;
  return !typewriter || charDelay < 1;
}

int CTextEngine::CharWidth(const unsigned char* text) const {
  if (!text) return window_.fontSize + 1;
  switch (languageIndex) {
    case 0:
    case 2:
    case 3: {
      const int bytes = text[0] < 0x80 ? 1 : GetCharByteLength(text);
      RestoreCodePage();
      return window_.fontSize * bytes / 2 + 1;
    }
    case 1:
      if (fixedPitchText) return window_.fontSize / 2;
      return (window_.font ? window_.font->ByteWidth(text[0]) : 0) + 1;
    default: return 0;
  }
}

int CTextEngine::CountColumns(const char* text, int length) const {
  int columns = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  for (int i = 0; i < length && p[i];) {
    const int n = p[i] < 0x80 || i + 1 >= length ? 1 : GetCharByteLength(p + i);
    if (n == 1) {
      columns += p[i] == ' ' ? 0 : 1;
    } else {
      const bool wideSpace = languageIndex == 0 && p[i] == 0x81 && p[i + 1] == 0x40;
      columns += wideSpace ? 0 : 2;
    }
    i += n;
  }
  RestoreCodePage();
  return columns;
}

int CTextEngine::DrawTextRun(int x, int y, const char* text, int length) {
  messageColumns += CountColumns(text, length);
  const std::string s(text, static_cast<size_t>(std::max(length, 0)));
  if (HistoryOn()) window_.LogText(s.c_str());
  int w = 0;
  if (languageIndex == 1) {
    for (unsigned char b : s) {
      const char one[2] = {static_cast<char>(b), 0};
      window_.DrawString(x + w, y, one);
      w += CharWidth(&b);
    }
  } else {
    w = window_.DrawString(x, y, s.c_str());
  }
  if (redrawWholeArea) {
    const plat::Rect area = window_.ClampedTextRect();
    window_.AddUpdate(plat::Rect{area.left, area.top, area.right + 5, area.bottom});
    redrawWholeArea = 0;
  } else {
    window_.AddUpdate(plat::Rect{x, y, penX + w, y + window_.fontSize + 5});
  }
  return w;
}

void CTextEngine::AppendLastLine(const char* text, bool join) {
  size_t len = strnlen(lastLine.data(), kLastLine);
  std::string t = text ? text : "";
  if (languageIndex == 0) {
    auto wide = [](const std::string& s, size_t i) {
      return i + 1 < s.size() && static_cast<unsigned char>(s[i]) == 0x81 && static_cast<unsigned char>(s[i + 1]) == 0x40;
    };
    while (wide(t, 0)) t.erase(0, 2);
    while (t.size() >= 2 && wide(t, t.size() - 2)) t.erase(t.size() - 2);
  }
  if (join && len >= 1 && len <= 158 && !t.empty() && lastLine[len - 1] != ' ' && t[0] != ' ') lastLine[len++] = ' ';
  for (char c : t) {
    if (len >= kLastLine - 1) break;
    lastLine[len++] = c;
  }
  lastLine[len] = 0;
}

bool CTextEngine::LineFeed() {
  penX = lineStart;
  penY += window_.fontSize + 4;
  if (penY + window_.fontSize + 2 < lineRect.bottom) {
    if (HistoryOn()) {
      window_.LogText("\n");
      window_.SetLogContinuation(1);
    }
    return false;
  }
  if (!IsSkipping()) window_.BeginClickWait();
  else PageBreak();
  return true;
}

void CTextEngine::ClearPage() {
  window_.ClearLayer();
  lineRect = window_.ClampedTextRect();
  penX = lineStart = lineRect.left;
  penY = lineRect.top;
  messageColumns = 0;
}

void CTextEngine::Begin() {
  lineRect = window_.ClampedTextRect();
  penX = lineStart = lineRect.left;
  penY = lineRect.top;
  speakerNumber = -1;
}

void CTextEngine::PageBreak() {
  typewriter = 1;
  if (!layoutSet) {
    penX = window_.textRect.left;
    penY = window_.textRect.top;
    layoutSet = 1;
  }
  window_.ClearLayer();
  if (IsSkipping()) {
    redrawWholeArea = 1;
  } else {
    if (speakerNumber == -1) window_.DrawFramePicture(0, false);
    if (window_.shown) window_.RedrawWindow();
  }
  penY = lineRect.top;
  penX = lineStart;
  messageColumns = 0;
  if (HistoryOn()) {
    window_.LogText("\n");
    window_.SetLogContinuation(0);
    window_.MarkLogPageStart();
  }
}

void CTextEngine::MarkRead(uint32_t idOperand) {
  ITextHost* e = window_.Story();
  if (!e) return;
  const int32_t message = e->EvalOperand(idOperand);
  if (e->IsMessageRead(message)) {
    e->SetReadMarkBits(static_cast<uint8_t>(e->ReadMarkBits() | kReadBit));
    if (e->ReadMarkBits() & kReadSkipBit) {
      e->SetReadMarkBits(kReadBit | kReadSkipBit);
      delay = 0;
    }
    return;
  }
  // An unread message is not taken for a read one, whatever the previous message was.
  e->SetReadMarkBits(static_cast<uint8_t>(e->ReadMarkBits() & ~kReadBit));
  if (e->ReadMarkBits() & kReadSkipBit) {
    e->SetReadMarkBits(kReadSkipBit);
    delay = static_cast<int32_t>(charDelay);
  }
  e->MarkMessageRead(message);
}

void CTextEngine::FormatNumber(int32_t value, int fieldWidth, int zeroFill) {
  textBuffer.fill(0);
  // The magnitude in 64 bits: -2^31 has no positive 32-bit form.
  uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(value)) : static_cast<uint64_t>(value);
  int digits = 1;
  for (uint64_t m = magnitude; m >= 10; m /= 10) ++digits;
  const int field = std::min(std::max(digits, fieldWidth), 16);
  size_t at = 0;
  if (value < 0) textBuffer[at++] = '-';
  for (int i = 0; i < field; ++i) textBuffer[at + static_cast<size_t>(i)] = i + 1 < field && !zeroFill ? ' ' : '0';
  for (int i = field - 1; i >= 0 && magnitude > 0; --i) {
    textBuffer[at + static_cast<size_t>(i)] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  }
}

void CTextEngine::EndMessage() {
  window_.EndOutput();
  // The message's line is what a save made now shows of the story: its comment and, when the
  // script asks for it, its title too.
  if (lastLine[0] == 0) return;
  ITextHost* e = window_.Story();
  if (!e) return;
  if (Settings() && Settings()->messageAsSaveTitle) e->SetSaveTitle(lastLine.data());
  e->SetSaveText(lastLine.data());
}

CTextEngine::Pass CTextEngine::HandleCode(uint8_t code) {
  uint8_t a[4];
  switch (code) {
    case 0x00:
      if (penX == lineStart) penX = lineRect.left;
      lineStart = lineRect.left;
      window_.SetLogContinuation(0);
      return Pass::Continue;
    case 0x01:
      if (TakeArgs(a, 4)) window_.SetColorRGB(a[0], a[1], a[2], a[3]);
      return Pass::Continue;
    case 0x02:
      if (clickWaitsEnabled && !IsSkipping()) {
        window_.BeginClickWait();
        return Pass::Stop;
      }
      return Pass::Continue;
    case 0x03: PageBreak(); return Pass::Continue;
    case 0x04:
      if (TakeArgs(a, 1)) {
        if (const char* name = window_.NamedString(a[0]))
          DrawTextRun(lineRect.left, penY + 2, name, static_cast<int>(std::strlen(name)));
        lineStart = penX;
      }
      return Pass::Continue;
    case 0x05:
      window_.Hide();
      window_.EndOutput();
      return Pass::Stop;
    case 0x06: return LineFeed() ? Pass::Stop : Pass::Continue;
    case 0x07: TakeArgs(a, 1); return Pass::Continue;
    case 0x08:
      if (TakeArgs(a, 4)) MarkRead(LoadU32(a));
      return Pass::Continue;
    case 0x09:
      if (TakeArgs(a, 1)) {
        textBuffer.fill(0);
        if (const char* s = window_.NamedString(a[0])) std::memcpy(textBuffer.data(), s, strnlen(s, kTextBuffer - 1));
        textBufferPos = 0;
        runState = 2;
      }
      return Pass::Continue;
    case 0x0A:
      if (TakeArgs(a, 4)) {
        ITextHost* e = window_.Story();
        const int32_t v = e ? e->GetVariable(a[0] | a[1] << 8) : 0;
        FormatNumber(v, a[2], a[3]);
        textBufferPos = 0;
        runState = 2;
      }
      return Pass::Continue;
    case 0x0B:
    case 0x0C:
    case 0x10: {
      // The overlay animation layers a..b start, stop (back to their start frames) or resume.
      IScreenHost* host = window_.ScreenHost();
      CStage* stage = TakeArgs(a, 2) && host ? host->Stage() : nullptr;
      if (stage) {
        CAnimationSet& layers = stage->animations;
        if (code == 0x0B) layers.StartLayers(a[0], a[1]);
        else if (code == 0x0C) layers.StopLayers(0, a[0], a[1]);
        else layers.ResumeLayers(a[0], a[1]);
      }
      return Pass::Continue;
    }
    case 0x11:
      if (TakeArgs(a, 4)) {
        speakerNumber = static_cast<int32_t>(LoadU32(a));
        window_.DrawFramePicture(speakerNumber, window_.shown != 0);
      }
      return Pass::Continue;
    case 0x13: {
      char name[kVoiceCodeBytes + 1] = {};
      for (int n = 0; n < kVoiceCodeBytes && More();) {
        const uint8_t c = Take();
        if (c == 0) break;
        name[n++] = static_cast<char>(c);
      }
      voiceName.fill(0);
      std::memcpy(voiceName.data(), name, strnlen(name, kVoiceNameBytes));
      if (ITextHost* e = window_.Story()) {
        e->StopVoice(0);
        e->PlayVoice(voiceName.data());
        // The speaker's voice plays when the player's switch for that speaker is on.
        if (window_.ShouldPlayVoice(voiceName.data())) e->ReplayVoice(1);
      }
      return Pass::Continue;
    }
    case 0xFF:
      runState = 1;
      joinRun_ = true;
      return Pass::Continue;
    default: return Pass::Continue;
  }
}

size_t CTextEngine::StreamEnd() const {
  return std::min(stream.size(), streamPos + static_cast<size_t>(std::max(remaining, 0)));
}

size_t CTextEngine::DecodeAt(size_t pos, RunChar* out) const {
  return DecodeRunChar(stream.data(), pos, StreamEnd(), out);
}

void CTextEngine::Skip(size_t n) {
  n = std::min(n, StreamEnd() - streamPos);
  streamPos += n;
  remaining -= static_cast<int32_t>(n);
}

int CTextEngine::WordWidthAt(size_t at) const {
  // A space and the word after it, up to the next raw space or NUL.
  const unsigned char space[2] = {' ', 0};
  int w = CharWidth(space);
  const size_t end = StreamEnd();
  for (size_t p = at + 1; p < end && stream[p] != ' ' && stream[p] != 0;) {
    RunChar c;
    const size_t used = DecodeAt(p, &c);
    if (used == 0) break;
    if (c.length > 0) w += CharWidth(reinterpret_cast<const unsigned char*>(c.bytes));
    p += used;
  }
  return w;
}

bool CTextEngine::RunBreaks() {
  const uint8_t b = Peek();
  int w = 0;
  if (languageIndex == 1) {
    if (b != ' ') return false;
    w = WordWidthAt(streamPos);
  } else if (languageIndex == 0 || languageIndex == 2 || languageIndex == 3) {
    // A character wider than the whole line stays on it: breaking would not help.
    if (penX <= lineStart) return false;
    w = CharWidth(&b);
  } else {
    return false;
  }
  if (penX + w <= lineRect.right) return false;
  if (languageIndex == 1)
    while (More() && Peek() == ' ') Take();
  return true;
}

CTextEngine::Pass CTextEngine::PrintRun() {
  char buffer[kRunBuffer + 1];
  int length = 0, count = 0;
  int runX = penX, runY = penY;
  auto flush = [&](bool join) {
    buffer[length] = 0;
    if (length > 0) {
      DrawTextRun(runX, runY + 2, buffer, length);
      AppendLastLine(buffer, join && joinRun_);
      joinRun_ = false;
    }
    length = 0;
  };
  for (;;) {
    if (count > 0 && !IsInstantText()) {
      flush(true);
      return Pass::Stop;
    }
    if (!More() || Peek() == 0) {
      // The run's NUL; a stream cut inside a run ends the run there.
      Take();
      flush(true);
      runState = 0;
      return Pass::Continue;
    }
    if (RunBreaks()) {
      flush(true);
      joinRun_ = true;
      if (LineFeed()) return Pass::Stop;
      runX = penX;
      runY = penY;
      continue;
    }
    RunChar c;
    Skip(DecodeAt(streamPos, &c));
    if (c.length == 0) continue;
    if (length + c.length > kRunBuffer) {
      // A full buffer is drawn in the middle of the run.
      flush(false);
      runX = penX;
      runY = penY;
    }
    std::memcpy(buffer + length, c.bytes, static_cast<size_t>(c.length));
    length += c.length;
    penX += CharWidth(reinterpret_cast<const unsigned char*>(c.bytes));
    ++count;
  }
}

CTextEngine::Pass CTextEngine::RunClosed() {
  for (;;) {
    if (!More() || Peek() == 0) {
      Take();
      runState = 0;
      return Pass::Continue;
    }
    if (RunBreaks()) {
      if (LineFeed()) return Pass::Stop;
      continue;
    }
    RunChar c;
    Skip(DecodeAt(streamPos, &c));
    if (c.length > 0) DrawTextRun(penX, penY, c.bytes, c.length);
  }
}

CTextEngine::Pass CTextEngine::PrintTextBuffer() {
  bool drew = false;
  for (;;) {
    if (drew && !IsInstantText()) return Pass::Stop;
    if (textBufferPos >= kTextBuffer - 1 || textBuffer[textBufferPos] == 0) {
      runState = 0;
      return Pass::Continue;
    }
    const char* at = textBuffer.data() + textBufferPos;
    // Breaks come before a word: at the buffer's start, at a space or right after one.
    const bool wordStart = textBufferPos == 0 || at[0] == ' ' || at[-1] == ' ';
    if (penX > lineStart && wordStart) {
      int w = 0;
      if (languageIndex == 1) {
        size_t k = 0;
        while (at[k] == ' ') w += CharWidth(reinterpret_cast<const unsigned char*>(at + k++));
        while (at[k] && at[k] != ' ') w += CharWidth(reinterpret_cast<const unsigned char*>(at + k++));
      } else if (languageIndex == 0 || languageIndex == 2 || languageIndex == 3) {
        w = CharWidth(reinterpret_cast<const unsigned char*>(at));
      }
      if (penX + w > lineRect.right && (languageIndex <= 3)) {
        while (textBuffer[textBufferPos] == ' ') ++textBufferPos;
        if (LineFeed()) return Pass::Stop;
        continue;
      }
    }
    const int n = at[1] != 0 ? 2 : 1;
    penX += DrawTextRun(penX, penY + 2, at, n);
    textBufferPos += static_cast<size_t>(n);
    drew = true;
  }
}

bool CTextEngine::CountDownDelay() {
  if (delay > 0) {
    const uint32_t now = GameClock();
    // Elapsed time, so that a clock wrap neither ends nor stops the wait.
    const int32_t passed = static_cast<int32_t>(now - lastClock);
    if (passed > 0) delay = passed >= delay ? 0 : delay - passed;
    lastClock = now;
    return true;
  }
  delay = IsSkipping() ? 0 : static_cast<int32_t>(charDelay);
  return false;
}

void CTextEngine::OutputText() {
  if (CountDownDelay()) return;
  for (;;) {
    if (runState == 2) {
      if (PrintTextBuffer() == Pass::Stop) return;
      continue;
    }
    if (!More()) {
      if (window_.outputState != output_state::kIdle) EndMessage();
      return;
    }
    if (runState == 1) {
      if ((window_.shown ? PrintRun() : RunClosed()) == Pass::Stop) return;
      continue;
    }
    if (HandleCode(Take()) == Pass::Stop) return;
  }
}
