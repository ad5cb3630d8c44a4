// Makers of generated sounds for tests and the demo: tones, written as PCM WAVE (8 or 16 bit,
// mono or stereo, with extra chunks before "data"), as IMA or MS ADPCM WAVE and FLAC
// (libsndfile) and as Ogg Vorbis (libvorbisenc).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tool::sound {

// Interleaved 16-bit samples.
struct Pcm {
  uint32_t rate = 22050;
  uint16_t channels = 1;
  std::vector<int16_t> samples;
  size_t Frames() const { return channels ? samples.size() / channels : 0; }
};

// A sine tone of `frames` frames. The right channel of a stereo tone is the left one a third of
// a period ahead, so that both channels summed (a mono speaker) keep the tone's amplitude.
Pcm MakeTone(uint32_t rate, uint16_t channels, size_t frames, double frequency, double amplitude);

// A chunk written between "fmt " and "data" (an odd payload gets its pad byte).
struct ExtraChunk {
  std::string id;  // four characters
  std::vector<uint8_t> payload;
};

// PCM WAVE of the samples at 8 or 16 bits (8-bit samples are the high bytes, offset by 128).
std::vector<uint8_t> WritePcmWave(const Pcm& pcm, uint16_t bits, const std::vector<ExtraChunk>& extra = {});
// The samples as they come back from 8-bit PCM (for comparisons).
std::vector<int16_t> Quantize8(const std::vector<int16_t>& samples);

enum class Adpcm { Ima, Ms };
// ADPCM WAVE written by libsndfile; empty on failure.
std::vector<uint8_t> WriteAdpcmWave(const Pcm& pcm, Adpcm kind);

// 16-bit FLAC written by libsndfile; empty on failure.
std::vector<uint8_t> WriteFlac(const Pcm& pcm);

// Ogg Vorbis at the given quality (-0.1 to 1.0); empty on failure.
std::vector<uint8_t> WriteOggVorbis(const Pcm& pcm, float quality = 0.4f, int serial = 1);

// Decodes a whole Ogg Vorbis file with vorbisfile (an independent reference for tests).
bool DecodeOggVorbis(const std::vector<uint8_t>& ogg, Pcm* out);

}  // namespace tool::sound
