// Whole-stream Ogg Vorbis decoding from a memory block through vorbisfile.
#include "audio/OggMemoryDecoder.h"

#include <algorithm>
#include <cstring>

// Lets vorbisfile read a caller's memory block as if it were a file, through callbacks that share
// the `current` cursor between `start` and `end`. Open sets the block and the format, GetPcmSize
// asks for the announced length, and DecodeAll consumes the stream and closes the decoder. The
// length must therefore be asked for before decoding, and another decode needs another Open.
COggMemoryDecoder::~COggMemoryDecoder() { Close(); }

void COggMemoryDecoder::Close() {
  // ov_clear runs only after a successful open; the flag also makes a repeated Close do nothing.
  if (open) ov_clear(&decoder);
  open = false;
}

size_t COggMemoryDecoder::ReadCallback(void* buffer, size_t size, size_t count, void* stream) {
  auto* d = static_cast<COggMemoryDecoder*>(stream);
  if (size == 0 || d->current >= d->end) return 0;
  const size_t n = std::min<size_t>(static_cast<size_t>(d->end - d->current), size * count);
  std::memcpy(buffer, d->current, n);
  d->current += n;
  // The result counts whole items, not bytes, as fread does. With 10 bytes left, a request for
  // 4096 items of size 1 returns 10.
  return n / size;
}

int COggMemoryDecoder::SeekCallback(void* stream, ogg_int64_t offset, int whence) {
  auto* d = static_cast<COggMemoryDecoder*>(stream);
  if (!d->start) return -1;
  int64_t base = 0;
  if (whence == SEEK_SET) base = 0;
  else if (whence == SEEK_CUR) base = d->current - d->start;
  else if (whence == SEEK_END) base = d->end - d->start;
  else return -1;
  const int64_t to = base + offset;
  // Positions outside the block are refused, so that no later read starts outside it.
  if (to < 0 || to > d->end - d->start) return -1;
  d->current = d->start + to;
  return 0;
}

int COggMemoryDecoder::CloseCallback(void* stream) {
  (void)stream;
  // The block belongs to the caller, so there is nothing to free.
  return 0;
}

long COggMemoryDecoder::TellCallback(void* stream) {
  auto* d = static_cast<COggMemoryDecoder*>(stream);
  return static_cast<long>(d->current - d->start);
}

bool COggMemoryDecoder::Open(const uint8_t* data, size_t size) {
  Close();
  if (!data || size < 4 || std::memcmp(data, "OggS", 4) != 0) return false;
  // The callbacks already run inside ov_open_callbacks, so the pointers must be set before it.
  start = current = data;
  end = data + size;
  const ov_callbacks callbacks{ReadCallback, SeekCallback, CloseCallback, TellCallback};
  if (ov_open_callbacks(this, &decoder, nullptr, 0, callbacks) != 0) return false;
  open = true;
  const vorbis_info* info = ov_info(&decoder, -1);
  if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
    Close();
    return false;
  }
  format = plat::PcmFormat(static_cast<uint32_t>(info->rate), static_cast<uint16_t>(info->channels), 16);
  return true;
}

uint64_t COggMemoryDecoder::GetPcmSize() {
  if (!open) return 0;
  const ogg_int64_t samples = ov_pcm_total(&decoder, -1);
  // ov_pcm_total counts samples per channel, and blockAlign covers all channels: 44100 samples of
  // 16-bit stereo give 176400 bytes. A negative error result becomes 0.
  return samples > 0 ? static_cast<uint64_t>(samples) * format.blockAlign : 0;
}

bool COggMemoryDecoder::DecodeAll(std::vector<uint8_t>* out, uint64_t bytes) {
  if (!out || bytes == 0 || !open) return false;
  out->clear();
  bool result = true;
  constexpr size_t kStep = 64 * 1024;
  for (;;) {
    const uint64_t remaining = bytes - out->size();
    if (remaining == 0) break;
    const size_t at = out->size();
    const size_t want = static_cast<size_t>(std::min<uint64_t>(remaining, kStep));
    out->resize(at + want);
    int section = 0;
    // The arguments 0, 2, 1 ask for little-endian, two-byte, signed samples. A call may return
    // less than `want`, so the vector is cut back to what arrived.
    const long r = ov_read(&decoder, reinterpret_cast<char*>(out->data() + at), static_cast<int>(want), 0, 2, 1, &section);
    if (r <= 0) {
      out->resize(at);
      result = r == 0;
      break;
    }
    out->resize(at + static_cast<size_t>(r));
  }
  Close();
  const uint64_t decoded = out->size();
  if (decoded < bytes) {
    // The announced length is trusted for a tail of silence no longer than the sound itself
    // plus one second: a damaged stream cannot make the load allocate gigabytes.
    const uint64_t allowance = decoded + format.avgBytesPerSec;
    // With 44100 bytes per second and 100000 bytes decoded, up to 144100 bytes of silence are
    // accepted.
    if (bytes - decoded > allowance) {
      out->clear();
      return false;
    }
    out->resize(static_cast<size_t>(bytes), 0);
  }
  return result;
}
