// The base of the popup game windows: a small framed window over the game, drawn from a frame
// picture (tiled from a 48 x 40 picture or the picture itself), draggable by its border. The
// objects never get a window of their own here: they are the state a window would show, kept
// in step with the settings record the scenario commands write (position, movability, size,
// frame style), plus the frame surfaces built from the picture.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Types.h"
#include "popup/PopupSettings.h"

class CPictureArchive;
class CSurface;

class CQDTWnd {
 public:
  // Frame tiles of the 48 x 40 picture: corners and edges 16 wide; rows 10, 20 and 10 high.
  static constexpr int kTileWidth = 16, kTileHeight = 20, kEdgeHeight = 10;

  explicit CQDTWnd(PopupSettings::Window& settings);
  virtual ~CQDTWnd();
  CQDTWnd(const CQDTWnd&) = delete;
  CQDTWnd& operator=(const CQDTWnd&) = delete;

  // Loads the picture from the archive (a missing one is reported) and builds the frame;
  // refused while shown. False leaves no frame (style 2).
  bool LoadFrame(uint8_t style, const std::string& name, CPictureArchive* archive);
  // The same with the picture already loaded (null: missing).
  bool BuildFrame(uint8_t style, const std::string& name, std::unique_ptr<CSurface> picture);
  // A picture frame keeps its size; a tiled one is rebuilt at the size brought to whole tiles;
  // with no frame yet the size is kept for the next tiled frame.
  virtual bool Resize(int width, int height);
  void SetPosition(int x, int y) { settings.SetPosition(x, y); }
  void MoveTo(int x, int y) { settings.MoveTo(x, y); }
  void SetMovable(bool on) { settings.SetMovable(on); }
  void DestroyWindow() { shown = 0; }

  // Inside the window and outside the inner rectangle (16, t, width - 16, height - t).
  bool OnBorder(plat::Point point) const;
  // Top margin of the inner rectangle: 10 for the tiled frame, 16 otherwise.
  int InnerTop() const { return settings.frameStyle == 1 ? kEdgeHeight : kTileWidth; }

  // The window's mouse behaviour; the derived windows give it meaning. OnClickDown's 1 gives
  // the focus back to the main window.
  virtual int OnClickDown(plat::Point) { return 1; }
  virtual void OnClickUp(plat::Point) {}
  virtual void OnMouseMoveInside(plat::Point) {}

  int Width() const { return settings.width; }
  int Height() const { return settings.height; }
  uint8_t FrameStyle() const { return settings.frameStyle; }
  const CSurface* Canvas() const { return canvas.get(); }
  const CSurface* FrameSurface() const { return frameSurface.get(); }

  PopupSettings::Window& settings;
  uint8_t painted = 0;
  uint8_t mouseTracking = 0;
  uint8_t shown = 0;  // nothing shows these windows here
  int32_t fontSize = 16;
  uint8_t shadow = 0;
  uint8_t paintedByHistory = 0;
  // The popup history's drawn page, shown instead of the canvas while paintedByHistory is set.
  const CSurface* historyPage = nullptr;

 protected:
  // Copies the frame surface into the canvas.
  void RestoreCanvas(const plat::Rect& area);

  std::unique_ptr<CSurface> framePicture;
  std::unique_ptr<CSurface> canvas;
  std::unique_ptr<CSurface> frameSurface;

 private:
  void ReleaseFrame();
  bool BuildTiled(int width, int height);
  bool MakeCanvas();
};
