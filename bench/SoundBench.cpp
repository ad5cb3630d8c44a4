// Sound benchmarks: mixing one second of output with every channel playing, against one second
// of real time; and decoding a 60-second Ogg Vorbis music into the stream buffer, against a bare
// vorbisfile decode of the same bytes timed in the same iterations.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/StreamPlayer.h"
#include "bench/Figures.h"
#include "platform/SoundMixer.h"
#include "platform/test/TestPlatform.h"
#include "tools/lib/sound/SoundFixtures.h"

namespace {
namespace snd = tool::sound;
using Clock = std::chrono::steady_clock;

// 41 looping buffers (the 40 channel buffers and the music deck) of stereo 16-bit 22050 Hz
// tones, mixed at `outputRate`: 22050 as the channel manager sets it, 44100 as SDL's output runs.
void MixAllChannels(benchmark::State& state) {
  const auto outputRate = static_cast<uint32_t>(state.range(0));
  plat::CSoundMixer mixer(outputRate);
  mixer.Open();
  std::vector<std::unique_ptr<plat::ISoundBuffer>> buffers;
  for (int c = 0; c < 41; ++c) {
    const snd::Pcm tone = snd::MakeTone(22050, 2, 22050 + 97 * c, 200.0 + 10 * c, 700.0);
    plat::SoundBufferDesc desc;
    desc.flags = plat::snd::kCtrlVolume | plat::snd::kLocSoftware;
    desc.format = plat::PcmFormat(22050, 2, 16);
    desc.bytes = static_cast<uint32_t>(tone.samples.size() * 2);
    std::unique_ptr<plat::ISoundBuffer> b;
    mixer.CreateBuffer(desc, &b);
    void* p1 = nullptr;
    uint32_t n1 = 0;
    b->Lock(0, desc.bytes, &p1, &n1, nullptr, nullptr);
    std::memcpy(p1, tone.samples.data(), n1);
    b->Unlock(p1, n1, nullptr, 0);
    b->SetVolume(-300 - 10 * c);
    b->Play(true);
    buffers.push_back(std::move(b));
  }
  // The output pulled in the callback's blocks of 1024 frames.
  std::vector<int16_t> out(1024 * 2);
  double seconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (uint32_t done = 0; done < outputRate; done += 1024) mixer.Mix(out.data(), std::min<uint32_t>(1024, outputRate - done));
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    benchmark::DoNotOptimize(out.data());
  }
  bench::ReportFigure(state, "percent_of_real_time", 100.0 * seconds / static_cast<double>(state.iterations()), 0.5,
                      "mixing time in percent of the time mixed");
  buffers.clear();
  mixer.Close();
}
BENCHMARK(MixAllChannels)->Arg(22050)->Arg(44100)->Unit(benchmark::kMillisecond);

// --- 60 s of Ogg Vorbis ---------------------------------------------------------------------

const std::vector<uint8_t>& SixtySeconds() {
  static const std::vector<uint8_t> ogg = [] {
    snd::Pcm music = snd::MakeTone(22050, 2, 60 * 22050, 220.0, 6000.0);
    // A second voice, so that the decoder has more than one partial to rebuild.
    const snd::Pcm fifth = snd::MakeTone(22050, 2, 60 * 22050, 330.0, 3000.0);
    for (size_t i = 0; i < music.samples.size(); ++i) music.samples[i] = static_cast<int16_t>(music.samples[i] + fifth.samples[i]);
    return snd::WriteOggVorbis(music, 0.5f);
  }();
  return ogg;
}

struct Mem {
  const std::vector<uint8_t>* data;
  size_t pos;
};
size_t MemRead(void* p, size_t size, size_t n, void* u) {
  auto* m = static_cast<Mem*>(u);
  const size_t bytes = std::min(size * n, m->data->size() - m->pos);
  std::memcpy(p, m->data->data() + m->pos, bytes);
  m->pos += bytes;
  return size ? bytes / size : 0;
}
int MemSeek(void* u, ogg_int64_t off, int whence) {
  auto* m = static_cast<Mem*>(u);
  const int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(m->pos) : static_cast<int64_t>(m->data->size());
  if (base + off < 0 || base + off > static_cast<int64_t>(m->data->size())) return -1;
  m->pos = static_cast<size_t>(base + off);
  return 0;
}
long MemTell(void* u) { return static_cast<long>(static_cast<Mem*>(u)->pos); }

// The reference: vorbisfile over memory, the whole stream round a ring of the stream buffer's
// size (8 seconds), so that both write the same amount of memory.
double BareDecode(std::vector<uint8_t>& ring) {
  const auto t0 = Clock::now();
  Mem m{&SixtySeconds(), 0};
  OggVorbis_File vf;
  ov_open_callbacks(&m, &vf, nullptr, 0, ov_callbacks{MemRead, MemSeek, nullptr, MemTell});
  size_t at = 0;
  int section = 0;
  for (;;) {
    const long r = ov_read(&vf, reinterpret_cast<char*>(ring.data() + at),
                           static_cast<int>(std::min<size_t>(65536, ring.size() - at)), 0, 2, 1, &section);
    if (r <= 0) break;
    at = (at + static_cast<size_t>(r)) % ring.size();
  }
  ov_clear(&vf);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The music as the streamer reads it: a member of an archive file in memory, opened on a deck,
// decoded a quarter at a time into the deck's buffer.
const std::vector<uint8_t>* g_archive = nullptr;
bool OpenFromMemory(MusicSourceRecord* intro, MusicSourceRecord* loop) {
  (void)intro;
  loop->handle = CArchiveFile::FromMemory(g_archive->data(), g_archive->size());
  loop->start = 0;
  loop->end = g_archive->size();
  return true;
}
void CloseFromMemory(std::unique_ptr<CArchiveFile>, std::unique_ptr<CArchiveFile>) {}

double StreamDecode(CStreamPlayer& player) {
  const auto t0 = Clock::now();
  player.Open("", "MUSIC");
  player.Start(0, false);  // fills quarters 0 and 1
  for (int q = 2;; q = (q + 1) % 4)
    if (!player.RefillQuarter(player.currentDeck, q)) break;
  const double s = std::chrono::duration<double>(Clock::now() - t0).count();
  player.Stop(0);
  return s;
}

struct StreamSetup {
  StreamSetup() {
    platform.Install();
    platform.sound.Open();
    g_archive = &SixtySeconds();
    player.Init(&platform.sound, 22050, 2, 16, OpenFromMemory, CloseFromMemory, 1);
  }
  ~StreamSetup() {
    player.Shutdown();
    platform.sound.Close();
    plat::Install(plat::Services{});
  }
  plat::test::TestPlatform platform;
  CStreamPlayer player;
};

void BareVorbisfileDecode60s(benchmark::State& state) {
  std::vector<uint8_t> ring(8 * 22050 * 4);
  for (auto _ : state) benchmark::DoNotOptimize(BareDecode(ring));
}
BENCHMARK(BareVorbisfileDecode60s)->Unit(benchmark::kMillisecond);

void StreamDecode60s(benchmark::State& state) {
  StreamSetup s;
  for (auto _ : state) benchmark::DoNotOptimize(StreamDecode(s.player));
}
BENCHMARK(StreamDecode60s)->Unit(benchmark::kMillisecond);

// Both in every iteration, alternating (bench/Figures.h): the median of the iterations' ratios.
void StreamDecodeRatio(benchmark::State& state) {
  StreamSetup s;
  std::vector<uint8_t> ring(8 * 22050 * 4);
  const double ratio = bench::MedianRatio(state, [&] { StreamDecode(s.player); }, [&] { BareDecode(ring); });
  bench::ReportFigure(state, "stream_over_bare", ratio, 1.05, "streamed decode over a bare vorbisfile decode");
}
BENCHMARK(StreamDecodeRatio)->Unit(benchmark::kMillisecond)->Iterations(30)->UseManualTime();

}  // namespace
