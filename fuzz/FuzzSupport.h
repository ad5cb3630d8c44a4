// What the fuzz targets share: a temporary folder of the process (removed when it ends),
// writing input bytes into files, the test back end and a sound system on it, and the size
// filter of the picture targets.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "audio/SoundSystem.h"
#include "platform/test/TestPlatform.h"

namespace fuzz {

namespace detail {
struct ProcessFolder {
  ProcessFolder()
      : path(std::filesystem::temp_directory_path() / ("veltharn-fuzz-" + std::to_string(std::random_device{}()))) {
    std::filesystem::create_directories(path);
  }
  ~ProcessFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  std::filesystem::path path;
};
}  // namespace detail

// The process's own temporary folder, ending in "/".
inline const std::string& Folder() {
  static const detail::ProcessFolder folder;
  static const std::string path = folder.path.string() + "/";
  return path;
}

// An empty folder `name` inside it, emptied again by each call.
inline std::string FreshFolder(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(Folder()) / name;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  return dir.string() + "/";
}

inline void WriteBytes(const std::string& path, const uint8_t* data, size_t size) {
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The test back end, installed once for the whole process.
inline plat::test::TestPlatform& InstalledPlatform() {
  static plat::test::TestPlatform* platform = [] {
    auto* p = new plat::test::TestPlatform;
    p->Install();
    return p;
  }();
  return *platform;
}

// A sound system started once on the test back end (its manager is null when it did not
// start).
inline CSoundSystem& StartedSoundSystem() {
  InstalledPlatform();
  static CSoundSystem* sound = [] {
    auto* s = new CSoundSystem;
    s->Init(nullptr);
    return s;
  }();
  return *sound;
}

// Tagged and packed pictures of millions of pixels only cost time here (their size checks have
// tests): true for a picture whose header gives more than 65536 pixels. Each kind is read from
// its own header: "FULL" gives its size in bytes 4-7, "256G" in bytes 8-15, the packed kind
// (no magic) in bytes 8-11. Any picture: a tagged one by its tag, a wrapped PNG not at all (the
// PNG reader has limits of its own), anything else as a packed one.
enum class PictureKind { Tagged, Packed, Any };

inline bool PictureTooLarge(const uint8_t* data, size_t size, PictureKind kind) {
  auto u16 = [&](size_t at) { return int64_t{data[at] | data[at + 1] << 8}; };
  auto i32 = [&](size_t at) {
    return int64_t{static_cast<int32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 | uint32_t{data[at + 3]} << 24)};
  };
  constexpr int64_t kLimit = int64_t{1} << 16;
  if (size < 8) return false;
  const uint8_t tag = static_cast<uint8_t>(~data[0]);
  if (kind != PictureKind::Packed) {
    if (tag == 'F') return u16(4) * u16(6) > kLimit;
    if (tag == '2') return size >= 16 && std::abs(i32(8)) * std::abs(i32(12)) > kLimit;
    if (kind == PictureKind::Tagged || std::memcmp(data, "QGPFAIKE", 8) == 0) return false;
  }
  return size >= 12 && u16(8) * u16(10) > kLimit;
}

}  // namespace fuzz
