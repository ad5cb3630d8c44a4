// What the stage needs from the program around it: the window it paints into, the story it
// runs for, and the archives, the save file and the message windows it draws from. Every
// answer is read when asked: the objects behind it are replaced at run time.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/Types.h"

class CArchiveSet;
class CPictureArchive;
class CSurface;
class CSystemSaveFile;
class IMessageWindowLayer;

class IStageHost {
 public:
  virtual ~IStageHost() = default;

  // --- the window ---------------------------------------------------------------------------
  // The window is closing; asked on the colour-fade worker too.
  virtual bool IsQuitting() = 0;
  // Paints the window's rectangle now (user-interface thread).
  virtual void InvalidateAndUpdate(const plat::Rect& rect) = 0;
  // From another thread: the user-interface thread paints the rectangle when it gets to it,
  // if the window is still there and not closing then.
  virtual void PostRepaint(const plat::Rect& rect) = 0;
  // A message box with the program's title as caption.
  virtual int ShowMessageBox(const std::string& text, unsigned flags) = 0;

  // --- the story ----------------------------------------------------------------------------
  // The scenario command that waits on the stage goes on.
  virtual void ContinueScenario() = 0;
  // Message-skip mode is on (Ctrl held alone is not it).
  virtual bool IsMessageSkip() = 0;
  // Script variables; 0 and nothing without the scenario engine.
  virtual int32_t GetVariable(int32_t variable) = 0;
  virtual void SetVariable(int32_t variable, int32_t value) = 0;

  // --- the objects ----------------------------------------------------------------------------
  // Each is null when it does not exist.
  virtual CPictureArchive* Pictures() = 0;
  virtual CArchiveSet* DataArchive() = 0;
  virtual const CSystemSaveFile* SaveFile() = 0;
  // The system screens' backdrop, which the window shows while a system screen is open.
  virtual CSurface* ScreenBackdrop() = 0;
  // The eight message windows, made and created; null when they cannot be made.
  virtual std::unique_ptr<IMessageWindowLayer> MakeMessageWindows() = 0;
};
