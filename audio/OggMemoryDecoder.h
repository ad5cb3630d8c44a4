// Decodes a whole Ogg Vorbis stream held in memory to 16-bit little-endian PCM.
#pragma once
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <vector>

#include "platform/SoundDevice.h"

class COggMemoryDecoder {
 public:
  COggMemoryDecoder() = default;
  virtual ~COggMemoryDecoder();
  COggMemoryDecoder(const COggMemoryDecoder&) = delete;
  COggMemoryDecoder& operator=(const COggMemoryDecoder&) = delete;

  // False when the data is not Ogg Vorbis (or the decoder refuses it). `data` must outlive
  // the decoder.
  virtual bool Open(const uint8_t* data, size_t size);
  virtual plat::WaveFormat GetFormat() const { return format; }
  // Bytes of PCM the stream announces (its total samples times the block align).
  virtual uint64_t GetPcmSize();
  // Decodes up to `bytes` bytes into `out`, which grows as the decoding goes, so that its size
  // follows what the stream really holds. A stream that ends early, or fails, is followed by
  // silence up to `bytes` as long as that tail is no longer than what was decoded plus one
  // second; a longer announced tail leaves `out` empty. False then, for 0 bytes and after a
  // decoding error (whose output is kept).
  virtual bool DecodeAll(std::vector<uint8_t>* out, uint64_t bytes);

  // Memory stream callbacks.
  static size_t ReadCallback(void* buffer, size_t size, size_t count, void* stream);
  static int SeekCallback(void* stream, ogg_int64_t offset, int whence);
  static int CloseCallback(void* stream);
  static long TellCallback(void* stream);

  plat::WaveFormat format{0, 0, 0, 0, 0, 0, 0};
  const uint8_t* start = nullptr;
  const uint8_t* current = nullptr;
  const uint8_t* end = nullptr;
  OggVorbis_File decoder{};
  bool open = false;

 private:
  void Close();
};
