// The FluidSynth output: messages from the sequencer's thread go to the synthesizer (its own
// lock keeps them apart from the rendering), which the mixing thread pulls through the
// synthesizer line.
#include "platform/fluidsynth/FluidSynthOutput.h"

#include <fluidsynth.h>

#include <mutex>
#include <vector>

#include "platform/SoundMixer.h"

namespace plat::fluid {

namespace {

// Where Debian's General MIDI sound fonts are, after FluidSynth's own default.
constexpr const char* kSoundFontPlaces[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf3/FluidR3_GM.sf3",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/soundfonts/default.sf2",
};

void QuietLogs() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Missing presets and the like are the song's business, not the player's output.
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  });
}

class FluidSynthOutput : public IMidiOutput, private IMixerSource {
 public:
  FluidSynthOutput(CSoundMixer* mixer, std::string soundFont) : mixer_(mixer), soundFont_(std::move(soundFont)) {
    mixer_->SetMidiOutputPresent(true);
  }
  ~FluidSynthOutput() override {
    mixer_->SetMidiOutputPresent(false);
    mixer_->AttachSource(mixer_line::kSynthesizer, nullptr);
    if (synth_) delete_fluid_synth(synth_);
    if (settings_) delete_fluid_settings(settings_);
  }

  std::unique_ptr<IMidiPort> Open(int device) override;

  // A port's messages (any thread, one port at a time).
  bool Short(uint32_t message);
  bool Long(const uint8_t* data, uint32_t size);
  bool ResetSynth();
  void ClosePort();

 private:
  // The synthesizer, made on first use and played through the mixer; false when it cannot be.
  bool Ready();
  void MixInto(float* accum, uint32_t frames, uint32_t rate, float gain) override;

  CSoundMixer* mixer_;
  std::string soundFont_;
  std::mutex mutex_;  // guards the port's state and the making of the synthesizer
  bool portOpen_ = false;
  bool attached_ = false;
  fluid_settings_t* settings_ = nullptr;
  // Set before the mixer sees the source and kept until it no longer does.
  fluid_synth_t* synth_ = nullptr;
  uint32_t rate_ = 0;
  std::vector<float> scratch_;  // the mixing thread's
};

class Port : public IMidiPort {
 public:
  explicit Port(FluidSynthOutput* owner) : owner_(owner) {}
  ~Port() override { owner_->ClosePort(); }
  bool SendShort(uint32_t message) override { return owner_->Short(message); }
  bool SendLong(const uint8_t* data, uint32_t size) override { return owner_->Long(data, size); }
  bool Reset() override { return owner_->ResetSynth(); }

 private:
  FluidSynthOutput* owner_;
};

std::unique_ptr<IMidiPort> FluidSynthOutput::Open(int device) {
  if (device != midi::kMapper && device != 0) return nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  if (portOpen_) return nullptr;
  portOpen_ = true;
  if (synth_ && !attached_) {
    mixer_->AttachSource(mixer_line::kSynthesizer, this);
    attached_ = true;
  }
  return std::make_unique<Port>(this);
}

void FluidSynthOutput::ClosePort() {
  std::lock_guard<std::mutex> lock(mutex_);
  portOpen_ = false;
  // A closed port is silent: the mixer stops pulling the synthesizer until the next opening.
  if (attached_) mixer_->AttachSource(mixer_line::kSynthesizer, nullptr);
  attached_ = false;
}

bool FluidSynthOutput::Ready() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (synth_) return true;
  QuietLogs();
  fluid_settings_t* settings = new_fluid_settings();
  if (!settings) return false;
  const uint32_t rate = mixer_->OutputRate();
  fluid_settings_setnum(settings, "synth.sample-rate", static_cast<double>(rate));
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (!synth || fluid_synth_sfload(synth, soundFont_.c_str(), 1) == FLUID_FAILED) {
    if (synth) delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return false;
  }
  settings_ = settings;
  synth_ = synth;
  rate_ = rate;
  if (portOpen_) {
    mixer_->AttachSource(mixer_line::kSynthesizer, this);
    attached_ = true;
  }
  return true;
}

bool FluidSynthOutput::Short(uint32_t message) {
  const int status = message & 0xFF;
  const int d1 = (message >> 8) & 0x7F;
  const int d2 = (message >> 16) & 0x7F;
  const int channel = status & 0x0F;
  const bool silences = status == 0xFC || status == 0xFF ||
                        ((status & 0xF0) == 0xB0 && (d1 == 120 || d1 == 121 || d1 == 123));
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!portOpen_) return false;
    // A synthesizer that was never made has nothing to silence.
    if (!synth_ && silences) return true;
  }
  if (!Ready()) return false;
  int r = FLUID_OK;
  switch (status & 0xF0) {
    case 0x80: r = fluid_synth_noteoff(synth_, channel, d1); break;
    case 0x90: r = fluid_synth_noteon(synth_, channel, d1, d2); break;
    case 0xA0: r = fluid_synth_key_pressure(synth_, channel, d1, d2); break;
    case 0xB0: r = fluid_synth_cc(synth_, channel, d1, d2); break;
    case 0xC0: r = fluid_synth_program_change(synth_, channel, d1); break;
    case 0xD0: r = fluid_synth_channel_pressure(synth_, channel, d1); break;
    case 0xE0: r = fluid_synth_pitch_bend(synth_, channel, d1 | d2 << 7); break;
    default:
      if (status == 0xFF) r = fluid_synth_system_reset(synth_);
      break;
  }
  // A note off for a note that does not sound is not a failure of the output.
  return r == FLUID_OK || (status & 0xF0) == 0x80 || (status & 0xF0) == 0x90;
}

bool FluidSynthOutput::Long(const uint8_t* data, uint32_t size) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!portOpen_) return false;
  }
  if (!data || size < 2 || data[0] != 0xF0 || !Ready()) return false;
  // FluidSynth takes the bytes between 0xF0 and the closing 0xF7.
  const uint32_t end = data[size - 1] == 0xF7 ? size - 1 : size;
  fluid_synth_sysex(synth_, reinterpret_cast<const char*>(data + 1), static_cast<int>(end - 1), nullptr, nullptr,
                    nullptr, 0);
  return true;
}

bool FluidSynthOutput::ResetSynth() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!portOpen_) return false;
  if (synth_) fluid_synth_system_reset(synth_);
  return true;
}

void FluidSynthOutput::MixInto(float* accum, uint32_t frames, uint32_t rate, float gain) {
  // The synthesizer runs at the rate the mixer had when it was made; the real output's never
  // changes.
  if (rate != rate_ || frames == 0) return;
  scratch_.resize(static_cast<size_t>(frames) * 2);
  float* out = scratch_.data();
  fluid_synth_write_float(synth_, static_cast<int>(frames), out, 0, 2, out, 1, 2);
  const float scale = 32768.0f * gain;
  for (size_t i = 0; i < scratch_.size(); ++i) accum[i] += out[i] * scale;
}

}  // namespace

std::string FindSoundFont() {
  QuietLogs();
  std::vector<std::string> places;
  if (fluid_settings_t* s = new_fluid_settings()) {
    char* preset = nullptr;
    if (fluid_settings_dupstr(s, "synth.default-soundfont", &preset) == FLUID_OK && preset) {
      places.emplace_back(preset);
      fluid_free(preset);
    }
    delete_fluid_settings(s);
  }
  places.insert(places.end(), std::begin(kSoundFontPlaces), std::end(kSoundFontPlaces));
  for (const std::string& p : places)
    if (fluid_is_soundfont(p.c_str())) return p;
  return "";
}

std::unique_ptr<IMidiOutput> CreateFluidSynthOutput(CSoundMixer* mixer, const std::string& soundFont) {
  if (!mixer || soundFont.empty() || !fluid_is_soundfont(soundFont.c_str())) return nullptr;
  return std::make_unique<FluidSynthOutput>(mixer, soundFont);
}

}  // namespace plat::fluid
