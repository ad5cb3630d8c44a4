// Call recording of the test CD drive.
#include "platform/test/TestCdDrive.h"

#include <cstdio>

namespace plat::test {

namespace {
// Passes each call to the virtual drive, then appends a line with its outcome to calls. Positions
// arrive as packed numbers whose meaning depends on the time format, so shownFormat_ follows the
// format through successful Open and SetTimeFormat calls, and Play uses it to print its range.
std::string Result(std::string line, bool ok) { return ok ? line : line + " failed"; }
}  // namespace

// Fields are packed from the lowest byte up: in TMSF, 0x281E0102 prints as 02:01:30:40, while in
// milliseconds the whole number is one value.
std::string TestCdDrive::Show(uint32_t p) const {
  char text[32];
  switch (shownFormat_) {
    case CdTimeFormat::Tmsf:
      std::snprintf(text, sizeof text, "%02u:%02u:%02u:%02u", p & 0xFF, p >> 8 & 0xFF, p >> 16 & 0xFF, p >> 24);
      break;
    case CdTimeFormat::Msf:
      std::snprintf(text, sizeof text, "%02u:%02u:%02u", p & 0xFF, p >> 8 & 0xFF, p >> 16 & 0xFF);
      break;
    case CdTimeFormat::Milliseconds:
      std::snprintf(text, sizeof text, "%u", p);
      break;
  }
  return text;
}

uint32_t TestCdDrive::Open(const std::string& alias, const std::string& driveName) {
  const uint32_t id = CVirtualCdDrive::Open(alias, driveName);
  // Id 0 means the open was refused and leaves the format alone; a successful open returns it to
  // MSF, whatever was set before.
  if (id) shownFormat_ = CdTimeFormat::Msf;
  calls.push_back("open " + alias + (driveName.empty() ? "" : " " + driveName) + " -> " + std::to_string(id));
  return id;
}

bool TestCdDrive::Close(uint32_t device) {
  const bool ok = CVirtualCdDrive::Close(device);
  calls.push_back(Result("close", ok));
  return ok;
}

bool TestCdDrive::SetTimeFormat(uint32_t device, CdTimeFormat format) {
  const bool ok = CVirtualCdDrive::SetTimeFormat(device, format);
  // A refused change keeps the old format, so later Play lines are still decoded by the last
  // accepted one.
  if (ok) shownFormat_ = format;
  const char* name = format == CdTimeFormat::Tmsf ? "tmsf" : format == CdTimeFormat::Msf ? "msf" : "ms";
  calls.push_back(Result(std::string("format ") + name, ok));
  return ok;
}

bool TestCdDrive::TrackLength(uint32_t device, int track, uint32_t* minutes, uint32_t* seconds, uint32_t* frames) {
  // Locals receive the length so that the line can be built even when the caller passes null
  // pointers.
  uint32_t m = 0, s = 0, f = 0;
  const bool ok = CVirtualCdDrive::TrackLength(device, track, &m, &s, &f);
  char text[64];
  std::snprintf(text, sizeof text, "length %d -> %u:%02u:%02u", track, m, s, f);
  calls.push_back(Result(ok ? text : "length " + std::to_string(track), ok));
  if (minutes) *minutes = m;
  if (seconds) *seconds = s;
  if (frames) *frames = f;
  return ok;
}

bool TestCdDrive::Play(uint32_t device, const uint32_t* from, const uint32_t* to, bool notify) {
  // A null end leaves its side of the dash empty, so a play with just a start reads "play
  // 02:00:00:00-".
  const std::string line = "play " + (from ? Show(*from) : std::string()) + "-" + (to ? Show(*to) : std::string()) +
                           (notify ? " notify" : "");
  const bool ok = CVirtualCdDrive::Play(device, from, to, notify);
  calls.push_back(Result(line, ok));
  return ok;
}

bool TestCdDrive::Stop(uint32_t device) {
  const bool ok = CVirtualCdDrive::Stop(device);
  calls.push_back(Result("stop", ok));
  return ok;
}

bool TestCdDrive::Pause(uint32_t device) {
  const bool ok = CVirtualCdDrive::Pause(device);
  calls.push_back(Result("pause", ok));
  return ok;
}

}  // namespace plat::test
