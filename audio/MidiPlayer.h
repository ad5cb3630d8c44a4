// A Standard MIDI File sequencer with 32 song slots, driven every 2 ms by its timer and sending
// through the MIDI mapper. The program builds one at start-up only to learn whether MIDI output
// exists; LoadSong and Play are how a song gets into a slot and starts.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/MMTimer.h"
#include "audio/MidiOutDevice.h"

// One track of a song: its event data, the read cursor into it and the tick of the next event.
struct MidiTrack {
  uint32_t active = 0;
  uint32_t nextEventTick = 0;
  uint8_t runningStatus = 0;
  std::vector<uint8_t> data;  // the track chunk's bytes, from its first delta time on
  size_t cursor = 0;          // offset into data
};

struct MidiSongSlot {
  int32_t trackCount = 0;
  int32_t division = 0;  // ticks per quarter note
  int32_t tempo = 0;     // microseconds per quarter note
  uint64_t elapsedMs = 0;  // since the last tempo change
  uint64_t tickBase = 0;   // ticks up to the last tempo change
  std::vector<MidiTrack> tracks;
};

struct MidiChannelState {
  uint8_t noteOn[16] = {};  // one bit per key: key k is bit k % 8 of byte k / 8
  uint8_t program = 0;
  uint8_t bank = 0;
  uint8_t pan = 0;
  uint8_t reverb = 0;
  uint8_t chorus = 0;
  uint8_t volume = 0;
  uint8_t effectiveVolume = 0;  // volume with the fade offset, as sent
};

// A MIDI variable-length number at `cursor` (7 bits a byte, the high bit continues), reading no
// further than `end`; the cursor moves past it. `complete` tells whether its last byte was there.
uint32_t ReadMidiVarLen(const uint8_t*& cursor, const uint8_t* end, bool* complete = nullptr);

// One event of a track: its status (the running status when the event has none of its own) and
// its bytes.
struct MidiEvent {
  uint8_t status = 0;
  uint8_t metaType = 0;           // meta events (0xFF)
  const uint8_t* data = nullptr;  // a channel message's data bytes, or the sysex or meta payload
  uint32_t size = 0;
  size_t next = 0;                // offset just past the event: its next delta time
};
// Reads the event at offset `at` of a track's `size` bytes; false when it runs past them.
bool ReadMidiEvent(const uint8_t* track, size_t size, size_t at, uint8_t runningStatus, MidiEvent* out);

class CMidiPlayer : public CMMTimer {
 public:
  static constexpr int kSongSlots = 32;
  static constexpr uint32_t kTickMs = 2;
  // A song that sets no tempo plays at 120 quarter notes a minute.
  static constexpr int32_t kDefaultTempo = 500000;

  // Probes the MIDI mapper: opens and closes it at once, outputAvailable telling whether it
  // opened.
  CMidiPlayer();
  ~CMidiPlayer() override;  // Stop, every slot freed, the device closed, the timer stopped

  // The 2 ms tick (timer thread): fades, the events that are due, the song's end.
  void OnTimer() override;

  // Ends a playing song: the timer stops (after a running tick), the device closes.
  void Stop();
  // Every track back to its start with its first delta time.
  void RewindSong(int slot);
  void FreeSong(int slot);
  // Controller 7 to every channel: its volume + offset + the fade offset, within 0-127.
  void SendChannelVolumes(int offset);

  // Reads a Standard MIDI File (ticks-per-quarter-note timing) into a slot 0-31, replacing its
  // song; false, and the slot unchanged, when the file is not one or is cut: a chunk whose
  // length, or a track whose event data, runs past the file or track, or a track without its
  // end. A song playing from that slot is stopped first.
  bool LoadSong(int slot, const uint8_t* data, size_t size);
  // Plays song 1-31 from its start (once, or again and again with `loop`); false without MIDI
  // output, without a song in the slot, or when the device or the timer does not start.
  bool Play(int song);

  // The state below belongs to the tick while the timer runs; the owner changes it only with
  // the timer stopped.
  uint8_t outputAvailable = 0;
  CMidiOutDevice device;
  MidiSongSlot songs[kSongSlots];
  std::atomic<uint8_t> playing{0};
  uint8_t loop = 1;
  uint8_t fadingOut = 0;
  uint8_t fadingIn = 0;
  int32_t currentSong = 0;  // below 1 plays nothing
  MidiChannelState channels[16];
  float fadeOffset = 0.0f;  // volume units
  int32_t fadeSteps = 0;
  int32_t fadeStep = 0;
  std::atomic<uint8_t> busy{0};  // a tick is running

 private:
  void DispatchEvent(MidiSongSlot& song, MidiTrack& track);
  void SendVolume(int channel, int value);
};
