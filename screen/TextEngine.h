// The text engine of a message window: it reads a compiled text stream and types it into the
// window's text layer with typewriter timing on the game clock, wraps lines by language, breaks
// pages, formats numbers, keeps read marks and ends the message when the stream is used up.
//
// A compiled text stream is a byte string of control codes (the table in TextEngine.cpp) and
// text runs; multi-byte arguments are little-endian, and every byte (codes and arguments
// alike) counts against the stream's length, so nothing is read past its end.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Types.h"

class CMessageWindow;
struct RunChar;

class CTextEngine {
 public:
  static constexpr int kRunBuffer = 128;
  static constexpr int kTextBuffer = 257;
  static constexpr int kLastLine = 160;

  // The engine draws on `window`'s text layer in its font and calls back its waits and its
  // update region; the window owns the engine and outlives it.
  explicit CTextEngine(CMessageWindow& window);
  CTextEngine(const CTextEngine&) = delete;
  CTextEngine& operator=(const CTextEngine&) = delete;

  // Starts a message; the stream is copied. The pen stays where the previous message left it.
  void PrintText(const uint8_t* stream, int length);
  // One pass of the engine, once a frame while printing.
  void OutputText();
  bool IsSkipping() const;
  bool IsInstantText() const;
  // Width in pixels of the character at `text` (null: the font size + 1).
  int CharWidth(const unsigned char* text) const;
  int DrawTextRun(int x, int y, const char* text, int length);
  int CountColumns(const char* text, int length) const;
  // Adds text to the message's line for the save caption; `join` puts a space between words of
  // separate runs.
  void AppendLastLine(const char* text, bool join = true);
  bool LineFeed();
  void PageBreak();
  void MarkRead(uint32_t idOperand);
  void ClearPage();
  // Text mode opens: the layout from the text rectangle, no speaker yet.
  void Begin();
  // The delay step of a pass: true while it still runs (the pass then ends).
  bool CountDownDelay();

  std::vector<uint8_t> stream;
  size_t streamPos = 0;
  int32_t remaining = 0;
  uint8_t runState = 0;  // 0 reading codes, 1 inside a text run, 2 printing the text buffer
  std::array<char, kTextBuffer> textBuffer{};
  size_t textBufferPos = 0;
  int32_t delay = 0;
  uint32_t lastClock = 0;
  uint32_t charDelay = 0;
  uint8_t typewriter = 1;
  uint8_t clickWaitsEnabled = 1;
  int32_t penX = 0, penY = 0;
  plat::Rect lineRect{};
  int32_t lineStart = 0;
  uint8_t layoutSet = 0;
  uint8_t redrawWholeArea = 0;
  int32_t messageColumns = 0;
  std::array<char, kLastLine> lastLine{};
  std::array<char, 14> voiceName{};
  int32_t speakerNumber = -1;

 private:
  enum class Pass { Continue, Stop };
  // Bytes of the stream still to read (never past its end).
  bool More() const { return remaining > 0 && streamPos < stream.size(); }
  uint8_t Peek(size_t ahead = 0) const;
  uint8_t Take();
  // Takes n argument bytes into out; false (the rest of the stream consumed) when fewer remain.
  bool TakeArgs(uint8_t* out, int n);
  Pass HandleCode(uint8_t code);
  Pass PrintRun();
  Pass RunClosed();
  Pass PrintTextBuffer();
  // The stream is used up: the scenario command ends and a line the message printed becomes
  // the engine's save caption.
  void EndMessage();
  // Decodes the next character of a run at stream position `pos` (its 0x7F and 0x5C markers
  // included) without consuming; the bytes it takes, 0 at the run's end.
  size_t DecodeAt(size_t pos, RunChar* out) const;
  size_t StreamEnd() const;
  void Skip(size_t n);
  // The width of a space and the word after it, from stream position `at`.
  int WordWidthAt(size_t at) const;
  // Whether the line breaks before the character at the stream position; a break in English
  // consumes the spaces there.
  bool RunBreaks();
  void FormatNumber(int32_t value, int width, int zeroFill);

  CMessageWindow& window_;
  // The next drawn part of a run starts a new word in the save caption.
  bool joinRun_ = false;
};
