// Modal dialogs over the game window: a dialog lays out its controls once a frame through
// IDialogControls; the host runs the frames, feeds them the player's input and shows them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// A control's place in dialog units (a unit is a quarter of an average character's width
// horizontally, an eighth of a line vertically; the host scales them to pixels).
struct DuRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
};

enum class TextAlign { Left, Centre, Right };

// What an edit field did this frame.
struct EditResult {
  bool changed = false;    // the text was edited
  bool lostFocus = false;  // the field gave up the keyboard focus
};

// What a list did this frame.
struct ListResult {
  bool selected = false;   // the player clicked an item (it is then the selection)
  bool activated = false;  // the player double-clicked an item (it is then the selection)
};

// The calls a dialog makes while it lays out one frame. Texts are code page 1252 bytes. A
// label may carry "##" and a suffix that keeps two controls of the same text apart; only the
// part before it is shown.
class IDialogControls {
 public:
  virtual ~IDialogControls() = default;
  virtual void GroupBox(const std::string& caption, DuRect r) = 0;
  virtual void Label(const std::string& text, DuRect r, TextAlign align) = 0;
  // True when the player clicked the control this frame.
  virtual bool RadioButton(const std::string& label, DuRect r, bool selected, bool enabled) = 0;
  virtual bool CheckBox(const std::string& label, DuRect r, bool& checked, bool enabled) = 0;
  // The default button is also clicked by Return.
  virtual bool Button(const std::string& label, DuRect r, bool enabled, bool isDefault) = 0;
  // At most maxLength bytes are kept.
  virtual EditResult Edit(const std::string& id, DuRect r, std::string& text, size_t maxLength, bool readOnly) = 0;
  // A horizontal slider over minimum..maximum; true when the player moved it.
  virtual bool Slider(const std::string& id, DuRect r, int& position, int minimum, int maximum, bool enabled) = 0;
  // A row of tabs at the top of the dialog; `active` is the shown tab, changed by a click (true).
  virtual bool Tabs(const std::string& id, const std::vector<std::string>& captions, int& active) = 0;
  // A list of items with at most one chosen (`selection`, -1 for none), scrolled when they do
  // not fit. Items are told apart by their place: an item's label is its text followed by "##"
  // and the list's id.
  virtual ListResult List(const std::string& id, DuRect r, const std::vector<std::string>& items, int& selection) = 0;
  // A picture (32-bit B, G, R, x, rows of `pitch` bytes) stretched over the rectangle.
  virtual void Picture(DuRect r, const uint8_t* pixels, int width, int height, int pitch) = 0;
  // Ends the modal run after this frame with `result` (IdOk, IdCancel or the dialog's own).
  virtual void Close(int result) = 0;
};

class IDialog {
 public:
  virtual ~IDialog() = default;
  virtual std::string Title() const = 0;
  // The client area's size in dialog units.
  virtual DuRect Size() const = 0;
  virtual void Frame(IDialogControls& ui) = 0;
  // Escape or a request to close the window: closes with IdCancel unless the dialog says else.
  virtual void OnEscape(IDialogControls& ui);
};

class IDialogHost {
 public:
  virtual ~IDialogHost() = default;
  // Runs the dialog modally over the game window and returns the result it closed with.
  // `backdrop` is the game's 640x480 picture to show behind it (32-bit B, G, R, x rows of `pitch`
  // bytes; null: a plain dark backdrop). The caller repaints the window afterwards.
  virtual int RunModal(IDialog& dialog, const uint8_t* backdrop, int pitch) = 0;
};

}  // namespace plat
