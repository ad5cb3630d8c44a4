// The sequencer: the file reader that fills a slot, the 2 ms tick with its fades, and the
// dispatch of each track's events to the output.
#include "audio/MidiPlayer.h"

#include <algorithm>
#include <cstring>

#include "platform/Platform.h"

namespace {

uint32_t BigEndian32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}
uint16_t BigEndian16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }

uint8_t Clamp127(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 127)); }

// Ticks that `ms` milliseconds make at a tempo. A tempo of 0 counts no time rather than all of
// it at once.
uint64_t TicksOf(const MidiSongSlot& song, uint64_t ms) {
  if (song.tempo <= 0 || song.division <= 0) return 0;
  return static_cast<uint64_t>(song.division) * ms * 1000 / static_cast<uint64_t>(song.tempo);
}

// The delta time at `track.cursor` added to the track's next event tick; a number cut by the
// end of the data ends the track.
void ReadDelta(MidiTrack& track) {
  const uint8_t* base = track.data.data();
  const uint8_t* p = base + track.cursor;
  bool complete = false;
  const uint32_t delta = ReadMidiVarLen(p, base + track.data.size(), &complete);
  track.cursor = static_cast<size_t>(p - base);
  if (complete) track.nextEventTick += delta;
  else track.active = 0;
}

// A track's events from its first delta time to its end-of-track event all lie within it.
bool TrackIsWhole(const uint8_t* data, size_t size) {
  size_t at = 0;
  uint8_t running = 0;
  for (;;) {
    const uint8_t* p = data + at;
    bool complete = false;
    ReadMidiVarLen(p, data + size, &complete);
    if (!complete) return false;
    at = static_cast<size_t>(p - data);
    MidiEvent e;
    if (!ReadMidiEvent(data, size, at, running, &e)) return false;
    if (e.status == 0xFF && e.metaType == 0x2F) return true;
    running = e.status;
    at = e.next;
  }
}

}  // namespace

uint32_t ReadMidiVarLen(const uint8_t*& cursor, const uint8_t* end, bool* complete) {
  uint32_t value = 0;
  while (cursor < end) {
    const uint8_t b = *cursor++;
    value = value << 7 | (b & 0x7F);
    if (!(b & 0x80)) {
      if (complete) *complete = true;
      return value;
    }
  }
  if (complete) *complete = false;
  return value;
}

bool ReadMidiEvent(const uint8_t* track, size_t size, size_t at, uint8_t runningStatus, MidiEvent* out) {
  if (at >= size) return false;
  size_t p = at;
  uint8_t status = runningStatus;
  if (track[p] & 0x80) status = track[p++];
  *out = MidiEvent{};
  out->status = status;
  // A length-prefixed payload from p on.
  auto payload = [&]() {
    const uint8_t* q = track + p;
    bool complete = false;
    const uint32_t n = ReadMidiVarLen(q, track + size, &complete);
    p = static_cast<size_t>(q - track);
    if (!complete || n > size - p) return false;
    out->data = track + p;
    out->size = n;
    p += n;
    return true;
  };
  if (status >= 0x80 && status < 0xF0) {
    const uint32_t n = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
    if (n > size - p) return false;
    out->data = track + p;
    out->size = n;
    p += n;
  } else if (status == 0xF0 || status == 0xF7) {
    if (!payload()) return false;
  } else if (status == 0xFF) {
    if (p >= size) return false;
    out->metaType = track[p++];
    if (!payload()) return false;
  }
  // Anything else (no status yet, a system byte that has no place in a file) takes no bytes.
  out->next = p;
  return true;
}

CMidiPlayer::CMidiPlayer() {
  outputAvailable = device.Open(plat::midi::kMapper) ? 1 : 0;
  device.Close();
}

CMidiPlayer::~CMidiPlayer() {
  Stop();
  // No tick may run into a player that is going: a timer left from a song that ended by
  // itself has been stopped by that tick, this makes sure of it.
  CMMTimer::Stop();
  for (int i = 0; i < kSongSlots; ++i) FreeSong(i);
  device.Close();
}

void CMidiPlayer::Stop() {
  if (!outputAvailable || currentSong < 1 || !playing.load()) return;
  CMMTimer::Stop();
  while (busy.load())
    if (plat::IClock* clock = plat::Sys().clock) clock->Sleep(1);
  fadeOffset = 0.0f;
  device.Close();
  playing = 0;
  fadingOut = 0;
}

void CMidiPlayer::RewindSong(int slot) {
  if (slot < 0 || slot >= kSongSlots) return;
  MidiSongSlot& song = songs[slot];
  song.elapsedMs = 0;
  song.tickBase = 0;
  for (MidiTrack& t : song.tracks) {
    t.cursor = 0;
    t.active = 1;
    t.nextEventTick = 0;
    ReadDelta(t);
  }
}

void CMidiPlayer::FreeSong(int slot) {
  if (slot < 0 || slot >= kSongSlots) return;
  if (slot == currentSong) Stop();
  songs[slot].tracks.clear();
  songs[slot].tracks.shrink_to_fit();
  songs[slot].trackCount = 0;
}

void CMidiPlayer::SendVolume(int channel, int value) {
  device.SendShort3(static_cast<uint8_t>(0xB0 | channel), 7, Clamp127(value));
}

void CMidiPlayer::SendChannelVolumes(int offset) {
  for (int c = 0; c < 16; ++c) SendVolume(c, channels[c].volume + offset + static_cast<int>(fadeOffset));
}

bool CMidiPlayer::LoadSong(int slot, const uint8_t* data, size_t size) {
  if (slot < 0 || slot >= kSongSlots || !data || size < 14) return false;
  if (std::memcmp(data, "MThd", 4) != 0) return false;
  const uint32_t headerLength = BigEndian32(data + 4);
  if (headerLength < 6 || headerLength > size - 8) return false;
  const uint16_t trackCount = BigEndian16(data + 10);
  const uint16_t division = BigEndian16(data + 12);
  // Only ticks per quarter note: the top bit marks frame-based timing.
  if (trackCount == 0 || division == 0 || (division & 0x8000)) return false;
  MidiSongSlot song;
  song.division = division;
  song.tempo = kDefaultTempo;
  size_t at = 8 + static_cast<size_t>(headerLength);
  while (song.tracks.size() < trackCount) {
    if (size - at < 8) return false;
    const uint32_t length = BigEndian32(data + at + 4);
    if (length > size - at - 8) return false;
    const uint8_t* body = data + at + 8;
    if (std::memcmp(data + at, "MTrk", 4) == 0) {
      if (!TrackIsWhole(body, length)) return false;
      MidiTrack t;
      t.data.assign(body, body + length);
      song.tracks.push_back(std::move(t));
    }
    // Chunks of other kinds are skipped.
    at += 8 + static_cast<size_t>(length);
  }
  song.trackCount = trackCount;
  if (slot == currentSong) Stop();
  songs[slot] = std::move(song);
  return true;
}

bool CMidiPlayer::Play(int song) {
  Stop();
  if (!outputAvailable || song < 1 || song >= kSongSlots || songs[song].trackCount == 0) return false;
  currentSong = song;
  RewindSong(song);
  fadingOut = fadingIn = 0;
  fadeOffset = 0.0f;
  if (!device.Open(plat::midi::kMapper)) return false;
  playing = 1;
  if (!Start(kTickMs)) {
    device.Close();
    playing = 0;
    return false;
  }
  return true;
}

void CMidiPlayer::OnTimer() {
  busy = 1;
  if (currentSong < 1 || currentSong >= kSongSlots || songs[currentSong].trackCount == 0) {
    busy = 0;
    return;
  }
  MidiSongSlot& song = songs[currentSong];
  const uint64_t tick = TicksOf(song, song.elapsedMs) + song.tickBase;

  if (fadingOut) {
    if (fadeStep >= fadeSteps) {
      SendChannelVolumes(-255);
      fadeOffset = 0.0f;
      CMMTimer::Stop();
      device.Close();
      fadingOut = 0;
      playing = 0;
      busy = 0;
      return;
    }
    fadeOffset -= 90.0f / static_cast<float>(fadeSteps);
    if (fadeStep % 50 == 49) SendChannelVolumes(0);
    ++fadeStep;
  } else if (fadingIn) {
    if (fadeStep >= fadeSteps) {
      fadeOffset = 0.0f;
      SendChannelVolumes(0);
      fadingIn = 0;
    } else {
      fadeOffset += 90.0f / static_cast<float>(fadeSteps);
      if (fadeStep % 50 == 49) SendChannelVolumes(0);
      ++fadeStep;
    }
  }

  for (MidiTrack& t : song.tracks)
    while (t.active && t.nextEventTick <= tick) DispatchEvent(song, t);
  song.elapsedMs += kTickMs;

  const bool anyActive = std::any_of(song.tracks.begin(), song.tracks.end(), [](const MidiTrack& t) { return t.active != 0; });
  if (!anyActive) {
    if (loop) {
      // The song starts again on a fresh device. The timer goes on as it is: were it stopped
      // and started again here, a Stop from another thread could find it stopped at that
      // moment, return while this tick restarts it, and leave a timer ticking into a closed
      // device.
      device.Close();
      RewindSong(currentSong);
      device.Open(plat::midi::kMapper);
    } else {
      CMMTimer::Stop();
      device.Close();
      playing = 0;
      fadingOut = 0;
    }
  }
  busy = 0;
}

void CMidiPlayer::DispatchEvent(MidiSongSlot& song, MidiTrack& track) {
  MidiEvent e;
  if (!ReadMidiEvent(track.data.data(), track.data.size(), track.cursor, track.runningStatus, &e)) {
    track.active = 0;
    return;
  }
  track.cursor = e.next;
  const uint8_t status = e.status;
  const uint8_t kind = status & 0xF0;
  if (status >= 0x80 && status < 0xF0) {
    MidiChannelState& ch = channels[status & 0x0F];
    const uint8_t d1 = e.data[0];
    uint8_t d2 = e.size > 1 ? e.data[1] : 0;
    const uint8_t key = d1 & 0x7F;
    if (kind == 0x80 || (kind == 0x90 && d2 == 0)) ch.noteOn[key >> 3] &= static_cast<uint8_t>(~(1u << (key & 7)));
    else if (kind == 0x90) ch.noteOn[key >> 3] |= static_cast<uint8_t>(1u << (key & 7));
    if (kind == 0xB0) {
      switch (d1) {
        case 0: ch.bank = d2; break;
        case 7:
          ch.volume = d2;
          ch.effectiveVolume = Clamp127(d2 + static_cast<int>(fadeOffset));
          d2 = ch.effectiveVolume;
          break;
        case 10: ch.pan = d2; break;
        case 91: ch.reverb = d2; break;
        case 93: ch.chorus = d2; break;
        default: break;
      }
    } else if (kind == 0xC0) {
      ch.program = d1;
    }
    device.SendShort3(status, d1, d2);
  } else if (status == 0xF0) {
    std::vector<uint8_t> message(1 + static_cast<size_t>(e.size));
    message[0] = 0xF0;
    if (e.size) std::memcpy(message.data() + 1, e.data, e.size);
    device.SendLong(message.data(), static_cast<uint32_t>(message.size()));
  } else if (status == 0xFF) {
    if (e.metaType == 0x2F) {
      track.active = 0;
    } else if (e.metaType == 0x51) {
      song.tickBase += TicksOf(song, song.elapsedMs);
      song.elapsedMs = 0;
      const int32_t tempo = e.size >= 3 ? static_cast<int32_t>(e.data[0] << 16 | e.data[1] << 8 | e.data[2]) : 0;
      // A tempo of 0 would make every later tick due at once: the song keeps the tempo it had.
      if (tempo > 0) song.tempo = tempo;
    }
  }
  track.runningStatus = status;
  if (track.active) ReadDelta(track);
}
