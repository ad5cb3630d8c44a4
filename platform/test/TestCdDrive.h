// The test CD drive: the virtual drive over the track files of a test's folder, pulled by the
// test sound device, recording every call made to it in a readable line.
#pragma once
#include <string>
#include <vector>

#include "platform/CdDrive.h"

namespace plat::test {

class TestCdDrive : public CVirtualCdDrive {
 public:
  using CVirtualCdDrive::CVirtualCdDrive;

  uint32_t Open(const std::string& alias, const std::string& driveName) override;
  bool Close(uint32_t device) override;
  bool SetTimeFormat(uint32_t device, CdTimeFormat format) override;
  bool TrackLength(uint32_t device, int track, uint32_t* minutes, uint32_t* seconds, uint32_t* frames) override;
  bool Play(uint32_t device, const uint32_t* from, const uint32_t* to, bool notify) override;
  bool Stop(uint32_t device) override;
  bool Pause(uint32_t device) override;

  // "open CD1234: -> 1", "format tmsf", "length 2 -> 3:01:40", "play 02:00:00:00-02:02:59:40 notify",
  // "play -02:02:59:40 notify" (from the current position), "stop", "pause", "close"; a refused
  // call ends in " failed". Positions show as tt:mm:ss:ff (TMSF), mm:ss:ff (MSF) or ms.
  std::vector<std::string> calls;

 private:
  std::string Show(uint32_t position) const;
  CdTimeFormat shownFormat_ = CdTimeFormat::Msf;
};

}  // namespace plat::test
