// The in-game message window: its text engine (screen/TextEngine.h) prints compiled text
// streams into it; the window waits for clicks inside and between pages, slides in and out of
// the bottom of the screen, can be hidden by the player, and ends the scenario command that
// printed into it when the text is complete. It also prints line streams and runs choices.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "screen/BackLogWindow.h"
#include "screen/ChoiceItem.h"
#include "screen/TextEngine.h"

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
  CMessageWindow();
  ~CMessageWindow() override;

  void LogText(const char* text) override;
  void MarkLogPageStart() override;
  void SetLogContinuation(uint8_t on) override;

  // --- the text engine's operations, as the window's users call them --------------------------
  // Starts a message; the stream is copied. The pen stays where the previous message left it.
  void PrintText(const uint8_t* stream, int length) { textEngine.PrintText(stream, length); }
  // One pass of the engine, once a frame while printing.
  void OutputText() { textEngine.OutputText(); }
  bool IsSkipping() const { return textEngine.IsSkipping(); }
  bool IsInstantText() const { return textEngine.IsInstantText(); }
  // Width in pixels of the character at `text` (null: the font size + 1).
  int CharWidth(const unsigned char* text) const { return textEngine.CharWidth(text); }
  int CountColumns(const char* text, int length) const { return textEngine.CountColumns(text, length); }
  void PageBreak() { textEngine.PageBreak(); }
  void MarkRead(uint32_t idOperand) { textEngine.MarkRead(idOperand); }
  void ClearPage() { textEngine.ClearPage(); }
  bool DrawFramePicture(int n, bool redraw);

  // --- the window's life ------------------------------------------------------------------
  void OpenText();
  void CloseText();
  void CloseChoice();
  void BeginClickWait();
  // The wait cursor (cursor id 0) lies over the default unless a sound the scenario waits on
  // plays.
  void ShowWaitCursor();
  void ResumeOutput();
  void EndOutput();
  void StopOutput();
  void SetHidden(int hide);
  void SlideIn(uint32_t duration);
  void SlideOut(uint32_t duration);
  void UserHide(int hide);
  void SlideStep();
  void ClickWaitTick();
  // Every frame. (The screens' Update, with its time and mouse, stays reachable beside it.)
  using CScreenBase::Update;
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

  // The stream, pen, timing and message state of the text this window prints.
  CTextEngine textEngine;

  // --- window state -------------------------------------------------------------------------
  plat::Rect updateRegion{};  // bounding box, text-layer coordinates, of what this frame drew
  uint8_t mode = 0;           // 0 none, 1 text, 2 choice
  uint8_t openModes = 0;      // bit 0 text, bit 1 choice
  uint8_t outputState = output_state::kIdle;
  plat::Rect textRect{16, 16, 16, 16};
  uint8_t textRectSet = 0;
  uint8_t mouseCaptured = 0;
  uint8_t logContinuation = 0;

  // --- choices (MessageWindowChoice.cpp) -------------------------------------------------------
  static constexpr int kChoiceItems = 32;
  static constexpr int kChoiceLabels = 32;
  // Choice mode opens with items 0..count-1 (at most 32); flag bits 1 draw the items, 2 centre
  // them and the labels, 3 a bar behind each item.
  void OpenChoice(int count, int flags);
  // Items 32 and above are ignored; the rectangle is the text rectangle's origin plus (x, y).
  void AddChoice(int item, const char* text, int x, int y, int width, int height);
  // Items lose their present flag but keep their text and rectangle; labels are emptied.
  void ClearChoices();
  // The present items trade places in one cycle (every one moves when there are two or more).
  void ShuffleChoices();
  void AddButton(const char* text, int x, int y, int width, int height, uint32_t colour, uint32_t shadowColour);
  void SetChoiceColors(uint32_t normalText, uint32_t normalShadow, uint32_t normalBar, uint32_t highlightText,
                       uint32_t highlightShadow, uint32_t highlightBar);
  // Mode (low two bits): 0 a mouse choice into `variable`, 1 a keyboard-only choice, 2 the
  // choice stops, 3 the result is written into `variable` (-1 cancelled with the right
  // button over the window, -2 nothing chosen).
  void SetChoiceMode(int variable, int mode);
  void DrawChoice(int item, bool highlighted);
  void RedrawChoices();
  // Mouse positions are client coordinates of the game window.
  void ChoiceHover(unsigned flags, int x, int y);
  void ChoicePress(int x, int y);
  void ChoiceRelease(int x, int y);
  void OnChoiceKey(int vk);
  // The item an arrow key moves to from `current` (-1 none); -1 when there is none to go to.
  int NearestChoice(int current, int vk) const;

  std::array<ChoiceItem, kChoiceItems> choices{};
  std::array<ButtonItem, kChoiceLabels> labels{};
  uint8_t choiceCount = 0;
  uint8_t drawItems = 0;
  uint8_t centred = 0;
  uint8_t barStyle = 0;
  int32_t labelCount = 0;
  // The colours of an item (red | green << 8 | blue << 16): plain and highlighted.
  struct ChoiceLook {
    uint32_t text = 0, bar = 0, shadow = 0;
  };
  ChoiceLook normalLook, highlightLook;
  int32_t choiceActivity = 0;  // 0 none, 1 a mouse choice runs, 2 a keyboard-only choice
  int32_t resultVariable = 0;
  int32_t chosenItem = -2;   // -2 none
  int32_t pressedItem = -1;  // -1 none

  // --- voices per speaker (MessageWindowVoice.cpp) -----------------------------------------------
  static constexpr int kSpeakers = 255;
  // Speakers 0-254; a null prefix is ignored.
  void AddVoicePrefix(int speaker, const char* prefix);
  void ClearVoicePrefixes(int speaker);
  // Whether a voice of this name may play by the player's switches per speaker.
  bool ShouldPlayVoice(const char* name) const;
  // The speaker of the first prefix that matches the name, else the default speaker.
  uint8_t VoiceSpeakerOf(const char* name) const;

  std::array<std::vector<std::string>, kSpeakers> voicePrefixes;
  uint8_t defaultSpeaker = 0;

  // --- line streams (MessageWindowLines.cpp) -------------------------------------------------------
  static constexpr int kLines = 32;
  // Line 0-31 gets its stream (copied); other numbers are ignored. A window that is not shown
  // ends the scenario command at once.
  void SetLineStream(int line, const uint8_t* data, int length);
  // Starts the main stream (copied) that drives the lines.
  void PrintLines(const uint8_t* data, int length);
  // One pass, once a frame in output state 3.
  void LineStreamPass();
  // A click in the line wait: the lines go on, on a new page when one was done.
  void ResumeLines();
  // The lines and the main stream are dropped (the scenario they came from is gone).
  void ClearLineStreams();

  struct LineStream {
    std::vector<uint8_t> stream;
    size_t pos = 0;
    uint8_t state = 0;  // 0 reading codes, 1 in a text run, 2 printing a named string
    int32_t x = 0, y = 0;
    int32_t start = 0;  // x where the line restarts after a break
    std::string named;  // the named string being printed (state 2)
    size_t namedPos = 0;
    uint8_t waiting = 0;  // printed its character for this frame
    uint8_t done = 0;     // ended (code 0x06 or the right edge); waits for the page to turn
    std::string text;     // drawn since the last logging, for the history
    bool HasBytes() const { return pos < stream.size(); }
  };
  std::array<LineStream, kLines> lines;
  std::vector<uint8_t> mainStream;
  size_t mainPos = 0;
  uint8_t linesStarted = 0;
  uint8_t linePageBreakPending = 0;

 private:
  // The engine draws on the text layer and adds to this frame's update region.
  friend class CTextEngine;
  // Choices: the first item of 0..count-1 whose rectangle holds the window point; count when
  // none.
  int ChoiceAt(int x, int y) const;
  // The area an item's drawing covers (its bar in bar style), window coordinates.
  plat::Rect ChoiceArea(int item) const;
  void SetChoiceHighlight(int item, bool on);
  void TakeCapture();
  // Line streams.
  enum class LineStep { Progress, Idle };
  LineStep ReadLineCodes(LineStream& line);
  LineStep PrintLine(LineStream& line);
  // Draws one character of the line; false when the line became done at the right edge.
  bool DrawLineChar(LineStream& line, const char* bytes, int length, bool single);
  bool ReadMainCodes();
  void EndLineVisit();
  void LogLines();
  void BeginLineWait();
  // Text mode opens: the layout from the text rectangle, no speaker yet.
  void BeginTextMode();
  void AddUpdate(const plat::Rect& r);
  void ReleaseCapture();
  void StartSlide(int fromX, int fromY, int toX, int toY, uint32_t duration, bool closeAtEnd, bool user);
};
