// The base of the popup game windows: a small framed window over the game, drawn from a frame
// picture (tiled from a 48 x 40 picture or the picture itself), draggable by its border. The
// objects never get a window of their own here: they are the state a window would show, kept
// in step with the settings record the scenario commands write (position, movability, size,
// frame style), plus the frame surfaces built from the picture. The window behaviour (the
// mouse, the drag by the border, keys and wheel for the main window, composing the picture)
// runs only for a window that is `shown`; the owner feeds it the window's input and wires the
// hooks that reach the main window.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "popup/PopupSettings.h"

class CPictureArchive;
class CSurface;

class CQDTWnd {
 public:
  // Frame tiles of the 48 x 40 picture: corners and edges 16 wide; rows 10, 20 and 10 high.
  static constexpr int kTileWidth = PopupSettings::kTileWidth, kTileHeight = PopupSettings::kTileHeight;
  static constexpr int kEdgeHeight = 10;

  // What the window hands on to the main window; unset hooks do nothing.
  struct WindowHooks {
    std::function<void(int key, bool down)> key;  // keys the window does not use itself
    std::function<void(unsigned flags, int delta)> wheel;
    std::function<void(const plat::Rect& area)> repaint;  // an area of the window, window coordinates
    std::function<void(bool moveCursor)> borderCursor;    // the move cursor on, or the current one
  };
  // The drag by the border. The outline is the rectangle a rubber frame would show, in the
  // main window's client coordinates; `outlineShown` says whether one is drawn.
  struct DragState {
    uint8_t firstOutline = 1;  // no outline drawn yet in this drag
    uint8_t dragging = 0;
    uint8_t moved = 0;
    uint8_t outlineShown = 0;
    plat::Point start{};  // the button-down point, window coordinates
    plat::Point lastSize{};
    plat::Rect outline{};
  };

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
  // A shown window that lands elsewhere is repainted and stops tracking the mouse.
  void MoveTo(int x, int y);
  void SetMovable(bool on) { settings.SetMovable(on); }
  void DestroyWindow() { shown = 0; }
  // Shown windows only: `beneath` is drawn under this window at the next paint, and the whole
  // window is repainted.
  void RepaintOver(const CQDTWnd* beneath);

  // Inside the window and outside the inner rectangle (16, t, width - 16, height - t).
  bool OnBorder(plat::Point point) const;
  // Top margin of the inner rectangle: 10 for the tiled frame, 16 otherwise.
  int InnerTop() const { return settings.frameStyle == 1 ? kEdgeHeight : kTileWidth; }

  // The window's mouse behaviour; the derived windows give it meaning. OnClickDown's 1 gives
  // the focus back to the main window.
  virtual int OnClickDown(plat::Point) { return 1; }
  virtual void OnClickUp(plat::Point) {}
  virtual void OnMouseMoveInside(plat::Point) {}
  // A key the window uses itself (true); the others go on to the main window.
  virtual bool OnKeyDown(int) { return false; }

  // The window's input, for a shown window (points in window coordinates; while the button is
  // held they may lie outside it). Left button down on the border of a movable window starts a
  // drag; elsewhere it goes to OnClickDown. Moves draw the drag's outline or, while
  // mouseTracking, reach OnMouseMoveInside. Button up ends a drag by moving the window by the
  // offset, or else goes to OnClickUp.
  void HandleLButtonDown(plat::Point point);
  void HandleLButtonUp(plat::Point point);
  void HandleMouseMove(plat::Point point);
  // Esc and Ctrl cancel a drag; other keys go to OnKeyDown, then to the main window. Key up
  // always goes to the main window.
  void HandleKeyDown(int key);
  void HandleKeyUp(int key);
  // Alt cancels a drag.
  void HandleSysKeyDown(int key);
  void HandleMouseWheel(unsigned flags, int delta);
  void CancelDrag();

  // Composes what the window shows over `area` (window coordinates, clipped to the window)
  // into `target` (the window's size): the pixels beneath from `screen` (the game screen, in
  // the main window's client coordinates), then the frames of `between` and of the window set
  // by RepaintOver where they overlap, each through its mask, and last the canvas through its
  // mask, or the history's page while paintedByHistory. Shown windows only; afterwards
  // painted and mouseTracking are set and windowBeneath is cleared.
  void Paint(const plat::Rect& area, const CSurface* screen, CSurface& target,
             const std::vector<const CQDTWnd*>& between = {});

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
  const CQDTWnd* windowBeneath = nullptr;
  uint8_t captured = 0;  // the window holds the mouse
  uint8_t leftHeld = 0;  // the left button went down in the window and is not up yet
  DragState drag;
  WindowHooks windowHooks;

 protected:
  // Copies the frame surface into the canvas.
  void RestoreCanvas(const plat::Rect& area);
  void Repaint(const plat::Rect& area) const;

  std::unique_ptr<CSurface> framePicture;
  std::unique_ptr<CSurface> canvas;
  std::unique_ptr<CSurface> frameSurface;

 private:
  void ReleaseFrame();
  bool BuildTiled(int width, int height);
  bool MakeCanvas();
};
