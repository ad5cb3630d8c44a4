// The in-game message window and its text engine: it prints compiled text streams with
// typewriter timing on the game clock, waits for clicks inside and between pages, slides in and
// out of the bottom of the screen, can be hidden by the player, and ends the scenario command
// that printed into it when the text is complete.
//
// A compiled text stream is a byte string of control codes (the table in MessageWindow.cpp)
// and text runs; multi-byte arguments are little-endian, and every byte (codes and arguments
// alike) counts against the stream's length, so nothing is read past its end.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "screen/BackLogWindow.h"

// What a window does each frame.
namespace output_state {
constexpr uint8_t kIdle = 0;
constexpr uint8_t kPrinting = 1;
constexpr uint8_t kClickWait = 2;
constexpr uint8_t kLineStreams = 3;
constexpr uint8_t kLineWait = 4;
}  // namespace output_state

class CMessageWindow : public CBackLogWindow {
 public:
  static constexpr int kRunBuffer = 128;
  static constexpr int kTextBuffer = 257;
  static constexpr int kLastLine = 160;

  CMessageWindow();
  ~CMessageWindow() override;

  void LogText(const char* text) override;
  void MarkLogPageStart() override;
  void SetLogContinuation(uint8_t on) override;

  // --- the text engine -----------------------------------------------------------------------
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
  bool DrawFramePicture(int n, bool redraw);

  // --- the window's life ------------------------------------------------------------------
  void OpenText();
  void CloseText();
  void CloseChoice();
  void BeginClickWait();
  void ResumeOutput();
  void EndOutput();
  void StopOutput();
  void SetHidden(int hide);
  void SlideIn(uint32_t duration);
  void SlideOut(uint32_t duration);
  void UserHide(int hide);
  void SlideStep();
  void ClickWaitTick();
  // Every frame.
  void Update();
  // How soon (ms) the window needs its next update to go on by itself: printing, sliding, a wait
  // that skipping ends, the wait icon; false when only input can move it on.
  bool NextUpdateIn(uint32_t* ms) const;
  // Mouse positions are client coordinates of the game window.
  void OnButtonDown(unsigned flags, int x, int y);
  void OnButtonUp(unsigned flags, int x, int y);
  void HandleMouseMove(unsigned flags, int x, int y);
  void OnKey(int vk);
  void SetTextRect(int left, int top, int right, int bottom);
  // The text rectangle clamped to the window: the printable area.
  plat::Rect ClampedTextRect() const;

  // --- text-engine state --------------------------------------------------------------------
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

  // --- window state -------------------------------------------------------------------------
  plat::Rect updateRegion{};  // bounding box, text-layer coordinates, of what this frame drew
  uint8_t mode = 0;           // 0 none, 1 text, 2 choice
  uint8_t openModes = 0;      // bit 0 text, bit 1 choice
  uint8_t outputState = output_state::kIdle;
  plat::Rect textRect{16, 16, 16, 16};
  uint8_t textRectSet = 0;
  uint8_t mouseCaptured = 0;
  uint8_t logContinuation = 0;

 private:
  enum class Pass { Continue, Stop };
  // Text mode opens: the layout from the text rectangle, no speaker yet.
  void BeginTextMode();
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
  void EndMessage();
  struct RunChar {
    char bytes[3];
    int length;  // 0: none (the run ends there)
  };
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
  void AddUpdate(const plat::Rect& r);
  void ReleaseCapture();
  void StartSlide(int fromX, int fromY, int toX, int toY, uint32_t duration, bool closeAtEnd, bool user);
  // The next drawn part of a run starts a new word in the save caption.
  bool joinRun_ = false;
};
