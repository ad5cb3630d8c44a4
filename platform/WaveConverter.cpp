// Compressed WAVE to PCM over libsndfile's virtual I/O, reading straight from memory.
#include "platform/WaveConverter.h"

#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <mutex>

namespace plat {
namespace {

// Decodes a WAVE image held in memory to 16-bit PCM by handing libsndfile callbacks that move a
// cursor over the caller's bytes. One switch turns off both the decoding and the driver listing,
// which otherwise reports a single fixed driver if libsndfile supports IMA ADPCM. A test override
// under its own mutex can replace that listing, but decoding ignores it.
std::atomic<bool> g_enabled{true};
std::mutex g_overrideMutex;
bool g_overridden = false;
std::vector<CodecDriver> g_overrideDrivers;
int32_t g_overrideError = 0;

// The driver that stands for the conversion service.
CodecDriver LibraryDriver() {
  CodecDriver d;
  d.id = 1;
  d.support = codec::kSupportCodec;
  d.shortName = "Microsoft IMA ADPCM";
  d.longName = "Microsoft IMA ADPCM CODEC";
  d.manufacturerId = 1;
  d.productId = 34;
  return d;
}

// Checks only whether libsndfile accepts this combination of container, codec, rate and channels;
// no file is opened.
bool CanDecodeImaAdpcm() {
  SF_INFO info{};
  info.samplerate = 22050;
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM;
  return sf_format_check(&info) != 0;
}

// Borrows the caller's bytes, so they must outlive the open handle. The callbacks keep pos between
// 0 and size.
struct MemoryFile {
  const uint8_t* data;
  sf_count_t size;
  sf_count_t pos;
};

sf_count_t MemLength(void* user) { return static_cast<MemoryFile*>(user)->size; }
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : m->size;
  const sf_count_t to = base + offset;
  // Seeking exactly to the end is allowed; a target outside the data fails and leaves the cursor
  // where it was.
  if (to < 0 || to > m->size) return -1;
  m->pos = to;
  return m->pos;
}
sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
  auto* m = static_cast<MemoryFile*>(user);
  if (count <= 0) return 0;
  // A read near the end is cut short: with 10 bytes left, a request for 64 copies 10, and the next
  // one returns 0.
  const sf_count_t n = std::min(count, m->size - m->pos);
  if (n <= 0) return 0;
  std::memcpy(ptr, m->data + m->pos, static_cast<size_t>(n));
  m->pos += n;
  return n;
}
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

}  // namespace

int32_t EnumerateCodecDrivers(std::vector<CodecDriver>* out) {
  out->clear();
  {
    std::lock_guard<std::mutex> lock(g_overrideMutex);
    if (g_overridden) {
      // While conversion is disabled the overridden list stays empty, yet the override's error
      // code is still returned.
      if (g_enabled.load()) *out = g_overrideDrivers;
      return g_overrideError;
    }
  }
  if (g_enabled.load() && CanDecodeImaAdpcm()) out->push_back(LibraryDriver());
  return 0;
}

uint32_t CodecVersion() { return 0x04000000u; }

bool ConvertWaveToPcm(const uint8_t* data, size_t size, WaveFormat* format, std::vector<uint8_t>* pcm) {
  // A RIFF header with its WAVE tag already takes 12 bytes, so anything shorter is refused before
  // libsndfile sees it.
  if (!g_enabled.load() || !data || size < 12 || !format || !pcm) return false;
  if (size > static_cast<size_t>(std::numeric_limits<sf_count_t>::max())) return false;
  MemoryFile file{data, static_cast<sf_count_t>(size), 0};
  SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
  SF_INFO info{};
  SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (!sf) return false;
  bool ok = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV && info.channels >= 1 && info.channels <= 2 &&
            info.samplerate > 0 && info.frames >= 0;
  // The decoded length follows from the data chunk; a claim beyond what such data can hold
  // (16 output samples per input byte covers every kind decoded here) marks a damaged header.
  const sf_count_t maxFrames = static_cast<sf_count_t>(size) * 16 / std::max(1, info.channels);
  // For 1000 bytes of stereo the cap is 8000 frames. It has to come before the allocation below,
  // which is sized from the header's frame count.
  if (ok && info.frames > maxFrames) ok = false;
  if (ok) {
    const size_t samples = static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels);
    std::vector<int16_t> decoded(samples);
    const sf_count_t got = samples ? sf_readf_short(sf, decoded.data(), info.frames) : 0;
    if (got < 0) {
      ok = false;
    } else {
      // Fewer frames than announced still count as success; the output shrinks to what was really
      // read.
      decoded.resize(static_cast<size_t>(got) * static_cast<size_t>(info.channels));
      *format = PcmFormat(static_cast<uint32_t>(info.samplerate), static_cast<uint16_t>(info.channels), 16);
      // Bytes are written low half first whatever the host's byte order, so sample -2 becomes FE
      // FF.
      pcm->resize(decoded.size() * 2);
      for (size_t i = 0; i < decoded.size(); ++i) {
        (*pcm)[2 * i] = static_cast<uint8_t>(decoded[i] & 0xFF);
        (*pcm)[2 * i + 1] = static_cast<uint8_t>((decoded[i] >> 8) & 0xFF);
      }
    }
  }
  // Failures after opening also arrive here, so the handle is closed on each path; format and pcm
  // are then still untouched.
  sf_close(sf);
  return ok;
}

void SetWaveConversionEnabled(bool on) { g_enabled.store(on); }

void SetCodecDriversForTest(const std::vector<CodecDriver>* drivers, int32_t enumError) {
  std::lock_guard<std::mutex> lock(g_overrideMutex);
  g_overridden = drivers != nullptr;
  // The list is copied, so the caller's vector need not outlive this call; null brings back the
  // real listing.
  g_overrideDrivers = drivers ? *drivers : std::vector<CodecDriver>{};
  g_overrideError = enumError;
}

}  // namespace plat
