// The text window: frame, text layer, font, named strings, placement and composition.
#include "screen/TextWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/GameSettings.h"
#include "platform/Font.h"
#include "resource/PictureArchive.h"
#include "resource/Surface.h"
#include "screen/ScreenHost.h"

namespace {
// Keeps a message window as a frame picture with a text layer of the same size and brings them to
// the screen in two stages. Moving, showing and hiding change fields and then invalidate a screen
// rectangle; the pixels arrive when Compose copies the overlapping part of the window. A
// successful Create must come first, because moving, showing, composing, named strings, font size
// and font style are ignored while created is 0. The shown flag says the window is open, while
// visible can drop and return without closing it.
constexpr plat::Rect kScreen{0, 0, 640, 480};

std::unique_ptr<CSurface> LoadNamed(IScreenHost* host, const char* name, bool silent) {
  CPictureArchive* pictures = host ? host->Pictures() : nullptr;
  if (!name || !pictures) return nullptr;
  return pictures->LoadPicture(name, silent);
}
}  // namespace

// A font is made before any window exists, since SetFontSize and SetFontStyle do nothing until
// Create has succeeded.
CTextWindow::CTextWindow() { RecreateFont(); }

CTextWindow::~CTextWindow() = default;

void CTextWindow::RepaintScreen(const plat::Rect& rect) const {
  // A window may hang over the edge: one reaching down to y 560 is repainted only to 480, and one
  // wholly outside causes no repaint.
  const plat::Rect r = plat::Intersect(rect, kScreen);
  if (!r.IsEmpty() && screenHost_ && screenHost_->HasWindow()) screenHost_->InvalidateAndUpdate(r);
}

void CTextWindow::ClearLayer() {
  if (!textLayer) return;
  textLayer->Fill(0, 0, 0);
  // The alpha plane holds one byte a pixel, so width times height bytes are zeroed; the colour
  // fill is followed by this to leave the layer fully transparent.
  if (textLayer->AlphaPlane())
    std::memset(textLayer->AlphaPlane(), 0, static_cast<size_t>(textLayer->Width()) * textLayer->Height());
}

bool CTextWindow::Create(const char* frameName, const char* buttonName, const char* buttonMaskName,
                         const char* iconName) {
  // What was on the screen must go, so its rectangle is kept before "shown" is cleared.
  const bool wasShown = shown != 0;
  const plat::Rect oldRect = WindowRect();
  frame.reset();
  textLayer.reset();
  buttons.reset();
  icons.reset();
  created = 0;
  std::unique_ptr<CSurface> newFrame = LoadNamed(screenHost_, frameName, false);
  std::unique_ptr<CSurface> newButtons = buttonName ? LoadNamed(screenHost_, buttonName, false) : nullptr;
  std::unique_ptr<CSurface> newIcons = iconName ? LoadNamed(screenHost_, iconName, false) : nullptr;
  // Off the screen whether or not the new pictures load: the old ones are gone either way.
  shown = visible = 0;
  // A missing button or icon surface counts as a failure only when its name was given, so a window
  // without buttons or icons still passes.
  if (!newFrame || (buttonName && !newButtons) || (iconName && !newIcons)) {
    if (wasShown) RepaintScreen(oldRect);
    return false;
  }
  positionX = positionY = homeX = homeY = 0;
  newFrame->GetSize(&width, &height);
  auto layer = std::make_unique<CSurface>();
  // The layer stays in a local until both its pixels and its alpha plane exist; a failure here
  // therefore leaves the members empty and created at 0.
  if (!layer->Create32(width, height, 1) || !layer->AllocAlphaMap(width, height, 1)) return false;
  layer->Fill(0, 0, 0);
  frame = std::move(newFrame);
  textLayer = std::move(layer);
  buttons = std::move(newButtons);
  icons = std::move(newIcons);
  if (wasShown) RepaintScreen(oldRect);
  // The button panel gets plain pointers; ownership stays with this window's members, which Create
  // empties at its start.
  SetPictures(buttons.get(), buttonMaskName ? buttonMaskName : "", icons.get());
  created = 1;
  return true;
}

void CTextWindow::Move(int x, int y) {
  if (!created) return;
  const plat::Rect oldRect = WindowRect();
  positionX = homeX = x;
  positionY = homeY = y;
  // One repaint of the union erases the old place and draws the new one. A 100 by 50 window moved
  // from (0, 0) to (20, 10) repaints (0, 0) to (120, 60).
  RepaintScreen(plat::Union(oldRect, WindowRect()));
  SetOrigin(x, y);
}

void CTextWindow::Show() {
  if (!created || shown) return;
  // The flags are set before the redraw because Compose leaves out a window that is not shown.
  shown = visible = 1;
  CButtonPanel::Load();
  CButtonPanel::OnOpening();
  RedrawWindow();
}

void CTextWindow::Hide() {
  if (!created || !shown) return;
  // With the flags cleared first, the redraw of the unchanged rectangle brings back what lies
  // behind the window.
  shown = visible = 0;
  CButtonPanel::OnClosing();
  RedrawWindow();
}

// Only visible changes here, so the window still counts as shown and can be brought back without
// Show. Values of hide other than 0 and 1 change nothing, yet a requested redraw still happens.
bool CTextWindow::SetHidden(int hide, bool redraw) {
  if (!created || !shown) return false;
  bool changed = false;
  if (visible && hide == 1) {
    visible = 0;
    changed = true;
  } else if (!visible && hide == 0) {
    visible = 1;
    changed = true;
  }
  if (redraw) RedrawWindow();
  return changed;
}

void CTextWindow::SetNamedString(int slot, const char* text) {
  if (!created || slot < 0 || slot >= kNamedStrings || !text) return;
  std::unique_ptr<char[]>& s = namedStrings[static_cast<size_t>(slot)];
  // Setting an equal text keeps the buffer, so pointers from NamedString stay good; a different
  // text frees the old buffer and ends them.
  if (s && std::strcmp(s.get(), text) == 0) return;
  const size_t n = std::strlen(text);
  // The new copy is complete before the old one is released, so text may point into the string
  // this slot already holds.
  auto copy = std::make_unique<char[]>(n + 1);
  std::memcpy(copy.get(), text, n + 1);
  s = std::move(copy);
}

const char* CTextWindow::NamedString(int slot) const {
  if (slot < 0 || slot >= kNamedStrings) return nullptr;
  return namedStrings[static_cast<size_t>(slot)].get();
}

void CTextWindow::SetFontSize(int px) {
  if (!created) return;
  fontSize = px;
  RecreateFont();
}

void CTextWindow::SetFontStyle(int bits) {
  if (!created) return;
  // A value of 5 turns bold and shadow on and italic off; bits above the third are ignored.
  bold = bits & 1 ? 1 : 0;
  italic = bits & 2 ? 1 : 0;
  shadow = bits & 4 ? 1 : 0;
  RecreateFont();
}

void CTextWindow::SetFontFlag(int index, int value, int apply) {
  uint8_t* flags[3] = {&bold, &italic, &shadow};
  if (index < 0 || index > 2) return;
  const uint8_t v = value ? 1 : 0;
  if (*flags[index] != v) *flags[index] = v;
  // Italic takes effect only with a new font, so several flags can be set with apply 0 and the
  // last with 1. Shadow is read at each DrawString and needs no new font.
  if (apply == 1) RecreateFont();
}

void CTextWindow::SetColor(int index, uint32_t colour) {
  switch (index) {
    case 0: textColour = colour; break;
    case 1: shadowColour = colour; break;
    case 2: secondColour = colour; break;
    default: break;
  }
}

void CTextWindow::SetColorRGB(int index, uint8_t red, uint8_t green, uint8_t blue) {
  // Red sits in the lowest byte: red 255, green 128, blue 0 gives 0x0080FF.
  SetColor(index, static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16);
}

bool CTextWindow::RecreateFont() {
  GameSettings* app = Settings();
  const FontSlot* slot = app ? app->GetCurrentFontSlot() : nullptr;
  plat::FontSpec spec;
  // The length is bounded by the array, so a face name that fills it without a terminator is not
  // read past its end.
  spec.faceName = slot ? std::string(slot->faceName, strnlen(slot->faceName, sizeof slot->faceName)) : "";
  spec.charSet = slot ? slot->charSet : 0;
  spec.height = fontSize;
  spec.weight = 400;
  spec.italic = italic != 0;
  std::unique_ptr<plat::IFont> made = plat::MakeFont(spec);
  if (!made) return false;
  font = std::move(made);
  return true;
}

// No repaint is requested here; the caller has to redraw the area afterwards to bring the text to
// the screen.
int CTextWindow::DrawString(int x, int y, const char* text) {
  if (!textLayer) return 0;
  return textLayer->DrawTextSmooth(x, y, textColour, shadowColour, font.get(), fontSize, text, shadow);
}

bool CTextWindow::DrawFrame(int n, int x, int y, CSurface* target, bool redraw) {
  // Numbers out of range fall back to frame 0. The largest, 4095, gives at most "FW4095B", which
  // fits the buffer with its terminator.
  if (n < 0 || n > 4095) n = 0;
  GameSettings* app = Settings();
  char name[16];
  std::snprintf(name, sizeof name, app && app->frameVariant == 1 ? "FW%03dB" : "FW%03d", n);
  std::unique_ptr<CSurface> picture = LoadNamed(screenHost_, name, true);
  // Picture n is checked before anything is drawn, so a missing one leaves the target untouched.
  if (!picture || !target) return false;
  const plat::Rect size{0, 0, picture->Width(), picture->Height()};
  if (std::unique_ptr<CSurface> base = LoadNamed(screenHost_, "FW000", true)) {
    plat::Point p{x, y};
    // The base is cut to the size of picture n so that it cannot stick out beyond it; without a
    // base, picture n is drawn alone.
    plat::Rect r = plat::Intersect(size, plat::Rect{0, 0, base->Width(), base->Height()});
    target->BltWithAlpha(p, base.get(), r);
  }
  plat::Point p{x, y};
  plat::Rect r = size;
  target->BltWithAlpha(p, picture.get(), r);
  // The redraw takes x and y as window coordinates, so asking for it makes sense when the target
  // is laid out like the window.
  if (redraw) RedrawRect(x, y, size.right, size.bottom);
  return true;
}

void CTextWindow::Compose(CSurface* target, plat::Point dest, const plat::Rect& source, CSurface* layer) {
  // A sliding window is drawn even while visible is 0, so that its movement can be seen.
  if (!created || !shown || !(visible || slide.sliding) || !target) return;
  const plat::Rect part =
      plat::Intersect(plat::Rect{dest.x, dest.y, dest.x + source.Width(), dest.y + source.Height()}, WindowRect());
  if (part.IsEmpty()) return;
  // The overlap is moved into window coordinates to find the source pixels. For a window at (0,
  // 350), a screen part from y 350 to 400 reads its rows 0 to 50.
  const plat::Rect inside{part.left - positionX, part.top - positionY, part.right - positionX,
                          part.bottom - positionY};
  // The frame goes first and the layer second, so the text lies on top.
  for (CSurface* s : {frame.get(), layer}) {
    if (!s) continue;
    // The target's coordinates are the screen's.
    plat::Point p{part.left, part.top};
    plat::Rect r = inside;
    target->BltTransparent(p, s, r);
  }
}

void CTextWindow::RedrawWindow() { RepaintScreen(WindowRect()); }

void CTextWindow::RedrawRect(int x, int y, int w, int h) {
  // Takes a size where RedrawBox takes edges: in a window at (100, 300), the values 10, 20, 30, 40
  // repaint (110, 320) to (140, 360).
  RepaintScreen(plat::Rect{positionX + x, positionY + y, positionX + x + w, positionY + y + h});
}

void CTextWindow::RedrawBox(int left, int top, int right, int bottom) {
  RepaintScreen(plat::Rect{positionX + left, positionY + top, positionX + right, positionY + bottom});
}
