// Which keys and mouse buttons are down or released, and which went down or up since someone
// last cleared the edge; indexed by virtual-key code (1 left button, 2 right button, 13 Return).
#pragma once
#include <cstdint>

class CKeyState {
 public:
  // A set of 256 bits: bit n is bit (n mod 32) of word n / 32.
  struct BitSet {
    uint32_t words[8] = {};
    bool Test(int key) const { return (words[(key & 0xFF) >> 5] >> (key & 31)) & 1u; }
    void Set(int key) { words[(key & 0xFF) >> 5] |= 1u << (key & 31); }
    void Clear(int key) { words[(key & 0xFF) >> 5] &= ~(1u << (key & 31)); }
    void ClearAll() {
      for (uint32_t& w : words) w = 0;
    }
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
