// Tone generation and the WAVE and Ogg Vorbis writers behind the sound fixtures.
#include "tools/lib/sound/SoundFixtures.h"

#include <sndfile.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <algorithm>

#include "tools/lib/ByteWriter.h"

namespace tool::sound {
namespace {

// Writes exactly four bytes whatever the length of `id`: a short one is padded with spaces, a long
// one is cut. Chunk headers depend on that fixed width.
void PutId(std::vector<uint8_t>& v, const std::string& id) {
  for (size_t i = 0; i < 4; ++i) v.push_back(static_cast<uint8_t>(i < id.size() ? id[i] : ' '));
}

// The growing in-memory file that libsndfile writes through the five callbacks below. `pos` may
// stand past the end of `bytes`; WRead and WWrite both allow for it.
struct WriteFileState {
  std::vector<uint8_t> bytes;
  sf_count_t pos = 0;
};
sf_count_t WLength(void* u) { return static_cast<sf_count_t>(static_cast<WriteFileState*>(u)->bytes.size()); }
sf_count_t WSeek(sf_count_t off, int whence, void* u) {
  auto* s = static_cast<WriteFileState*>(u);
  const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->pos : static_cast<sf_count_t>(s->bytes.size());
  // A seek before the start fails and leaves `pos` as it was. A seek past the end is accepted and
  // does not grow the buffer by itself.
  if (base + off < 0) return -1;
  s->pos = base + off;
  return s->pos;
}
sf_count_t WRead(void* ptr, sf_count_t count, void* u) {
  auto* s = static_cast<WriteFileState*>(u);
  // Negative when `pos` is past the end, which is why the types are signed and the test below is
  // `n <= 0`.
  const sf_count_t avail = static_cast<sf_count_t>(s->bytes.size()) - s->pos;
  const sf_count_t n = count < avail ? count : avail;
  if (n <= 0) return 0;
  std::memcpy(ptr, s->bytes.data() + s->pos, static_cast<size_t>(n));
  s->pos += n;
  return n;
}
sf_count_t WWrite(const void* ptr, sf_count_t count, void* u) {
  auto* s = static_cast<WriteFileState*>(u);
  // Writing in the middle overwrites in place, as happens when a header is revisited; the buffer
  // grows only if the write runs past its end. After a seek beyond the end, resize fills the gap
  // with zeros.
  const size_t end = static_cast<size_t>(s->pos + count);
  if (s->bytes.size() < end) s->bytes.resize(end);
  std::memcpy(s->bytes.data() + s->pos, ptr, static_cast<size_t>(count));
  s->pos += count;
  return count;
}
sf_count_t WTell(void* u) { return static_cast<WriteFileState*>(u)->pos; }

}  // namespace

Pcm MakeTone(uint32_t rate, uint16_t channels, size_t frames, double frequency, double amplitude) {
  Pcm p;
  p.rate = rate;
  p.channels = channels;
  // Starts all samples at zero; the loop sets only the first two channels, so further ones would
  // stay silent.
  p.samples.resize(frames * channels);
  // The right channel runs a third of a period ahead of the left: the channels differ (a swap
  // shows), and their sum, what one speaker plays, is a tone of the same amplitude.
  constexpr double kRightPhase = 2.0 * M_PI / 3.0;
  for (size_t i = 0; i < frames; ++i) {
    // Computed afresh from the frame index rather than summed up, so rounding errors do not build
    // up over a long tone. At 8000 Hz, a 1000 Hz tone has 8 frames a period, and frame 2 falls on
    // the peak. `amplitude` is in sample units and must stay within 32767 for the cast to keep the
    // value.
    const double phase = 2.0 * M_PI * frequency * static_cast<double>(i) / rate;
    p.samples[i * channels] = static_cast<int16_t>(std::lround(amplitude * std::sin(phase)));
    if (channels == 2)
      p.samples[i * channels + 1] = static_cast<int16_t>(std::lround(amplitude * std::sin(phase + kRightPhase)));
  }
  return p;
}

std::vector<int16_t> Quantize8(const std::vector<int16_t>& samples) {
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    // The same byte that WritePcmWave stores, then widened back. The shift rounds down, also below
    // zero: 1000 gives byte 131 and returns as 768, while -1000 gives 124 and returns as -1024.
    const int byte = (samples[i] >> 8) + 128;
    out[i] = static_cast<int16_t>((byte - 128) * 256);
  }
  return out;
}

std::vector<uint8_t> WritePcmWave(const Pcm& pcm, uint16_t bits, const std::vector<ExtraChunk>& extra) {
  std::vector<uint8_t> data;
  for (int16_t s : pcm.samples) {
    // Eight-bit WAVE samples are unsigned: -32768 becomes 0, silence 128 and 32767 becomes 255.
    if (bits == 8) data.push_back(static_cast<uint8_t>((s >> 8) + 128));
    else AppendU16(data, static_cast<uint16_t>(s));
  }
  std::vector<uint8_t> body;
  PutId(body, "WAVE");
  PutId(body, "fmt ");
  AppendU32(body, 16);
  // Bytes per frame over all channels: 16-bit stereo gives 2 * 16 / 8 = 4. The byte rate below is
  // built on it.
  const uint16_t block = static_cast<uint16_t>(pcm.channels * bits / 8);
  AppendU16(body, 1);
  AppendU16(body, pcm.channels);
  AppendU32(body, pcm.rate);
  AppendU32(body, pcm.rate * block);
  AppendU16(body, block);
  AppendU16(body, bits);
  for (const ExtraChunk& c : extra) {
    PutId(body, c.id);
    // The size leaves out the pad byte that follows an odd payload; a reader skips the pad by
    // itself.
    AppendU32(body, static_cast<uint32_t>(c.payload.size()));
    body.insert(body.end(), c.payload.begin(), c.payload.end());
    if (c.payload.size() & 1) body.push_back(0);
  }
  PutId(body, "data");
  AppendU32(body, static_cast<uint32_t>(data.size()));
  body.insert(body.end(), data.begin(), data.end());
  if (data.size() & 1) body.push_back(0);
  std::vector<uint8_t> out;
  PutId(out, "RIFF");
  // Counts everything after this field, "WAVE" included. One 16-bit mono sample without extra
  // chunks gives 4 + 24 + 10 = 38, in a file of 46 bytes.
  AppendU32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

namespace {
// The samples written by libsndfile in `format` (container and encoding); empty on failure.
std::vector<uint8_t> WriteWithSndfile(const Pcm& pcm, int format) {
  WriteFileState state;
  SF_VIRTUAL_IO io{WLength, WSeek, WRead, WWrite, WTell};
  SF_INFO info{};
  info.samplerate = static_cast<int>(pcm.rate);
  info.channels = pcm.channels;
  info.format = format;
  SNDFILE* sf = sf_open_virtual(&io, SFM_WRITE, &info, &state);
  if (!sf) return {};
  const sf_count_t frames = static_cast<sf_count_t>(pcm.Frames());
  const bool ok = sf_writef_short(sf, pcm.samples.data(), frames) == frames;
  // Closing comes before `state.bytes` is taken, since libsndfile may still write buffered data
  // and the final header through the callbacks. It also runs after a short write, so the handle is
  // released either way.
  sf_close(sf);
  if (!ok) return {};
  return state.bytes;
}
}  // namespace

std::vector<uint8_t> WriteAdpcmWave(const Pcm& pcm, Adpcm kind) {
  return WriteWithSndfile(pcm, SF_FORMAT_WAV | (kind == Adpcm::Ima ? SF_FORMAT_IMA_ADPCM : SF_FORMAT_MS_ADPCM));
}

std::vector<uint8_t> WriteFlac(const Pcm& pcm) { return WriteWithSndfile(pcm, SF_FORMAT_FLAC | SF_FORMAT_PCM_16); }

std::vector<uint8_t> WriteOggVorbis(const Pcm& pcm, float quality, int serial) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, pcm.channels, static_cast<long>(pcm.rate), quality) != 0) {
    vorbis_info_clear(&vi);
    return {};
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, serial);
  ogg_packet header, comments, codebooks;
  vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comments);
  ogg_stream_packetin(&os, &codebooks);
  ogg_page og;
  // Copies the page at once, because its header and body point into memory of the stream that
  // later calls reuse.
  auto writePage = [&out](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  while (ogg_stream_flush(&os, &og) != 0) writePage(og);
  const size_t frames = pcm.Frames();
  size_t done = 0;
  bool eos = false;
  while (!eos) {
    // 2500 frames go in as 1024, 1024 and 452; the next pass gets 0, which tells the encoder that
    // the input has ended. Empty input gets there on the first pass.
    const size_t chunk = std::min<size_t>(1024, frames - done);
    if (chunk == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
      // Splits interleaved samples into one float array per channel, scaled so that -32768 becomes
      // -1.0.
      for (size_t i = 0; i < chunk; ++i)
        for (int c = 0; c < pcm.channels; ++c)
          buf[c][i] = pcm.samples[(done + i) * pcm.channels + c] / 32768.0f;
      vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
      done += chunk;
    }
    // One chunk may complete no block or several, so blocks are drained until none is ready.
    // Packets go through the bitrate manager, hence the null packet argument to vorbis_analysis.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) {
          writePage(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
    if (chunk == 0 && !eos) {
      while (ogg_stream_flush(&os, &og) != 0) {
        writePage(og);
        if (ogg_page_eos(&og)) eos = true;
      }
      // After the end mark no more packets can come, so the loop stops even if no page carried the
      // end flag.
      eos = true;
    }
  }
  // Torn down in reverse order of setup: the block refers to the dsp state, and that to `vi`,
  // which therefore goes last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

namespace {
struct MemRead {
  const std::vector<uint8_t>* data;
  size_t pos;
};
size_t MRead(void* ptr, size_t size, size_t n, void* src) {
  auto* m = static_cast<MemRead*>(src);
  if (size == 0) return 0;
  // Cannot wrap below zero, since MSeek refuses positions past the end and reads stop there.
  const size_t avail = m->data->size() - m->pos;
  size_t bytes = size * n;
  if (bytes > avail) bytes = avail;
  std::memcpy(ptr, m->data->data() + m->pos, bytes);
  m->pos += bytes;
  return bytes / size;
}
int MSeek(void* src, ogg_int64_t off, int whence) {
  auto* m = static_cast<MemRead*>(src);
  const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(m->pos)
                                                                   : static_cast<int64_t>(m->data->size());
  const int64_t to = base + off;
  if (to < 0 || to > static_cast<int64_t>(m->data->size())) return -1;
  m->pos = static_cast<size_t>(to);
  return 0;
}
long MTell(void* src) { return static_cast<long>(static_cast<MemRead*>(src)->pos); }
}  // namespace

bool DecodeOggVorbis(const std::vector<uint8_t>& ogg, Pcm* out) {
  MemRead m{&ogg, 0};
  OggVorbis_File vf;
  // No close callback: the bytes stay the caller's, and ov_clear frees only the decoder's own
  // state.
  const ov_callbacks cb{MRead, MSeek, nullptr, MTell};
  // On failure `out` is left untouched.
  if (ov_open_callbacks(&m, &vf, nullptr, 0, cb) != 0) return false;
  const vorbis_info* vi = ov_info(&vf, -1);
  out->rate = static_cast<uint32_t>(vi->rate);
  out->channels = static_cast<uint16_t>(vi->channels);
  out->samples.clear();
  char buf[8192];
  int section = 0;
  for (;;) {
    // Asks for little-endian, 2-byte, signed samples. A call may return far less than the buffer
    // holds, so the results are appended until it returns zero or an error.
    const long r = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
    if (r <= 0) break;
    const size_t at = out->samples.size();
    out->samples.resize(at + static_cast<size_t>(r) / 2);
    std::memcpy(out->samples.data() + at, buf, static_cast<size_t>(r) / 2 * 2);
  }
  ov_clear(&vf);
  return true;
}

}  // namespace tool::sound
