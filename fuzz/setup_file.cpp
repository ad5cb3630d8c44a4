// Fuzz target: any bytes as the setup file PELIDRAV.SUF. The application object reads it,
// writes its settings back into it and reads it again; the profile functions look up every
// section and key the file names, and write a new one.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "app/GameApp.h"
#include "platform/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::InstalledPlatform();
  if (size > (1u << 16)) return 0;
  const std::string folder = fuzz::FreshFolder("setup");
  const std::string file = folder + "PELIDRAV.SUF";
  fuzz::WriteBytes(file, data, size);
  {
    CGameApp app;
    app.programFolder = folder;
    app.ReadSetupFile();
    app.WriteSetupFile();
    app.ReadSetupFile();
  }
  // The names the file itself uses, as lookups with buffer sizes around their lengths.
  std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
  std::string line, section;
  for (int n = 0; n < 64 && std::getline(lines, line); ++n) {
    const size_t open = line.find('['), close = line.find(']');
    if (open != std::string::npos && close != std::string::npos && open < close) {
      section = line.substr(open + 1, close - open - 1);
      continue;
    }
    const std::string key = line.substr(0, line.find('='));
    for (size_t cut : {size_t{0}, size_t{1}, key.size(), size_t{260}})
      (void)plat::GetProfileString(section, key, "default", cut, file);
    (void)plat::GetProfileInt(section, key, -7, file);
  }
  plat::WriteProfileString(section, "Added", "value", file);
  plat::WriteProfileString("New section", "Key", "=", file);
  (void)plat::GetProfileString("New section", "Key", "", 260, file);
  return 0;
}
