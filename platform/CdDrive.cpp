// The virtual CD drive: the disc's track table from the track files of a folder, positions in
// the three time formats, and the play itself, decoded from the file as the mixer pulls it.
#include "platform/CdDrive.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/Events.h"

namespace plat {

// A number without a usable file keeps an empty path and rate 0. Both lengths are then 0, so it
// takes up no time on the disc but still holds its place in the table.
struct CVirtualCdDrive::Track {
  std::string path;  // empty: no audio on this track
  uint32_t rate = 0;
  int channels = 0;
  uint64_t frames = 0;     // sample frames of the file
  uint64_t startMs = 0;    // where the track begins on the disc
  uint64_t LengthMs() const { return rate ? frames * 1000 / rate : 0; }
  // Counted from the sample frames rather than from LengthMs, which has already lost a fraction.
  // 588 frames at 44100 are exactly 1 CD frame here, while their 13 whole milliseconds would give
  // 0.
  uint64_t CdFrames() const { return rate ? frames * kCdFramesPerSecond / rate : 0; }
};

// A play in progress: the open file, the range and the resampling state.
struct CVirtualCdDrive::Voice {
  SNDFILE* file = nullptr;
  int track = 0;
  uint32_t rate = 0;
  int channels = 0;
  uint64_t endFrame = 0;          // one past the last frame to play
  uint64_t position = 0;          // source position, 32.32 fixed point (frames)
  std::vector<int16_t> window;    // decoded stereo frames from windowStart on
  uint64_t windowStart = 0;
  bool fileEnded = false;
  bool notify = false;
  uint32_t device = 0;
  // The voice owns its file, so resetting voice_ is enough to end a play.
  ~Voice() {
    if (file) sf_close(file);
  }
  uint64_t Frame() const { return position >> 32; }
  size_t WindowFrames() const { return window.size() / 2; }
  // Decodes until the window holds frame `last` (or the file ends).
  void Fill(uint64_t last) {
    int16_t chunk[2048];
    const sf_count_t chunkFrames = static_cast<sf_count_t>(sizeof chunk / sizeof chunk[0]) / channels;
    // The window holds frames windowStart to windowStart + WindowFrames() - 1. Whole chunks are
    // decoded, so it may run past `last`; the surplus serves the next call.
    while (!fileEnded && windowStart + WindowFrames() <= last) {
      const sf_count_t got = sf_readf_short(file, chunk, chunkFrames);
      if (got <= 0) {
        fileEnded = true;
        break;
      }
      for (sf_count_t i = 0; i < got; ++i) {
        const int16_t l = chunk[i * channels];
        window.push_back(l);
        // Mono is doubled, so the window holds stereo pairs whatever the file has; WindowFrames
        // and MixInto count on that.
        window.push_back(channels == 2 ? chunk[i * channels + 1] : l);
      }
    }
  }
  // Drops decoded frames before `frame`.
  void Drop(uint64_t frame) {
    if (frame <= windowStart) return;
    // Limited to what is decoded: windowStart must move by exactly the frames erased, or later
    // indexes into the window would point at the wrong samples.
    const uint64_t n = std::min<uint64_t>(frame - windowStart, WindowFrames());
    window.erase(window.begin(), window.begin() + static_cast<ptrdiff_t>(2 * n));
    windowStart += n;
  }
};

namespace {
// Folds only `a`, so `b` has to be given in lower case.
bool SameLetters(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
  return i == a.size() && b[i] == 0;
}

// The track number of a file name TRACKnn.ogg / .flac / .wav (any case), else 0.
int TrackNumberOf(const std::string& name) {
  // Nine characters are "track", two digits, the dot and at least one letter of extension, which
  // keeps the fixed indexes below in range. "Track07.OGG" gives 7; "track00.wav" gives 0, the same
  // as no track.
  if (name.size() < 9 || !SameLetters(name.substr(0, 5), "track")) return 0;
  if (!std::isdigit(static_cast<unsigned char>(name[5])) || !std::isdigit(static_cast<unsigned char>(name[6])) ||
      name[7] != '.')
    return 0;
  const std::string ext = name.substr(8);
  if (!SameLetters(ext, "ogg") && !SameLetters(ext, "flac") && !SameLetters(ext, "wav")) return 0;
  return (name[5] - '0') * 10 + (name[6] - '0');
}

// The track files of a folder, by number; the first one found for a number is kept.
void ScanFolder(const std::filesystem::path& folder, std::vector<std::string>& paths) {
  std::error_code ec;
  // With the error code, a folder that cannot be opened gives an empty loop instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (!entry.is_regular_file(ec)) continue;
    const int n = TrackNumberOf(entry.path().filename().string());
    if (n >= 1 && n <= 99 && paths[static_cast<size_t>(n)].empty()) paths[static_cast<size_t>(n)] = entry.path().string();
  }
}

uint64_t MsToFrame(uint64_t ms, uint32_t rate) { return ms * rate / 1000; }
}  // namespace

CVirtualCdDrive::CVirtualCdDrive(CSoundMixer* mixer, IEvents* events) : mixer_(mixer), events_(events) {
  if (mixer_) mixer_->AttachSource(mixer_line::kCompactDisc, this);
}

CVirtualCdDrive::~CVirtualCdDrive() {
  // Detached before the members go away, as the mixer holds a plain pointer to this object.
  if (mixer_) mixer_->AttachSource(mixer_line::kCompactDisc, nullptr);
}

void CVirtualCdDrive::SetDiscFolder(const std::string& folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  discFolder_ = folder;
}

// The test for 0 matters after Close, when device_ is 0 itself and an id of 0 would otherwise
// match.
bool CVirtualCdDrive::IsOpen(uint32_t device) const { return device != 0 && device == device_; }

bool CVirtualCdDrive::IsPlaying() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return voice_ != nullptr;
}

uint32_t CVirtualCdDrive::Open(const std::string& alias, const std::string& driveName) {
  (void)alias;
  (void)driveName;  // there is one drive: every name reaches it
  std::lock_guard<std::mutex> lock(mutex_);
  const std::filesystem::path base = discFolder_.empty() ? std::filesystem::path(".") : std::filesystem::path(discFolder_);
  std::vector<std::string> paths(100);
  // The folder itself is scanned before its "cd" subfolder, so its file wins when both have the
  // same track number.
  ScanFolder(base, paths);
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(base, ec))
    if (entry.is_directory(ec) && SameLetters(entry.path().filename().string(), "cd")) ScanFolder(entry.path(), paths);
  int last = 0;
  std::vector<Track> tracks;
  for (int n = 1; n <= 99; ++n) {
    Track t;
    SF_INFO info{};
    if (!paths[static_cast<size_t>(n)].empty()) {
      if (SNDFILE* f = sf_open(paths[static_cast<size_t>(n)].c_str(), SFM_READ, &info)) {
        // Later code divides by the rate, and Fill knows only one or two channels; a file outside
        // these limits counts as no audio.
        if (info.samplerate > 0 && info.frames > 0 && (info.channels == 1 || info.channels == 2)) {
          t.path = paths[static_cast<size_t>(n)];
          t.rate = static_cast<uint32_t>(info.samplerate);
          t.channels = info.channels;
          t.frames = static_cast<uint64_t>(info.frames);
          last = n;
        }
        sf_close(f);
      }
    }
    // Pushed even when empty, to keep index = track number - 1 across gaps.
    tracks.push_back(t);
  }
  // Nothing of the drive has changed yet, so a failed Open leaves the previous opening and its
  // play as they were.
  if (last == 0) return 0;  // no track files: no drive
  tracks.resize(static_cast<size_t>(last));
  // Tracks follow each other without pauses. If only tracks 2 and 3 have files, of 60000 and 90000
  // ms, the starts are 0, 0 and 60000.
  uint64_t at = 0;
  for (Track& t : tracks) {
    t.startMs = at;
    at += t.LengthMs();
  }
  if (device_) EndPlay(cd_notify::kAborted);
  tracks_ = std::move(tracks);
  // A new id for each opening makes the ids of earlier ones fail IsOpen. The counter skips 0 when
  // it wraps, since 0 means no device.
  device_ = nextDevice_++;
  if (nextDevice_ == 0) nextDevice_ = 1;
  format_ = CdTimeFormat::Msf;
  // The search for the first track with audio starts here and ends at `last` at the latest, which
  // has some.
  positionTrack_ = 1;
  while (positionTrack_ < last && tracks_[static_cast<size_t>(positionTrack_ - 1)].path.empty()) ++positionTrack_;
  positionFrame_ = 0;
  return device_;
}

bool CVirtualCdDrive::Close(uint32_t device) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!IsOpen(device)) return false;
  EndPlay(cd_notify::kAborted);
  device_ = 0;
  return true;
}

bool CVirtualCdDrive::MediaPresent(uint32_t device) {
  std::lock_guard<std::mutex> lock(mutex_);
  return IsOpen(device);
}

bool CVirtualCdDrive::SetTimeFormat(uint32_t device, CdTimeFormat format) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!IsOpen(device)) return false;
  format_ = format;
  return true;
}

bool CVirtualCdDrive::TrackLength(uint32_t device, int track, uint32_t* minutes, uint32_t* seconds,
                                  uint32_t* frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!IsOpen(device) || track < 1 || track > static_cast<int>(tracks_.size())) return false;
  const Track& t = tracks_[static_cast<size_t>(track - 1)];
  if (t.path.empty()) return false;
  // For example 17000 CD frames are 3 minutes (13500), 46 seconds (3450) and 50 frames.
  const uint64_t cd = t.CdFrames();
  if (minutes) *minutes = static_cast<uint32_t>(cd / (60 * kCdFramesPerSecond));
  if (seconds) *seconds = static_cast<uint32_t>(cd / kCdFramesPerSecond % 60);
  if (frames) *frames = static_cast<uint32_t>(cd % kCdFramesPerSecond);
  return true;
}

bool CVirtualCdDrive::CurrentTrack(uint32_t device, int* track) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!IsOpen(device) || !track) return false;
  *track = positionTrack_;
  return true;
}

// Needs mutex_ held and a track number within the table.
uint32_t CVirtualCdDrive::Encode(int track, uint64_t ms) const {
  const Track& t = tracks_[static_cast<size_t>(track - 1)];
  const uint64_t absolute = t.startMs + ms;
  switch (format_) {
    case CdTimeFormat::Milliseconds:
      return static_cast<uint32_t>(std::min<uint64_t>(absolute, 0xFFFFFFFFu));
    case CdTimeFormat::Msf: {
      // Counts from the start of the disc: 125500 ms are 9412 CD frames, or 2:05:37. Minutes have
      // one byte and stop at 255, where packing alone would wrap them.
      const uint64_t cd = absolute * kCdFramesPerSecond / 1000;
      return PackMsf(static_cast<uint32_t>(std::min<uint64_t>(cd / (60 * kCdFramesPerSecond), 255)),
                     static_cast<uint32_t>(cd / kCdFramesPerSecond % 60), static_cast<uint32_t>(cd % kCdFramesPerSecond));
    }
    case CdTimeFormat::Tmsf: {
      // Here the time counts from the start of the track, so `ms` is used without startMs.
      const uint64_t cd = ms * kCdFramesPerSecond / 1000;
      return PackTmsf(static_cast<uint32_t>(track),
                      static_cast<uint32_t>(std::min<uint64_t>(cd / (60 * kCdFramesPerSecond), 255)),
                      static_cast<uint32_t>(cd / kCdFramesPerSecond % 60), static_cast<uint32_t>(cd % kCdFramesPerSecond));
    }
  }
  return 0;
}

// The time found is not checked against the track's length; Play limits an end that is too late
// and refuses such a start.
bool CVirtualCdDrive::Locate(uint32_t position, int* track, uint64_t* ms) const {
  uint64_t absolute = 0;
  switch (format_) {
    case CdTimeFormat::Tmsf: {
      const int t = static_cast<int>(position & 0xFF);
      if (t < 1 || t > static_cast<int>(tracks_.size()) || tracks_[static_cast<size_t>(t - 1)].path.empty())
        return false;
      // Track 2 at 1:30:15 is 90 * 75 + 15 = 6765 CD frames, which is 90200 ms into the track.
      const uint64_t cd = ((position >> 8 & 0xFF) * 60 + (position >> 16 & 0xFF)) * kCdFramesPerSecond + (position >> 24);
      *track = t;
      *ms = cd * 1000 / kCdFramesPerSecond;
      return true;
    }
    case CdTimeFormat::Msf: {
      const uint64_t cd = ((position & 0xFF) * 60 + (position >> 8 & 0xFF)) * kCdFramesPerSecond + (position >> 16 & 0xFF);
      absolute = cd * 1000 / kCdFramesPerSecond;
      break;
    }
    case CdTimeFormat::Milliseconds:
      absolute = position;
      break;
  }
  // The last audio track that starts at or before the position.
  for (int t = static_cast<int>(tracks_.size()); t >= 1; --t) {
    // Tracks without audio are passed over, as they share their start with the next track. With
    // audio tracks starting at 0 and 60000, position 75000 is 15000 ms into the second.
    const Track& k = tracks_[static_cast<size_t>(t - 1)];
    if (!k.path.empty() && k.startMs <= absolute) {
      *track = t;
      *ms = absolute - k.startMs;
      return true;
    }
  }
  return false;
}

bool CVirtualCdDrive::Position(uint32_t device, uint32_t* position) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!IsOpen(device) || !position) return false;
  // During a play, positionFrame_ moves once per MixInto call, so the answer is as fine as the
  // mixer's blocks.
  const Track& t = tracks_[static_cast<size_t>(positionTrack_ - 1)];
  *position = Encode(positionTrack_, t.rate ? positionFrame_ * 1000 / t.rate : 0);
  return true;
}

bool CVirtualCdDrive::Play(uint32_t device, const uint32_t* from, const uint32_t* to, bool notify) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!IsOpen(device)) return false;
  int track = positionTrack_;
  uint64_t fromMs = 0;
  if (from) {
    if (!Locate(*from, &track, &fromMs)) return false;
  } else {
    const Track& t = tracks_[static_cast<size_t>(track - 1)];
    // Also guards the division below, because a track without a path has rate 0.
    if (t.path.empty()) return false;
    fromMs = positionFrame_ * 1000 / t.rate;
  }
  const Track& t = tracks_[static_cast<size_t>(track - 1)];
  const uint64_t length = t.LengthMs();
  uint64_t toMs = length;
  if (to) {
    int toTrack = 0;
    uint64_t ms = 0;
    if (!Locate(*to, &toTrack, &ms) || toTrack < track) return false;
    // Plays stay within one track: an end further on stops at this track's end.
    if (toTrack == track) toMs = std::min(ms, length);
  }
  // Going on from the current position uses the exact frame. Through milliseconds, frame 1000 at
  // 44100 would become 22 ms and then frame 970, repeating a bit of sound.
  const uint64_t fromFrame = from ? MsToFrame(fromMs, t.rate) : positionFrame_;
  const uint64_t endFrame = std::min<uint64_t>(MsToFrame(toMs, t.rate), t.frames);
  // Also refuses to go on from a position that already stands at the end of the track.
  if (fromFrame >= endFrame) return false;
  SF_INFO info{};
  SNDFILE* file = sf_open(t.path.c_str(), SFM_READ, &info);
  if (!file) return false;
  if (sf_seek(file, static_cast<sf_count_t>(fromFrame), SEEK_SET) < 0) {
    // No Voice owns the file yet, so it has to be closed by hand.
    sf_close(file);
    return false;
  }
  // Every check that can fail is behind us, so a refused Play leaves the running one untouched.
  EndPlay(cd_notify::kSuperseded);
  auto v = std::make_unique<Voice>();
  v->file = file;
  v->track = track;
  v->rate = t.rate;
  v->channels = t.channels;
  v->endFrame = endFrame;
  v->position = fromFrame << 32;
  // The decoder was moved to this frame, so the first one it delivers belongs at the start of the
  // window.
  v->windowStart = fromFrame;
  v->notify = notify;
  v->device = device_;
  voice_ = std::move(v);
  positionTrack_ = track;
  positionFrame_ = fromFrame;
  return true;
}

bool CVirtualCdDrive::Stop(uint32_t device) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!IsOpen(device)) return false;
  EndPlay(cd_notify::kAborted);
  return true;
}

bool CVirtualCdDrive::Pause(uint32_t device) {
  // A paused disc keeps its position; the next play without a start goes on from there.
  std::lock_guard<std::mutex> lock(mutex_);
  if (!IsOpen(device)) return false;
  EndPlay(cd_notify::kAborted);
  return true;
}

// Needs mutex_ held. Without a running play it does nothing and posts no notice.
void CVirtualCdDrive::EndPlay(intptr_t code) {
  if (!voice_) return;
  if (voice_->notify) PostNotice(code, voice_->device);
  voice_.reset();
}

void CVirtualCdDrive::PostNotice(intptr_t code, uint32_t device) {
  if (!events_) return;
  Event e;
  e.type = EventType::CdNotify;
  e.wparam = code;
  e.lparam = static_cast<intptr_t>(device);
  // Posted with mutex_ held, which is not recursive: Post must not call back into this drive on
  // the same thread.
  events_->Post(std::move(e));
}

void CVirtualCdDrive::MixInto(float* accum, uint32_t frames, uint32_t rate, float gain) {
  std::lock_guard<std::mutex> lock(mutex_);
  Voice* v = voice_.get();
  // Zero frames would wrap `frames - 1` below, and a zero rate would divide by zero.
  if (!v || rate == 0 || frames == 0) return;
  // Rounded up, so that the position never falls behind the time played.
  const uint64_t step = ((static_cast<uint64_t>(v->rate) << 32) + rate - 1) / rate;
  // The last source frame this call can reach, and the one after it for the interpolation.
  const uint64_t reach = std::min<uint64_t>(((v->position + step * (frames - 1)) >> 32) + 1, v->endFrame - 1);
  v->Fill(reach);
  uint32_t n = 0;
  for (; n < frames; ++n) {
    const uint64_t f = v->Frame();
    // Stops at the end of the range, or where decoding gave out before it.
    if (f >= v->endFrame || f >= v->windowStart + v->WindowFrames()) break;
    const size_t i = static_cast<size_t>(f - v->windowStart);
    // The last frame has no successor and is blended with itself.
    const size_t j = f + 1 < v->endFrame && i + 1 < v->WindowFrames() ? i + 1 : i;
    // The low 32 bits of the position are the fraction between two frames. Halfway between samples
    // of 100 and 200, the result is 150.
    const float t = static_cast<float>(static_cast<uint32_t>(v->position)) * (1.0f / 4294967296.0f);
    for (int c = 0; c < 2; ++c) {
      const float a = v->window[2 * i + c];
      const float b = v->window[2 * j + c];
      accum[2 * n + c] += (a + (b - a) * t) * gain;
    }
    v->position += step;
  }
  const uint64_t f = v->Frame();
  v->Drop(f);
  // The last step may jump past the end of the range, hence the limit.
  positionFrame_ = std::min(f, v->endFrame);
  // The second test catches a range that ends exactly with this block, so its notice does not wait
  // for the next call.
  if (n < frames || f >= v->endFrame) {
    // The end of the range, or of the file when it holds fewer frames than it said.
    positionFrame_ = v->endFrame;
    // Destroys the voice, so `v` must not be used after this.
    EndPlay(cd_notify::kSuccessful);
  }
}

}  // namespace plat
