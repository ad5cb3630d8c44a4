// Opening, refilling, fading and position keeping of the music streamer.
#include "audio/StreamPlayer.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "audio/AudioHost.h"
#include "audio/SoundTables.h"
#include "audio/WaveBytes.h"
#include "core/GameSettings.h"
#include "platform/Platform.h"
#include "resource/ArchiveSet.h"
#include "resource/LittleEndian.h"

namespace {
using plat::snd::kOk;

uint32_t Now() { return plat::Sys().clock->Now(); }

// Reads at an absolute offset of a source's handle; the bytes read.
size_t ReadAt(StreamSource& s, uint64_t offset, void* out, size_t bytes) {
  // Seeks before each read, so the handle's own position carries no state between calls. Offsets
  // count from the start of the archive file, not of the member.
  if (!s.handle || !s.handle->SeekTo(static_cast<int64_t>(offset))) return 0;
  return s.handle->Read(out, bytes);
}

// A part whose decoding fails again right after a restart is given up after this many tries.
constexpr int kMaxFailedRestarts = 3;

// Fills the rest of a read with silence and marks the deck's music as ended; returns false,
// the answer of every read that reaches the end.
bool EndMusic(StreamDeck& d, uint8_t* out, uint32_t bytes) {
  // `out` and `bytes` are what is left of the request; the part already filled with music stays.
  std::memset(out, 0, bytes);
  d.ended = 1;
  return false;
}
}  // namespace

CStreamPlayer::CStreamPlayer() = default;

// The threads use this object's members, so they must be joined before those are destroyed.
CStreamPlayer::~CStreamPlayer() { Shutdown(); }

// Builds in order of dependence: the notification events, the deck buffers that refer to them,
// then the threads. A failure on the way goes through Shutdown, which copes with whatever part
// exists.
bool CStreamPlayer::Init(plat::ISoundDevice* dev, uint32_t rate, uint16_t channels, uint16_t bits,
                         MusicOpenCallback open, MusicCloseCallback close, uint8_t sticky) {
  if (!dev) return false;
  device = dev;
  openSources = std::move(open);
  closeSources = close;
  stickyFocus = sticky;
  quit = 0;
  // Must come before the deck buffers, because CreateDeckBuffer hands these event pointers to the
  // device.
  for (auto& e : notifyEvents) e = device->CreateEvent();
  const plat::WaveFormat format = plat::PcmFormat(rate, channels, bits);
  if (!CreateDeckBuffer(format, currentDeck) || !CreateDeckBuffer(format, idleDeck)) {
    Shutdown();
    return false;
  }
  refillThread = device->StartThread([this] { RefillThreadProc(); });
  // Created before its thread, since FadeThreadProc fetches the pointer once, when it starts. The
  // position event follows the same rule.
  fadeEvent = device->CreateEvent();
  fadeThread = device->StartThread([this] { FadeThreadProc(); });
  positionEvent = device->CreateEvent();
  positionThread = device->StartThread([this] { PositionThreadProc(); });
  if (!refillThread || !fadeThread || !positionThread) {
    Shutdown();
    return false;
  }
  return true;
}

bool CStreamPlayer::CreateDeckBuffer(const plat::WaveFormat& format, int deck) {
  StreamDeck& d = decks[deck];
  // A buffer of the same format is kept together with its notification marks, so consecutive
  // pieces of music in one format do not recreate it.
  if (d.buffer && d.format.samplesPerSec == format.samplesPerSec && d.format.bitsPerSample == format.bitsPerSample &&
      d.format.channels == format.channels)
    return true;
  d.buffer.reset();
  plat::WaveFormat f = plat::PcmFormat(format.samplesPerSec, format.channels, format.bitsPerSample);
  plat::SoundBufferDesc desc;
  desc.format = f;
  // Eight seconds of sound: 44100 Hz, stereo, 16 bits is 176400 bytes per second, so 1411200 bytes
  // and quarters of 352800. The product is formed in 64 bits so that it cannot wrap.
  desc.bytes = static_cast<uint32_t>(8000ull * f.avgBytesPerSec / 1000);
  desc.flags = plat::snd::kGetCurrentPosition2 | plat::snd::kCtrlPositionNotify | plat::snd::kCtrlVolume |
               plat::snd::kLocSoftware;
  if (stickyFocus == 1) desc.flags |= plat::snd::kStickyFocus;
  std::unique_ptr<plat::ISoundBuffer> buffer;
  if (!device || device->CreateBuffer(desc, &buffer) != kOk || !buffer) return false;
  const uint32_t quarter = desc.bytes / 4;
  plat::SoundNotification marks[4];
  for (int q = 1; q <= 4; ++q) {
    // Each mark lies one frame before the end of its quarter. With the sizes above they are
    // 352796, 705596, 1058396 and 1411196; without the subtraction the last one would lie outside
    // the buffer.
    marks[q - 1].offset = static_cast<uint32_t>(q) * quarter - f.blockAlign;
    // Deck 0 owns events 0-3 and deck 1 events 4-7. RefillThreadProc recovers deck and quarter
    // from this numbering.
    marks[q - 1].event = notifyEvents[4 * deck + q - 1].get();
  }
  if (buffer->SetNotificationPositions(marks, 4) != kOk) return false;
  // Stored only after the marks were accepted, so a deck never keeps a buffer that would not ask
  // for refills.
  d.buffer = std::move(buffer);
  d.format = f;
  d.bufferBytes = desc.bytes;
  d.quarterBytes = quarter;
  SetDeckVolume(deck, volume);
  return true;
}

// --- sources -------------------------------------------------------------------------

bool OpenMusicSources(IAudioHost* host, MusicSourceRecord* intro, MusicSourceRecord* loop) {
  CArchiveSet* archive = host ? host->MusicArchive() : nullptr;
  if (!archive || !intro || !loop) return false;
  for (MusicSourceRecord* part : {intro, loop}) {
    // An unnamed part keeps its null handle; whether that is allowed is decided after the loop.
    if (part->name.empty()) continue;
    part->handle = host->FindMusicEntry(part->name);
    if (!part->handle) {
      // When the loop part is not found, the intro opened in the pass before is closed here as
      // well.
      CloseMusicSources(std::move(intro->handle), std::move(loop->handle));
      return false;
    }
    // The handle's position after the lookup is taken as the member's first byte, and both bounds
    // are absolute positions in the archive file.
    part->start = static_cast<uint64_t>(part->handle->Position());
    // The size query names no entry, so it has to follow this part's own lookup directly. A
    // negative size counts as an empty member.
    part->end = part->start + static_cast<uint64_t>(std::max<int64_t>(0, archive->GetFoundEntrySize()));
  }
  // The intro is optional; the loop part is not.
  if (!loop->handle) {
    CloseMusicSources(std::move(intro->handle), nullptr);
    return false;
  }
  return true;
}

void CloseMusicSources(std::unique_ptr<CArchiveFile> intro, std::unique_ptr<CArchiveFile> loop) {
  intro.reset();
  loop.reset();
}

size_t CStreamPlayer::OggReadCallback(void* buffer, size_t size, size_t count, void* source) {
  auto* s = static_cast<StreamSource*>(source);
  // A zero item size would divide by zero below. A position at or past the end reads nothing,
  // which the decoder takes as the end of the stream.
  if (size == 0 || s->current >= s->end) return 0;
  // Cuts the request at the member's end, so the decoder never reads into the next archive entry.
  // With 1000 bytes left, a request for 4096 gets 1000.
  const uint64_t want = std::min<uint64_t>(static_cast<uint64_t>(size) * count, s->end - s->current);
  const size_t got = ReadAt(*s, s->current, buffer, static_cast<size_t>(want));
  s->current += got;
  return got / size;
}

// Gives the decoder a view in which the member begins at 0. With start 5000, SEEK_SET to 200
// stores 5200 and the tell callback answers 200.
int CStreamPlayer::OggSeekCallback(void* source, ogg_int64_t offset, int whence) {
  auto* s = static_cast<StreamSource*>(source);
  int64_t base = 0;
  if (whence == SEEK_SET) base = static_cast<int64_t>(s->start);
  else if (whence == SEEK_END) base = static_cast<int64_t>(s->end);
  else if (whence == SEEK_CUR) base = static_cast<int64_t>(s->current);
  else return -1;
  const int64_t to = base + offset;
  // Positions before the member's start would reach other data of the archive file.
  if (to < static_cast<int64_t>(s->start)) return -1;
  // Only the stored position moves; ReadAt does the real seek later. A position past the end is
  // accepted and then reads nothing.
  s->current = static_cast<uint64_t>(to);
  return 0;
}

long CStreamPlayer::OggTellCallback(void* source) {
  auto* s = static_cast<StreamSource*>(source);
  return static_cast<long>(s->current - s->start);
}

int CStreamPlayer::OggCloseCallback(void* source) {
  (void)source;
  // The decoder does not own the file handle. It must survive ov_clear, since ReadOgg reopens a
  // decoder on the same handle, and StopDeck gives it up.
  return 0;
}

// Hands the decoder the address of `s` for its callbacks, so the source must stay where it is as
// long as decoderOpen is set.
bool CStreamPlayer::OpenOgg(StreamSource& s, plat::WaveFormat* format) {
  uint8_t magic[4] = {};
  if (ReadAt(s, s.start, magic, 4) != 4 || std::memcmp(magic, "OggS", 4) != 0) return false;
  // Decoding starts from `current`, which a reopened source has moved; the signature check reads
  // by offset and leaves it alone.
  s.current = s.start;
  const ov_callbacks callbacks{OggReadCallback, OggSeekCallback, OggCloseCallback, OggTellCallback};
  if (ov_open_callbacks(&s, &s.decoder, nullptr, 0, callbacks) != 0) return false;
  s.decoderOpen = true;
  const vorbis_info* info = ov_info(&s.decoder, -1);
  if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0) {
    // The decoder is already open here, so a format that cannot be played has to release it.
    CloseSource(s);
    return false;
  }
  *format = plat::PcmFormat(static_cast<uint32_t>(info->rate), static_cast<uint16_t>(info->channels), 16);
  return true;
}

// Walks the chunks within the member's first 48 bytes and, on success, narrows start and end to
// the PCM itself. After that the readers need not know that a header existed.
bool CStreamPlayer::ReadWaveHeader(StreamSource& s, plat::WaveFormat* format) {
  uint8_t h[48] = {};
  const size_t got = ReadAt(s, s.start, h, sizeof h);
  if (got < 12 || std::memcmp(h, "RIFF", 4) != 0 || std::memcmp(h + 8, "WAVE", 4) != 0) return false;
  bool haveFormat = false;
  plat::WaveFormat f{0, 0, 0, 0, 0, 0, 0};
  uint64_t dataOffset = 0, dataSize = 0;
  bool haveData = false;
  size_t pos = 12;
  while (pos + 8 <= got) {
    const uint32_t size = LoadU32(h + pos + 4);
    if (std::memcmp(h + pos, "fmt ", 4) == 0 && pos + 8 + 16 <= got) {
      f = LoadWaveFormat(h + pos + 8);
      haveFormat = true;
    } else if (std::memcmp(h + pos, "data", 4) == 0) {
      dataOffset = pos + 8;
      dataSize = size;
      haveData = true;
      break;
    }
    // Chunks are padded to even sizes. A 16-byte format chunk at 12 leads to 12 + 8 + 16 = 36; a
    // data chunk there has its payload at 44.
    pos += 8 + static_cast<size_t>(size) + (size & 1);
  }
  if (!haveData) return false;
  // Only PCM can be streamed as it stands, and its data never reaches past the member.
  if (!haveFormat || f.formatTag != 1 || f.channels < 1 || f.channels > 2 ||
      (f.bitsPerSample != 8 && f.bitsPerSample != 16) || f.blockAlign != f.channels * f.bitsPerSample / 8)
    return false;
  // Kept before `start` moves, because both clamps below need the member's real end.
  const uint64_t memberEnd = s.end;
  s.start += dataOffset;
  if (s.start > memberEnd) s.start = memberEnd;
  s.end = std::min(s.start + dataSize, memberEnd);
  // Whole frames only.
  s.end = s.start + (s.end - s.start) / f.blockAlign * f.blockAlign;
  s.current = s.start;
  *format = plat::PcmFormat(f.samplesPerSec, f.channels, f.bitsPerSample);
  return true;
}

void CStreamPlayer::CloseSource(StreamSource& s) {
  // The flag makes a second call harmless. The file handle stays open for a restart.
  if (s.decoderOpen) ov_clear(&s.decoder);
  s.decoderOpen = false;
}

// Prepares the music on the idle deck while the current one plays on, then swaps the decks.
// Nothing is heard until Start, which also fades or cuts the deck that is now idle.
bool CStreamPlayer::Open(const std::string& introName, const std::string& loopName) {
  if (!openSources) return false;
  const int deck = idleDeck;
  // The idle deck may still be fading out earlier music; its sources must be closed before they
  // are replaced.
  StopDeck(deck);
  StreamDeck& d = decks[deck];
  bool ok = false;
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    MusicSourceRecord intro, loop;
    intro.name = introName;
    loop.name = loopName;
    if (!openSources(&intro, &loop)) return false;
    plat::WaveFormat introFormat{}, loopFormat{};
    // Overwriting the source is possible because StopDeck has closed its decoder; an open one
    // would be lost with its memory.
    d.intro = StreamSource{};
    if (intro.handle) {
      d.intro.handle = std::move(intro.handle);
      d.intro.start = intro.start;
      d.intro.end = intro.end;
      d.intro.current = intro.start;
      if (!OpenOgg(d.intro, &introFormat)) ReadWaveHeader(d.intro, &introFormat);
    }
    d.loopPart = StreamSource{};
    d.loopPart.handle = std::move(loop.handle);
    d.loopPart.start = loop.start;
    d.loopPart.end = loop.end;
    d.loopPart.current = loop.start;
    if (d.loopPart.handle) {
      if (OpenOgg(d.loopPart, &loopFormat)) {
        // The loop part sets the kind for the whole deck, and ReadInto picks the reader for both
        // parts by it.
        d.kind = 1;
        ok = true;
      } else if (ReadWaveHeader(d.loopPart, &loopFormat)) {
        d.kind = 0;
        ok = true;
      }
    }
    // The loop part's format also decides the deck's buffer, so it is created only now.
    if (ok) ok = CreateDeckBuffer(loopFormat, deck);
  }
  if (!ok) {
    // Closes whatever was opened on this deck. The decks are not swapped, so the current music is
    // unaffected.
    StopDeck(deck);
    return false;
  }
  // The old current deck has to be saved before it is overwritten: current 0 and idle 1 become
  // current 1 and idle 0.
  idleDeck = currentDeck.load();
  currentDeck = static_cast<uint8_t>(deck);
  active = 1;
  return true;
}

void CStreamPlayer::StopDeck(int deck) {
  StreamDeck& d = decks[deck];
  // Held throughout, so the refill thread cannot be reading from a decoder while it is cleared.
  std::lock_guard<std::recursive_mutex> guard(lock);
  if (!d.intro.handle && !d.loopPart.handle) return;
  if (d.buffer) d.buffer->Stop();
  CloseSource(d.intro);
  CloseSource(d.loopPart);
  if (closeSources) closeSources(std::move(d.intro.handle), std::move(d.loopPart.handle));
  // Covers a player without a close callback; otherwise the handles have been moved out already.
  d.intro.handle.reset();
  d.loopPart.handle.reset();
  // With empty ranges and closed decoders, a refill that arrives late finds nothing to read and
  // writes silence.
  d.intro.start = d.intro.end = d.intro.current = 0;
  d.loopPart.start = d.loopPart.end = d.loopPart.current = 0;
}

// --- reading ---------------------------------------------------------------------------

bool CStreamPlayer::ReadInto(int deck, uint8_t* out, uint32_t bytes) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  StreamDeck& d = decks[deck];
  // Once the music has ended, each further refill writes silence until Start clears the flag.
  if (d.ended) {
    std::memset(out, 0, bytes);
    return false;
  }
  return d.kind == 1 ? ReadOgg(d, out, bytes) : ReadPcm(d, out, bytes);
}

// Crosses from one part to the next inside a single request. Asked for 1000 bytes with 300 left in
// the intro, it takes those 300 and then 700 from the start of the loop part.
bool CStreamPlayer::ReadPcm(StreamDeck& d, uint8_t* out, uint32_t bytes) {
  // Set when the loop part is rewound and cleared by the next data. Reaching an end while it is
  // still set means the loop part is empty, and without it the loop would spin forever.
  bool rewound = false;
  while (bytes > 0) {
    StreamSource& s = d.part == 0 ? d.intro : d.loopPart;
    const uint64_t avail = s.end > s.current ? s.end - s.current : 0;
    const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(avail, bytes));
    if (n > 0) {
      const size_t got = ReadAt(s, s.current, out, n);
      if (got < n) {
        // A short read ends the part where the data stopped.
        std::memset(out + got, 0, n - got);
        s.current = s.end;
      } else {
        s.current += n;
      }
      out += n;
      bytes -= n;
      rewound = false;
      continue;
    }
    // The part being read has ended inside the request.
    if ((d.part == 1 && !d.loop) || rewound) {
      // The end of a music that does not loop, or a loop part with nothing in it.
      return EndMusic(d, out, bytes);
    }
    d.part = 1;
    d.loopPart.current = d.loopPart.start;
    rewound = true;
  }
  return true;
}

bool CStreamPlayer::ReadOgg(StreamDeck& d, uint8_t* out, uint32_t bytes) {
  bool rewound = false;
  while (bytes > 0) {
    StreamSource& s = d.part == 0 ? d.intro : d.loopPart;
    if (!s.decoderOpen) {
      return EndMusic(d, out, bytes);
    }
    int section = 0;
    // Asks for little-endian signed 16-bit samples. ov_read commonly returns less than requested,
    // hence the surrounding loop.
    const long r = ov_read(&s.decoder, reinterpret_cast<char*>(out), static_cast<int>(std::min<uint32_t>(bytes, 65536)),
                           0, 2, 1, &section);
    if (r > 0) {
      out += r;
      bytes -= static_cast<uint32_t>(r);
      // Only failures with no data between them add up: three in a row restart the part, the
      // fourth ends the music.
      d.failedRestarts = 0;
      rewound = false;
      continue;
    }
    if (r < 0) {
      // A decoding error restarts the part from its beginning.
      if (++d.failedRestarts > kMaxFailedRestarts) {
        return EndMusic(d, out, bytes);
      }
      CloseSource(s);
      s.current = s.start;
      plat::WaveFormat f{};
      // The result needs no check: if the reopening fails, decoderOpen stays false and the next
      // pass ends the music.
      OpenOgg(s, &f);
      continue;
    }
    // The end of the part.
    if ((d.part == 1 && !d.loop) || rewound) {
      return EndMusic(d, out, bytes);
    }
    d.part = 1;
    // Rewinds the loop part both when the intro runs into it and when it repeats itself.
    if (!d.loopPart.decoderOpen || ov_pcm_seek(&d.loopPart.decoder, 0) != 0) {
      return EndMusic(d, out, bytes);
    }
    rewound = true;
  }
  return true;
}

bool CStreamPlayer::FillRegion(int deck, uint32_t offset, uint32_t bytes) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  StreamDeck& d = decks[deck];
  // True means "no end reached". A missing buffer or a failed lock must not look like the end of
  // the music, or the refill thread would turn looping off.
  if (!d.buffer) return true;
  void* p1 = nullptr;
  void* p2 = nullptr;
  uint32_t n1 = 0, n2 = 0;
  if (d.buffer->Lock(offset, bytes, &p1, &n1, &p2, &n2) != kOk) return true;
  bool more = true;
  if (p1 && n1) more = ReadInto(deck, static_cast<uint8_t*>(p1), n1);
  // ReadInto stands before the && so that the second piece is filled even if the music ended in
  // the first; otherwise old sound would remain there.
  if (p2 && n2) more = ReadInto(deck, static_cast<uint8_t*>(p2), n2) && more;
  d.buffer->Unlock(p1, n1, p2, n2);
  return more;
}

bool CStreamPlayer::RefillQuarter(int deck, int quarter) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  const StreamDeck& d = decks[deck];
  return FillRegion(deck, static_cast<uint32_t>(quarter) * d.quarterBytes, d.quarterBytes);
}

// --- playing -----------------------------------------------------------------------------

void CStreamPlayer::Start(uint32_t fadeMs, bool loop) {
  const int cur = currentDeck;
  StreamDeck& d = decks[cur];
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!d.buffer) return;
    // Playback halts before the position and contents change, so no mixture of old and new data is
    // heard.
    d.buffer->Stop();
    if (!d.loopPart.handle) return;
    d.part = d.intro.handle ? 0 : 1;
    d.buffer->SetCurrentPosition(0);
    StreamSource& s = d.part == 0 ? d.intro : d.loopPart;
    s.current = s.start;
    d.loop = loop ? 1 : 0;
    d.ended = 0;
    d.failedRestarts = 0;
    // A decoder that stands at its first sample already (just opened) needs no seek.
    if (d.kind == 1 && s.decoderOpen) ov_pcm_seek(&s.decoder, 0);
    // Fills quarters 0 and 1, about four seconds. The mark at the end of quarter 0 then triggers
    // the refill of quarter 2, which keeps the writing one quarter ahead of the cursor.
    FillRegion(cur, 0, 2 * d.quarterBytes);
  }
  const int idle = idleDeck;
  StreamDeck& other = decks[idle];
  if (fadeMs > 0) {
    fadeDuration = fadeMs;
    fadeElapsed = 0;
    fadeStart = Now();
    fadeMode = 1;
    // Silent before Play, so the music is not heard at full level before the first fade step.
    SetDeckVolume(cur, plat::snd::kVolumeMin);
    uint32_t status = 0;
    {
      std::lock_guard<std::recursive_mutex> guard(lock);
      if (other.buffer) other.buffer->GetStatus(&status);
    }
    if (status & plat::snd::kStatusPlaying) {
      // The fade base is the height above -10000: a volume of -2000 gives 8000. The other deck
      // thus fades from its present level, even in the middle of a fade.
      other.fadeBase = other.volume + 10000;
      crossFade = 1;
    } else {
      crossFade = 0;
    }
  } else {
    fadeMode = 0;
    SetDeckVolume(cur, volume);
    uint32_t status = 0;
    {
      std::lock_guard<std::recursive_mutex> guard(lock);
      if (other.buffer) other.buffer->GetStatus(&status);
    }
    if (status & plat::snd::kStatusPlaying) StopDeck(idle);
  }
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    // The buffer is a ring that has to loop even for music that plays once. RefillThreadProc
    // switches to a single pass when the end is near.
    d.buffer->Play(true);
  }
  // The position thread sleeps without a timeout while nothing plays, so it has to be woken.
  if (positionEvent) positionEvent->Set();
  if (fadeMs > 0 && fadeEvent) fadeEvent->Set();
}

// Without a fade both decks are stopped and closed before the return. With one, this only records
// the fade and returns; the fade thread closes the decks when it has run out.
void CStreamPlayer::Stop(uint32_t fadeMs) {
  if (fadeMs == 0) {
    active = 0;
    fadeMode = 0;
    StopDeck(currentDeck);
    StopDeck(idleDeck);
    return;
  }
  const int cur = currentDeck, idle = idleDeck;
  uint32_t curStatus = 0, idleStatus = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (decks[cur].buffer) decks[cur].buffer->GetStatus(&curStatus);
    if (decks[idle].buffer) decks[idle].buffer->GetStatus(&idleStatus);
  }
  if (curStatus & plat::snd::kStatusPlaying) {
    fadeDuration = fadeMs;
    fadeElapsed = 0;
    fadeStart = Now();
    // Taken from the present volume, so a stop in the middle of a fade-in continues from there
    // without a jump.
    decks[cur].fadeBase = decks[cur].volume + 10000;
    fadeMode = 2;
    if (fadeEvent) fadeEvent->Set();
  }
  if (idleStatus & plat::snd::kStatusPlaying) {
    decks[idle].fadeBase = decks[idle].volume + 10000;
    crossFade = 1;
  } else {
    crossFade = 0;
  }
}

void CStreamPlayer::SetDeckVolume(int deck, int32_t vol) {
  // Mute overrides every caller, fade steps included: a fade goes on counting its time while
  // nothing is heard.
  const int32_t applied = muted ? plat::snd::kVolumeMin : vol;
  std::lock_guard<std::recursive_mutex> guard(lock);
  StreamDeck& d = decks[deck];
  if (d.buffer) d.buffer->SetVolume(std::clamp(applied, plat::snd::kVolumeMin, plat::snd::kVolumeMax));
  d.volume = applied;
}

void CStreamPlayer::SetMute(bool on) {
  muted = on ? 1 : 0;
  if (on) {
    SetDeckVolume(0, plat::snd::kVolumeMin);
    SetDeckVolume(1, plat::snd::kVolumeMin);
  } else if (fadeMode == 0) {
    // Only done without a fade; a running one sets the right level itself at its next step, within
    // about 40 ms.
    SetDeckVolume(currentDeck, volume);
  }
}

bool CStreamPlayer::IsPlaying() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  return PlayingBuffer() != nullptr;
}

plat::ISoundBuffer* CStreamPlayer::PlayingBuffer() {
  // The current deck comes first, so during a crossfade the new music answers. Callers hold the
  // lock, because StopDeck or CreateDeckBuffer could otherwise stop or replace the returned
  // buffer.
  for (int deck : {static_cast<int>(currentDeck), 1 - currentDeck}) {
    uint32_t status = 0;
    plat::ISoundBuffer* b = decks[deck].buffer.get();
    if (b && b->GetStatus(&status) == kOk && status != 0) return b;
  }
  return nullptr;
}

uint32_t CStreamPlayer::GetPositionMs() {
  std::lock_guard<std::recursive_mutex> guard(lock);
  plat::ISoundBuffer* playing = PlayingBuffer();
  if (!playing) return 0;
  plat::WaveFormat f{};
  playing->GetFormat(&f);
  if (f.avgBytesPerSec == 0) return 0;
  const uint32_t wraps = wrapCount, cursor = lastCursor;
  // Music that has only just started answers 1, since 0 means that nothing plays.
  if (wraps == 0 && cursor == 0) return 1;
  // Each wrap stands for a full buffer. With 1411200 bytes at 176400 per second, 2 wraps and a
  // cursor of 88200 give 16500 ms. The 64-bit product keeps long playing times from overflowing.
  return static_cast<uint32_t>((static_cast<uint64_t>(wraps) * playing->Size() + cursor) * 1000 / f.avgBytesPerSec);
}

// --- threads ---------------------------------------------------------------------------

void CStreamPlayer::RefillThreadProc() {
  plat::ISoundEvent* events[8];
  for (int i = 0; i < 8; ++i) events[i] = notifyEvents[i].get();
  for (;;) {
    const int e = device->WaitAny(events, 8, plat::kWaitInfinite);
    if (quit || e < 0) break;
    // Undoes the numbering from CreateDeckBuffer: event 6 is deck 1, mark 2.
    const int deck = e / 4;
    // At mark q the cursor is about to enter quarter q + 1, so the one after that is refilled.
    // Mark 2 gives (2 + 2) % 4 = quarter 0.
    const int target = (e % 4 + 2) % 4;
    {
      std::lock_guard<std::recursive_mutex> guard(lock);
      StreamDeck& d = decks[deck];
      const bool more = RefillQuarter(deck, target);
      uint32_t status = 0;
      if (!more && d.buffer && d.buffer->GetStatus(&status) == kOk && (status & plat::snd::kStatusPlaying) &&
          (status & plat::snd::kStatusLooping) && target != 0) {
        // The music's end lies before the buffer's physical end: let it run out there. An end
        // written into quarter 0 lies past that end, so the switch waits for the next refill,
        // when the cursor has wrapped into quarter 0.
        d.buffer->Play(false);
        if (positionEvent) positionEvent->Set();
      }
    }
    events[e]->Reset();
    // A shut-down that signalled while this pass ran is not lost to the reset.
    if (quit) break;
  }
}

bool CStreamPlayer::FadeOutStep(int deck) {
  const uint32_t elapsed = fadeElapsed, duration = fadeDuration;
  StreamDeck& d = decks[deck];
  // This comparison also protects the division: with a duration of 0 it cannot hold.
  if (elapsed < duration) {
    // Runs the fade-in curve backwards, with indexes from 499 down to 0. Halfway through 1000 ms
    // the index is 499 * 500 / 1000 = 249.
    const int64_t curve = kStreamFadeCurve[499ull * (duration - elapsed) / duration];
    // Scales the curve's height above -10000 by the deck's own start level. With fadeBase 8000, a
    // curve value of -5000 gives 5000 * 8000 / 10000 - 10000 = -6000.
    SetDeckVolume(deck, static_cast<int32_t>((curve + 10000) * d.fadeBase / 10000 - 10000));
    return true;
  }
  active = 0;
  StopDeck(deck);
  fadeMode = 0;
  // False tells the fade thread that this deck needs no more timed steps.
  return false;
}

void CStreamPlayer::FadeThreadProc() {
  plat::ISoundEvent* events[1] = {fadeEvent.get()};
  // The thread sleeps until fadeEvent is set, then wakes every 40 ms for as long as a step asks
  // for it.
  uint32_t timeout = plat::kWaitInfinite;
  for (;;) {
    const int r = device->WaitAny(events, 1, timeout);
    if (quit || r == plat::kWaitFailed) break;
    const uint32_t now = Now();
    // Adds the time since the last pass and moves fadeStart along, so fadeStart is the time of the
    // last step, not of the fade's beginning.
    fadeElapsed = fadeElapsed + plat::Elapsed(now, fadeStart);
    fadeStart = now;
    const int cur = currentDeck, idle = idleDeck;
    switch (fadeMode) {
      case 1: {
        const uint32_t elapsed = fadeElapsed, duration = fadeDuration;
        if (elapsed < duration) {
          const int64_t curve = kStreamFadeCurve[499ull * elapsed / duration];
          SetDeckVolume(cur, static_cast<int32_t>((curve + 10000) * (static_cast<int64_t>(volume) + 10000) / 10000 - 10000));
          timeout = 40;
        } else {
          // The last step sets the exact target, whatever value the curve reached before it.
          SetDeckVolume(cur, volume);
          fadeMode = 0;
          timeout = plat::kWaitInfinite;
        }
        // The outgoing deck uses the same elapsed time and duration, so both halves of a crossfade
        // end together.
        if (crossFade) FadeOutStep(idle);
        break;
      }
      case 2:
        timeout = FadeOutStep(cur) ? 40 : plat::kWaitInfinite;
        if (crossFade) FadeOutStep(idle);
        break;
      default:
        timeout = plat::kWaitInfinite;
        break;
    }
    fadeEvent->Reset();
    // A shut-down that signalled while this pass ran is not lost to the reset.
    if (quit) break;
  }
}

void CStreamPlayer::PositionThreadProc() {
  plat::ISoundEvent* events[1] = {positionEvent.get()};
  uint32_t timeout = plat::kWaitInfinite;
  for (;;) {
    const int r = device->WaitAny(events, 1, timeout);
    if (quit || r == plat::kWaitFailed) break;
    {
      std::lock_guard<std::recursive_mutex> guard(lock);
      plat::ISoundBuffer* playing = PlayingBuffer();
      if (playing) {
        uint32_t cursor = 0;
        playing->GetCurrentPosition(&cursor, nullptr);
        const uint32_t size = playing->Size();
        // Only a backward jump of at least half the buffer counts as a wrap, so a slight step back
        // does not. In 1411200 bytes, going from 1400000 to 10000 counts. Polling every 50 ms
        // cannot miss a wrap of an eight-second buffer.
        if (cursor < lastCursor && lastCursor - cursor >= size / 2) wrapCount = wrapCount + 1;
        lastCursor = cursor;
        timeout = 50;
      } else {
        // Cleared while nothing plays, so the next music counts from zero.
        wrapCount = 0;
        lastCursor = 0;
        timeout = plat::kWaitInfinite;
      }
    }
    positionEvent->Reset();
    // A shut-down that signalled while this pass ran is not lost to the reset.
    if (quit) break;
  }
}

void CStreamPlayer::Shutdown() {
  // Without a device Init never got going and there is nothing to stop. A second call is harmless
  // too, since each later step checks or resets its pointer.
  if (device) Stop(0);
  // Set before the events are signalled, because a woken thread looks at it to decide whether to
  // leave.
  quit = 1;
  if (positionThread) {
    positionEvent->Set();
    positionThread.reset();  // joins
  }
  if (fadeThread) {
    fadeEvent->Set();
    fadeThread.reset();
  }
  if (refillThread) {
    for (auto& e : notifyEvents)
      if (e) e->Set();
    refillThread.reset();
  }
  // The threads hold plain pointers to these events, so the events may go only after all three
  // have been joined.
  positionEvent.reset();
  fadeEvent.reset();
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    // The buffers go before the notification events, whose plain pointers they were given.
    decks[0].buffer.reset();
    decks[1].buffer.reset();
  }
  for (auto& e : notifyEvents) e.reset();
}
