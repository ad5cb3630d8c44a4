// Decoding and presenting a movie's frames through the movie service (opened, run, each frame
// presented to the window's video layer as the clock reaches it), reported per frame as a
// ratio ("x_bare_decode_scale") to FFmpeg's bare decode of the same file with each frame
// scaled into the same rectangle, both timed in the same iterations (bench/Figures.h). The
// movie is made by the project's movie maker: 320x240 MPEG-4 pictures of moving bars, shown in
// their own size and doubled to the whole screen.
#include <benchmark/benchmark.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/Figures.h"
#include "platform/Movie.h"
#include "platform/ffmpeg/FfmpegMovies.h"
#include "platform/test/TestPlatform.h"
#include "tools/lib/movie/MovieWriter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFrames = 60;

// The window's video layer: every picture shown is copied into the layer, as the real window
// copies it into its texture.
class LayerWindow : public plat::test::TestWindow {
 public:
  void ShowVideoLayer(const plat::Rect& rect, const uint8_t* pixels, int pitch) override {
    const size_t rowBytes = static_cast<size_t>(rect.Width()) * 4;
    for (int y = 0; y < rect.Height(); ++y)
      std::memcpy(&layer_[(static_cast<size_t>(rect.top + y) * plat::kScreenWidth + rect.left) * 4],
                  pixels + static_cast<ptrdiff_t>(y) * pitch, rowBytes);
    ++shown;
  }
  void HideVideoLayer() override {}
  int shown = 0;

 private:
  std::vector<uint8_t> layer_ = std::vector<uint8_t>(static_cast<size_t>(plat::kScreenWidth) * plat::kScreenHeight * 4);
};

const std::string& MoviePath() {
  static const std::string path = [] {
    const fs::path file = fs::temp_directory_path() / "veltharn-movie-bench.avi";
    tool::movie::MovieSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.fpsNum = 15;
    spec.frames = kFrames;
    spec.videoCodec = "mpeg4";
    spec.sampleRate = 0;  // the pictures alone: the reference decodes no sound either
    spec.draw = [](int index, uint8_t* pixels, int pitch) {
      for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
          uint8_t* p = pixels + static_cast<ptrdiff_t>(y) * pitch + x * 4;
          p[0] = static_cast<uint8_t>((x + 4 * index) & 0xF0);
          p[1] = static_cast<uint8_t>((y * 3 + 2 * index) ^ x);
          p[2] = static_cast<uint8_t>(((x / 20 + y / 20 + index) & 1) * 200);
          p[3] = 0;
        }
    };
    std::string error;
    if (!tool::movie::WriteAvi(file.string(), spec, &error)) return std::string();
    return file.string();
  }();
  return path;
}

// The movie played through the service to its end on the virtual clock: the frames shown.
int PlayThrough(plat::IMovieService& service, plat::test::VirtualClock& clock, const plat::Rect& rect) {
  std::unique_ptr<plat::IMovie> movie = service.Open(MoviePath());
  if (!movie) return 0;
  movie->SetRect(rect);
  if (!movie->Run()) return 0;
  for (int32_t code = 0;;) {
    uint32_t next = 0;
    if (movie->Present(clock.Now(), &next)) clock.Set(next);
    if (movie->GetEvent(&code) && code == plat::movie_event::kComplete) break;
  }
  return 1;
}

// The reference: FFmpeg's demuxer and decoder on one thread, each frame scaled into the
// rectangle's size as 32-bit pixels.
int BareDecodeAndScale(int w, int h, std::vector<uint8_t>& out) {
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, MoviePath().c_str(), nullptr, nullptr) < 0) return 0;
  int frames = 0;
  AVCodecContext* codec = nullptr;
  SwsContext* scaler = nullptr;
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  const int index = avformat_find_stream_info(format, nullptr) < 0
                        ? -1
                        : av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (index >= 0) {
    const AVCodec* decoder = avcodec_find_decoder(format->streams[index]->codecpar->codec_id);
    codec = decoder ? avcodec_alloc_context3(decoder) : nullptr;
    if (codec && avcodec_parameters_to_context(codec, format->streams[index]->codecpar) >= 0) {
      codec->thread_count = 1;
      if (avcodec_open2(codec, decoder, nullptr) >= 0) {
        uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
        const int dstStride[4] = {w * 4, 0, 0, 0};
        auto drain = [&] {
          while (avcodec_receive_frame(codec, frame) >= 0) {
            scaler = sws_getCachedContext(scaler, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                          w, h, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
            if (scaler) sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, dst, dstStride);
            ++frames;
            av_frame_unref(frame);
          }
        };
        while (av_read_frame(format, packet) >= 0) {
          if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0) drain();
          av_packet_unref(packet);
        }
        avcodec_send_packet(codec, nullptr);
        drain();
      }
    }
  }
  sws_freeContext(scaler);
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&codec);
  avformat_close_input(&format);
  return frames;
}

void BM_MovieFrame(benchmark::State& state) {
  if (MoviePath().empty()) {
    state.SkipWithError("the movie cannot be made");
    return;
  }
  const int w = static_cast<int>(state.range(0)), h = w * kHeight / kWidth;
  plat::test::TestPlatform platform;
  platform.Install();
  LayerWindow window;
  plat::Sys().window = &window;
  plat::Sys().sound = nullptr;
  plat::ffmpeg::CFfmpegMovieService service(true);
  const plat::Rect rect{(plat::kScreenWidth - w) / 2, (plat::kScreenHeight - h) / 2, (plat::kScreenWidth + w) / 2,
                        (plat::kScreenHeight + h) / 2};
  std::vector<uint8_t> scaled(static_cast<size_t>(w) * h * 4);
  int referenceFrames = 0;
  window.shown = 0;
  const double ratio = bench::MedianRatio(
      state,
      [&] {
        benchmark::DoNotOptimize(PlayThrough(service, platform.clock, rect));
        // The wake-ups the movie posted are the frame loop's; none is wanted here.
        for (plat::Event e; platform.events.Poll(e);) {
        }
      },
      [&] {
        referenceFrames = BareDecodeAndScale(w, h, scaled);
        benchmark::DoNotOptimize(scaled.data());
      });
  if (referenceFrames != kFrames || window.shown != kFrames * static_cast<int>(state.iterations())) {
    state.SkipWithError("not every frame was decoded and shown");
  }
  state.counters["frames_shown"] = static_cast<double>(window.shown);
  bench::ReportFigure(state, "x_bare_decode_scale", ratio, 1.2, "a frame decoded and presented in FFmpeg's decode+scale");
  plat::Install(plat::Services{});
}
BENCHMARK(BM_MovieFrame)->Arg(kWidth)->Arg(plat::kScreenWidth)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
