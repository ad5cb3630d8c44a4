// Movies decoded by FFmpeg: the worker thread that demuxes and decodes ahead into a bounded
// queue of scaled pictures and a ring of sound, the sound played on a voice of the sound mixer,
// and the clock (the sound's, or the platform clock without sound) that times the pictures.
#include "platform/ffmpeg/FfmpegMovies.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/Events.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "platform/SoundMixer.h"
#include "platform/Thread.h"
#include "platform/Window.h"

namespace plat::ffmpeg {
namespace {

constexpr size_t kVideoQueueFrames = 8;        // scaled pictures decoded ahead
constexpr uint32_t kAudioAheadMs = 1000;       // sound decoded ahead of its clock
constexpr size_t kPacketBytesCap = 16u << 20;  // demuxed packets waiting for their decoder
constexpr int kProbePackets = 1000;            // packets Open reads at most for a first frame
constexpr uint32_t kFallbackRate = 44100;      // the sound ring's rate without a mixer
constexpr int kMaxSampleRate = 384000;
constexpr int kMaxChannels = 8;
// The longest a deterministic consumer waits for the decoder, in real time: a movie whose
// streams lie too far apart for the queues then goes on as it would in the real program.
constexpr auto kDecoderWait = std::chrono::seconds(2);

struct PacketDeleter {
  void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
struct FrameDeleter {
  void operator()(AVFrame* f) const { av_frame_free(&f); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// Exact for whole milliseconds: 3 frames of 1/10 s are 300 ms, not a hair more.
double ToMs(int64_t ts, AVRational timeBase) {
  return static_cast<double>(ts) * 1000.0 * timeBase.num / timeBase.den;
}

uint32_t LoadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// An AVI file states each picture stream's rate as rate / scale in its stream header. FFmpeg
// replaces a zero there by a guess; the movie is refused instead. False for an AVI file with
// a zero rate or scale in a picture stream's header; true for any other file.
bool AviRatesStated(const std::string& path) {
  std::unique_ptr<CFile> file = CFile::Open(path, CFile::Mode::Read);
  if (!file) return true;  // FFmpeg gives the answer
  std::vector<uint8_t> head(65536);
  head.resize(file->Read(head.data(), head.size()));
  if (head.size() < 12 || std::memcmp(head.data(), "RIFF", 4) != 0 || std::memcmp(head.data() + 8, "AVI ", 4) != 0)
    return true;
  // Stream headers: "strh", the size, the kind ("vids"), the handler, flags, priority and
  // language, initial frames, then scale and rate.
  for (size_t at = 12; at + 40 <= head.size(); ++at) {
    if (std::memcmp(head.data() + at, "strh", 4) != 0 || std::memcmp(head.data() + at + 8, "vids", 4) != 0) continue;
    if (LoadU32(head.data() + at + 28) == 0 || LoadU32(head.data() + at + 32) == 0) return false;
  }
  return true;
}

// Scales a picture of sw x sh pixels (4 bytes each, rows packed) into the rectangle `to` and
// writes only the part of the result inside `part` (which lies within `to`) to `out`, rows
// packed: bilinear, with sample centres aligned, so the part is what scaling the whole picture
// and cutting it would give, for any size of `to`.
void ScalePart(const uint8_t* src, int sw, int sh, const Rect& to, const Rect& part, uint8_t* out) {
  struct Tap {
    int first, second;  // neighbouring source columns or rows
    int weight;         // of the second, in 256ths
  };
  auto taps = [](int64_t from, int count, int64_t whole, int sourceLength) {
    std::vector<Tap> t(static_cast<size_t>(count));
    const double step = static_cast<double>(sourceLength) / static_cast<double>(whole);
    for (int k = 0; k < count; ++k) {
      const double at = std::clamp((static_cast<double>(from + k) + 0.5) * step - 0.5, 0.0, sourceLength - 1.0);
      const int first = static_cast<int>(at);
      t[static_cast<size_t>(k)] = {first, std::min(first + 1, sourceLength - 1),
                                   static_cast<int>(std::lround((at - first) * 256))};
    }
    return t;
  };
  const int w = part.Width(), h = part.Height();
  const std::vector<Tap> columns = taps(int64_t{part.left} - to.left, w, int64_t{to.right} - to.left, sw);
  const std::vector<Tap> rows = taps(int64_t{part.top} - to.top, h, int64_t{to.bottom} - to.top, sh);
  const size_t pitch = static_cast<size_t>(sw) * 4;
  for (int y = 0; y < h; ++y) {
    const Tap& r = rows[static_cast<size_t>(y)];
    const uint8_t* upper = src + static_cast<size_t>(r.first) * pitch;
    const uint8_t* lower = src + static_cast<size_t>(r.second) * pitch;
    uint8_t* o = out + static_cast<size_t>(y) * w * 4;
    for (const Tap& c : columns) {
      const size_t a = static_cast<size_t>(c.first) * 4, b = static_cast<size_t>(c.second) * 4;
      for (size_t k = 0; k < 4; ++k) {
        const int top = upper[a + k] * (256 - c.weight) + upper[b + k] * c.weight;
        const int bottom = lower[a + k] * (256 - c.weight) + lower[b + k] * c.weight;
        *o++ = static_cast<uint8_t>((top * (256 - r.weight) + bottom * r.weight + (1 << 15)) >> 16);
      }
    }
  }
}

// One scaled picture and its time on the movie's clock.
struct VideoFrame {
  double ptsMs = 0;
  double durationMs = 0;
  Rect rect;
  std::vector<uint8_t> pixels;  // rect.Width() x rect.Height(), 4 bytes a pixel; empty: no picture
};

// A decoder and the packets demuxed for it. Only the worker thread (and Open, before it
// starts) touches these.
struct Stream {
  int index = -1;
  AVCodecContext* codec = nullptr;
  AVRational timeBase{0, 1};
  std::deque<PacketPtr> packets;  // a null packet marks the end of the stream
  bool flushing = false;          // the end has gone to the decoder
};

class CFfmpegMovie final : public IMovie, private IMixerSource {
 public:
  explicit CFfmpegMovie(bool deterministic) : deterministic_(deterministic) {}
  ~CFfmpegMovie() override;
  bool OpenFile(const std::string& path);

  void SetRect(const Rect& rect) override;
  void SetVolume(int32_t millibel) override;
  bool Run() override;
  bool Pause() override;
  bool Present(uint32_t now, uint32_t* next) override;
  bool GetEvent(int32_t* code) override;
  void SetNotify(bool on) override;

 private:
  enum class Work { None, Video, Audio, Read };

  // --- the worker side ------------------------------------------------------------------
  bool OpenDecoder(AVStream* st, Stream& s);
  Work ChooseWork() const;  // mutex_ held
  void DoWork(Work work);
  void WorkerLoop();
  void ReadPacket();
  void Decode(Stream& s, bool video);
  void TakeVideoFrame(AVFrame* f);
  void TakeAudioFrame(AVFrame* f);  // null drains the resampler
  void EndStream(bool video);

  // --- the consumer side ------------------------------------------------------------------
  void MixInto(float* accum, uint32_t frames, uint32_t rate, float gain) override;
  int64_t RingEnd() const { return ringBase_ + static_cast<int64_t>((ring_.size() - ringHead_) / 2); }
  uint32_t RunningMs(uint32_t now) const;  // mutex_ held
  double ClockMs(uint32_t now) const;      // mutex_ held
  void Post(EventType type);

  const bool deterministic_;
  AVFormatContext* format_ = nullptr;
  Stream video_;
  Stream audio_;
  SwsContext* scaler_ = nullptr;
  SwsContext* converter_ = nullptr;  // to 32 bits in the picture's own size
  std::vector<uint8_t> source_;      // a picture in its own size, for ScalePart
  SwrContext* resampler_ = nullptr;
  AVChannelLayout resamplerLayout_{};
  int resamplerFormat_ = -1;
  int resamplerRate_ = 0;
  bool resamplerMono_ = false;
  FramePtr frame_{av_frame_alloc()};
  std::vector<FramePtr> earlyFrames_;  // pictures decoded before the rectangle was known
  std::vector<int16_t> convert_;       // resampler output
  double originMs_ = 0;
  double frameMs_ = 0;
  double nextVideoMs_ = 0;
  bool audioStarted_ = false;
  int64_t audioSkip_ = 0;  // sound frames before the movie's start, left out
  size_t packetBytes_ = 0;
  bool demuxEnded_ = false;
  int framesProduced_ = 0;
  CSoundMixer* mixer_ = nullptr;
  bool voiceAdded_ = false;
  CThread worker_;

  // --- shared between the worker, the mixer and the user-interface thread -------------------
  mutable std::mutex mutex_;
  std::condition_variable cv_;  // room in a queue, something in a queue, stop
  bool stop_ = false;
  Rect rect_;
  bool rectKnown_ = false;
  std::deque<VideoFrame> videoFrames_;
  std::vector<std::vector<uint8_t>> pool_;  // pixel buffers to use again
  bool videoDone_ = false;
  bool hasVideo_ = false;
  bool audioMaster_ = false;  // the sound plays and its clock times the pictures
  uint32_t ringRate_ = kFallbackRate;
  std::vector<int16_t> ring_;  // stereo frames at ringRate_
  size_t ringHead_ = 0;        // samples of ring_ already played
  int64_t ringBase_ = 0;       // clock frame of ring_[ringHead_]
  double clockFrames_ = 0;     // the sound's clock: frames of ringRate_ played since the start
  bool audioDone_ = false;
  bool audioFinished_ = false;  // played to its end: the platform clock goes on from there
  double audioEndMs_ = 0;
  uint32_t audioEndRunning_ = 0;
  uint32_t lastPull_ = 0;
  uint32_t lastPullMs_ = 0;
  bool pulled_ = false;
  float gain_ = 1.0f;
  bool started_ = false;
  bool paused_ = false;
  uint32_t runningMs_ = 0;
  uint32_t runningSince_ = 0;
  bool wantWake_ = false;
  std::deque<int32_t> events_;
  bool notify_ = false;
  bool completed_ = false;
  double shownEndMs_ = 0;

  // The user-interface thread's own: the picture on the window.
  VideoFrame shown_;
  bool layerShown_ = false;
};

uint32_t Now() { return Sys().clock ? Sys().clock->Now() : 0; }

// --- opening ---------------------------------------------------------------------------------

bool CFfmpegMovie::OpenDecoder(AVStream* st, Stream& s) {
  const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
  if (!codec) return false;
  s.codec = avcodec_alloc_context3(codec);
  if (!s.codec || avcodec_parameters_to_context(s.codec, st->codecpar) < 0) return false;
  // The worker thread is the movie's one decoding thread.
  s.codec->thread_count = 1;
  s.codec->pkt_timebase = st->time_base;
  if (avcodec_open2(s.codec, codec, nullptr) < 0) return false;
  s.index = st->index;
  s.timeBase = st->time_base;
  return true;
}

bool CFfmpegMovie::OpenFile(const std::string& path) {
  if (!frame_ || !AviRatesStated(path) || avformat_open_input(&format_, path.c_str(), nullptr, nullptr) < 0)
    return false;
  if (avformat_find_stream_info(format_, nullptr) < 0) return false;
  originMs_ = format_->start_time != AV_NOPTS_VALUE ? static_cast<double>(format_->start_time) / 1000.0 : 0.0;

  const int vi = av_find_best_stream(format_, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  if (vi >= 0) {
    AVStream* st = format_->streams[vi];
    const AVCodecParameters* par = st->codecpar;
    // An absurd picture or frame rate is refused, never allocated or waited for.
    if (par->width <= 0 || par->height <= 0 || par->width > kMovieMaxSide || par->height > kMovieMaxSide) return false;
    const AVRational rate = av_guess_frame_rate(format_, st, nullptr);
    const double fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
    if (!(fps > 0.0 && fps <= kMovieMaxFrameRate)) return false;
    frameMs_ = 1000.0 / fps;
    // A picture stream no decoder reads leaves a movie of sound alone.
    if (!OpenDecoder(st, video_)) video_ = Stream{};
  }
  mixer_ = dynamic_cast<CSoundMixer*>(Sys().sound);
  const int ai = av_find_best_stream(format_, AVMEDIA_TYPE_AUDIO, -1, vi, nullptr, 0);
  if (ai >= 0 && mixer_) {
    const AVCodecParameters* par = format_->streams[ai]->codecpar;
    const bool sane = par->sample_rate > 0 && par->sample_rate <= kMaxSampleRate && par->ch_layout.nb_channels > 0 &&
                      par->ch_layout.nb_channels <= kMaxChannels;
    if (sane && OpenDecoder(format_->streams[ai], audio_)) {
      ringRate_ = mixer_->OutputRate();
      audioMaster_ = true;
    } else {
      audio_ = Stream{};
    }
  }
  hasVideo_ = video_.index >= 0;
  if (!hasVideo_ && !audioMaster_) return false;
  videoDone_ = !hasVideo_;
  audioDone_ = !audioMaster_;

  // The start of the file must decode: a damaged movie is refused here rather than found out
  // while it plays.
  for (int reads = 0; framesProduced_ == 0 && reads < kProbePackets;) {
    const Work work = ChooseWork();
    if (work == Work::None) break;
    if (work == Work::Read) ++reads;
    DoWork(work);
  }
  return framesProduced_ > 0;
}

CFfmpegMovie::~CFfmpegMovie() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  cv_.notify_all();
  // A deterministic pull waiting for sound has seen the stop and returned before this can take
  // the mixer's lock.
  if (voiceAdded_) mixer_->RemoveVoice(this);
  worker_.Join();
  if (layerShown_ && Sys().window) Sys().window->HideVideoLayer();
  sws_freeContext(scaler_);
  sws_freeContext(converter_);
  swr_free(&resampler_);
  av_channel_layout_uninit(&resamplerLayout_);
  avcodec_free_context(&video_.codec);
  avcodec_free_context(&audio_.codec);
  avformat_close_input(&format_);
}

// --- the worker --------------------------------------------------------------------------------

CFfmpegMovie::Work CFfmpegMovie::ChooseWork() const {
  const bool videoRoom = videoFrames_.size() < kVideoQueueFrames;
  const bool audioRoom =
      static_cast<double>(RingEnd()) - clockFrames_ < static_cast<double>(ringRate_) * kAudioAheadMs / 1000.0;
  if (video_.index >= 0 && !video_.packets.empty() && videoRoom) return Work::Video;
  if (audio_.index >= 0 && !audio_.packets.empty() && audioRoom) return Work::Audio;
  if (!demuxEnded_ && packetBytes_ < kPacketBytesCap) return Work::Read;
  return Work::None;
}

void CFfmpegMovie::DoWork(Work work) {
  switch (work) {
    case Work::Video: Decode(video_, true); break;
    case Work::Audio: Decode(audio_, false); break;
    case Work::Read: ReadPacket(); break;
    case Work::None: break;
  }
}

void CFfmpegMovie::WorkerLoop() {
  // Pictures decoded while the movie was opened take the rectangle now.
  for (FramePtr& f : earlyFrames_) TakeVideoFrame(f.get());
  earlyFrames_.clear();
  for (;;) {
    Work work = Work::None;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      cv_.wait(lock, [&] { return stop_ || (work = ChooseWork()) != Work::None; });
      if (stop_) return;
    }
    DoWork(work);
  }
}

void CFfmpegMovie::ReadPacket() {
  PacketPtr p(av_packet_alloc());
  if (!p || av_read_frame(format_, p.get()) < 0) {
    // The end of the file, or the point where it cannot be read any further: what came before
    // plays, and the movie ends there.
    demuxEnded_ = true;
    if (video_.index >= 0) video_.packets.push_back(nullptr);
    if (audio_.index >= 0) audio_.packets.push_back(nullptr);
    return;
  }
  Stream* s = p->stream_index == video_.index ? &video_ : p->stream_index == audio_.index ? &audio_ : nullptr;
  if (!s || s->index < 0) return;
  packetBytes_ += static_cast<size_t>(std::max(0, p->size));
  s->packets.push_back(std::move(p));
}

void CFfmpegMovie::Decode(Stream& s, bool video) {
  PacketPtr p = std::move(s.packets.front());
  s.packets.pop_front();
  if (p) packetBytes_ -= std::min(packetBytes_, static_cast<size_t>(std::max(0, p->size)));
  else s.flushing = true;
  // A packet the decoder refuses is damaged: it is left out, and the stream goes on.
  avcodec_send_packet(s.codec, p.get());
  int r = 0;
  while ((r = avcodec_receive_frame(s.codec, frame_.get())) >= 0) {
    if (video) TakeVideoFrame(frame_.get());
    else TakeAudioFrame(frame_.get());
    av_frame_unref(frame_.get());
  }
  // After the end marker the decoder has given all it holds (or cannot give more).
  if (r == AVERROR(EAGAIN) && !s.flushing) return;
  if (r != AVERROR_EOF && !s.flushing) return;
  if (!video) TakeAudioFrame(nullptr);
  s.packets.clear();
  s.index = -1;
  EndStream(video);
}

void CFfmpegMovie::EndStream(bool video) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (video) videoDone_ = true;
    else audioDone_ = true;
  }
  cv_.notify_all();
}

void CFfmpegMovie::TakeVideoFrame(AVFrame* f) {
  if (f->width <= 0 || f->height <= 0 || f->width > kMovieMaxSide || f->height > kMovieMaxSide) return;
  const int64_t ts = f->best_effort_timestamp;
  const double ptsMs = ts != AV_NOPTS_VALUE ? ToMs(ts, video_.timeBase) - originMs_ : nextVideoMs_;
  const double durationMs = f->pkt_duration > 0 ? ToMs(f->pkt_duration, video_.timeBase) : frameMs_;
  nextVideoMs_ = ptsMs + durationMs;
  VideoFrame vf;
  vf.ptsMs = ptsMs;
  vf.durationMs = durationMs;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!rectKnown_) {
      earlyFrames_.push_back(FramePtr(av_frame_clone(f)));
      ++framesProduced_;
      return;
    }
    vf.rect = rect_;
    if (!pool_.empty()) {
      vf.pixels = std::move(pool_.back());
      pool_.pop_back();
    }
  }
  const Rect screen{0, 0, kScreenWidth, kScreenHeight};
  const Rect visible = Intersect(vf.rect, screen);
  if (visible.IsEmpty()) {
    vf.pixels.clear();
  } else if (visible.Width() == vf.rect.Width() && visible.Height() == vf.rect.Height()) {
    const int w = vf.rect.Width(), h = vf.rect.Height();
    vf.pixels.resize(static_cast<size_t>(w) * h * 4);
    scaler_ = sws_getCachedContext(scaler_, f->width, f->height, static_cast<AVPixelFormat>(f->format), w, h,
                                   AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_) return;
    uint8_t* dst[4] = {vf.pixels.data(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {w * 4, 0, 0, 0};
    sws_scale(scaler_, f->data, f->linesize, 0, f->height, dst, dstStride);
  } else {
    // The rectangle reaches beyond the window: the picture in its own size, and from it only
    // the part of the scaled picture that the window shows.
    const int sw = f->width, sh = f->height;
    source_.resize(static_cast<size_t>(sw) * sh * 4);
    converter_ = sws_getCachedContext(converter_, sw, sh, static_cast<AVPixelFormat>(f->format), sw, sh,
                                      AV_PIX_FMT_BGRA, SWS_POINT, nullptr, nullptr, nullptr);
    if (!converter_) return;
    uint8_t* dst[4] = {source_.data(), nullptr, nullptr, nullptr};
    const int dstStride[4] = {sw * 4, 0, 0, 0};
    sws_scale(converter_, f->data, f->linesize, 0, sh, dst, dstStride);
    vf.pixels.resize(static_cast<size_t>(visible.Width()) * visible.Height() * 4);
    ScalePart(source_.data(), sw, sh, vf.rect, visible, vf.pixels.data());
    vf.rect = visible;
  }
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    videoFrames_.push_back(std::move(vf));
    ++framesProduced_;
    wake = wantWake_;
    wantWake_ = false;
  }
  cv_.notify_all();
  if (wake) Post(EventType::Task);
}

void CFfmpegMovie::TakeAudioFrame(AVFrame* f) {
  if (f) {
    const bool changed = !resampler_ || f->format != resamplerFormat_ || f->sample_rate != resamplerRate_ ||
                         av_channel_layout_compare(&f->ch_layout, &resamplerLayout_) != 0;
    if (changed) {
      if (f->sample_rate <= 0 || f->sample_rate > kMaxSampleRate || f->ch_layout.nb_channels <= 0 ||
          f->ch_layout.nb_channels > kMaxChannels)
        return;
      swr_free(&resampler_);
      av_channel_layout_uninit(&resamplerLayout_);
      // A mono movie stays mono here and is heard at its full level on both sides, as the
      // sound API plays it (a mix down to stereo would lower it by 3 dB).
      resamplerMono_ = f->ch_layout.nb_channels == 1;
      AVChannelLayout out{};
      av_channel_layout_default(&out, resamplerMono_ ? 1 : 2);
      if (swr_alloc_set_opts2(&resampler_, &out, AV_SAMPLE_FMT_S16, static_cast<int>(ringRate_), &f->ch_layout,
                              static_cast<AVSampleFormat>(f->format), f->sample_rate, 0, nullptr) < 0 ||
          swr_init(resampler_) < 0) {
        swr_free(&resampler_);
        return;
      }
      av_channel_layout_copy(&resamplerLayout_, &f->ch_layout);
      resamplerFormat_ = f->format;
      resamplerRate_ = f->sample_rate;
    }
    if (!audioStarted_) {
      audioStarted_ = true;
      const int64_t ts = f->best_effort_timestamp;
      const double startMs = ts != AV_NOPTS_VALUE ? ToMs(ts, audio_.timeBase) - originMs_ : 0.0;
      const int64_t start = std::llround(startMs * ringRate_ / 1000.0);
      std::lock_guard<std::mutex> lock(mutex_);
      if (start > 0) ringBase_ = start;
      else audioSkip_ = -start;
    }
  } else if (!resampler_) {
    return;
  }
  const int in = f ? f->nb_samples : 0;
  const int room = swr_get_out_samples(resampler_, in);
  if (room <= 0) return;
  convert_.resize(static_cast<size_t>(room) * 2);
  uint8_t* out = reinterpret_cast<uint8_t*>(convert_.data());
  const int n = swr_convert(resampler_, &out, room, f ? const_cast<const uint8_t**>(f->extended_data) : nullptr, in);
  if (n <= 0) return;
  if (resamplerMono_)
    for (int i = n - 1; i >= 0; --i) convert_[2 * i] = convert_[2 * i + 1] = convert_[i];
  const int64_t skip = std::min<int64_t>(audioSkip_, n);
  audioSkip_ -= skip;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ring_.insert(ring_.end(), convert_.begin() + 2 * skip, convert_.begin() + 2 * static_cast<ptrdiff_t>(n));
    ++framesProduced_;
  }
  cv_.notify_all();
}

// --- playing ---------------------------------------------------------------------------------

void CFfmpegMovie::SetRect(const Rect& rect) {
  std::lock_guard<std::mutex> lock(mutex_);
  rect_ = rect;
  rectKnown_ = true;
}

void CFfmpegMovie::SetVolume(int32_t millibel) {
  std::lock_guard<std::mutex> lock(mutex_);
  gain_ = GainOf(millibel);
}

bool CFfmpegMovie::Run() {
  const uint32_t now = Now();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_ || (started_ && !paused_)) return started_;
    if (started_) {
      paused_ = false;
      runningSince_ = now;
      // The frame loop comes back to present the pictures.
      Post(EventType::Task);
      return true;
    }
    if (!rectKnown_) rectKnown_ = true;  // no rectangle given: no picture
    started_ = true;
    runningSince_ = now;
  }
  if (!worker_.Start([this] { WorkerLoop(); })) {
    std::lock_guard<std::mutex> lock(mutex_);
    started_ = false;
    return false;
  }
  if (audioMaster_) {
    mixer_->AddVoice(this);
    voiceAdded_ = true;
  }
  Post(EventType::Task);
  return true;
}

bool CFfmpegMovie::Pause() {
  const uint32_t now = Now();
  std::lock_guard<std::mutex> lock(mutex_);
  if (!started_ || paused_) return false;
  paused_ = true;
  runningMs_ += now - runningSince_;
  return true;
}

uint32_t CFfmpegMovie::RunningMs(uint32_t now) const {
  return runningMs_ + (started_ && !paused_ ? now - runningSince_ : 0);
}

double CFfmpegMovie::ClockMs(uint32_t now) const {
  if (!audioMaster_) return RunningMs(now);
  if (audioFinished_) return audioEndMs_ + (RunningMs(now) - audioEndRunning_);
  double ms = clockFrames_ * 1000.0 / ringRate_;
  // Between two pulls of the mixer the sound's clock runs on, up to one pull's length.
  if (!deterministic_ && pulled_ && !paused_) ms += std::min(now - lastPull_, lastPullMs_);
  return ms;
}

void CFfmpegMovie::MixInto(float* accum, uint32_t frames, uint32_t rate, float gain) {
  const uint32_t now = Now();
  std::unique_lock<std::mutex> lock(mutex_);
  if (!started_ || paused_ || stop_ || audioFinished_ || rate == 0) return;
  const double step = static_cast<double>(ringRate_) / rate;
  const double until = clockFrames_ + step * frames;
  if (deterministic_)
    cv_.wait_for(lock, kDecoderWait,
                 [&] { return stop_ || audioDone_ || static_cast<double>(RingEnd()) >= std::ceil(until); });
  if (stop_) return;
  const float g = gain * gain_;
  const int64_t end = RingEnd();
  for (uint32_t i = 0; i < frames; ++i) {
    const int64_t at = static_cast<int64_t>(clockFrames_);
    if (at >= ringBase_ && at < end) {
      const size_t k = ringHead_ + static_cast<size_t>(at - ringBase_) * 2;
      accum[2 * i] += ring_[k] * g;
      accum[2 * i + 1] += ring_[k + 1] * g;
    }
    clockFrames_ += step;
  }
  // What the clock has passed is played (or, when it came late, left out).
  const int64_t played = std::clamp<int64_t>(static_cast<int64_t>(clockFrames_), ringBase_, end);
  ringHead_ += static_cast<size_t>(played - ringBase_) * 2;
  ringBase_ = played;
  if (ringHead_ > ring_.size() / 2 && ringHead_ > 1u << 16) {
    ring_.erase(ring_.begin(), ring_.begin() + static_cast<ptrdiff_t>(ringHead_));
    ringHead_ = 0;
  }
  lastPull_ = now;
  lastPullMs_ = static_cast<uint32_t>(static_cast<uint64_t>(frames) * 1000 / rate);
  pulled_ = true;
  if (audioDone_ && clockFrames_ >= static_cast<double>(RingEnd())) {
    audioFinished_ = true;
    audioEndMs_ = clockFrames_ * 1000.0 / ringRate_;
    audioEndRunning_ = RunningMs(now);
  }
  lock.unlock();
  cv_.notify_all();
}

bool CFfmpegMovie::Present(uint32_t now, uint32_t* next) {
  bool show = false;
  bool notify = false;
  bool due = false;
  double wait = 0;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!started_ || paused_ || stop_ || completed_) return false;
    // Deterministic: the next picture (or the end) is waited for, so that what is shown and
    // when the next call comes never depends on the decoder's speed.
    auto waitForDecoder = [&] {
      if (deterministic_ && videoFrames_.empty() && !videoDone_)
        cv_.wait_for(lock, kDecoderWait, [&] { return stop_ || !videoFrames_.empty() || videoDone_; });
    };
    waitForDecoder();
    const double clock = ClockMs(now);
    while (!videoFrames_.empty() && videoFrames_.front().ptsMs <= clock) {
      if (!shown_.pixels.empty()) pool_.push_back(std::move(shown_.pixels));
      shown_ = std::move(videoFrames_.front());
      videoFrames_.pop_front();
      show = true;
    }
    if (show) {
      shownEndMs_ = std::max(shownEndMs_, shown_.ptsMs + shown_.durationMs);
      cv_.notify_all();  // room for the decoder
      waitForDecoder();
    }
    const bool videoOut = videoDone_ && videoFrames_.empty();
    const bool audioOut = !audioMaster_ || audioFinished_;
    if (videoOut && audioOut && clock >= shownEndMs_) {
      completed_ = true;
      events_.push_back(movie_event::kComplete);
      notify = notify_;
    } else if (!videoFrames_.empty()) {
      due = true;
      wait = videoFrames_.front().ptsMs - clock;
    } else if (!videoOut) {
      // The decoder is behind: it wakes the event queue with its next picture.
      wantWake_ = true;
    } else {
      due = true;
      wait = shownEndMs_ - clock;
      if (!audioOut) wait = std::max(wait, (static_cast<double>(RingEnd()) - clockFrames_) * 1000.0 / ringRate_);
    }
  }
  if (show && Sys().window && !shown_.pixels.empty()) {
    Sys().window->ShowVideoLayer(shown_.rect, shown_.pixels.data(), shown_.rect.Width() * 4);
    layerShown_ = true;
  }
  if (notify) Post(EventType::MovieNotify);
  if (due) *next = now + static_cast<uint32_t>(std::max(1.0, std::ceil(wait)));
  return due;
}

bool CFfmpegMovie::GetEvent(int32_t* code) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (events_.empty()) return false;
  if (code) *code = events_.front();
  events_.pop_front();
  return true;
}

void CFfmpegMovie::SetNotify(bool on) {
  bool post = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    notify_ = on;
    post = on && !events_.empty();
  }
  if (post) Post(EventType::MovieNotify);
}

void CFfmpegMovie::Post(EventType type) {
  if (!Sys().events) return;
  Event e;
  e.type = type;
  Sys().events->Post(std::move(e));
}

}  // namespace

CFfmpegMovieService::CFfmpegMovieService(bool deterministic) : deterministic_(deterministic) {
  // A damaged movie is answered by a refusal, not by FFmpeg's own messages.
  av_log_set_level(AV_LOG_QUIET);
}

std::unique_ptr<IMovie> CFfmpegMovieService::Open(const std::string& path) {
  auto movie = std::make_unique<CFfmpegMovie>(deterministic_);
  if (!movie->OpenFile(path)) return nullptr;
  return movie;
}

}  // namespace plat::ffmpeg
