// A popup text window: a popup choice window with a text area and cursor, a text buffer, a
// click-wait icon and a link to the popup history. The five of them are configured by the
// scenario's popup commands; nothing writes text into them yet (the text output path is
// still to come), so the text area, buffer and icon are state only.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "popup/PopupSelectWnd.h"

class CPopupBackLogWnd;

class CPopupMessageWnd : public CPopupSelectWnd {
 public:
  static constexpr int kBufferLineBytes = 256;
  static constexpr int kIconSide = 16;  // wait icon frames are 16 x 16, side by side

  explicit CPopupMessageWnd(PopupSettings::Window& settings, CPopupBackLogWnd* history = nullptr);
  ~CPopupMessageWnd() override;

  // The frame's resize; with the tiled frame the text area follows, the cursor at its top-left.
  bool Resize(int width, int height) override;
  // Replaces the wait icon strip (a missing picture is reported); false keeps none.
  bool SetWaitIcon(const std::string& name, CPictureArchive* archive);
  bool SetWaitStrip(const std::string& name, std::unique_ptr<CSurface> strip);
  void SetWaitIconPos(int32_t x, int32_t y, uint16_t frame);
  void ClearWaitIcon();
  // A zeroed buffer of `lines` lines of 256 bytes; false (and no lines) when it cannot be had.
  bool AllocTextBuffer(int32_t lines);
  // Into the popup history, when it is switched on and there is one.
  void LogText(const std::string& text);
  int GetKind() const override { return kind; }

  const std::vector<uint8_t>& TextBuffer() const { return textBuffer; }
  uint16_t WaitIconFrames() const { return waitIconFrames; }

  CPopupBackLogWnd* history = nullptr;
  bool historyOn = false;  // the popup-history switch (no setting turns it on yet)
  uint8_t clickState = 0;
  uint8_t mode = 0;
  uint8_t kind = 0;
  int32_t textDelay = 0;
  uint8_t pageFull = 1;
  plat::Point cursor{};
  plat::Rect textArea{};
  plat::Point waitIconPos{};
  uint16_t waitIconFrame = 0;
  int32_t textLines = 0;
  uint8_t voiceEnabled = 1;
  plat::Rect margins{};  // left, top, right and bottom edges of the text area's limits
  std::array<std::string, kItems> strings{};

 private:
  std::unique_ptr<CSurface> waitIcon;
  uint16_t waitIconFrames = 0;
  std::vector<uint8_t> textBuffer;
};
