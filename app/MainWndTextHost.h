// The story as the message windows see it: the window's scenario engine, looked up when asked.
#pragma once
#include "screen/TextHost.h"

// Adapts a main window to ITextHost, so that code written against the interface needs no CMainWnd
// definition. The object holds one reference and no story state of its own, and a forward
// declaration is enough because nothing in this header looks inside the window.
class CMainWnd;

class CMainWndTextHost final : public ITextHost {
 public:
  explicit CMainWndTextHost(CMainWnd& wnd) : wnd_(wnd) {}

  bool HasStory() const override;
  void EndCommand() override;
  int32_t GetWaitState() const override;
  bool IsMessageSkip(int ignoreCtrl) const override;
  bool IsReadSkipActive(int strict) const override;
  bool IsAutoForward() const override;
  uint32_t GetSkipFlags() const override;
  bool IsKeySkipping() const override;
  uint8_t ReadMarkBits() const override;
  void SetReadMarkBits(uint8_t bits) override;
  int32_t EvalOperand(uint32_t operand) override;
  int32_t GetVariable(int32_t index) override;
  void SetVariable(int32_t index, int32_t value) override;
  bool IsMessageRead(int32_t message) override;
  void MarkMessageRead(int32_t message) override;
  void SetSaveTitle(const char* text) override;
  void SetSaveText(const char* text) override;
  void SetRunEnabled(uint8_t on) override;
  void PlayVoice(const char* name) override;
  void StopVoice(int32_t fadeMs) override;
  void ReplayVoice(int noWait) override;

 private:
  // Not owned: the window must outlive this object. As a reference it cannot be pointed at another
  // window later.
  CMainWnd& wnd_;
};
