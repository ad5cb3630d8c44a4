// A stage host for tests and benchmarks that build a stage without the main window: the
// answers are fields the test sets, the calls are recorded. A repaint paints the stage that
// `stage` names, as the window does; the message windows are a real set.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "screen/MessageWindowSet.h"
#include "stage/Stage.h"
#include "stage/StageHost.h"

class FakeStageHost : public IStageHost {
 public:
  bool IsQuitting() override { return quitting; }
  void InvalidateAndUpdate(const plat::Rect& rect) override {
    ++repaints;
    lastRepaint = rect;
    if (stage) stage->Paint(&rect);
  }
  void PostRepaint(const plat::Rect& rect) override { postedRepaints.push_back(rect); }
  int ShowMessageBox(const std::string& text, unsigned) override {
    messageBoxes.push_back(text);
    return messageBoxAnswer;
  }
  void ContinueScenario() override { ++continued; }
  bool IsMessageSkip() override { return messageSkip; }
  int32_t GetVariable(int32_t variable) override {
    const auto found = variables.find(variable);
    return found == variables.end() ? 0 : found->second;
  }
  void SetVariable(int32_t variable, int32_t value) override { variables[variable] = value; }
  CPictureArchive* Pictures() override { return pictures; }
  CArchiveSet* DataArchive() override { return dataArchive; }
  const CSystemSaveFile* SaveFile() override { return saveFile; }
  CSurface* ScreenBackdrop() override { return backdrop; }
  std::unique_ptr<IMessageWindowLayer> MakeMessageWindows() override { return MakeMessageWindowSet(); }

  // The stage's set, made by MakeMessageWindows.
  static CMessageWindowSet* SetOf(const CStage& s) { return dynamic_cast<CMessageWindowSet*>(s.messageWindows.get()); }

  CStage* stage = nullptr;
  bool quitting = false;
  bool messageSkip = false;
  int messageBoxAnswer = 1;
  CPictureArchive* pictures = nullptr;
  CArchiveSet* dataArchive = nullptr;
  const CSystemSaveFile* saveFile = nullptr;
  CSurface* backdrop = nullptr;
  std::map<int32_t, int32_t> variables;
  int repaints = 0;
  plat::Rect lastRepaint{};
  std::vector<plat::Rect> postedRepaints;
  std::vector<std::string> messageBoxes;
  int continued = 0;
};
