// The stage's forwarders to the message-window set: every other part of the system reaches the
// message windows through these.
#include <algorithm>
#include <cstring>

#include "stage/Stage.h"

// Passes each call on to the object behind `messageWindows`, with the arguments as they came
// except for the text of a named string. That pointer may be null, so each path tests it first:
// actions then do nothing, and queries answer false, 0 or null. A setting made while there is no
// set is dropped here, not kept for a set made later. Operations on the whole set loop over the
// window indices and go through the single-window methods, so they inherit the same null test.
void CStage::OnMessageWindowsButtonDown(unsigned flags, int x, int y) {
  if (messageWindows) messageWindows->OnButtonDown(flags, x, y);
}
void CStage::OnMessageWindowsButtonUp(unsigned flags, int x, int y) {
  if (messageWindows) messageWindows->OnButtonUp(flags, x, y);
}
void CStage::OnMessageWindowsMouseMove(unsigned flags, int x, int y) {
  if (messageWindows) messageWindows->OnMouseMove(flags, x, y);
}
void CStage::UpdateMessageWindows() {
  if (messageWindows) messageWindows->Update();
}
// False without a set, and `*ms` is then left unwritten: a caller must look at the result before
// it reads the time.
bool CStage::MessageWindowsNextUpdateIn(uint32_t* ms) const {
  return messageWindows && messageWindows->NextUpdateIn(ms);
}
// Without a set nothing counts as waiting, so code that holds until the wait is over is not held
// up by windows that do not exist.
bool CStage::IsAnyMessageWindowWaiting() const { return messageWindows && messageWindows->IsAnyWaiting(); }
bool CStage::IsAnyMessageWindowSliding() const { return messageWindows && messageWindows->IsAnySliding(); }
void CStage::StopClickWait() {
  if (messageWindows) messageWindows->StopClickWait();
}
// The point is handed over as a pointer without a test here, so a null one reaches the set as
// null.
void CStage::ResetMessageWindowButtons(const plat::Point* point) {
  if (messageWindows) messageWindows->ResetButtons(point);
}
void CStage::OnMessageKey(int vk) {
  if (messageWindows) messageWindows->OnKey(vk);
}
void CStage::OnChoiceKey(int vk) {
  if (messageWindows) messageWindows->OnChoiceKey(vk);
}
void CStage::ClearLineStreams() {
  if (messageWindows) messageWindows->ClearLineStreams();
}

// False has two sources a caller cannot tell apart: there is no set, or the set's own `Create`
// returned false. The strings are not tested for null on the way.
bool CStage::CreateMessageWindow(int window, const char* frame, const char* buttons, const char* buttonMask,
                                 const char* icons, const char* autoPicture, const char* skipPicture) {
  return messageWindows && messageWindows->Create(window, frame, buttons, buttonMask, icons, autoPicture, skipPicture);
}
void CStage::MoveMessageWindow(int window, int x, int y) {
  if (messageWindows) messageWindows->Move(window, x, y);
}
void CStage::SetFramePosition(int window, int x, int y) {
  if (messageWindows) messageWindows->SetFramePosition(window, x, y);
}
void CStage::SetTextRect(int window, int left, int top, int right, int bottom) {
  if (messageWindows) messageWindows->SetTextRect(window, left, top, right, bottom);
}
void CStage::SetTextSpeed(int window, uint32_t ms) {
  if (messageWindows) messageWindows->SetTextSpeed(window, ms);
}
void CStage::SetMessageFontSize(int window, int size) {
  if (messageWindows) messageWindows->SetFontSize(window, size);
}
void CStage::SetMessageFontStyle(int window, int bits) {
  if (messageWindows) messageWindows->SetFontStyle(window, bits);
}
void CStage::SetMessageFontFlag(int window, int index, int value, int apply) {
  if (messageWindows) messageWindows->SetFontFlag(window, index, value, apply);
}
void CStage::SetMessageColor(int window, int index, uint32_t colour) {
  if (messageWindows) messageWindows->SetColor(window, index, colour);
}
// The set receives a terminated copy, so the source needs no terminator of its own, but `length`
// must not promise more readable bytes than it has. The copy lives on this call's stack: the
// pointer handed on is valid only until the method returns.
void CStage::SetNamedString(int window, int slot, const char* text, int length) {
  if (!messageWindows) return;
  // The text is copied into a 256-byte buffer with its terminator: 255 bytes at most.
  char buffer[256] = {};
  // The sign test comes before the cast because a negative length would turn into a huge `size_t`.
  // A length of 300 copies 255 bytes and leaves `buffer[255]` at the 0 it was initialised with;
  // null text or a length of 0 or less hands on an empty string.
  if (text && length > 0) std::memcpy(buffer, text, static_cast<size_t>(std::min(length, 255)));
  messageWindows->SetNamedString(window, slot, buffer);
}
void CStage::OpenText(int window) {
  if (messageWindows) messageWindows->OpenText(window);
}
void CStage::CloseText(int window) {
  if (messageWindows) messageWindows->CloseText(window);
}
void CStage::CloseChoice(int window) {
  if (messageWindows) messageWindows->CloseChoice(window);
}
// Stream and length travel together unchecked; the 255-byte limit of `SetNamedString` does not
// apply here.
void CStage::PrintText(int window, const uint8_t* stream, int length) {
  if (messageWindows) messageWindows->PrintText(window, stream, length);
}
void CStage::HideMessageWindow(int window, int hide) {
  if (messageWindows) messageWindows->Hide(window, hide);
}
// The 0 given without a set is neither of the values 1 and 2 that `GetMessageWindowsVisibility`
// looks for, so a missing set never counts there.
int CStage::GetMessageWindowVisibility(int window) const {
  return messageWindows ? messageWindows->GetVisibility(window) : 0;
}
void CStage::SlideInMessageWindow(int window, uint32_t ms) {
  if (messageWindows) messageWindows->SlideIn(window, ms);
}
void CStage::SlideOutMessageWindow(int window, uint32_t ms) {
  if (messageWindows) messageWindows->SlideOut(window, ms);
}
// Null is a regular answer here, so test the result before drawing with it.
CSurface* CStage::GetMessageWindowFrameSurface(int window) const {
  return messageWindows ? messageWindows->GetFrameSurface(window) : nullptr;
}

int CStage::GetMessageColumns() const { return messageWindows ? messageWindows->GetMessageColumns() : 0; }
void CStage::SetMessageColumns(int columns) {
  if (messageWindows) messageWindows->SetMessageColumns(columns);
}
bool CStage::HasHistory() const { return messageWindows && messageWindows->HasHistory(); }
void CStage::ClearHistory() {
  if (messageWindows) messageWindows->ClearHistory();
}
void CStage::RelayoutHistory() {
  if (messageWindows) messageWindows->RelayoutHistory();
}
int CStage::GetHistoryPageCount() const { return messageWindows ? messageWindows->GetHistoryPageCount() : 0; }
// On false from a missing set `out` has not been touched and holds whatever the caller put there.
bool CStage::GetHistoryEntry(int page, BackLogEntry* out) const {
  return messageWindows && messageWindows->GetHistoryEntry(page, out);
}
// Without a set not even a terminator is written to `out`; do not read it as a string after false.
bool CStage::GetHistoryVoiceName(int page, char* out, size_t size) const {
  return messageWindows && messageWindows->GetHistoryVoiceName(page, out, size);
}
// Returns nothing, so a caller that needs `out` to be defined without a set has to initialise the
// rectangle beforehand.
void CStage::RenderHistoryPage(int page, int x, int y, CSurface* surface, plat::Rect* out, int baseSize,
                               uint32_t firstColour, uint32_t secondColour, int spacing, int gap) {
  if (messageWindows)
    messageWindows->RenderHistoryPage(page, x, y, surface, out, baseSize, firstColour, secondColour, spacing, gap);
}
void CStage::SetHistoryRect(const plat::Rect& rect) {
  if (messageWindows) messageWindows->SetHistoryRect(rect);
}
void CStage::SetHistoryColors(uint32_t first, uint32_t second) {
  if (messageWindows) messageWindows->SetHistoryColors(first, second);
}
// The last argument is forwarded like the rest, whatever its name suggests.
void CStage::SetHistoryPageCounter(uint32_t colour, int x, int y, int digitWidth, int on, int unused) {
  if (messageWindows) messageWindows->SetHistoryPageCounter(colour, x, y, digitWidth, on, unused);
}
void CStage::SetHistoryLineGap(int gap) {
  if (messageWindows) messageWindows->SetHistoryLineGap(gap);
}
void CStage::SetHistoryMargins(int first, int second) {
  if (messageWindows) messageWindows->SetHistoryMargins(first, second);
}

void CStage::HideAllMessageWindows(int hide) {
  for (int w = 0; w < IMessageWindowLayer::kWindowCount; ++w) HideMessageWindow(w, hide);
}
// Reaches the texts only; choices are closed by the separate `CloseAllChoices`.
void CStage::CloseAllTexts() {
  for (int w = 0; w < IMessageWindowLayer::kWindowCount; ++w) CloseText(w);
}
void CStage::CloseAllChoices() {
  for (int w = 0; w < IMessageWindowLayer::kWindowCount; ++w) CloseChoice(w);
}
// Condenses the windows' states into one value in which 1 outranks 2 and 2 outranks the rest.
// States 0, 2, 0, 1 give 1 at the fourth window; 0, 2 and then only 0 give 2; all 0 give 0.
int CStage::GetMessageWindowsVisibility() const {
  bool hidden = false;
  for (int w = 0; w < IMessageWindowLayer::kWindowCount; ++w) {
    const int v = GetMessageWindowVisibility(w);
    if (v == 1) return 1;
    // A 2 is only noted, since a later window may still answer 1 and decide the result.
    if (v == 2) hidden = true;
  }
  return hidden ? 2 : 0;
}

// --- choices, line streams and voices per speaker ------------------------------------------

void CStage::OpenChoice(int window, int count, int flags) {
  if (messageWindows) messageWindows->OpenChoice(window, count, flags);
}
void CStage::SetLineStream(int window, int line, const uint8_t* stream, int length) {
  if (messageWindows) messageWindows->SetLineStream(window, line, stream, length);
}
void CStage::PrintLines(int window, const uint8_t* stream, int length) {
  if (messageWindows) messageWindows->PrintLines(window, stream, length);
}
void CStage::AddChoice(int window, int item, const char* text, int x, int y, int width, int height) {
  if (messageWindows) messageWindows->AddChoice(window, item, text, x, y, width, height);
}
void CStage::ClearChoices(int window) {
  if (messageWindows) messageWindows->ClearChoices(window);
}
void CStage::ShuffleChoices(int window) {
  if (messageWindows) messageWindows->ShuffleChoices(window);
}
void CStage::AddButton(int window, const char* text, int x, int y, int width, int height, uint32_t colour,
                       uint32_t shadowColour) {
  if (messageWindows) messageWindows->AddButton(window, text, x, y, width, height, colour, shadowColour);
}
void CStage::SetChoiceMode(int window, int variable, int mode) {
  if (messageWindows) messageWindows->SetChoiceMode(window, variable, mode);
}
// All six colours share one type, so swapped arguments compile without complaint: the order is
// text, shadow, bar, first normal and then highlighted.
void CStage::SetChoiceColors(int window, uint32_t normalText, uint32_t normalShadow, uint32_t normalBar,
                             uint32_t highlightText, uint32_t highlightShadow, uint32_t highlightBar) {
  if (messageWindows)
    messageWindows->SetChoiceColors(window, normalText, normalShadow, normalBar, highlightText, highlightShadow,
                                    highlightBar);
}
void CStage::AddVoicePrefix(int speaker, const char* prefix) {
  if (messageWindows) messageWindows->AddVoicePrefix(speaker, prefix);
}
void CStage::SetDefaultSpeaker(int speaker) {
  if (messageWindows) messageWindows->SetDefaultSpeaker(speaker);
}
