// The recording MIDI output and its port.
#include "platform/test/TestMidiOutput.h"

#include <cstdio>

namespace plat::test {

namespace {

// Turns calls on the output and its port into text lines, stamped with the clock's time and
// appended to one list under the mutex. Open lets one port exist at a time, and the port's
// destructor calls Closed, which logs the close and frees the slot. The port holds a plain pointer
// to the output, so the output must outlive it.
std::string Hex(const uint8_t* bytes, size_t n) {
  std::string s;
  char b[4];
  for (size_t i = 0; i < n; ++i) {
    std::snprintf(b, sizeof b, "%02X", bytes[i]);
    if (i) s += ' ';
    s += b;
  }
  return s;
}

// Data bytes that follow a status byte in a short message.
int DataBytes(uint8_t status) {
  switch (status & 0xF0) {
    case 0xC0:
    case 0xD0: return 1;
    // 0xF2 takes two bytes, 0xF1 and 0xF3 one, and the rest of this group, such as 0xF8, none.
    case 0xF0: return status == 0xF1 || status == 0xF3 ? 1 : status == 0xF2 ? 2 : 0;
    default: return status & 0x80 ? 2 : 0;
  }
}

class TestMidiPort : public IMidiPort {
 public:
  explicit TestMidiPort(TestMidiOutput* owner) : owner_(owner) {}
  ~TestMidiPort() override { owner_->Closed(); }
  bool SendShort(uint32_t message) override {
    // The status is the lowest byte: 0x643C90 is logged as "90 3C 64", while 0x0007C5 gives just
    // "C5 07".
    const uint8_t bytes[3] = {static_cast<uint8_t>(message), static_cast<uint8_t>(message >> 8),
                              static_cast<uint8_t>(message >> 16)};
    owner_->Record(Hex(bytes, 1 + DataBytes(bytes[0])));
    return !owner_->refuseMessages;
  }
  bool SendLong(const uint8_t* data, uint32_t size) override {
    owner_->Record("long " + Hex(data, data ? size : 0));
    return !owner_->refuseMessages;
  }
  bool Reset() override {
    owner_->Record("reset");
    return !owner_->refuseMessages;
  }

 private:
  TestMidiOutput* owner_;
};

}  // namespace

std::unique_ptr<IMidiPort> TestMidiOutput::Open(int device) {
  bool refused;
  {
    // Testing and claiming the slot under one lock keeps two openers from both getting a port. The
    // block ends before Record, which takes the same mutex.
    std::lock_guard<std::mutex> lock(mutex_);
    refused = refuseOpen || open_;
    if (!refused) open_ = true;
  }
  Record("open " + std::to_string(device) + (refused ? " failed" : ""));
  if (refused) return nullptr;
  return std::make_unique<TestMidiPort>(this);
}

void TestMidiOutput::Record(std::string text) {
  const uint32_t now = clock_ ? clock_->Now() : 0;
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back({now, std::move(text)});
}

void TestMidiOutput::Closed() {
  // Record locks the mutex itself, so it has to run before the lock below.
  Record("close");
  std::lock_guard<std::mutex> lock(mutex_);
  open_ = false;
}

std::vector<MidiCall> TestMidiOutput::Calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

std::vector<std::string> TestMidiOutput::Texts() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const MidiCall& c : calls_) out.push_back(c.text);
  return out;
}

void TestMidiOutput::ClearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

bool TestMidiOutput::IsOpen() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return open_;
}

}  // namespace plat::test
