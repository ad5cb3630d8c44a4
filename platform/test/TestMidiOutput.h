// The recording MIDI output of the tests: every opening, message, reset and closing in a
// readable line with the virtual clock's time.
#pragma once
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/MidiOut.h"

namespace plat::test {

struct MidiCall {
  uint32_t time = 0;
  // "open -1", "open -1 failed", "90 3C 64" (a short message: its status byte and the data
  // bytes the status takes, in hex), "long F0 7E 7F 09 01 F7", "reset", "close".
  std::string text;
};

class TestMidiOutput : public IMidiOutput {
 public:
  explicit TestMidiOutput(IClock* clock) : clock_(clock) {}
  std::unique_ptr<IMidiPort> Open(int device) override;

  std::vector<MidiCall> Calls() const;
  // The texts of the calls alone.
  std::vector<std::string> Texts() const;
  void ClearCalls();
  bool IsOpen() const;

  // Failure switches: openings refused; messages refused (they are still recorded).
  bool refuseOpen = false;
  bool refuseMessages = false;

  void Record(std::string text);  // for the port
  void Closed();

 private:
  IClock* clock_;
  mutable std::mutex mutex_;
  std::vector<MidiCall> calls_;
  bool open_ = false;
};

}  // namespace plat::test
