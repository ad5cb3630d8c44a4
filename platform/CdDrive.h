// Audio CD playback in the manner of a media control interface: a drive opened under an alias,
// a time format for every position (milliseconds, MSF or TMSF), track lengths, plays from one
// position to another with a completion notice, pause and stop. The virtual drive behind it
// plays the audio files TRACKnn.ogg/.flac/.wav (nn = 01-99, any case) of a folder, or of its
// "CD" subfolder, as the tracks of a disc, decoded with libsndfile and mixed through the
// compact-disc line of our sound mixer. Without track files there is no drive.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/SoundMixer.h"

namespace plat {

class IEvents;

enum class CdTimeFormat : uint8_t { Milliseconds, Msf, Tmsf };

// TMSF positions: track, minutes, seconds, frames (75 a second) in the four bytes of a u32,
// lowest byte first; MSF positions: minutes, seconds, frames.
constexpr uint32_t PackTmsf(uint32_t track, uint32_t minutes, uint32_t seconds, uint32_t frames) {
  return (track & 0xFF) | (minutes & 0xFF) << 8 | (seconds & 0xFF) << 16 | (frames & 0xFF) << 24;
}
constexpr uint32_t PackMsf(uint32_t minutes, uint32_t seconds, uint32_t frames) {
  return (minutes & 0xFF) | (seconds & 0xFF) << 8 | (frames & 0xFF) << 16;
}
constexpr uint32_t kCdFramesPerSecond = 75;

// How a play that asked for a notice ended: EventType::CdNotify carries the code in wparam
// and the device id in lparam.
namespace cd_notify {
constexpr intptr_t kSuccessful = 1;  // the play reached its end position
constexpr intptr_t kSuperseded = 2;  // another play took its place
constexpr intptr_t kAborted = 4;     // stopped, paused or closed
}  // namespace cd_notify

class ICdDrive {
 public:
  virtual ~ICdDrive() = default;
  // Opens the drive under `alias`; `driveName` ("X:") or "" for the default drive. A device id
  // other than 0, or 0 when no drive answers. Opening again replaces the previous opening.
  virtual uint32_t Open(const std::string& alias, const std::string& driveName) = 0;
  virtual bool Close(uint32_t device) = 0;
  virtual bool MediaPresent(uint32_t device) = 0;
  virtual bool SetTimeFormat(uint32_t device, CdTimeFormat format) = 0;
  // The length of an audio track in minutes, seconds and frames; false for a track that is not
  // on the disc or holds no audio.
  virtual bool TrackLength(uint32_t device, int track, uint32_t* minutes, uint32_t* seconds, uint32_t* frames) = 0;
  // The track the position stands on.
  virtual bool CurrentTrack(uint32_t device, int* track) = 0;
  // The position in the device's time format (milliseconds and MSF count from the disc's start).
  virtual bool Position(uint32_t device, uint32_t* position) = 0;
  // Plays from `from` (null: the current position) to `to` (null: the end of that track), both
  // in the device's time format and within one track; a `to` past the track's end plays to its
  // end. False for a position that is not on an audio track or an empty range.
  virtual bool Play(uint32_t device, const uint32_t* from, const uint32_t* to, bool notify) = 0;
  virtual bool Stop(uint32_t device) = 0;
  virtual bool Pause(uint32_t device) = 0;
};

// The drive over track files, playing through `mixer` and posting its notices to `events`.
class CVirtualCdDrive : public ICdDrive, private IMixerSource {
 public:
  CVirtualCdDrive(CSoundMixer* mixer, IEvents* events);
  ~CVirtualCdDrive() override;
  CVirtualCdDrive(const CVirtualCdDrive&) = delete;
  CVirtualCdDrive& operator=(const CVirtualCdDrive&) = delete;

  // The folder whose track files make the disc ("" = the current folder), read at each Open.
  void SetDiscFolder(const std::string& folder);

  uint32_t Open(const std::string& alias, const std::string& driveName) override;
  bool Close(uint32_t device) override;
  bool MediaPresent(uint32_t device) override;
  bool SetTimeFormat(uint32_t device, CdTimeFormat format) override;
  bool TrackLength(uint32_t device, int track, uint32_t* minutes, uint32_t* seconds, uint32_t* frames) override;
  bool CurrentTrack(uint32_t device, int* track) override;
  bool Position(uint32_t device, uint32_t* position) override;
  bool Play(uint32_t device, const uint32_t* from, const uint32_t* to, bool notify) override;
  bool Stop(uint32_t device) override;
  bool Pause(uint32_t device) override;

  // Whether a play is running (for tests and the back ends' own use).
  bool IsPlaying() const;

  struct Track;
  struct Voice;

 private:
  void MixInto(float* accum, uint32_t frames, uint32_t rate, float gain) override;
  bool IsOpen(uint32_t device) const;  // mutex_ held
  // The disc position (track, ms into it) of a position in the current format; false when it
  // is not on an audio track.
  bool Locate(uint32_t position, int* track, uint64_t* ms) const;
  uint32_t Encode(int track, uint64_t ms) const;  // in the current format
  // Ends the running play (its notice, when it asked for one, gets `code`).
  void EndPlay(intptr_t code);
  void PostNotice(intptr_t code, uint32_t device);

  CSoundMixer* mixer_;
  IEvents* events_;
  mutable std::mutex mutex_;  // guards everything below; taken inside the mixer's lock
  std::string discFolder_;
  std::vector<Track> tracks_;  // index = track number - 1
  uint32_t device_ = 0;        // the open device, 0 none
  uint32_t nextDevice_ = 1;
  CdTimeFormat format_ = CdTimeFormat::Milliseconds;
  int positionTrack_ = 0;      // where the drive stands
  uint64_t positionFrame_ = 0;
  std::unique_ptr<Voice> voice_;  // the running play
};

}  // namespace plat
