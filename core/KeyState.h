// Which keys and mouse buttons are down or released, and which went down or up since someone
// last cleared the edge; indexed by virtual-key code (1 left button, 2 right button, 13 Return).
#pragma once
#include <atomic>
#include <cstdint>

class CKeyState {
 public:
  // A set of 256 bits: bit n is bit (n mod 32) of word n / 32. The colour-fade worker reads
  // and changes the sets while the user-interface thread writes them, so every word is an
  // atomic and each bit changes on its own; nothing else is published through them.
  struct BitSet {
    std::atomic<uint32_t> words[8] = {};
    bool Test(int key) const {
      return (Word(key).load(std::memory_order_relaxed) >> (key & 31)) & 1u;
    }
    void Set(int key) { Word(key).fetch_or(1u << (key & 31), std::memory_order_relaxed); }
    void Clear(int key) { Word(key).fetch_and(~(1u << (key & 31)), std::memory_order_relaxed); }
    void ClearAll() {
      for (std::atomic<uint32_t>& w : words) w.store(0, std::memory_order_relaxed);
    }

   private:
    std::atomic<uint32_t>& Word(int key) { return words[(key & 0xFF) >> 5]; }
    const std::atomic<uint32_t>& Word(int key) const { return words[(key & 0xFF) >> 5]; }
  };

  virtual ~CKeyState() = default;

  // Only the low 8 bits of the key are used.
  void KeyDown(int key);
  void KeyUp(int key);

  // Whether the player holds the input that hurries effects and views: Ctrl or Shift count for
  // as long as they are held, a left-button or Return press counts once until released.
  bool IsAdvanceHeld();

  // Clears the pressed and released edges of the left and right buttons and Return.
  void ClearAdvanceKeyEdges();

  BitSet downSet;
  BitSet upSet;
  BitSet pressedEdges;
  BitSet releasedEdges;
};

// The one key-state object, created at start-up (null before and after).
extern CKeyState* g_keyState;
