// Dear ImGui under the dialogs: the controls, the input mapping and a small triangle rasteriser
// that draws ImGui's lists into a 640x480 frame over the game's picture.
#include "platform/imgui/ImGuiDialogRunner.h"

#include <imgui.h>
// The active item's id: an edit field gives up the keyboard when the focus moves on.
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Cp1252.h"
#include "platform/Keys.h"
#include "platform/MessageBox.h"
#include "platform/Window.h"

namespace plat::imgui {
namespace {

// Pixels per dialog unit.
constexpr float kDuX = 1.75f;
// Dialog units become pixels by these factors: a control 40 units wide is 70 pixels wide. The
// products stay fractional until Screen floors them or ItemRect truncates them.
constexpr float kDuY = 1.75f;

// The part of a label that is shown (before "##").
std::string Shown(const std::string& label) {
  // "Save##2" gives "Save", and a label that starts with "##" gives an empty text.
  const size_t cut = label.find("##");
  return cut == std::string::npos ? label : label.substr(0, cut);
}

// Reads the rectangle of the last item given to ImGui, so it has to be called before another item
// is submitted.
Rect ItemRect() {
  const ImVec2 a = ImGui::GetItemRectMin();
  const ImVec2 b = ImGui::GetItemRectMax();
  return Rect{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x), static_cast<int>(b.y)};
}

// The kind is part of the key, so a radio button and a check box with the same label stay two
// separate stops. Two controls of one kind with one label would share a key and show the focus
// together, so labels have to differ within a kind; a "##" suffix does that without changing what
// is shown.
std::string StopKey(const char* kind, const std::string& label) { return std::string(kind) + '\n' + label; }

// The end of a UTF-8 text that fits `width` pixels: the whole text when it fits, else the
// longest tail that starts at a character.
std::string TailThatFits(const std::string& text, float width) {
  if (ImGui::CalcTextSize(text.c_str()).x <= width) return text;
  // Tails may start only at these offsets. Continuation bytes (10xxxxxx) are passed over, so a
  // character is never cut in the middle.
  std::vector<size_t> starts;
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  // The tails grow narrower as they start later: the first start that fits is wanted.
  size_t lo = 0, hi = starts.size();
  while (lo < hi) {
    const size_t mid = (lo + hi) / 2;
    if (ImGui::CalcTextSize(text.c_str() + starts[mid]).x <= width) hi = mid;
    else lo = mid + 1;
  }
  // When not even the last character fits, the search ends at starts.size() and the result is
  // empty.
  return lo < starts.size() ? text.substr(starts[lo]) : std::string();
}

// An edit field that was not being edited shows only the end of its text: when it becomes
// active, ImGui's copy of the text is made whole again, with the caret at its end.
struct WholeText {
  // Points at a string in the caller's frame, which is enough because ImGui runs the callback
  // inside the InputText call.
  const std::string* text;
  bool pending;
  bool applied = false;
};

// ImGui calls this while the field is active. It acts once per WholeText: with `pending` cleared,
// later calls leave the typing and the caret alone. `applied` tells Edit that ImGui's copy can be
// taken as the field's text again.
int MakeTextWhole(ImGuiInputTextCallbackData* data) {
  auto* whole = static_cast<WholeText*>(data->UserData);
  if (!whole->pending) return 0;
  data->DeleteChars(0, data->BufTextLen);
  data->InsertChars(0, whole->text->c_str());
  data->CursorPos = data->SelectionStart = data->SelectionEnd = data->BufTextLen;
  whole->pending = false;
  whole->applied = true;
  return 0;
}

}  // namespace

// The controls of one frame, placed in the dialog's window in dialog units.
class CImGuiDialogRunner::FrameControls : public IDialogControls {
 public:
  // `top` is the height of the title bar, below which the dialog's own coordinates begin. The
  // object lives for one layout; whatever has to last longer is written to the runner.
  FrameControls(CImGuiDialogRunner& runner, float top) : r_(runner), top_(top) {}

  void GroupBox(const std::string& caption, DuRect d) override {
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 a = Screen(d.x, d.y), b = Screen(d.x + d.w, d.y + d.h);
    // The frame's top edge runs through the middle of the caption line. The filled rectangle drawn
    // next wipes the edge behind the caption, so the frame, the filling and the text must be drawn
    // in this order.
    const float half = ImGui::GetFontSize() / 2;
    list->AddRect(ImVec2(a.x, a.y + half), b, ImGui::GetColorU32(ImGuiCol_Border));
    const std::string text = Cp1252ToUtf8(caption);
    if (!text.empty()) {
      const ImVec2 size = ImGui::CalcTextSize(text.c_str());
      const ImVec2 at(a.x + 6, a.y);
      list->AddRectFilled(ImVec2(at.x - 2, at.y), ImVec2(at.x + size.x + 2, at.y + size.y),
                          ImGui::GetColorU32(ImGuiCol_WindowBg));
      list->AddText(at, ImGui::GetColorU32(ImGuiCol_Text), text.c_str());
    }
    Record("group", caption, Rect{int(a.x), int(a.y), int(b.x), int(b.y)});
    r_.lastWasRadio_ = false;  // a group box closes a run of radio buttons
  }

  void Label(const std::string& text, DuRect d, TextAlign align) override {
    const std::string shown = Cp1252ToUtf8(text);
    const ImVec2 a = Screen(d.x, d.y), b = Screen(d.x + d.w, d.y + d.h);
    const ImVec2 size = ImGui::CalcTextSize(shown.c_str());
    // A text wider than its rectangle is not cut: centred it runs out on both sides, right-aligned
    // on the left.
    float x = a.x;
    if (align == TextAlign::Centre) x = (a.x + b.x - size.x) / 2;
    if (align == TextAlign::Right) x = b.x - size.x;
    ImGui::GetWindowDrawList()->AddText(ImVec2(x, a.y), ImGui::GetColorU32(ImGuiCol_Text), shown.c_str());
    Record("label", text, Rect{int(a.x), int(a.y), int(b.x), int(b.y)});
  }

  // Returns true when the button is chosen by a click, by Space or by the arrows; the arrows'
  // choice was made in ApplyFocusKeys before this frame and arrives through selectRadio_.
  // `selected` is a copy, so the caller has to store the new choice, and the recorded state is
  // still the old one in this frame.
  bool RadioButton(const std::string& label, DuRect d, bool selected, bool enabled) override {
    const bool focused = Stop("radio", label, enabled, selected);
    Place(d);
    ImGui::BeginDisabled(!enabled);
    bool clicked = ImGui::RadioButton(Cp1252ToUtf8(label).c_str(), selected);
    ImGui::EndDisabled();
    Follow("radio", label, enabled);
    if (StopKey("radio", label) == r_.selectRadio_ || (focused && r_.spaceReleased_)) clicked = true;
    Record("radio", label, ItemRect(), enabled, selected, focused);
    return clicked && enabled;
  }

  bool CheckBox(const std::string& label, DuRect d, bool& checked, bool enabled) override {
    const bool focused = Stop("check", label, enabled);
    Place(d);
    ImGui::BeginDisabled(!enabled);
    bool clicked = ImGui::Checkbox(Cp1252ToUtf8(label).c_str(), &checked);
    ImGui::EndDisabled();
    Follow("check", label, enabled);
    // ImGui has already changed `checked` for a mouse click, but Space is handled here and has to
    // flip it by hand. A disabled box is never `focused`, since Stop answers false for it.
    if (focused && r_.spaceReleased_) {
      checked = !checked;
      clicked = true;
    }
    Record("check", label, ItemRect(), enabled, checked, focused);
    return clicked && enabled;
  }

  bool Button(const std::string& label, DuRect d, bool enabled, bool isDefault) override {
    const bool focused = Stop("button", label, enabled);
    Place(d);
    ImGui::BeginDisabled(!enabled);
    bool clicked = ImGui::Button(Cp1252ToUtf8(label).c_str(), ImVec2(d.w * kDuX, d.h * kDuY));
    ImGui::EndDisabled();
    Follow("button", label, enabled);
    if (focused && r_.spaceReleased_) clicked = true;
    // Return presses the push button that has the focus, else the default one.
    const bool returnTarget = r_.returnButton_.empty() ? isDefault : r_.returnButton_ == StopKey("button", label);
    if (returnTarget && r_.returnReleased_) clicked = true;
    Record("button", label, ItemRect(), enabled, false, focused);
    return clicked && enabled;
  }

  // The text is held in code page 1252 by the caller and in UTF-8 by ImGui, which keeps its own
  // copy while the field is active. So the buffer filled here counts when the field is idle or
  // just being entered, and the result is converted back after an edit. A read-only field still
  // takes the focus, but it neither changes nor gets the whole text put back.
  EditResult Edit(const std::string& id, DuRect d, std::string& text, size_t maxLength, bool readOnly) override {
    const bool focused = Stop("edit", id, true);
    Place(d);
    const float width = d.w * kDuX;
    ImGui::SetNextItemWidth(width);
    const std::string label = "##" + id;
    const ImGuiID inputId = ImGui::GetID(label.c_str());
    // Asked before InputText runs, so it tells whether the field was already active when this
    // frame began. A field clicked in this frame still counts as not editing, and was given the
    // shortened text.
    const bool editing = ImGui::GetActiveID() == inputId;
    // The keyboard comes to a field that the focus has just moved to.
    if (!readOnly && focused && r_.focusMoved_ && !editing) ImGui::SetKeyboardFocusHere();
    const std::string whole = Cp1252ToUtf8(text.substr(0, maxLength));
    // While it is not being edited, a text longer than the field shows its end, as a field
    // scrolled to its caret at the end does: a long path shows its file name.
    const std::string shown =
        editing ? whole : TailThatFits(whole, width - 2 * ImGui::GetStyle().FramePadding.x);
    // Every byte may take up to three in UTF-8.
    std::vector<char> buffer(maxLength * 3 + 1, 0);
    // With maxLength 10 the buffer has 31 bytes: ten characters of three bytes and the closing
    // zero, which the copy never overwrites.
    std::memcpy(buffer.data(), shown.data(), std::min(shown.size(), buffer.size() - 1));
    // The field may become active before the callback has run. wholeTextDue_ then carries the
    // repair over to the next frame, where `editing` is already true but ImGui still holds the
    // shortened text.
    const bool partial = !editing || r_.wholeTextDue_ == id;
    WholeText fix{&whole, !readOnly && partial};
    const ImGuiInputTextFlags flags = readOnly ? ImGuiInputTextFlags_ReadOnly : ImGuiInputTextFlags_CallbackAlways;
    const bool edited = ImGui::InputText(label.c_str(), buffer.data(), buffer.size(), flags,
                                         readOnly ? nullptr : MakeTextWhole, &fix);
    bool active = ImGui::IsItemActive();
    Follow("edit", id, true);
    // Until ImGui's copy of the text is whole again, what it holds is not the field's text.
    if (fix.applied) r_.wholeTextDue_.clear();
    else if (active && !editing && !readOnly) r_.wholeTextDue_ = id;
    EditResult result;
    // An edit made on the shortened text is dropped, as storing it would lose the hidden
    // beginning. The cut to maxLength is needed because the buffer is counted in UTF-8 bytes: with
    // maxLength 10 it has room for 30 plain letters, of which the first 10 are kept.
    if (edited && !readOnly && (fix.applied || !partial)) {
      text = Utf8ToCp1252(buffer.data()).substr(0, maxLength);
      result.changed = true;
    }
    // ImGui is not told about Tab, so it would keep the field active after the focus has gone
    // elsewhere. This must come after Follow: a click moves the focus here first, or the field
    // would be shut in the very frame it was clicked.
    if (active && r_.focus_ != StopKey("edit", id)) {
      ImGui::ClearActiveID();
      active = false;
    }
    // activeEdit_ is the field that was active in the last frame, so the loss is reported once,
    // and only to a field that is laid out in the frame where it happens.
    result.lostFocus = r_.activeEdit_ == id && !active;
    if (active) r_.nextActiveEdit_ = id;
    // The reference points into a growing vector and is good only until the next Record.
    DialogControlInfo& info = Record("edit", id, ItemRect(), !readOnly, false, focused && !active);
    info.text = text;
    info.shown = Utf8ToCp1252(active ? whole : shown);
    return result;
  }

  bool Slider(const std::string& id, DuRect d, int& position, int minimum, int maximum, bool enabled) override {
    const bool focused = Stop("slider", id, enabled);
    Place(d);
    ImGui::SetNextItemWidth(d.w * kDuX);
    ImGui::BeginDisabled(!enabled);
    // The empty format hides the number ImGui would print on the bar, and NoInput keeps the bar
    // from turning into a text field.
    bool moved = ImGui::SliderInt(("##" + id).c_str(), &position, minimum, maximum, "",
                                  ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoInput);
    ImGui::EndDisabled();
    Follow("slider", id, enabled);
    if (focused && r_.arrowMoves_ != 0) {
      // Several arrow presses add up. At the end of the range the position stays, yet the slider
      // still reports a move. `minimum` must not be above `maximum`.
      position = std::clamp(position + r_.arrowMoves_, minimum, maximum);
      moved = true;
    }
    Record("slider", id, ItemRect(), enabled, false, focused).value = position;
    return moved && enabled;
  }

  // ImGui keeps its own idea of the open tab, and shownTabs_ remembers what it was last brought
  // to. If the caller's `active` differs, the caller has changed it and the tab is forced;
  // otherwise a difference comes from a click. Example: tab 0 was shown and the caller sets 2.
  // This frame still opens 0, which is not reported as a change; 2 is stored, and the next frame
  // finds both in agreement.
  bool Tabs(const std::string& id, const std::vector<std::string>& captions, int& active) override {
    ImGui::SetCursorPos(ImVec2(4, top_ + 2));
    auto known = r_.shownTabs_.find(id);
    const bool force = known == r_.shownTabs_.end() || known->second != active;
    int shown = active;
    if (ImGui::BeginTabBar(id.c_str(), ImGuiTabBarFlags_FittingPolicyResizeDown)) {
      for (size_t i = 0; i < captions.size(); ++i) {
        // The index after "##" keeps two tabs with the same caption apart.
        const std::string label = Cp1252ToUtf8(captions[i]) + "##" + std::to_string(i);
        const ImGuiTabItemFlags flags = force && static_cast<int>(i) == active ? ImGuiTabItemFlags_SetSelected : 0;
        const bool open = ImGui::BeginTabItem(label.c_str(), nullptr, flags);
        Record("tab", captions[i], ItemRect(), true, open);
        if (open) {
          shown = static_cast<int>(i);
          ImGui::EndTabItem();
        }
      }
      ImGui::EndTabBar();
    }
    // A forced tab shows from the next frame on; until then keep the caller's choice.
    const bool changed = !force && shown != active;
    if (changed) active = shown;
    r_.shownTabs_[id] = force ? active : shown;
    return changed;
  }

  ListResult List(const std::string& id, DuRect d, const std::vector<std::string>& items, int& selection) override {
    const bool focused = Stop("list", id, true);
    Place(d);
    ListResult result;
    // The arrows move the selection of the focused list.
    const bool keyed = focused && r_.arrowMoves_ != 0 && !items.empty();
    if (keyed) {
      // With no selection, either direction picks the first item. Otherwise the moves are added
      // and held within the list: from item 1 of 3, five presses down end at item 2, the last.
      selection = std::clamp(selection < 0 ? 0 : selection + r_.arrowMoves_, 0, static_cast<int>(items.size()) - 1);
      result.selected = true;
    }
    const ImVec2 a = Screen(d.x, d.y), b = Screen(d.x + d.w, d.y + d.h);
    // Recorded before the list box exists, with a rectangle worked out here. That is why Record
    // draws no focus frame for a list: the last ImGui item would still be some earlier control.
    Record("list", id, Rect{int(a.x), int(a.y), int(b.x), int(b.y)}, true, false, focused);
    if (focused) DrawFocus(a, b);
    // EndListBox belongs only to a BeginListBox that returned true, so this early return must not
    // call it. A selection moved by the arrows is still reported.
    if (!ImGui::BeginListBox(("##" + id).c_str(), ImVec2(d.w * kDuX, d.h * kDuY))) return result;
    for (size_t i = 0; i < items.size(); ++i) {
      const int index = static_cast<int>(i);
      // Items with equal texts get different ids through their index.
      ImGui::PushID(index);
      const bool chosen = selection == index;
      if (ImGui::Selectable(Cp1252ToUtf8(items[i]).c_str(), chosen, ImGuiSelectableFlags_AllowDoubleClick)) {
        result.selected = true;
        selection = index;
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) result.activated = true;
      }
      if (ImGui::IsItemActivated()) r_.focus_ = StopKey("list", id);
      // Scrolls only after a key. Doing it in each frame would pull the list back whenever the
      // wheel moves the selection out of sight.
      if (keyed && chosen) ImGui::SetScrollHereY();
      Record("item", items[i] + "##" + id, ItemRect(), true, chosen);
      ImGui::PopID();
    }
    ImGui::EndListBox();
    return result;
  }

  void Picture(DuRect d, const uint8_t* pixels, int width, int height, int pitch) override {
    const ImVec2 a = Screen(d.x, d.y), b = Screen(d.x + d.w, d.y + d.h);
    Record("picture", "", Rect{int(a.x), int(a.y), int(b.x), int(b.y)});
    if (!pixels || width <= 0 || height <= 0) return;
    // The draw list keeps the address of this Texture, so each one is allocated on its own and
    // does not move when the vector grows. The pixels are not copied: they must stay valid until
    // Rasterise has run, after the dialog's Frame has returned.
    r_.pictures_.push_back(std::make_unique<Texture>(Texture{pixels, width, height, pitch, false}));
    ImGui::GetWindowDrawList()->AddImage(r_.pictures_.back().get(), a, b);
  }

  void Close(int result) override { r_.Close(result); }

 private:
  // Relative to the window, as SetCursorPos wants it. Screen adds the window's position for direct
  // drawing and floors the result, so frames and texts start on whole pixels.
  ImVec2 Local(int x, int y) const { return ImVec2(x * kDuX, top_ + y * kDuY); }
  ImVec2 Screen(int x, int y) const {
    const ImVec2 w = ImGui::GetWindowPos(), l = Local(x, y);
    return ImVec2(std::floor(w.x + l.x), std::floor(w.y + l.y));
  }
  void Place(DuRect d) { ImGui::SetCursorPos(Local(d.x, d.y)); }
  // Adds the control to the list that Find searches. For a focused control it also frames the last
  // ImGui item, so it has to follow that item directly.
  DialogControlInfo& Record(const char* kind, const std::string& label, Rect rect, bool enabled = true,
                            bool on = false, bool focused = false) {
    DialogControlInfo info;
    info.kind = kind;
    info.label = label;
    info.rect = rect;
    info.enabled = enabled;
    info.on = on;
    info.focused = focused;
    if (focused && std::strcmp(kind, "list") != 0) DrawFocus(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
    r_.controls_.push_back(std::move(info));
    return r_.controls_.back();
  }
  // A control the keyboard focus can rest on (an enabled one), in the order of the calls; true
  // when it has the focus. A run of radio buttons is one group: labels and pictures between
  // them do not end it, any other control does.
  bool Stop(const char* kind, const std::string& label, bool enabled, bool on = false) {
    // Runs before the test for `enabled`, so a disabled radio button neither splits its group nor
    // ends it. Layout resets the counter to 0 and the first run becomes group 1, which leaves 0
    // for everything that is not a radio button.
    const bool radio = std::strcmp(kind, "radio") == 0;
    if (radio && !r_.lastWasRadio_) ++r_.radioGroup_;
    r_.lastWasRadio_ = radio;
    if (!enabled) return false;
    const std::string key = StopKey(kind, label);
    r_.nextStops_.push_back(FocusStop{key, kind, radio ? r_.radioGroup_ : 0, on});
    return r_.focus_ == key;
  }
  // After a control: a click on it gives it the focus, as on a desktop.
  void Follow(const char* kind, const std::string& label, bool enabled) {
    if (enabled && ImGui::IsItemActivated()) r_.focus_ = StopKey(kind, label);
  }
  void DrawFocus(ImVec2 a, ImVec2 b) {
    ImGui::GetWindowDrawList()->AddRect(ImVec2(a.x - 2, a.y - 2), ImVec2(b.x + 2, b.y + 2),
                                        ImGui::GetColorU32(ImGuiCol_NavHighlight));
  }

  CImGuiDialogRunner& r_;
  float top_;
};

// Builds a separate ImGui context for this dialog and puts the previous one back, as the other
// methods that switch contexts do, so that another user of ImGui finds its own context current.
// `clock` and `backdrop` may be null.
CImGuiDialogRunner::CImGuiDialogRunner(IDialog& dialog, IClock* clock, const uint8_t* backdrop, int pitch)
    : dialog_(dialog), clock_(clock) {
  IMGUI_CHECKVERSION();
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  // Without file names ImGui keeps neither settings nor a log on disk.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = ImVec2(kScreenWidth, kScreenHeight);
  const std::pair<int, int> keys[] = {
      {ImGuiKey_Tab, vk::Tab},         {ImGuiKey_LeftArrow, vk::Left},   {ImGuiKey_RightArrow, vk::Right},
      {ImGuiKey_UpArrow, vk::Up},      {ImGuiKey_DownArrow, vk::Down},   {ImGuiKey_PageUp, vk::Prior},
      {ImGuiKey_PageDown, vk::Next},   {ImGuiKey_Home, vk::Home},        {ImGuiKey_End, vk::End},
      {ImGuiKey_Insert, vk::Insert},   {ImGuiKey_Delete, vk::Delete},    {ImGuiKey_Backspace, vk::Back},
      {ImGuiKey_Space, vk::Space},     {ImGuiKey_Enter, vk::Return},     {ImGuiKey_Escape, vk::Escape},
      {ImGuiKey_A, vk::Letter('A')},   {ImGuiKey_C, vk::Letter('C')},    {ImGuiKey_V, vk::Letter('V')},
      {ImGuiKey_X, vk::Letter('X')},   {ImGuiKey_Y, vk::Letter('Y')},    {ImGuiKey_Z, vk::Letter('Z')},
  };
  // ImGui looks its keys up in KeysDown through this map, so Input can index KeysDown by the
  // program's own key codes.
  for (const auto& [key, code] : keys) io.KeyMap[key] = code;
  io.Fonts->AddFontDefault();
  unsigned char* atlas = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsAlpha8(&atlas, &w, &h);
  // Refers to the atlas pixels owned by the context, and its address serves as ImGui's texture id.
  // Both the context and this runner must therefore stay in place as long as frames are drawn.
  font_ = Texture{atlas, w, h, w, true};
  io.Fonts->SetTexID(&font_);
  ImGui::StyleColorsClassic();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 0;
  style.WindowPadding = ImVec2(0, 0);
  ImGui::SetCurrentContext(previous);

  backdrop_.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4, 0);
  if (backdrop) {
    // Copied row by row, because the source's pitch need not be the 4 bytes times the width that
    // the packed copy uses.
    for (int y = 0; y < kScreenHeight; ++y)
      std::memcpy(&backdrop_[static_cast<size_t>(y) * kScreenWidth * 4], backdrop + static_cast<ptrdiff_t>(y) * pitch,
                  kScreenWidth * 4);
  } else {
    for (size_t i = 0; i < backdrop_.size(); i += 4) backdrop_[i] = backdrop_[i + 1] = backdrop_[i + 2] = 0x30;
  }
  // Gives the frame a valid picture even before the first Frame.
  frame_ = backdrop_;
  lastTime_ = clock_ ? clock_->Now() : 0;
}

CImGuiDialogRunner::~CImGuiDialogRunner() {
  if (context_) ImGui::DestroyContext(context_);
}

// Gathers input between two layouts: moves and wheel steps are summed, releases and Escape are
// kept as flags until Layout has used them. KeysDown and MouseDown hold just the latest state, so
// a mouse press and its release with no Frame between them would go unnoticed by ImGui.
void CImGuiDialogRunner::Input(const Event& e) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  const bool repeated = e.repeat > 1;
  switch (e.type) {
    case EventType::KeyDown:
    case EventType::SysKeyDown:
      // Tab and Return are the dialog's own: ImGui's fields neither move the focus nor end on them.
      if (e.key > 0 && e.key < 256 && e.key != vk::Tab && e.key != vk::Return) io.KeysDown[e.key] = true;
      switch (e.key) {
        // A repeated press does not arm the key. So a Return held down since before the dialog
        // opened, which arrives as repeats, does nothing when it is let go.
        case vk::Return: returnDown_ = returnDown_ || !repeated; break;
        case vk::Space: spaceDown_ = spaceDown_ || !repeated; break;
        case vk::Escape: escapePressed_ = true; break;
        // KeyShift was set at the end of an earlier Input, when Shift itself went down.
        case vk::Tab: tabMoves_ += io.KeyShift ? -1 : 1; break;
        case vk::Left:
        case vk::Up: --arrowMoves_; break;
        case vk::Right:
        case vk::Down: ++arrowMoves_; break;
        default: break;
      }
      break;
    case EventType::KeyUp:
      if (e.key > 0 && e.key < 256) io.KeysDown[e.key] = false;
      // Return and Space act on their release, for a press made while the dialog runs.
      if (e.key == vk::Return) {
        returnReleased_ = returnReleased_ || returnDown_;
        returnDown_ = false;
      }
      if (e.key == vk::Space) {
        spaceReleased_ = spaceReleased_ || spaceDown_;
        spaceDown_ = false;
      }
      break;
    case EventType::Text:
      // Control characters are left out; keys such as Backspace reach ImGui through KeysDown
      // instead.
      if (e.key > 0 && e.key < 256 && e.key != 0x7F && e.key >= 0x20)
        io.AddInputCharacter(Cp1252ToUnicode(static_cast<uint8_t>(e.key)));
      break;
    case EventType::ButtonDown:
    case EventType::DoubleClick:
    case EventType::ButtonUp:
      io.MousePos = ImVec2(static_cast<float>(e.pos.x), static_cast<float>(e.pos.y));
      // Buttons 1 to 3 go to ImGui's slots 0 to 2; others would fall outside the range used here
      // and are ignored.
      if (e.button >= 1 && e.button <= 3) io.MouseDown[e.button - 1] = e.type != EventType::ButtonUp;
      break;
    case EventType::MouseMove:
      io.MousePos = ImVec2(static_cast<float>(e.pos.x), static_cast<float>(e.pos.y));
      break;
    case EventType::Wheel:
      // A delta of 240 becomes two steps, and smaller deltas add up as fractions.
      io.MouseWheel += static_cast<float>(e.delta) / 120.0f;
      break;
    default:
      break;
  }
  // Taken from KeysDown after the event, so the press or release of a modifier counts at once.
  io.KeyShift = io.KeysDown[vk::Shift];
  io.KeyCtrl = io.KeysDown[vk::Control];
  io.KeyAlt = io.KeysDown[vk::Menu];
  ImGui::SetCurrentContext(previous);
}

void CImGuiDialogRunner::Frame() {
  if (closed_) return;
  // ImGui settles a new window and a chosen tab over one frame: the first is laid out twice.
  if (firstFrame_) {
    firstFrame_ = false;
    // This first pass uses up the pending keys, so the second one does not act on them again. If
    // it closes the dialog, nothing is drawn and the frame keeps its earlier picture.
    Layout();
    if (closed_) return;
  }
  Layout();
  Rasterise();
}

// One pass of the dialog. The focus keys are applied to the stops of the last pass, then the
// dialog calls its controls, which act on the flags and collect the new stops, and only then are
// the flags cleared. Clearing them sooner would hide a key from the controls; leaving them set
// would make it act twice.
void CImGuiDialogRunner::Layout() {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  const uint32_t now = clock_ ? clock_->Now() : lastTime_ + 16;
  // ImGui needs a time step above zero, so two layouts within one millisecond still count as one.
  // Without a clock each layout counts as 16 milliseconds.
  io.DeltaTime = std::max(0.001f, static_cast<float>(now - lastTime_) / 1000.0f);
  lastTime_ = now;
  controls_.clear();
  // The last pass's draw lists still point at these textures, so Rasterise must not run again
  // until the new pass is rendered.
  pictures_.clear();
  ApplyFocusKeys();

  ImGui::NewFrame();
  const DuRect size = dialog_.Size();
  const float titleHeight = ImGui::GetFrameHeight();
  const ImVec2 px(size.w * kDuX, size.h * kDuY + titleHeight);
  ImGui::SetNextWindowSize(px);
  // A dialog 200 units wide is 350 pixels wide and starts at x = (640 - 350) / 2 = 145.
  ImGui::SetNextWindowPos(ImVec2(std::floor((kScreenWidth - px.x) / 2), std::floor((kScreenHeight - px.y) / 2)));
  ImGui::SetNextWindowFocus();
  // ImGui takes the window's id from the part after "###", so a title that changes while the
  // dialog runs keeps the same window and its state.
  const std::string title = Cp1252ToUtf8(dialog_.Title()) + "###dialog";
  ImGui::Begin(title.c_str(), nullptr,
               ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoSavedSettings);
  FrameControls ui(*this, titleHeight);
  nextStops_.clear();
  radioGroup_ = 0;
  lastWasRadio_ = false;
  nextActiveEdit_.clear();
  dialog_.Frame(ui);
  // Comes after the controls, so a dialog that one of them has just closed does not get the Escape
  // as well.
  if (escapePressed_ && !closed_) dialog_.OnEscape(ui);
  escapePressed_ = returnReleased_ = spaceReleased_ = false;
  arrowMoves_ = 0;
  selectRadio_.clear();
  // From here on NextStop and FindStop see the controls of this pass, which the check of the focus
  // below relies on.
  stops_ = std::move(nextStops_);
  activeEdit_ = nextActiveEdit_;
  // The focus stays where it is; on a control that is gone or disabled it goes to the first one.
  if (!FindStop(focus_)) focus_ = NextStop(1);
  ImGui::End();
  ImGui::Render();
  io.MouseWheel = 0;
  ImGui::SetCurrentContext(previous);
}

// Turns the collected Tab and arrow presses into a focus before any control is laid out, so each
// control can simply compare its key. On the very first pass there are no stops yet and the focus
// stays empty.
void CImGuiDialogRunner::ApplyFocusKeys() {
  if (!FindStop(focus_)) focus_ = NextStop(1);
  for (; tabMoves_ > 0; --tabMoves_) focus_ = NextStop(1);
  for (; tabMoves_ < 0; ++tabMoves_) focus_ = NextStop(-1);
  const FocusStop* focused = FindStop(focus_);
  // The arrows select the previous or next button of a radio group, round its end.
  if (focused && focused->kind == "radio" && arrowMoves_ != 0) {
    std::vector<const FocusStop*> group;
    size_t at = 0;
    for (const FocusStop& s : stops_)
      if (s.kind == "radio" && s.group == focused->group) {
        if (&s == focused) at = group.size();
        group.push_back(&s);
      }
    const int n = static_cast<int>(group.size());
    // The second remainder keeps the index from going negative: in a group of 3, one step back
    // from button 0 gives (-1 + 3) % 3 = 2.
    const int to = ((static_cast<int>(at) + arrowMoves_) % n + n) % n;
    focus_ = selectRadio_ = group[static_cast<size_t>(to)]->key;
    // Used up here, so that no list or slider moves by the same presses.
    arrowMoves_ = 0;
    focused = FindStop(focus_);
  }
  returnButton_ = focused && focused->kind == "button" ? focus_ : std::string();
  // Compared with the focus at the last call, so a click made during a pass counts as a move in
  // the next one. Edit uses this to take the keyboard once, not in every frame.
  focusMoved_ = focus_ != lastFocus_;
  lastFocus_ = focus_;
}

// The pointer leads into stops_ and is good until Layout replaces them.
const CImGuiDialogRunner::FocusStop* CImGuiDialogRunner::FindStop(const std::string& key) const {
  for (const FocusStop& s : stops_)
    if (s.key == key) return &s;
  return nullptr;
}

// Finds the stop that Tab (step 1) or Shift+Tab (step -1) leads to, going round at the ends. With
// radio buttons A and B in one group followed by a button, Tab from A passes B and reaches the
// button; another Tab comes round to the group and lands on whichever of A and B is selected. If
// the focused key is unknown, the first or last stop is the start.
std::string CImGuiDialogRunner::NextStop(int step) const {
  if (stops_.empty()) return std::string();
  const int n = static_cast<int>(stops_.size());
  auto at = [this](int i) -> const FocusStop& { return stops_[static_cast<size_t>(i)]; };
  int from = -1;
  for (int i = 0; i < n; ++i)
    if (at(i).key == focus_) from = i;
  int i = from < 0 ? (step > 0 ? 0 : n - 1) : from;
  if (from >= 0) {
    // Past the rest of the focused radio group (group 0 is no group).
    const int group = at(from).group;
    // At most n steps, so the loop also ends when every stop belongs to the one group.
    for (int k = 0; k < n; ++k) {
      i = ((i + step) % n + n) % n;
      if (group == 0 || at(i).group != group) break;
    }
  }
  const FocusStop& to = at(i);
  if (to.kind != "radio") return to.key;
  // A radio group is entered at its selected button.
  for (const FocusStop& s : stops_)
    if (s.kind == "radio" && s.group == to.group && s.on) return s.key;
  // No button of the group is selected: the one reached first in the direction of travel is taken.
  return to.key;
}

void CImGuiDialogRunner::Close(int result) {
  // The first result stands; later calls in the same pass change nothing.
  if (closed_) return;
  closed_ = true;
  result_ = result;
}

// An exact label wins over a match of the shown part, so "OK" finds a control labelled just "OK"
// before one labelled "OK##2". The pointer is good until the next Layout.
const DialogControlInfo* CImGuiDialogRunner::Find(const std::string& label) const {
  for (const DialogControlInfo& c : controls_)
    if (c.label == label) return &c;
  for (const DialogControlInfo& c : controls_)
    if (Shown(c.label) == label) return &c;
  return nullptr;
}

namespace {

struct Vertex {
  float x, y, u, v;
  float c[4];  // r, g, b, a 0..1
};

Vertex ToVertex(const ImDrawVert& v) {
  Vertex out{v.pos.x, v.pos.y, v.uv.x, v.uv.y, {}};
  // The lowest byte is red and the highest alpha: 0xFF0000FF is opaque red.
  for (int i = 0; i < 4; ++i) out.c[i] = static_cast<float>((v.col >> (8 * i)) & 0xFF) / 255.0f;
  return out;
}

}  // namespace

// Each triangle is filled at the pixel centres inside it and the clip rectangle; colour and
// texture coordinates are interpolated, the texture sampled at the nearest texel and the result
// blended over the frame by its alpha.
void CImGuiDialogRunner::Rasterise() {
  // Starting from the untouched backdrop keeps translucent parts from building up over frames.
  frame_ = backdrop_;
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  const ImDrawData* data = ImGui::GetDrawData();
  ImGui::SetCurrentContext(previous);
  if (!data) return;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback) continue;
      // The id is the address given to SetTexID or AddImage, so it is either the font or a picture
      // of this pass.
      const Texture* tex = static_cast<const Texture*>(cmd.GetTexID());
      const int cx0 = std::max(0, static_cast<int>(cmd.ClipRect.x));
      const int cy0 = std::max(0, static_cast<int>(cmd.ClipRect.y));
      const int cx1 = std::min(kScreenWidth, static_cast<int>(std::ceil(cmd.ClipRect.z)));
      const int cy1 = std::min(kScreenHeight, static_cast<int>(std::ceil(cmd.ClipRect.w)));
      for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
        const Vertex a = ToVertex(list->VtxBuffer[cmd.VtxOffset + list->IdxBuffer[cmd.IdxOffset + i]]);
        const Vertex b = ToVertex(list->VtxBuffer[cmd.VtxOffset + list->IdxBuffer[cmd.IdxOffset + i + 1]]);
        const Vertex c = ToVertex(list->VtxBuffer[cmd.VtxOffset + list->IdxBuffer[cmd.IdxOffset + i + 2]]);
        // Twice the signed area; its sign depends on the winding. The weights below are divided by
        // it, so inside points get positive weights for either winding. Triangles with almost no
        // area are skipped before that division.
        const float area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (std::fabs(area) < 1e-6f) continue;
        const int x0 = std::max(cx0, static_cast<int>(std::floor(std::min({a.x, b.x, c.x}))));
        const int x1 = std::min(cx1, static_cast<int>(std::ceil(std::max({a.x, b.x, c.x}))));
        const int y0 = std::max(cy0, static_cast<int>(std::floor(std::min({a.y, b.y, c.y}))));
        const int y1 = std::min(cy1, static_cast<int>(std::ceil(std::max({a.y, b.y, c.y}))));
        for (int y = y0; y < y1; ++y) {
          const float py = y + 0.5f;
          for (int x = x0; x < x1; ++x) {
            const float px = x + 0.5f;
            // The weights of the three corners, which sum to 1. For corners (0,0), (4,0) and (0,4)
            // the area value is 16, and the first pixel's centre (0.5, 0.5) gives 12/16 = 0.75,
            // 2/16 = 0.125 and 0.125.
            const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
            const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
            const float w2 = 1.0f - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            float col[4];
            for (int k = 0; k < 4; ++k) col[k] = w0 * a.c[k] + w1 * b.c[k] + w2 * c.c[k];
            if (tex) {
              const float u = w0 * a.u + w1 * b.u + w2 * c.u;
              const float v = w0 * a.v + w1 * b.v + w2 * c.v;
              // The clamp is needed at the far edge, where u = 1 would give the column just past
              // the last one.
              const int tx = std::clamp(static_cast<int>(u * tex->width), 0, tex->width - 1);
              const int ty = std::clamp(static_cast<int>(v * tex->height), 0, tex->height - 1);
              const uint8_t* t = tex->pixels + static_cast<ptrdiff_t>(ty) * tex->pitch;
              if (tex->alphaOnly) {
                // The font atlas holds coverage only: the colour comes from the vertices and the
                // texel scales the alpha.
                col[3] *= t[tx] / 255.0f;
              } else {
                // Picture pixels are stored blue, green, red, so the indices are swapped. Their
                // fourth byte is not read; a picture is as opaque as its vertices say.
                const uint8_t* p = t + tx * 4;
                col[0] *= p[2] / 255.0f;
                col[1] *= p[1] / 255.0f;
                col[2] *= p[0] / 255.0f;
              }
            }
            if (col[3] <= 0) continue;
            uint8_t* d = &frame_[(static_cast<size_t>(y) * kScreenWidth + x) * 4];
            const float keep = 1.0f - col[3];
            // The frame is blue first too, hence 2 - k. White at alpha 0.5 over 48 gives 127.5 +
            // 24 + 0.5 = 152, the last 0.5 being for rounding. The fourth byte keeps the
            // backdrop's value.
            for (int k = 0; k < 3; ++k)
              d[k] = static_cast<uint8_t>(std::clamp(col[2 - k] * 255.0f * col[3] + d[k] * keep + 0.5f, 0.0f, 255.0f));
          }
        }
      }
    }
  }
}

}  // namespace plat::imgui
