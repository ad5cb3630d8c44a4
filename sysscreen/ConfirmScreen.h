// The confirmation screen: a yes-or-no question over the screen as it is (or the quick-save
// notice, which answers yes by itself after 2 s), its answer handed to the caller's callback
// once the screen has closed.
#pragma once
#include <cstdint>

#include "screen/ScreenBase.h"
#include "sysscreen/ScreenManager.h"

class ISystemScreenHost;

class CConfirmScreen : public CScreenBase {
 public:
  static constexpr int kTextBytes = 255;
  static constexpr uint32_t kNoticeMs = 2000;  // the quick-save notice's time on the screen
  static constexpr int32_t kYes = 0;
  static constexpr int32_t kNo = 1;

  // `host` may be null: the screen then works without the program's objects.
  explicit CConfirmScreen(ISystemScreenHost* host = nullptr);
  ~CConfirmScreen() override;

  void OnOpening() override;
  void OnRunning() override;
  void OnClosing() override;
  void OnLButtonDown(unsigned flags, const plat::Point* point) override;
  void OnRButtonDown(unsigned flags, const plat::Point* point) override;
  void OnEscPressed(int vk, int repeat, unsigned flags) override;
  void OnEnterPressed(int vk, int repeat, unsigned flags) override;
  void OnItemSelected(int32_t item) override;
  void DrawItemNormal(int32_t item, bool userAction) override;
  void DrawItemHover(int32_t item, bool userAction) override;
  void DrawItemPressed(int32_t item, bool userAction) override;
  using CScreenBase::Open;
  // Starts the question of the kind in the mode word; false (and reset) when a picture or a
  // surface cannot be had, or for a kind that has no pictures.
  virtual bool Open(const char* question, ConfirmCallback answer, uintptr_t value);

  int32_t Kind() const { return modeWord; }

  // --- fields ------------------------------------------------------------------------------
  char text[kTextBytes] = {};
  ConfirmCallback callback = nullptr;
  uintptr_t userValue = 0;
  int32_t result = -1;
  ScreenButton buttons[2];
  uint32_t noticeEnd = 0;  // the notice's deadline on the screen clock

 private:
  ISystemScreenHost* host_ = nullptr;
  void DrawButton(int32_t item, int look, bool userAction);
};
