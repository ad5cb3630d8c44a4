// Quick saves for tests: the calls they were asked, in order.
#pragma once
#include <string>
#include <vector>

#include "save/QuickSaveHost.h"

struct FakeQuickSaves final : IQuickSaves {
  void QuickSave() override { calls.push_back("QuickSave"); }
  void QuickLoad() override { calls.push_back("QuickLoad"); }
  void ResumeClickWait() override { calls.push_back("ResumeClickWait"); }

  std::vector<std::string> calls;
};
