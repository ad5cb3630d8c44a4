// Fuzzes the cursor file reader (still and animated cursors) and the cursor manager on what it
// reads, over the recording cursor service.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/test/TestPlatform.h"
#include "resource/CursorFile.h"
#include "resource/CursorManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static plat::test::TestPlatform platform;
  static bool installed = (platform.Install(), true);
  (void)installed;
  plat::CursorPictures pictures;
  std::string reason;
  if (ReadCursorFile(data, size, &pictures, &reason)) {
    // Everything read must be whole: every image's pixels, every step's image.
    for (const plat::CursorImage& im : pictures.images) {
      if (im.rgba.size() != static_cast<size_t>(im.width) * im.height * 4 || im.hotX >= im.width || im.hotY >= im.height)
        __builtin_trap();
    }
    for (const plat::CursorStep& s : pictures.steps)
      if (s.image >= pictures.images.size()) __builtin_trap();
    (void)plat::CursorStepAt(pictures.steps, static_cast<uint32_t>(size) * 977, nullptr);
  }
  {
    CCursorManager manager;
    manager.LoadCursorBytes(3, data, size);
    manager.SetDefaultCursor(3);
  }
  platform.cursors.made.clear();
  return 0;
}
