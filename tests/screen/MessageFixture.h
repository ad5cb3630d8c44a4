// A started program with message window 0 created from a drawn frame, compiled text streams
// built in code, and frames of the message windows driven on the virtual clock.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameApp.h"
#include "platform/test/TestFont.h"
#include "screen/MessageWindowSet.h"
#include "screen/ScreenFixture.h"
#include "stage/Stage.h"
#include "support/ProgramParts.h"

namespace screentest {

// A compiled text stream.
struct TextStream {
  std::vector<uint8_t> bytes;
  // A run of English text: every character as a 0x7F pair, spaces raw (the wrap points).
  TextStream& Run(std::string_view text) {
    bytes.push_back(0xFF);
    for (char c : text) {
      if (c == ' ') {
        bytes.push_back(0x20);
      } else {
        bytes.push_back(0x7F);
        bytes.push_back(static_cast<uint8_t>(c));
      }
    }
    bytes.push_back(0x00);
    return *this;
  }
  TextStream& Raw(std::initializer_list<int> values) {
    bytes.reserve(bytes.size() + values.size());
    for (int v : values) bytes.push_back(static_cast<uint8_t>(v));
    return *this;
  }
  TextStream& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  TextStream& Text(std::string_view raw) {
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return *this;
  }
};

// The width of a character in the test font of size 16 as the English text engine counts it.
inline int Width16(char c) { return plat::test::TestFont::Advance(16, static_cast<uint8_t>(c)) + 1; }
inline int Width16(std::string_view s) {
  int w = 0;
  for (char c : s) w += Width16(c);
  return w;
}

// A history entry's characters without their style escapes.
inline std::string Plain(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    int size = 0, italic = 0;
    if (i + 4 <= text.size() && ReadStyleEscape(text.c_str() + i, &size, &italic)) {
      i += 3;
      continue;
    }
    out.push_back(text[i]);
  }
  return out;
}

class MessageFixture : public ScreenFixture {
 protected:
  // The window's frame is 600 x 120 at (20, 340): five lines of the size-16 font.
  void StartWithWindow() {
    Picture("FRAME", Solid(600, 120, 20, 20, 60));
    Start();
    set = MessageWindows();
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->Create(0, "FRAME", nullptr, nullptr, nullptr, nullptr, nullptr));
    set->Move(0, 20, 340);
    window = set->Window(0);
  }
  // One frame of the message windows, `ms` after the last.
  void Tick(uint32_t ms = 17) {
    h.platform.clock.Advance(ms);
    App()->lastIdleTime = h.platform.clock.Now() + App()->inactiveTime;
    set->Update();
  }
  void Print(const TextStream& s) { window->PrintText(s.bytes.data(), static_cast<int>(s.bytes.size())); }
  // Frames until the window stops printing (or `limit` frames).
  int RunOutput(int limit = 2000) {
    int frames = 0;
    while (window->outputState == output_state::kPrinting && frames < limit) {
      Tick();
      ++frames;
    }
    return frames;
  }
  // A left click on the window (press and release at a point of the screen).
  void Click(int x = 300, int y = 400) {
    window->OnButtonDown(0, x, y);
    window->OnButtonUp(0, x, y);
  }
  // The lines of the history, oldest first, without the style escapes.
  std::vector<std::string> HistoryLines() const {
    std::vector<std::string> lines;
    for (int i = window->oldest;; i = (i + 1) % CBackLogWindow::kRingSize) {
      lines.push_back(Plain(window->ring[i].text));
      if (i == window->newest) break;
    }
    return lines;
  }
  std::string LastLine() const { return window->textEngine.lastLine.data(); }
  CScenarioEngine& Engine() { return *TheEngine(); }

  CMessageWindowSet* set = nullptr;
  CMessageWindow* window = nullptr;
};

}  // namespace screentest
