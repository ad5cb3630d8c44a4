// The drawn part of a message window: its frame picture, a transparent text layer of the same
// size, the window font and colours, 256 named strings, the position on the screen, and
// showing, hiding and composing the window onto the screen picture.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "screen/ButtonPanel.h"

namespace plat {
class IFont;
}

// The slide of a message window in and out of the bottom of the screen (game clock).
struct WindowSlide {
  int32_t hideHomeX = 0, hideHomeY = 0;
  int32_t fromX = 0, fromY = 0;
  int32_t toX = 0, toY = 0;
  int32_t deltaX = 0, deltaY = 0;
  uint32_t duration = 0;
  uint32_t start = 0;
  uint8_t sliding = 0;
  uint8_t closeAtEnd = 0;
  uint8_t userSlide = 0;
};

class CTextWindow : public CButtonPanel {
 public:
  static constexpr int kNamedStrings = 256;

  CTextWindow();
  ~CTextWindow() override;

  // Loads the frame (and the button and icon pictures when named); false, with everything this
  // call loaded released and the window not created, when one cannot be loaded. The window
  // then stands at (0, 0) until it is moved.
  bool Create(const char* frameName, const char* buttonName, const char* buttonMaskName, const char* iconName);
  void Move(int x, int y);
  void Show();
  void Hide();
  // The player's hiding: true when the flag changed.
  bool SetHidden(int hide, bool redraw);
  // Slots 0-255; an equal text keeps the copy it has.
  void SetNamedString(int slot, const char* text);
  const char* NamedString(int slot) const;
  void SetFontSize(int px);
  // Bits: 0 bold, 1 italic, 2 shadow.
  void SetFontStyle(int bits);
  // Index 0 bold, 1 italic, 2 shadow; with apply the font is made again.
  void SetFontFlag(int index, int value, int apply);
  // 0 the text colour, 1 the shadow colour, 2 the second colour (red | green << 8 | blue << 16).
  void SetColor(int index, uint32_t colour);
  void SetColorRGB(int index, uint8_t red, uint8_t green, uint8_t blue);
  // A font of the current size and italic flag in the current language's face; the old font
  // stays when the new one cannot be made.
  bool RecreateFont();
  // Smoothed text on the text layer in the text colour, with the shadow when it is on; the
  // advance, 0 without a layer.
  int DrawString(int x, int y, const char* text);
  // Frame picture n ("FW%03d", or "FW%03dB" for the frame variant) over "FW000" into the target
  // at (x, y); false when picture n does not exist.
  bool DrawFrame(int n, int x, int y, CSurface* target, bool redraw);
  // Draws the part of the window that falls in (destination, size of the source rectangle).
  void Compose(CSurface* target, plat::Point dest, const plat::Rect& source, CSurface* layer);
  void RedrawWindow();
  // Rectangles in window coordinates.
  void RedrawRect(int x, int y, int width, int height);
  void RedrawBox(int left, int top, int right, int bottom);
  plat::Rect WindowRect() const { return plat::Rect{positionX, positionY, positionX + width, positionY + height}; }
  bool IsSliding() const { return slide.sliding != 0; }

  std::unique_ptr<CSurface> frame;
  std::unique_ptr<CSurface> textLayer;
  std::unique_ptr<CSurface> buttons;
  std::unique_ptr<CSurface> icons;
  uint8_t created = 0;
  uint8_t shown = 0;
  uint8_t visible = 0;
  int32_t positionX = 0, positionY = 0;
  int32_t homeX = 0, homeY = 0;
  int32_t width = 0, height = 0;
  std::unique_ptr<plat::IFont> font;
  uint8_t bold = 1, italic = 0, shadow = 1;
  int32_t fontSize = 16;
  uint32_t textColour = 0xFFFFFF;
  uint32_t secondColour = 0;
  uint32_t shadowColour = 0;
  std::array<std::unique_ptr<char[]>, kNamedStrings> namedStrings;
  int32_t framePictureX = 0, framePictureY = 0;
  WindowSlide slide;

 protected:
  // Repaints a screen rectangle, clipped to the screen.
  void RepaintScreen(const plat::Rect& rect) const;
  void ClearLayer();
};
