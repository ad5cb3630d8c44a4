// The system mixer as the game sees it: mixer device 0 with its source lines, each reached by
// its component type, and each line's volume control read and set as a value between the
// control's minimum and maximum. Here the lines are gain stages of our own sound mixer.
#pragma once
#include <cstdint>

namespace plat {

// Component types of the source lines, and the volume control's type.
namespace mixer_line {
constexpr uint32_t kDigital = 0x1001;
constexpr uint32_t kSynthesizer = 0x1004;
constexpr uint32_t kCompactDisc = 0x1005;
constexpr uint32_t kWaveOut = 0x1008;
constexpr uint32_t kAuxiliary = 0x1009;
constexpr uint32_t kVolumeControl = 0x50030001;
}  // namespace mixer_line

struct MixerControlInfo {
  uint32_t id = 0;
  uint32_t items = 0;  // multiple items of the control (0 for a plain fader)
  uint32_t minimum = 0;
  uint32_t maximum = 0;
};

class IMixerDevice {
 public:
  virtual ~IMixerDevice() = default;
  // Reads the capabilities of mixer device 0 and opens it; false when there is none. Each
  // opening that succeeded is ended by one CloseMixer; the mixer stays open while any is left.
  virtual bool OpenMixer() = 0;
  virtual void CloseMixer() = 0;
  // Whether wave output device 0 and the MIDI output have a volume setting.
  virtual bool WaveOutputHasVolume() = 0;
  virtual bool MidiOutputHasVolume() = 0;
  // The control of `controlType` on the source line of `componentType`; false when the mixer
  // is not open or the line or its control does not exist.
  virtual bool FindControl(uint32_t componentType, uint32_t controlType, MixerControlInfo* out) = 0;
  // One value for all channels of a control. A value outside the control's range is held at
  // its nearer end. False for a control that does not exist or a mixer that is not open.
  virtual bool GetControlValue(uint32_t controlId, uint32_t* value) = 0;
  virtual bool SetControlValue(uint32_t controlId, uint32_t value) = 0;
};

}  // namespace plat
