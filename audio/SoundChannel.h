// The numbers of the 41 sound channels, for the sound manager and everyone who names a channel.
#pragma once

namespace SoundChannel {
constexpr int kFirstEffect = 0;    // 0-31 scenario sound effects
constexpr int kLastEffect = 31;
constexpr int kEffectCount = 32;   // channels 0 .. kEffectCount - 1
constexpr int kVoice = 32;
constexpr int kMusic = 33;         // the stream player; no buffers of its own
constexpr int kSettingsTest = 34;  // effect test of the settings page
constexpr int kFirstSystem = 35;   // 35-40 system-screen sounds
constexpr int kScreenEffectTest = 39;  // the option screen's effect test (a system channel)
constexpr int kScreenVoice = 40;   // the option screen's voice test and the history's voice replay
constexpr int kLastSystem = 40;
constexpr int kCount = 41;
static_assert(kEffectCount == kLastEffect + 1 && kCount == kLastSystem + 1);
}  // namespace SoundChannel
