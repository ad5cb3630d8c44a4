// Generated AVI movies through libavformat's muxer and libavcodec's encoders.
#include "tools/lib/movie/MovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <memory>
#include <vector>

namespace tool::movie {

// Encodes a movie frame by frame into an AVI file, with pictures from a callback or plain colours
// and sound from a computed sine. WriteAvi sets up a codec and a stream for each kind wanted,
// opens the file, writes the header, then for each frame sends the picture and that frame's share
// of sound through Writer::Encode, and last flushes the codecs and writes the trailer. Both kinds
// share Writer's one frame and one packet, and its destructor releases everything on each way out.
uint32_t FrameColour(int index) {
  // Each channel wraps at 256: frame 0 is 40, 200, 90, and frame 7 has green 200 - 217 = -17, kept
  // as 239. The steps are odd, so colours repeat only after 256 frames.
  const uint32_t r = static_cast<uint32_t>(40 + index * 53) & 0xFF;
  const uint32_t g = static_cast<uint32_t>(200 - index * 31) & 0xFF;
  const uint32_t b = static_cast<uint32_t>(90 + index * 97) & 0xFF;
  return r << 16 | g << 8 | b;
}

namespace {

struct Writer {
  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
  AVCodecContext* audio = nullptr;
  AVStream* videoStream = nullptr;
  AVStream* audioStream = nullptr;
  SwsContext* scaler = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  std::string* error = nullptr;

  // Runs after success and after an early return alike, so members may still be null, which these
  // free functions accept. The streams belong to `format` and go with it; the file has to be
  // closed first, while `format` still holds `pb`.
  ~Writer() {
    sws_freeContext(scaler);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&video);
    avcodec_free_context(&audio);
    if (format) {
      if (format->pb) avio_closep(&format->pb);
      avformat_free_context(format);
    }
  }

  bool Fail(const std::string& what) {
    if (error) *error = what;
    return false;
  }

  // Sends a frame (null: the end) and writes every packet that comes out.
  bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* f) {
    // Each call drains the codec until it wants more input (EAGAIN) or, after the null frame, has
    // ended (EOF). A frame may yield no packet or several, and the full drain leaves room for the
    // next send.
    if (avcodec_send_frame(codec, f) < 0) return Fail("the encoder refused a frame");
    for (;;) {
      const int r = avcodec_receive_packet(codec, packet);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
      if (r < 0) return Fail("the encoder failed");
      // Writing the header may change a stream's time base, so it is read here and not assumed
      // equal to the codec's.
      av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
      packet->stream_index = stream->index;
      // This call takes over the packet's data and leaves the packet blank, ready for the next
      // receive.
      if (av_interleaved_write_frame(format, packet) < 0) return Fail("cannot write a packet");
    }
  }
};

AVPixelFormat ChoosePixelFormat(const AVCodec* codec) {
  // Raw pictures take any layout: 24-bit, as an AVI file of them stores it.
  if (!codec->pix_fmts) return AV_PIX_FMT_BGR24;
  // The codec's own order of preference, with exact colours first where it can keep them.
  for (const AVPixelFormat* p = codec->pix_fmts; *p != AV_PIX_FMT_NONE; ++p)
    if (*p == AV_PIX_FMT_BGR24 || *p == AV_PIX_FMT_BGR0 || *p == AV_PIX_FMT_0RGB32) return *p;
  // No exact layout is on offer, so the scaler converts to the codec's first choice and colours
  // may shift.
  return codec->pix_fmts[0];
}

}  // namespace

bool WriteAvi(const std::string& path, const MovieSpec& spec, std::string* error) {
  Writer w;
  w.error = error;
  if (spec.width <= 0 || spec.height <= 0 || spec.fpsNum <= 0 || spec.fpsDen <= 0 || spec.frames < 0)
    return w.Fail("bad movie size or rate");
  if (avformat_alloc_output_context2(&w.format, nullptr, "avi", path.c_str()) < 0 || !w.format)
    return w.Fail("no AVI muxer");
  w.frame = av_frame_alloc();
  w.packet = av_packet_alloc();
  if (!w.frame || !w.packet) return w.Fail("out of memory");

  if (!spec.videoCodec.empty()) {
    const AVCodec* codec = avcodec_find_encoder_by_name(spec.videoCodec.c_str());
    if (!codec) return w.Fail("no encoder " + spec.videoCodec);
    w.videoStream = avformat_new_stream(w.format, nullptr);
    w.video = avcodec_alloc_context3(codec);
    if (!w.videoStream || !w.video) return w.Fail("out of memory");
    w.video->width = spec.width;
    w.video->height = spec.height;
    // The inverse of the frame rate, so one tick is one frame and the frame index serves as its
    // timestamp.
    w.video->time_base = AVRational{spec.fpsDen, spec.fpsNum};
    w.video->framerate = AVRational{spec.fpsNum, spec.fpsDen};
    w.video->pix_fmt = ChoosePixelFormat(codec);
    w.video->gop_size = 12;
    w.video->bit_rate = 2000000;
    w.video->thread_count = 1;  // the same bytes on every run
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.video, codec, nullptr) < 0) return w.Fail("cannot open encoder " + spec.videoCodec);
    // Copied after opening, because opening can fill in extra data that the muxer needs.
    if (avcodec_parameters_from_context(w.videoStream->codecpar, w.video) < 0) return w.Fail("bad parameters");
    w.videoStream->time_base = w.video->time_base;
    w.videoStream->avg_frame_rate = w.video->framerate;
  }
  if (spec.sampleRate > 0) {
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    w.audioStream = avformat_new_stream(w.format, nullptr);
    w.audio = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!w.audioStream || !w.audio) return w.Fail("no PCM encoder");
    w.audio->sample_rate = spec.sampleRate;
    w.audio->sample_fmt = AV_SAMPLE_FMT_S16;
    av_channel_layout_default(&w.audio->ch_layout, spec.channels);
    w.audio->time_base = AVRational{1, spec.sampleRate};
    if (avcodec_open2(w.audio, codec, nullptr) < 0) return w.Fail("cannot open the PCM encoder");
    if (avcodec_parameters_from_context(w.audioStream->codecpar, w.audio) < 0) return w.Fail("bad parameters");
    w.audioStream->time_base = w.audio->time_base;
  }
  if (!w.video && !w.audio) return w.Fail("a movie needs pictures or sound");
  // Opened only after the codecs are ready, so a bad specification leaves no file behind.
  if (avio_open(&w.format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return w.Fail("cannot create " + path);
  if (avformat_write_header(w.format, nullptr) < 0) return w.Fail("cannot write the header");

  // One buffer serves all frames: a `draw` that paints only part of it keeps the rest of the
  // previous picture.
  std::vector<uint8_t> picture(static_cast<size_t>(spec.width) * spec.height * 4);
  const int pitch = spec.width * 4;
  const double seconds = static_cast<double>(spec.frames) * spec.fpsDen / spec.fpsNum;
  const int64_t totalSamples = std::llround(seconds * spec.sampleRate);
  int64_t samplesDone = 0;
  for (int i = 0; i < spec.frames; ++i) {
    if (w.video) {
      if (spec.draw) {
        spec.draw(i, picture.data(), pitch);
      } else {
        const uint32_t c = FrameColour(i);
        for (size_t p = 0; p < picture.size(); p += 4) {
          picture[p] = static_cast<uint8_t>(c);
          picture[p + 1] = static_cast<uint8_t>(c >> 8);
          picture[p + 2] = static_cast<uint8_t>(c >> 16);
          picture[p + 3] = 0;
        }
      }
      // The encoder may still hold the last buffer, so the frame drops its reference and gets a
      // new one instead of being overwritten.
      av_frame_unref(w.frame);
      w.frame->format = w.video->pix_fmt;
      w.frame->width = spec.width;
      w.frame->height = spec.height;
      if (av_frame_get_buffer(w.frame, 0) < 0) return w.Fail("out of memory");
      w.scaler = sws_getCachedContext(w.scaler, spec.width, spec.height, AV_PIX_FMT_BGR0, spec.width, spec.height,
                                      w.video->pix_fmt, SWS_BILINEAR, nullptr, nullptr, nullptr);
      if (!w.scaler) return w.Fail("no converter to the codec's pixels");
      const uint8_t* src[4] = {picture.data(), nullptr, nullptr, nullptr};
      const int srcStride[4] = {pitch, 0, 0, 0};
      sws_scale(w.scaler, src, srcStride, 0, spec.height, w.frame->data, w.frame->linesize);
      w.frame->pts = i;
      if (!w.Encode(w.video, w.videoStream, w.frame)) return false;
    }
    if (w.audio) {
      // The sound of this frame's time, so that the two streams interleave.
      const int64_t until = std::llround(static_cast<double>(i + 1) * spec.fpsDen / spec.fpsNum * spec.sampleRate);
      const int n = static_cast<int>(std::min(until, totalSamples) - samplesDone);
      if (n > 0) {
        av_frame_unref(w.frame);
        w.frame->format = AV_SAMPLE_FMT_S16;
        w.frame->sample_rate = spec.sampleRate;
        av_channel_layout_copy(&w.frame->ch_layout, &w.audio->ch_layout);
        w.frame->nb_samples = n;
        if (av_frame_get_buffer(w.frame, 0) < 0) return w.Fail("out of memory");
        auto* s = reinterpret_cast<int16_t*>(w.frame->data[0]);
        for (int k = 0; k < n; ++k) {
          // Time runs on from the samples already sent, which keeps the sine unbroken between
          // frames.
          const double t = static_cast<double>(samplesDone + k) / spec.sampleRate;
          const auto v = static_cast<int16_t>(std::lround(spec.amplitude * std::sin(2 * M_PI * spec.toneHz * t)));
          for (int c = 0; c < spec.channels; ++c) s[k * spec.channels + c] = c == 1 ? static_cast<int16_t>(-v) : v;
        }
        // The audio time base is one sample, so the timestamp is the count before this block is
        // added.
        w.frame->pts = samplesDone;
        samplesDone += n;
        if (!w.Encode(w.audio, w.audioStream, w.frame)) return false;
      }
    }
  }
  // A null frame brings out the packets a codec has held back; they must be written before the
  // trailer.
  if (w.video && !w.Encode(w.video, w.videoStream, nullptr)) return false;
  if (w.audio && !w.Encode(w.audio, w.audioStream, nullptr)) return false;
  if (av_write_trailer(w.format) < 0) return w.Fail("cannot write the index");
  return true;
}

}  // namespace tool::movie
