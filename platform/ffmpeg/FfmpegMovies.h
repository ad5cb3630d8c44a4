// The movie service over FFmpeg (libavformat, libavcodec, libswscale, libswresample): both back
// ends play movies with it, on their own clock, window and sound mixer.
#pragma once
#include <memory>
#include <string>

#include "platform/Movie.h"

namespace plat::ffmpeg {

class CFfmpegMovieService : public IMovieService {
 public:
  // `deterministic` (the test back end): whoever takes pictures or sound waits for the decoder
  // instead of going on without them, so that what is shown and heard at each time of the
  // virtual clock is the same on every run; and the sound's clock is the sound mixed so far.
  // Otherwise (the real program) a late decoder means a picture shown late and a gap in the
  // sound, and the sound's clock runs on between two pulls of the mixer.
  explicit CFfmpegMovieService(bool deterministic);
  std::unique_ptr<IMovie> Open(const std::string& path) override;

 private:
  bool deterministic_;
};

}  // namespace plat::ffmpeg
