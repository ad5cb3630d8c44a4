// The message-window set's operations of choices, line streams and voices per speaker.
#include "screen/MessageWindowSet.h"

// Passes choice, line stream and voice calls to the windows and decides which window is current.
// OpenChoice picks the current window, and choice keys then follow it. For line text,
// SetLineStream loads the lines first and PrintLines starts them, since PrintLines resets each
// line's printing state but neither its bytes nor its read position. Voice settings go to window 0
// alone.
void CMessageWindowSet::OnChoiceKey(int vk) {
  if (CMessageWindow* w = Window(currentWindow)) w->OnChoiceKey(vk);
}

void CMessageWindowSet::ClearLineStreams() {
  for (auto& w : windows_)
    if (w) w->ClearLineStreams();
}

void CMessageWindowSet::OpenChoice(int window, int count, int flags) {
  CMessageWindow* w = Window(window);
  if (!w) return;
  // Window() has already limited the number to 0-7, so the cast loses nothing. A bad number
  // returned earlier and leaves the previous current window in place.
  currentWindow = static_cast<uint8_t>(window);
  w->OpenChoice(count, flags);
}

// The window copies the bytes, so the caller's buffer may go after the call; null data or a length
// of 0 empties the line.
void CMessageWindowSet::SetLineStream(int window, int line, const uint8_t* stream, int length) {
  if (CMessageWindow* w = Window(window)) w->SetLineStream(line, stream, length);
}

void CMessageWindowSet::PrintLines(int window, const uint8_t* stream, int length) {
  if (CMessageWindow* w = Window(window)) w->PrintLines(stream, length);
}

void CMessageWindowSet::AddChoice(int window, int item, const char* text, int x, int y, int width, int height) {
  if (CMessageWindow* w = Window(window)) w->AddChoice(item, text, x, y, width, height);
}

void CMessageWindowSet::ClearChoices(int window) {
  if (CMessageWindow* w = Window(window)) w->ClearChoices();
}

void CMessageWindowSet::ShuffleChoices(int window) {
  if (CMessageWindow* w = Window(window)) w->ShuffleChoices();
}

void CMessageWindowSet::AddButton(int window, const char* text, int x, int y, int width, int height, uint32_t colour,
                                  uint32_t shadowColour) {
  if (CMessageWindow* w = Window(window)) w->AddButton(text, x, y, width, height, colour, shadowColour);
}

void CMessageWindowSet::SetChoiceMode(int window, int variable, int mode) {
  if (CMessageWindow* w = Window(window)) w->SetChoiceMode(variable, mode);
}

void CMessageWindowSet::SetChoiceColors(int window, uint32_t normalText, uint32_t normalShadow, uint32_t normalBar,
                                        uint32_t highlightText, uint32_t highlightShadow, uint32_t highlightBar) {
  if (CMessageWindow* w = Window(window))
    w->SetChoiceColors(normalText, normalShadow, normalBar, highlightText, highlightShadow, highlightBar);
}

// The order of calls matters, because a speaker's list is given up at the first prefix longer than
// the name. With "ABCDEF" added before "AB", the five-character name "AB001" stops at the first
// and never reaches "AB".
void CMessageWindowSet::AddVoicePrefix(int speaker, const char* prefix) {
  if (CMessageWindow* w = Window(0)) w->AddVoicePrefix(speaker, prefix);
}

void CMessageWindowSet::SetDefaultSpeaker(int speaker) {
  // Kept in one byte, so 256 becomes 0. It applies when no prefix matches a voice name.
  if (CMessageWindow* w = Window(0)) w->defaultSpeaker = static_cast<uint8_t>(speaker);
}
