// The message-window set: creation, broadcasts, per-window operations and window 0's history.
#include "screen/MessageWindowSet.h"

#include <algorithm>

// Owns the message windows in a fixed array and forwards calls to them, either to every window
// that exists or to the one that Window() finds. Setup has an order: MakeMessageWindowSet stores
// the hosts first, then CreateWindows makes the windows and hands each of them those hosts. A
// number out of range, or a window not made yet, comes back from Window() as null, and the call
// then does nothing or returns false, zero or null. History text lives in window 0, while the
// historyLayout values are merely stored in the set.
CMessageWindowSet::CMessageWindowSet() = default;

CMessageWindowSet::~CMessageWindowSet() = default;

void CMessageWindowSet::AttachHosts(IScreenHost* screenHost, ITextHost* textHost) {
  screenHost_ = screenHost;
  textHost_ = textHost;
  // Windows that already exist get the new hosts at once; the stored pointers serve the ones made
  // later. Before CreateWindows the entries are null and the loop changes nothing.
  for (auto& w : windows_)
    if (w) w->AttachHosts(screenHost, textHost);
}

bool CMessageWindowSet::CreateWindows() {
  // All old windows are destroyed before the first new one is made. Pointers that callers got from
  // Window() are dangling from here on, while currentWindow and historyLayout keep their values.
  for (auto& w : windows_) w.reset();
  for (auto& w : windows_) {
    w = std::make_unique<CMessageWindow>();
    if (!w) return false;
    w->AttachHosts(screenHost_, textHost_);
  }
  return true;
}

std::unique_ptr<CMessageWindowSet> MakeMessageWindowSet(IScreenHost* screenHost, ITextHost* textHost) {
  auto set = std::make_unique<CMessageWindowSet>();
  // The hosts go in while there are no windows yet, so that CreateWindows finds them stored and
  // attaches them to each window as it is made.
  set->AttachHosts(screenHost, textHost);
  if (!set->CreateWindows()) return nullptr;
  return set;
}

CMessageWindow* CMessageWindowSet::Window(int window) const {
  // The range is tested before the cast, because a negative number would turn into a huge index.
  if (window < 0 || window >= kWindowCount) return nullptr;
  return windows_[static_cast<size_t>(window)].get();
}

// --- every window ---------------------------------------------------------------------------

void CMessageWindowSet::DrawAll(CSurface* target, plat::Point dest, const plat::Rect& source) {
  // Windows are composed in number order onto the same target, so where two overlap the higher
  // number is painted later.
  for (auto& w : windows_)
    if (w) w->Compose(target, dest, source, w->textLayer.get());
}

void CMessageWindowSet::Update() {
  for (auto& w : windows_)
    if (w) w->Update();
}

// Writes *ms only when some window reports a time; on false the caller's value is untouched. If
// the windows report 40, nothing and 15, the first stores 40 and the third lowers it to 15.
bool CMessageWindowSet::NextUpdateIn(uint32_t* ms) const {
  bool due = false;
  for (const auto& w : windows_) {
    uint32_t in = 0;
    if (w && w->NextUpdateIn(&in)) {
      *ms = due ? std::min(*ms, in) : in;
      due = true;
    }
  }
  return due;
}

void CMessageWindowSet::OnButtonDown(unsigned flags, int x, int y) {
  for (auto& w : windows_)
    if (w) w->OnButtonDown(flags, x, y);
}

void CMessageWindowSet::OnButtonUp(unsigned flags, int x, int y) {
  for (auto& w : windows_)
    if (w) w->OnButtonUp(flags, x, y);
}

void CMessageWindowSet::OnMouseMove(unsigned flags, int x, int y) {
  for (auto& w : windows_)
    if (w) w->HandleMouseMove(flags, x, y);
}

// The pointer is passed on unchecked, so a null reaches the SetMouse of each window.
void CMessageWindowSet::ResetButtons(const plat::Point* point) {
  for (auto& w : windows_)
    if (w) w->SetMouse(point);
}

void CMessageWindowSet::StopClickWait() {
  for (auto& w : windows_)
    if (w) w->StopOutput();
}

bool CMessageWindowSet::IsAnyWaiting() const {
  for (const auto& w : windows_)
    if (w && w->outputState == output_state::kClickWait) return true;
  return false;
}

bool CMessageWindowSet::IsAnySliding() const {
  for (const auto& w : windows_)
    if (w && w->IsSliding()) return true;
  return false;
}

// currentWindow is a public field that anyone may set; going through Window() means a number out
// of range merely drops the key.
void CMessageWindowSet::OnKey(int vk) {
  if (CMessageWindow* w = Window(currentWindow)) w->OnKey(vk);
}

// --- one window ---------------------------------------------------------------------------

bool CMessageWindowSet::Create(int window, const char* frameName, const char* buttonName, const char* buttonMaskName,
                               const char* iconName, const char* autoName, const char* skipName) {
  CMessageWindow* w = Window(window);
  // A failed Create returns before the button pictures and the text rectangle are touched.
  if (!w || !w->Create(frameName, buttonName, buttonMaskName, iconName)) return false;
  w->SetButtonPictures(autoName, skipName);
  // A window without a text rectangle of its own gets one of the window's size moved by 16: width
  // 600 and height 120 give 16, 16, 616, 136. The flag is not set here, so a later Create with
  // another frame works it out again.
  if (!w->textRectSet) w->textRect = plat::Rect{16, 16, w->width + 16, w->height + 16};
  return true;
}

void CMessageWindowSet::Move(int window, int x, int y) {
  if (CMessageWindow* w = Window(window)) w->Move(x, y);
}

void CMessageWindowSet::SetFramePosition(int window, int x, int y) {
  if (CMessageWindow* w = Window(window)) {
    w->framePictureX = x;
    w->framePictureY = y;
  }
}

void CMessageWindowSet::SetTextRect(int window, int left, int top, int right, int bottom) {
  if (CMessageWindow* w = Window(window)) w->SetTextRect(left, top, right, bottom);
}

void CMessageWindowSet::SetTextSpeed(int window, uint32_t ms) {
  // Written straight into the window's text engine, with no range check and no copy in the set;
  // windows made anew by CreateWindows do not inherit it.
  if (CMessageWindow* w = Window(window)) w->textEngine.charDelay = ms;
}

void CMessageWindowSet::SetFontSize(int window, int px) {
  if (CMessageWindow* w = Window(window)) w->SetFontSize(px);
}

void CMessageWindowSet::SetFontStyle(int window, int bits) {
  if (CMessageWindow* w = Window(window)) w->SetFontStyle(bits);
}

void CMessageWindowSet::SetFontFlag(int window, int index, int value, int apply) {
  if (CMessageWindow* w = Window(window)) w->SetFontFlag(index, value, apply);
}

void CMessageWindowSet::SetColor(int window, int index, uint32_t colour) {
  if (CMessageWindow* w = Window(window)) w->SetColor(index, colour);
}

void CMessageWindowSet::SetNamedString(int window, int slot, const char* text) {
  if (CMessageWindow* w = Window(window)) w->SetNamedString(slot, text);
}

void CMessageWindowSet::OpenText(int window) {
  if (CMessageWindow* w = Window(window)) w->OpenText();
}

void CMessageWindowSet::CloseText(int window) {
  if (CMessageWindow* w = Window(window)) w->CloseText();
}

void CMessageWindowSet::CloseChoice(int window) {
  if (CMessageWindow* w = Window(window)) w->CloseChoice();
}

void CMessageWindowSet::PrintText(int window, const uint8_t* stream, int length) {
  if (CMessageWindow* w = Window(window)) w->PrintText(stream, length);
}

void CMessageWindowSet::Hide(int window, int hide) {
  if (CMessageWindow* w = Window(window)) w->UserHide(hide);
}

int CMessageWindowSet::GetVisibility(int window) const {
  const CMessageWindow* w = Window(window);
  // shown is tested first, so a window that is not shown gives 0 whatever visible says. Shown with
  // visible false gives 2.
  if (!w || !w->shown) return 0;
  return w->visible ? 1 : 2;
}

void CMessageWindowSet::SlideIn(int window, uint32_t ms) {
  if (CMessageWindow* w = Window(window)) w->SlideIn(ms);
}

void CMessageWindowSet::SlideOut(int window, uint32_t ms) {
  if (CMessageWindow* w = Window(window)) w->SlideOut(ms);
}

CSurface* CMessageWindowSet::GetFrameSurface(int window) const {
  const CMessageWindow* w = Window(window);
  // The window keeps ownership, so the caller must not delete the surface. Null means that there
  // is no such window or that it has no frame.
  return w ? w->frame.get() : nullptr;
}

// --- window 0 -----------------------------------------------------------------------------

int CMessageWindowSet::GetMessageColumns() const {
  const CMessageWindow* w = Window(0);
  return w ? w->textEngine.messageColumns : 0;
}

void CMessageWindowSet::SetMessageColumns(int columns) {
  if (CMessageWindow* w = Window(0)) w->textEngine.messageColumns = columns;
}

bool CMessageWindowSet::HasHistory() const {
  const CMessageWindow* w = Window(0);
  return w && w->HasHistory();
}

void CMessageWindowSet::ClearHistory() {
  if (CMessageWindow* w = Window(0)) w->ClearLog();
}

void CMessageWindowSet::RelayoutHistory() {
  if (CMessageWindow* w = Window(0)) w->RelayoutHistory();
}

int CMessageWindowSet::GetHistoryPageCount() const {
  const CMessageWindow* w = Window(0);
  return w ? w->GetPageCount() : 0;
}

bool CMessageWindowSet::GetHistoryEntry(int page, BackLogEntry* out) const {
  const CMessageWindow* w = Window(0);
  // Without window 0 the && stops before the call, so *out keeps what the caller had in it.
  return w && w->GetEntry(page, out);
}

bool CMessageWindowSet::GetHistoryVoiceName(int page, char* out, size_t size) const {
  const CMessageWindow* w = Window(0);
  return w && w->GetVoiceName(page, out, size);
}

void CMessageWindowSet::RenderHistoryPage(int page, int x, int y, CSurface* surface, plat::Rect* out, int baseSize,
                                          uint32_t firstColour, uint32_t secondColour, int spacing, int gap) {
  if (CMessageWindow* w = Window(0))
    w->DrawHistoryPage(page, x, y, surface, out, baseSize, firstColour, secondColour, spacing, gap);
}

// No window is told of this value, so it outlives a CreateWindows; the same goes for the other
// historyLayout setters below.
void CMessageWindowSet::SetHistoryRect(const plat::Rect& rect) { historyLayout.rect = rect; }

void CMessageWindowSet::SetHistoryColors(uint32_t first, uint32_t second) {
  historyLayout.colours[0] = first;
  historyLayout.colours[1] = second;
}

void CMessageWindowSet::SetHistoryPageCounter(uint32_t colour, int x, int y, int digitWidth, int on, int unused) {
  historyLayout.counterColour = colour;
  historyLayout.counterX = x;
  historyLayout.counterY = y;
  historyLayout.counterDigitWidth = digitWidth;
  historyLayout.counterOn = on;
  historyLayout.counterUnused = unused;
}

void CMessageWindowSet::SetHistoryLineGap(int gap) { historyLayout.lineGap = gap; }

void CMessageWindowSet::SetHistoryMargins(int first, int second) {
  historyLayout.margins[0] = first;
  historyLayout.margins[1] = second;
}
