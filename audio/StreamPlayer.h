// Background music streamed from the music archive into an 8-second buffer a quarter at a time
// (Ogg Vorbis decoded, PCM WAVE copied), with an optional intro part before the loop part,
// logarithmic fades and a cross-fade from the previous music. A refill, a fade and a position
// thread run beside the user-interface thread; the fields they share are atomics, and `lock`
// guards the sources and the decks' buffers.
#pragma once
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "resource/ArchiveFile.h"
#include "platform/SoundDevice.h"

// One part of a music: a member of the music archive read through a file of its own, which
// only the streamer's threads use (under its lock).
struct StreamSource {
  std::unique_ptr<CArchiveFile> handle;  // null when absent
  uint64_t start = 0;                    // absolute offsets in the archive file
  uint64_t end = 0;
  uint64_t current = 0;
  OggVorbis_File decoder{};
  bool decoderOpen = false;  // the part is open as Ogg Vorbis
};

struct StreamDeck {
  std::unique_ptr<plat::ISoundBuffer> buffer;
  StreamSource intro;
  StreamSource loopPart;
  plat::WaveFormat format{0, 0, 0, 0, 0, 0, 0};
  uint32_t bufferBytes = 0;
  uint32_t quarterBytes = 0;
  int part = 0;  // part being read: 0 intro, 1 loop
  int kind = 0;  // 1 Ogg Vorbis, 0 PCM
  std::atomic<int32_t> volume{0};      // applied volume, hundredths of a decibel
  std::atomic<int32_t> fadeBase{0};    // volume at the start of a fade-out, plus 10000
  std::atomic<uint8_t> loop{0};        // after the loop part ends it starts again
  std::atomic<uint8_t> ended{0};       // the music has run out; reads give silence
  int failedRestarts = 0;              // decoder restarts without output since the last sound
};

// One part handed to the open-sources callback: the member name in, the handle and the
// member's absolute start and end out.
struct MusicSourceRecord {
  std::string name;
  std::unique_ptr<CArchiveFile> handle;
  uint64_t start = 0;
  uint64_t end = 0;
};

using MusicOpenCallback = std::function<bool(MusicSourceRecord* intro, MusicSourceRecord* loop)>;
using MusicCloseCallback = void (*)(std::unique_ptr<CArchiveFile> intro, std::unique_ptr<CArchiveFile> loop);

class IAudioHost;

// The callbacks over the host's music archive; a null host has none.
bool OpenMusicSources(IAudioHost* host, MusicSourceRecord* intro, MusicSourceRecord* loop);
void CloseMusicSources(std::unique_ptr<CArchiveFile> intro, std::unique_ptr<CArchiveFile> loop);

class CStreamPlayer {
 public:
  CStreamPlayer();
  virtual ~CStreamPlayer();
  CStreamPlayer(const CStreamPlayer&) = delete;
  CStreamPlayer& operator=(const CStreamPlayer&) = delete;

  // Creates both decks' buffers in the PCM format given, the events and the three threads.
  bool Init(plat::ISoundDevice* device, uint32_t rate, uint16_t channels, uint16_t bits, MusicOpenCallback open,
            MusicCloseCallback close, uint8_t stickyFocus);
  // Loads the idle deck with the named parts and makes it current; the previous music keeps
  // sounding on what is now the idle deck. An empty intro name means none.
  bool Open(const std::string& introName, const std::string& loopName);
  // Plays the current deck from its start; with a fade it rises along the curve and a playing
  // idle deck falls over the same time.
  void Start(uint32_t fadeMs, bool loop);
  // 0 stops both decks at once; otherwise the current music fades out.
  void Stop(uint32_t fadeMs);
  void SetDeckVolume(int deck, int32_t volume);
  void SetMute(bool on);
  bool IsPlaying();
  // Milliseconds played since the start (1 right after it), 0 when nothing plays.
  uint32_t GetPositionMs();
  void Shutdown();
  // Fills quarter 0-3 of a deck's buffer from its music: the refill thread's step. False once
  // the music has ended.
  bool RefillQuarter(int deck, int quarter);

  // Decoder callbacks over a StreamSource.
  static size_t OggReadCallback(void* buffer, size_t size, size_t count, void* source);
  static int OggSeekCallback(void* source, ogg_int64_t offset, int whence);
  static long OggTellCallback(void* source);
  static int OggCloseCallback(void* source);

  std::atomic<uint8_t> active{0};
  StreamDeck decks[2];
  std::atomic<uint8_t> currentDeck{0};
  std::atomic<uint32_t> lastCursor{0};
  std::atomic<uint32_t> wrapCount{0};
  plat::ISoundDevice* device = nullptr;
  std::atomic<int32_t> volume{0};  // the music volume set by channel 33's level
  std::atomic<uint32_t> fadeStart{0};
  std::atomic<uint32_t> fadeDuration{0};
  std::atomic<uint32_t> fadeElapsed{0};
  std::recursive_mutex lock;
  std::atomic<int32_t> fadeMode{0};  // 0 none, 1 fade-in (maybe cross-fade), 2 fade-out
  std::atomic<uint8_t> idleDeck{1};
  uint8_t stickyFocus = 0;
  std::atomic<uint8_t> crossFade{0};
  std::atomic<uint8_t> muted{0};
  std::atomic<uint8_t> quit{0};
  MusicOpenCallback openSources;
  MusicCloseCallback closeSources = nullptr;

 private:
  bool CreateDeckBuffer(const plat::WaveFormat& format, int deck);
  bool OpenOgg(StreamSource& source, plat::WaveFormat* format);
  bool ReadWaveHeader(StreamSource& source, plat::WaveFormat* format);
  void StopDeck(int deck);
  // Fills `bytes` of the deck's buffer region from the part being read; false once the music ended.
  bool ReadInto(int deck, uint8_t* out, uint32_t bytes);
  bool ReadPcm(StreamDeck& d, uint8_t* out, uint32_t bytes);
  bool ReadOgg(StreamDeck& d, uint8_t* out, uint32_t bytes);
  // The buffer of a deck that plays, the current deck first; null when neither plays. Lock held.
  plat::ISoundBuffer* PlayingBuffer();
  bool FillRegion(int deck, uint32_t offset, uint32_t bytes);
  bool FadeOutStep(int deck);
  void CloseSource(StreamSource& s);
  void RefillThreadProc();
  void FadeThreadProc();
  void PositionThreadProc();

  std::unique_ptr<plat::ISoundEvent> notifyEvents[8];
  std::unique_ptr<plat::ISoundEvent> fadeEvent;
  std::unique_ptr<plat::ISoundEvent> positionEvent;
  std::unique_ptr<plat::ISoundThread> refillThread;
  std::unique_ptr<plat::ISoundThread> fadeThread;
  std::unique_ptr<plat::ISoundThread> positionThread;
};
