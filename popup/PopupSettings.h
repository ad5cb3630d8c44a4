// What the scenario has set for the popup game windows: five popup text windows (0-4) and the
// popup choice window. The window objects (CQDTWnd and its derived windows) keep their
// position, movability, size and frame style here and follow the rules for an object without a
// window of its own (positions, movability, frame sizes).
#pragma once
#include <array>
#include <cstdint>
#include <string>

struct PopupSettings {
  static constexpr int kTextWindows = 5;
  static constexpr int kItems = 32;
  // The tiled frame's grid (16 x 20 tiles) and its smallest size, that of the frame picture.
  static constexpr int kTileWidth = 16, kTileHeight = 20;
  static constexpr int kMinWidth = 48, kMinHeight = 40;

  struct Window {
    // Position and size (command 16).
    uint8_t movable = 1;
    uint8_t commandFlag = 1;  // bit 4 of command 16 clear: 1, set: 0
    int32_t x = 0, y = 0;     // where the window stands, relative to the game window
    int32_t requestedX = 0, requestedY = 0;
    int32_t width = 0, height = 0;
    // The frame (command 17): 2 none yet, 1 tiled from a 48 x 40 picture, 0 the picture itself.
    uint8_t frameStyle = 2;
    std::string frameName;
    // Icon items (commands 18 and 20).
    std::string iconPicture;
    uint8_t iconCellSize = 0;
    struct ItemIcon {
      uint8_t present = 0;
      int32_t row = 0, x = 0, y = 0;
    };
    std::array<ItemIcon, kItems> itemIcons{};
    // The click-wait icon and the text buffer (commands 34-36; text windows only).
    std::string waitIcon;
    uint16_t waitIconFrames = 0;  // strip width / 16
    int32_t waitIconX = 0, waitIconY = 0;
    uint16_t waitIconFrame = 0;
    int32_t textLines = 0;  // lines of 256 bytes

    void SetMovable(bool on);
    // The position the script asks for; a window that may not be dragged goes there.
    void SetPosition(int px, int py);
    // Refused for a window that may not be dragged, unless to the position asked for.
    void MoveTo(int px, int py);
    // The size as the frame style takes it: none yet kept as given, tiled brought to whole
    // tiles (16 x 20, at least 48 x 40), a picture frame keeps the picture's size.
    void Resize(int w, int h);
    // A frame was loaded from a picture of that size.
    void SetFrame(uint8_t style, const std::string& name, int pictureWidth, int pictureHeight);
  };

  std::array<Window, kTextWindows> text{};
  Window choice;
};
