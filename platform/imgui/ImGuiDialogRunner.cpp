// Dear ImGui under the dialogs: the controls, the input mapping and a small triangle rasteriser
// that draws ImGui's lists into a 640x480 frame over the game's picture.
#include "platform/imgui/ImGuiDialogRunner.h"

#include <imgui.h>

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
constexpr float kDuY = 1.75f;

// The part of a label that is shown (before "##").
std::string Shown(const std::string& label) {
  // "Open##3" is cut at 4 and gives "Open"; a label that starts with "##" gives an empty string.
  const size_t cut = label.find("##");
  return cut == std::string::npos ? label : label.substr(0, cut);
}

// Reads the item ImGui handled last, so it has to be called before another control is submitted.
// The fractions are cut off.
Rect ItemRect() {
  const ImVec2 a = ImGui::GetItemRectMin();
  const ImVec2 b = ImGui::GetItemRectMax();
  return Rect{static_cast<int>(a.x), static_cast<int>(a.y), static_cast<int>(b.x), static_cast<int>(b.y)};
}

}  // namespace

// The controls of one frame, placed in the dialog's window in dialog units.
class CImGuiDialogRunner::FrameControls : public IDialogControls {
 public:
  // Lives for one Layout call. `top` is the height of the title bar, which Local adds so that
  // dialog unit 0 lies just below it.
  FrameControls(CImGuiDialogRunner& runner, float top) : r_(runner), top_(top) {}

  void GroupBox(const std::string& caption, DuRect d) override {
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 a = Screen(d.x, d.y), b = Screen(d.x + d.w, d.y + d.h);
    const float half = ImGui::GetFontSize() / 2;
    // The upper edge runs half a text line below the rectangle's top, through the middle of the
    // caption. The caption's background is then painted over that edge before the text, so the
    // three drawing steps must keep this order.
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
  }

  void Label(const std::string& text, DuRect d, TextAlign align) override {
    const std::string shown = Cp1252ToUtf8(text);
    const ImVec2 a = Screen(d.x, d.y), b = Screen(d.x + d.w, d.y + d.h);
    const ImVec2 size = ImGui::CalcTextSize(shown.c_str());
    float x = a.x;
    // With a rectangle from x 100 to 200 and a text 40 wide, centring starts at (300 - 40) / 2 =
    // 130 and right alignment at 160. The text is not clipped to the rectangle.
    if (align == TextAlign::Centre) x = (a.x + b.x - size.x) / 2;
    if (align == TextAlign::Right) x = b.x - size.x;
    ImGui::GetWindowDrawList()->AddText(ImVec2(x, a.y), ImGui::GetColorU32(ImGuiCol_Text), shown.c_str());
    Record("label", text, Rect{int(a.x), int(a.y), int(b.x), int(b.y)});
  }

  bool RadioButton(const std::string& label, DuRect d, bool selected, bool enabled) override {
    Place(d);
    ImGui::BeginDisabled(!enabled);
    // `selected` is only shown, never changed here: the caller moves the selection when this
    // returns true. CheckBox differs, as ImGui flips `checked` in place.
    const bool clicked = ImGui::RadioButton(Cp1252ToUtf8(label).c_str(), selected);
    ImGui::EndDisabled();
    Record("radio", label, ItemRect(), enabled, selected);
    return clicked && enabled;
  }

  bool CheckBox(const std::string& label, DuRect d, bool& checked, bool enabled) override {
    Place(d);
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Checkbox(Cp1252ToUtf8(label).c_str(), &checked);
    ImGui::EndDisabled();
    Record("check", label, ItemRect(), enabled, checked);
    return clicked && enabled;
  }

  bool Button(const std::string& label, DuRect d, bool enabled, bool isDefault) override {
    Place(d);
    ImGui::BeginDisabled(!enabled);
    bool clicked = ImGui::Button(Cp1252ToUtf8(label).c_str(), ImVec2(d.w * kDuX, d.h * kDuY));
    ImGui::EndDisabled();
    // Return presses the default button wherever the keyboard focus is. `enabled` is still tested
    // on return, so a disabled default button ignores it.
    if (isDefault && r_.returnPressed_) clicked = true;
    Record("button", label, ItemRect(), enabled);
    return clicked && enabled;
  }

  EditResult Edit(const std::string& id, DuRect d, std::string& text, size_t maxLength, bool readOnly) override {
    Place(d);
    ImGui::SetNextItemWidth(d.w * kDuX);
    // Every byte may take up to three in UTF-8.
    std::vector<char> buffer(maxLength * 3 + 1, 0);
    // Cutting to maxLength before the conversion is what keeps the copy inside the buffer: a limit
    // of 10 gives 31 bytes, at most 30 for text and one for the terminating zero left by the fill.
    const std::string utf8 = Cp1252ToUtf8(text.substr(0, maxLength));
    std::memcpy(buffer.data(), utf8.data(), utf8.size());
    EditResult result;
    const ImGuiInputTextFlags flags = readOnly ? ImGuiInputTextFlags_ReadOnly : 0;
    if (ImGui::InputText(("##" + id).c_str(), buffer.data(), buffer.size(), flags)) {
      // The buffer is sized for the widest characters, so with a limit of 10 ImGui would accept up
      // to 30 plain letters. The second cut, made in code page bytes, enforces the real limit.
      text = Utf8ToCp1252(buffer.data()).substr(0, maxLength);
      result.changed = true;
    }
    result.lostFocus = ImGui::IsItemDeactivated();
    // The reference Record returns is used at once, because the next Record may move the list's
    // storage.
    Record("edit", id, ItemRect(), !readOnly).text = text;
    return result;
  }

  bool Slider(const std::string& id, DuRect d, int& position, int minimum, int maximum, bool enabled) override {
    Place(d);
    ImGui::SetNextItemWidth(d.w * kDuX);
    ImGui::BeginDisabled(!enabled);
    // ImGui writes `position` in place. The empty format hides the number, NoInput rules out
    // typing one, and AlwaysClamp holds the value within the range.
    const bool moved = ImGui::SliderInt(("##" + id).c_str(), &position, minimum, maximum, "",
                                        ImGuiSliderFlags_AlwaysClamp | ImGuiSliderFlags_NoInput);
    ImGui::EndDisabled();
    Record("slider", id, ItemRect(), enabled).value = position;
    return moved && enabled;
  }

  bool Tabs(const std::string& id, const std::vector<std::string>& captions, int& active) override {
    ImGui::SetCursorPos(ImVec2(4, top_ + 2));
    auto known = r_.shownTabs_.find(id);
    // shownTabs_ holds, by id, the tab agreed on in the last layout. A new id or a different
    // `active` means that the caller chose the tab, and ImGui must be told. If the caller goes
    // from 0 to 2, this frame forces tab 2 and stores 2; the next finds 2 equal to 2 and forces
    // nothing. If the user then clicks tab 1, `shown` becomes 1, which is reported and stored.
    const bool force = known == r_.shownTabs_.end() || known->second != active;
    int shown = active;
    if (ImGui::BeginTabBar(id.c_str(), ImGuiTabBarFlags_FittingPolicyResizeDown)) {
      for (size_t i = 0; i < captions.size(); ++i) {
        // The index after "##" gives tabs with equal captions different ImGui ids without showing
        // it.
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
    Place(d);
    ListResult result;
    const ImVec2 a = Screen(d.x, d.y), b = Screen(d.x + d.w, d.y + d.h);
    // Recorded before the list box begins, so that the list can be found even when ImGui skips its
    // contents.
    Record("list", id, Rect{int(a.x), int(a.y), int(b.x), int(b.y)});
    if (!ImGui::BeginListBox(("##" + id).c_str(), ImVec2(d.w * kDuX, d.h * kDuY))) return result;
    for (size_t i = 0; i < items.size(); ++i) {
      const int index = static_cast<int>(i);
      // Items may have equal texts; the pushed index keeps their ids apart.
      ImGui::PushID(index);
      const bool chosen = selection == index;
      if (ImGui::Selectable(Cp1252ToUtf8(items[i]).c_str(), chosen, ImGuiSelectableFlags_AllowDoubleClick)) {
        result.selected = true;
        selection = index;
        // The second press of a double click reports the item as selected and activated together,
        // so a caller can see both flags in one result.
        if (ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left)) result.activated = true;
      }
      // The list's id is appended so that equal items of two lists can be told apart, while Find
      // still matches the bare item text through Shown.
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
    // The Texture holds only the caller's pointer, so the pixels must stay valid until Rasterise
    // has sampled them. It is allocated on its own because the draw list keeps its address, which
    // must not move when pictures_ grows.
    r_.pictures_.push_back(std::make_unique<Texture>(Texture{pixels, width, height, pitch, false}));
    ImGui::GetWindowDrawList()->AddImage(r_.pictures_.back().get(), a, b);
  }

  void Close(int result) override { r_.Close(result); }

 private:
  ImVec2 Local(int x, int y) const { return ImVec2(x * kDuX, top_ + y * kDuY); }
  // Draw lists take screen positions, while the cursor that Place sets is relative to the window.
  // Rounding down puts drawn edges on whole pixels: x 10 is 17.5 pixels in, and with the window at
  // 100 becomes 117.
  ImVec2 Screen(int x, int y) const {
    const ImVec2 w = ImGui::GetWindowPos(), l = Local(x, y);
    return ImVec2(std::floor(w.x + l.x), std::floor(w.y + l.y));
  }
  void Place(DuRect d) { ImGui::SetCursorPos(Local(d.x, d.y)); }
  // The list is rebuilt by every Layout, and the reference returned is good only until the next
  // Record.
  DialogControlInfo& Record(const char* kind, const std::string& label, Rect rect, bool enabled = true,
                            bool on = false) {
    DialogControlInfo info;
    info.kind = kind;
    info.label = label;
    info.rect = rect;
    info.enabled = enabled;
    info.on = on;
    r_.controls_.push_back(std::move(info));
    return r_.controls_.back();
  }

  CImGuiDialogRunner& r_;
  float top_;
};

CImGuiDialogRunner::CImGuiDialogRunner(IDialog& dialog, IClock* clock, const uint8_t* backdrop, int pitch)
    : dialog_(dialog), clock_(clock) {
  IMGUI_CHECKVERSION();
  // ImGui works on one current context. Each method that switches to the runner's own puts the
  // previous one back, so other users of ImGui are not disturbed.
  ImGuiContext* previous = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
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
  // KeyMap tells ImGui where in KeysDown to look for each of its keys. Filling it with the
  // platform's codes lets Input index KeysDown by the event's key directly.
  for (const auto& [key, code] : keys) io.KeyMap[key] = code;
  io.Fonts->AddFontDefault();
  unsigned char* atlas = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsAlpha8(&atlas, &w, &h);
  // The atlas bytes belong to the context, and ImGui is given the address of font_ as its texture
  // id. The runner must therefore stay at one address while the context lives.
  font_ = Texture{atlas, w, h, w, true};
  io.Fonts->SetTexID(&font_);
  ImGui::StyleColorsClassic();
  ImGuiStyle& style = ImGui::GetStyle();
  style.WindowRounding = 0;
  style.WindowPadding = ImVec2(0, 0);
  ImGui::SetCurrentContext(previous);

  // The picture is copied row by row, so the caller's buffer is needed only during construction
  // and its pitch may differ from the frame's.
  backdrop_.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight * 4, 0);
  if (backdrop) {
    for (int y = 0; y < kScreenHeight; ++y)
      std::memcpy(&backdrop_[static_cast<size_t>(y) * kScreenWidth * 4], backdrop + static_cast<ptrdiff_t>(y) * pitch,
                  kScreenWidth * 4);
  } else {
    for (size_t i = 0; i < backdrop_.size(); i += 4) backdrop_[i] = backdrop_[i + 1] = backdrop_[i + 2] = 0x30;
  }
  frame_ = backdrop_;
  lastTime_ = clock_ ? clock_->Now() : 0;
}

CImGuiDialogRunner::~CImGuiDialogRunner() {
  if (context_) ImGui::DestroyContext(context_);
}

// Only records state in ImGui's input; the dialog reacts at the next Layout. The Return and Escape
// flags stay set until that layout ends, so a press counts even if its release comes first.
void CImGuiDialogRunner::Input(const Event& e) {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case EventType::KeyDown:
    case EventType::SysKeyDown:
      if (e.key > 0 && e.key < 256) io.KeysDown[e.key] = true;
      if (e.key == vk::Return) returnPressed_ = true;
      if (e.key == vk::Escape) escapePressed_ = true;
      break;
    case EventType::KeyUp:
      if (e.key > 0 && e.key < 256) io.KeysDown[e.key] = false;
      break;
    case EventType::Text:
      // Text arrives as a code page 1252 byte. Control characters are left out, since keys such as
      // Backspace and Return already act through KeysDown.
      if (e.key > 0 && e.key < 256 && e.key != 0x7F && e.key >= 0x20)
        io.AddInputCharacter(Cp1252ToUnicode(static_cast<uint8_t>(e.key)));
      break;
    case EventType::ButtonDown:
    case EventType::DoubleClick:
    case EventType::ButtonUp:
      io.MousePos = ImVec2(static_cast<float>(e.pos.x), static_cast<float>(e.pos.y));
      // Buttons 1 to 3 become ImGui's 0 to 2. A double click counts as one more press; ImGui works
      // out double clicks itself from the timing of presses.
      if (e.button >= 1 && e.button <= 3) io.MouseDown[e.button - 1] = e.type != EventType::ButtonUp;
      break;
    case EventType::MouseMove:
      io.MousePos = ImVec2(static_cast<float>(e.pos.x), static_cast<float>(e.pos.y));
      break;
    case EventType::Wheel:
      // A delta of 120 is one wheel step, so -240 scrolls two the other way. Steps add up until
      // the next layout uses them.
      io.MouseWheel += static_cast<float>(e.delta) / 120.0f;
      break;
    default:
      break;
  }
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
    Layout();
    // The dialog may close itself during the first layout; nothing is drawn then and the frame
    // stays the plain backdrop.
    if (closed_) return;
  }
  Layout();
  Rasterise();
}

void CImGuiDialogRunner::Layout() {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  const uint32_t now = clock_ ? clock_->Now() : lastTime_ + 16;
  // ImGui needs a time step above zero, and two layouts can fall on the same clock value, as in
  // the first Frame. The lower bound then gives one millisecond.
  io.DeltaTime = std::max(0.001f, static_cast<float>(now - lastTime_) / 1000.0f);
  lastTime_ = now;
  // Pointers from Find and the textures of the last draw lists end here, which is why Rasterise
  // has to run before the next Layout.
  controls_.clear();
  pictures_.clear();

  ImGui::NewFrame();
  const DuRect size = dialog_.Size();
  const float titleHeight = ImGui::GetFrameHeight();
  const ImVec2 px(size.w * kDuX, size.h * kDuY + titleHeight);
  ImGui::SetNextWindowSize(px);
  ImGui::SetNextWindowPos(ImVec2(std::floor((kScreenWidth - px.x) / 2), std::floor((kScreenHeight - px.y) / 2)));
  ImGui::SetNextWindowFocus();
  // ImGui takes the window's id from "###dialog" alone, so a title that changes while the dialog
  // is open does not start a new window.
  const std::string title = Cp1252ToUtf8(dialog_.Title()) + "###dialog";
  ImGui::Begin(title.c_str(), nullptr,
               ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoSavedSettings);
  FrameControls ui(*this, titleHeight);
  dialog_.Frame(ui);
  // Escape comes after the dialog's own frame and is dropped if that frame closed it. The flags
  // are then cleared so that one press acts in one layout only.
  if (escapePressed_ && !closed_) dialog_.OnEscape(ui);
  returnPressed_ = escapePressed_ = false;
  ImGui::End();
  ImGui::Render();
  io.MouseWheel = 0;
  ImGui::SetCurrentContext(previous);
}

void CImGuiDialogRunner::Close(int result) {
  // The first result stands; later calls in the same frame change nothing. Closing only sets the
  // flag, so the layout under way still reaches its End and Render.
  if (closed_) return;
  closed_ = true;
  result_ = result;
}

// An exact label anywhere in the list wins over a match on the shown part, even one recorded
// earlier. Null when neither pass finds the label.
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
  // Red is in the lowest byte and alpha in the highest: 0xFF0000FF gives 1, 0, 0, 1, an opaque
  // red.
  for (int i = 0; i < 4; ++i) out.c[i] = static_cast<float>((v.col >> (8 * i)) & 0xFF) / 255.0f;
  return out;
}

}  // namespace

// Each triangle is filled at the pixel centres inside it and the clip rectangle; colour and
// texture coordinates are interpolated, the texture sampled at the nearest texel and the result
// blended over the frame by its alpha.
void CImGuiDialogRunner::Rasterise() {
  // Starting again from the backdrop keeps translucent parts from building up over earlier frames.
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
      const Texture* tex = static_cast<const Texture*>(cmd.GetTexID());
      // ClipRect holds left, top, right and bottom in x, y, z and w. Limiting it to the screen
      // also keeps every write below inside frame_.
      const int cx0 = std::max(0, static_cast<int>(cmd.ClipRect.x));
      const int cy0 = std::max(0, static_cast<int>(cmd.ClipRect.y));
      const int cx1 = std::min(kScreenWidth, static_cast<int>(std::ceil(cmd.ClipRect.z)));
      const int cy1 = std::min(kScreenHeight, static_cast<int>(std::ceil(cmd.ClipRect.w)));
      for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
        const Vertex a = ToVertex(list->VtxBuffer[cmd.VtxOffset + list->IdxBuffer[cmd.IdxOffset + i]]);
        const Vertex b = ToVertex(list->VtxBuffer[cmd.VtxOffset + list->IdxBuffer[cmd.IdxOffset + i + 1]]);
        const Vertex c = ToVertex(list->VtxBuffer[cmd.VtxOffset + list->IdxBuffer[cmd.IdxOffset + i + 2]]);
        // Twice the triangle's signed area. Dividing the weights by it makes them positive inside
        // for either winding; triangles with almost no area are skipped before that division.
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
            // The weights say how near the pixel is to each corner and add up to 1. For corners
            // (0,0), (10,0) and (0,10) the area is 100, and pixel (2,3), with its centre at
            // (2.5,3.5), gets 0.4, 0.25 and 0.35. A negative weight means that the centre is
            // outside.
            const float w0 = ((b.x - px) * (c.y - py) - (b.y - py) * (c.x - px)) / area;
            const float w1 = ((c.x - px) * (a.y - py) - (c.y - py) * (a.x - px)) / area;
            const float w2 = 1.0f - w0 - w1;
            if (w0 < 0 || w1 < 0 || w2 < 0) continue;
            float col[4];
            for (int k = 0; k < 4; ++k) col[k] = w0 * a.c[k] + w1 * b.c[k] + w2 * c.c[k];
            if (tex) {
              const float u = w0 * a.u + w1 * b.u + w2 * c.u;
              const float v = w0 * a.v + w1 * b.v + w2 * c.v;
              // A coordinate of 1.0 would give the column just past the last, so it is clamped
              // back to width - 1.
              const int tx = std::clamp(static_cast<int>(u * tex->width), 0, tex->width - 1);
              const int ty = std::clamp(static_cast<int>(v * tex->height), 0, tex->height - 1);
              const uint8_t* t = tex->pixels + static_cast<ptrdiff_t>(ty) * tex->pitch;
              if (tex->alphaOnly) {
                // The font atlas has one coverage byte per texel: it thins the alpha and leaves
                // the vertex colour as it is.
                col[3] *= t[tx] / 255.0f;
              } else {
                const uint8_t* p = t + tx * 4;
                // Picture texels are stored blue, green, red, while `col` runs red, green, blue.
                // Their fourth byte is not used, so a picture's opacity comes from the vertices
                // alone.
                col[0] *= p[2] / 255.0f;
                col[1] *= p[1] / 255.0f;
                col[2] *= p[0] / 255.0f;
              }
            }
            if (col[3] <= 0) continue;
            uint8_t* d = &frame_[(static_cast<size_t>(y) * kScreenWidth + x) * 4];
            const float keep = 1.0f - col[3];
            // The frame is blue first as well, hence 2 - k. Full blue at alpha 0.5 over a stored
            // 100 gives 127.5 + 50 + 0.5 = 178, the last half being for rounding. The fourth byte
            // keeps the backdrop's value.
            for (int k = 0; k < 3; ++k)
              d[k] = static_cast<uint8_t>(std::clamp(col[2 - k] * 255.0f * col[3] + d[k] * keep + 0.5f, 0.0f, 255.0f));
          }
        }
      }
    }
  }
}

}  // namespace plat::imgui
