// The volume controls of five source lines of the system mixer: the music volume of the back
// ends the sound channels do not play (the CD line group, the synthesizer), and the user's own
// settings found at construction, given back while the game is inactive and when it ends.
#pragma once
#include <cstdint>

namespace plat {
class IMixerDevice;
}

class CMixerControl {
 public:
  // Lines: 0 wave output, 1 synthesizer, 2 compact disc, 3 auxiliary, 4 digital. Line 2 given
  // to an operation stands for the CD group: lines 2, 3 and 4 together. Any other line number
  // makes an operation fail (false, level 0).
  static constexpr int kLineCount = 5;
  static constexpr uint32_t kNone = 0xFFFFFFFF;

  // Opens mixer device 0 and records each line's volume control and its current value.
  CMixerControl();
  // Writes each line's stored value back and closes the mixer.
  ~CMixerControl();
  CMixerControl(const CMixerControl&) = delete;
  CMixerControl& operator=(const CMixerControl&) = delete;

  // The line has a control and a stored value (line 2: any line of the group).
  bool HasControl(int line) const;
  // The stored value as a level 0-255 (line 2: the first line of the group whose level is not 0).
  int GetStoredLevel(int line) const;
  // The control's current value as a level (line 2 as above).
  int GetLevel(int line);
  // Sets a line to a level scaled by the music percentage; the mutes of the CD group and the
  // synthesizer write level 0 but remember the level asked for. Line 0 is never changed (true).
  bool SetLevel(int line, uint8_t level);
  // Writes the stored value (line 2 with `wholeGroup`: each line of the group).
  bool ApplyStored(int line, bool wholeGroup);
  // Makes a level the stored value and writes it; a failed write keeps the old stored value.
  bool SetStoredLevel(int line, uint8_t level);
  // Reads the stored value anew from the control; its level.
  int ReadCurrent(int line);
  void SetCdMute(bool on);

  struct Line {
    uint32_t controlId = kNone;  // kNone: no usable volume control
    uint32_t items = 0;
    uint32_t minimum = 0;
    uint32_t maximum = 0;
    uint32_t stored = kNone;     // the user's value; kNone when there is none
  };

  plat::IMixerDevice* mixer = nullptr;  // null when device 0 has no mixer or does not open
  Line lines[kLineCount];
  uint8_t cdMute = 0;
  uint8_t synthMute = 0;
  uint8_t lastCdLevel = 0;
  uint8_t lastSynthLevel = 0;

 private:
  static bool IsLine(int line) { return line >= 0 && line < kLineCount; }
  bool Known(int line) const { return lines[line].controlId != kNone && lines[line].stored != kNone; }
  int ToLevel(int line, uint32_t value) const;
  uint32_t ToValue(int line, int level) const;
  bool Write(int line, uint32_t value);
  bool Read(int line, uint32_t* value);
  // The lines an operation on `line` reaches: the CD group for 2, else the line itself.
  static int LastOf(int line) { return line == 2 ? 4 : line; }
};
