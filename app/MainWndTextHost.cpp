// The text host: each request goes to the engine the window holds at that moment and is
// dropped while there is none.
#include "app/MainWndTextHost.h"

#include "app/MainWnd.h"
#include "core/WaitState.h"
#include "scenario/ScenarioEngine.h"

// Lets the text code drive the scenario engine without holding it. The engine pointer is tested on
// every call; without an engine, queries answer false, 0 or the ready state, and setters do
// nothing. Such an answer can also be a real one, and HasStory tells the two cases apart.
bool CMainWndTextHost::HasStory() const { return wnd_.engine != nullptr; }

void CMainWndTextHost::EndCommand() {
  if (wnd_.engine) wnd_.engine->EndCommand();
}
int32_t CMainWndTextHost::GetWaitState() const {
  // Without an engine the state is kReady, so code waiting for that state is not held up.
  return wnd_.engine ? wnd_.engine->GetWaitState() : wait_state::kReady;
}
bool CMainWndTextHost::IsMessageSkip(int ignoreCtrl) const {
  return wnd_.engine && wnd_.engine->IsMessageSkip(ignoreCtrl);
}
bool CMainWndTextHost::IsReadSkipActive(int strict) const {
  return wnd_.engine && wnd_.engine->IsReadSkipActive(strict);
}
bool CMainWndTextHost::IsAutoForward() const { return wnd_.engine && wnd_.engine->IsAutoForward(); }
uint32_t CMainWndTextHost::GetSkipFlags() const { return wnd_.engine ? wnd_.engine->GetSkipFlags() : 0; }
bool CMainWndTextHost::IsKeySkipping() const {
  return wnd_.engine && (wnd_.engine->ctrlSkip || wnd_.engine->shiftSkip);
}
uint8_t CMainWndTextHost::ReadMarkBits() const { return wnd_.engine ? wnd_.engine->skipFlags : 0; }
void CMainWndTextHost::SetReadMarkBits(uint8_t bits) {
  // Replaces the whole byte, so changing one bit means reading ReadMarkBits first: 0x05 with bit 1
  // added is written back as 0x07.
  if (wnd_.engine) wnd_.engine->skipFlags = bits;
}
int32_t CMainWndTextHost::EvalOperand(uint32_t operand) {
  // Takes an operand for the variable table to evaluate, where GetVariable takes an index; the two
  // arguments are not interchangeable.
  return wnd_.engine ? wnd_.engine->Variables().EvalOperand(operand) : 0;
}
int32_t CMainWndTextHost::GetVariable(int32_t index) {
  return wnd_.engine ? wnd_.engine->Variables().GetAt(index) : 0;
}
void CMainWndTextHost::SetVariable(int32_t index, int32_t value) {
  if (wnd_.engine) wnd_.engine->Variables().SetAt(index, value);
}
bool CMainWndTextHost::IsMessageRead(int32_t message) {
  // Without an engine a message counts as unread.
  return wnd_.engine && wnd_.engine->ReadFlags().IsSet(message);
}
void CMainWndTextHost::MarkMessageRead(int32_t message) {
  if (wnd_.engine) wnd_.engine->ReadFlags().SetFlag(message, 1);
}
void CMainWndTextHost::SetSaveTitle(const char* text) {
  if (wnd_.engine) wnd_.engine->SetSaveTitle(text);
}
void CMainWndTextHost::SetSaveText(const char* text) {
  if (wnd_.engine) wnd_.engine->SetSaveText(text);
}
void CMainWndTextHost::SetRunEnabled(uint8_t on) {
  if (wnd_.engine) wnd_.engine->SetRunEnabled(on);
}
void CMainWndTextHost::PlayVoice(const char* name) {
  // A request made while there is no engine is lost, not kept for the next one.
  if (wnd_.engine) wnd_.engine->PlayVoice(name);
}
void CMainWndTextHost::StopVoice(int32_t fadeMs) {
  if (wnd_.engine) wnd_.engine->StopVoice(fadeMs);
}
void CMainWndTextHost::ReplayVoice(int noWait) {
  if (wnd_.engine) wnd_.engine->ReplayVoice(noWait);
}
