// The interpreter: construction, the scenario loader, the fetch-and-dispatch step, the wait
// states, the operand readers and the two stacks.
#include "scenario/ScenarioEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "audio/SoundChannel.h"
#include "core/GameSettings.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "resource/ArchiveSet.h"
#include "resource/EntryBytes.h"
#include "resource/LittleEndian.h"
#include "scenario/OptionPageDef.h"
#include "scenario/ScenarioHost.h"
#include "stage/Stage.h"

namespace {
// Loads compiled scenarios and interprets them one command at a time. StepWait decides whether a
// command may be fetched; Step then stores the opcode as the wait state, bounds the command by
// commandStart and commandEnd, and calls its handler. The handler reads operands at ip, and
// EndCommand makes the engine ready again, so a command that does not call it holds the story
// until another object does. Broken script data ends in Stop, which sets a flag that makes the
// next Step return false.
constexpr const char* kDebugScenarioText = "Debug mode scenarios can't be executed.";
constexpr const char* kCannotExecuteText = "Can not execute this scenario.";
constexpr const char* kStackOverflowText = "Stack over flow.";
constexpr const char* kNoSubScenarioText = "Can not go back to this sub-scenario.";

}  // namespace

// --- life ------------------------------------------------------------------------------------

CScenarioEngine::CScenarioEngine(IScenarioHost* host, IScenarioInput* input, IRegionChoices* regions)
    : host_(host), input_(input), regions_(regions) {
  // The constructor loads no scenario; the first StepWait that is not held back does so from this
  // state.
  waitState = wait_state::kLoadStart;
  textDelayOn = 1;
  musicPlayer = host_ ? host_->CdPlayer() : nullptr;
  awaitedEffect = -1;
  runEnabled = 1;
  choiceWindow = -1;
  // IsValid tests for a non-empty buffer, so this placeholder makes the engine valid until
  // LoadScenario replaces the image.
  image.buffer.assign(kPlaceholderSize, 0);
  gosubStack = std::make_unique<uint32_t[]>(kGosubCapacity);
  GameSettings* app = Settings();
  const std::string folder = app ? app->scenarioFolder : std::string(".\\");
  const std::string base = app && !app->scenarioArchiveName.empty() ? app->scenarioArchiveName : std::string("ISF");
  scenarioArchive = std::make_unique<CArchiveSet>();
  scenarioArchive->Open(folder, base, "ISF");
  // The stores are made even if the archive turns out unusable, because their accessors
  // dereference the pointers without a check.
  variables = std::make_unique<CVariableStore>();
  flags = std::make_unique<CFlagStore>();
  messageMarks = std::make_unique<CGlobalBitArray>();
  readFlags = std::make_unique<CFlagStore>();
  ReadPersistentCounts();
  if (scenarioArchive->volumeCount == 0) {
    char text[300];
    std::snprintf(text, sizeof text, "Can\u2019t use the connected file %s.", base.c_str());
    ShowMessage(text, plat::mb::IconStop);
    Stop("the scenario archive " + base + " cannot be used");
  }
  if (stopped) {
    // A stopped engine keeps nothing: the main window sees it as not valid.
    image.buffer.clear();
    image.buffer.shrink_to_fit();
    gosubStack.reset();
    scenarioArchive.reset();
  }
  waitCursors[0] = waitCursors[1] = waitCursors[2] = 0;
  waitCursors[3] = -1;
  waitComplete = 0;
}

// Defined here because the header only declares CArchiveSet and COptionPageDef, and unique_ptr
// needs the complete types to delete them.
CScenarioEngine::~CScenarioEngine() = default;

std::string CScenarioEngine::ScenarioName() const {
  // A name of nine characters fills the array without a terminator, so the length search is
  // bounded by the array size.
  return std::string(scenarioName.data(), strnlen(scenarioName.data(), scenarioName.size()));
}

// --- loading ---------------------------------------------------------------------------------

bool CScenarioEngine::ReadScenarioEntry(const std::string& name, std::vector<uint8_t>& bytes) {
  CArchiveFile* file = scenarioArchive ? scenarioArchive->OpenEntry(name, false) : nullptr;
  if (!file) return false;
  // As far as the entry and its file go, whatever size the directory claims.
  const bool ok = ReadWholeEntry(*file, bytes);
  // Runs after a failed read too, so that the entry is not left open.
  scenarioArchive->CloseEntry();
  return ok;
}

int CScenarioEngine::LoadScenario(const char* name) {
  const std::string entry = name ? name : "";
  scenarioEnded = 0;
  // The mark belongs to the current level, so a caller that changes the level must do so before
  // loading.
  debugMarks[subScenarioLevel] = 0;
  std::vector<uint8_t> bytes;
  if (!ReadScenarioEntry(entry, bytes)) {
    Stop("the scenario " + entry + " cannot be opened");
    return 0;
  }
  // This check also covers the reads of bytes 4 and 5 in the unknown-kind message below.
  if (bytes.size() < 10) {
    Stop("the scenario " + entry + " is damaged: it is shorter than its header");
    return 0;
  }
  // Keeps Step from setting ip to commandEnd after the handler, as that offset belongs to the
  // scenario being replaced.
  ipMoved = 1;
  // Decoded into a separate image, so a failure leaves the current image and ip untouched.
  ScenarioImage next;
  switch (ScenarioImage::Decode(bytes.data(), bytes.size(), next)) {
    case ScenarioImage::Result::Ok:
      break;
    case ScenarioImage::Result::Debug:
      debugMarks[subScenarioLevel] = 1;
      ShowMessage(kDebugScenarioText, plat::mb::IconStop);
      Stop("the scenario " + entry + " is a debug scenario");
      return 0;
    case ScenarioImage::Result::UnknownKind: {
      // Nothing of the file can run, and the command that asked for it cannot go on either.
      char kind[12];
      std::snprintf(kind, sizeof kind, "0x%02X%02X", bytes[4], bytes[5]);
      Stop("the scenario " + entry + " is damaged: its scrambling kind " + kind + " is unknown");
      return 0;
    }
    case ScenarioImage::Result::BadHeader:
    case ScenarioImage::Result::TooShort:
      Stop("the scenario " + entry + " is damaged: its label table does not fit the file");
      return 0;
  }
  image = std::move(next);
  ip = 0;
  scenarioName.fill(0);
  // At most nine characters are kept, without a terminator when all nine are used; a longer entry
  // name is cut here although the archive was searched with the full one.
  std::memcpy(scenarioName.data(), entry.data(), std::min(entry.size(), scenarioName.size()));
  if (CStage* stage = Stage()) {
    stage->StopClickWait();
    // The lines set from the scenario that is gone are dropped with it.
    stage->ClearLineStreams();
  }
  return 1;
}

int CScenarioEngine::Restart(const char* name) {
  if (GetVoiceState() != 0) {
    StopSoundChannel(SoundChannel::kVoice, true);
    voiceState = 0;
    channelStates[SoundChannel::kVoice] = 0;
  }
  if (GetAwaitedEffect() != -1) {
    StopSoundChannel(awaitedEffect, false);
    // The awaited channel may be another negative number than -1, since EffectChannelOf keeps the
    // sign of its value, so the index is checked before use.
    if (awaitedEffect >= 0 && awaitedEffect < static_cast<int>(channelStates.size())) channelStates[awaitedEffect] = 0;
    awaitedEffect = -1;
  }
  EndCursorOverride();
  // Must come before LoadScenario, which writes the debug mark of the current level; after the
  // reset that is level 0.
  ResetStacks();
  const int result = LoadScenario(name);
  EndCommand();
  return result;
}

// --- the frame's step ------------------------------------------------------------------------

bool CScenarioEngine::StepWait(uint32_t nowMs) {
  now = nowMs;
  // A stopped engine goes on to its step, which ends the program, whatever it was waiting for.
  if (stopped) return true;
  if (host_ && host_->IsSystemScreenActive()) return false;
  if (waitState > wait_state::kTimedWait) return false;
  if (waitState == wait_state::kTimedWait) {
    // Elapsed time against the wait's length, so that a clock wrap does not hold the wait.
    if (nowMs - waitStart < waitDuration) return false;
    EndCommand();
    return true;
  }
  switch (waitState) {
    case wait_state::kLoadStart: {
      GameSettings* app = Settings();
      const std::string start = app && !app->startScenario.empty() ? app->startScenario : std::string("START");
      LoadScenario(start.c_str());
      // Set even when the load failed: the engine is stopped then, and the Step that follows
      // returns false.
      waitState = wait_state::kReady;
      if (host_) host_->ApplyScreenSettings();
      return true;
    }
    case wait_state::kReady:
      return true;
    case wait_state::kClickWait: return PollClickWait();
    case wait_state::kClickOrVoice: return PollVoiceClickWait();
    case wait_state::kAutoForward: return PollAutoForwardWait(nowMs);
    case wait_state::kPlainClick: return PollPlainClickWait();
    default:
      // Commands in progress.
      return false;
  }
}

// Mirrors the decisions of StepWait without changing state, so a new wait state has to be handled
// in both.
bool CScenarioEngine::NextStepTime(uint32_t nowMs, uint32_t* when) const {
  *when = nowMs;
  // A stopped engine's next step ends the program.
  if (stopped) return true;
  if (scenarioEnded) return false;
  if (host_ && host_->IsSystemScreenActive()) return false;
  switch (waitState) {
    // The sum may wrap as the clock does: 0xFFFFFF00 plus 356 gives 0x64.
    case wait_state::kTimedWait:
      *when = waitStart + waitDuration;
      return true;
    case wait_state::kLoadStart: return true;
    // With running held off, Step would return without fetching, so reporting a due time would
    // make the frame loop spin for nothing.
    case wait_state::kReady: return runEnabled != 0;
    case wait_state::kClickWait:
    case wait_state::kClickOrVoice:
    case wait_state::kAutoForward:
    case wait_state::kPlainClick: return ClickWaitDue(nowMs, when);
    default:
      // A command in progress: whatever runs it names its own deadline.
      return false;
  }
}

bool CScenarioEngine::Step() {
  if (stopped) return false;
  if (waitState != wait_state::kReady || (host_ && host_->IsSystemScreenActive()) || !runEnabled)
    return true;
  // A requested system scenario starts between two commands, so the ip pushed as its return offset
  // is the start of the next command.
  if (pendingSystemCall == 1) {
    CallSystemScenario(pendingSystemName);
    pendingSystemCall = 0;
    return true;
  }
  // ip never passes the end of the code, and at least 12 zero bytes follow the code, so the
  // opcode and both length bytes can always be read.
  const uint8_t* code = image.buffer.data();
  commandStart = ip;
  const uint8_t opcode = code[ip++];
  // The opcode doubles as the wait state while the command runs; EndCommand replaces it with
  // ready.
  waitState = opcode;
  uint32_t length = code[ip++];
  // The high bit marks a two-byte length, high part first: 0x0A is 10, while 0x81 0x05 is 1 * 256
  // + 5 = 261.
  if (length & 0x80) length = (length & 0x7F) << 8 | code[ip++];
  ipMoved = 0;
  operandFault = 0;
  // Tested before the length check, so running onto the zero bytes behind the code ends the
  // scenario normally instead of reporting damage.
  if (opcode == 0) {
    scenarioEnded = 1;
    return false;
  }
  if (opcode == 55 && length < 10) {
    ShowMessage(kCannotExecuteText, plat::mb::IconStop);
    scenarioEnded = 1;
    return false;
  }
  // A length shorter than its own header would repeat the command for ever; one that runs
  // past the code would read outside the scenario.
  if (length < ip - commandStart || static_cast<uint64_t>(commandStart) + length > image.codeSize) {
    FailBroken("bad command length");
    return false;
  }
  // The length includes the opcode and its own bytes: a command at 100 with length 10 ends at 110,
  // and with a one-byte length its operands occupy 102 to 109.
  commandEnd = commandStart + length;

  const Handler handler = Dispatch()[opcode];
  // An opcode without a handler is skipped by its length.
  if (!handler) {
    EndCommand();
  } else {
    const int result = (this->*handler)();
    // The readers return zeros after a fault and let the handler finish, so the fault is examined
    // here, before the result.
    if (operandFault) {
      FailBroken("command reads past its end");
      return false;
    }
    // Zero means the handler has settled ip itself, as after a jump, and it must not be
    // overwritten.
    if (result == 0) return true;
  }
  // Operand bytes the handler left unread are skipped here.
  if (!ipMoved) ip = commandEnd;
  return true;
}

// Copies the name, so the caller's string need not outlive the call. One request is held: a second
// one before the next fetch replaces the first. Names are cut to eight characters and a
// terminator.
void CScenarioEngine::RequestSystemScenario(const char* name) {
  std::memset(pendingSystemName, 0, sizeof pendingSystemName);
  std::strncpy(pendingSystemName, name, sizeof pendingSystemName - 1);
  pendingSystemCall = 1;
}

// --- labels and stacks -----------------------------------------------------------------------

bool CScenarioEngine::JumpToLabel(uint32_t index) {
  // After a fault the index may be just the zero a reader returned, and jumping to label 0 would
  // be wrong; Step reports the fault.
  if (operandFault) return false;
  if (index >= image.labels.size()) {
    FailBroken("label does not exist");
    return false;
  }
  // An offset equal to the code size is accepted, since the zero bytes there end the scenario.
  if (image.labels[index] > image.codeSize) {
    FailBroken("label lies outside the code");
    return false;
  }
  // This does not set ipMoved, so a handler that jumps must return 0 or set it; otherwise Step
  // moves ip back to commandEnd.
  ip = image.labels[index];
  return true;
}

// Resetting the counters is enough, as a push overwrites the entry it uses.
void CScenarioEngine::ResetStacks() {
  gosubDepth = 0;
  subScenarioCount = 0;
  subScenarioLevel = 0;
}

bool CScenarioEngine::PushGosub() {
  if (gosubDepth >= kGosubCapacity) {
    Fail(kStackOverflowText);
    return false;
  }
  // commandEnd is the command after the gosub, where the return continues; ip may still be among
  // the operands.
  gosubStack[gosubDepth++] = commandEnd;
  return true;
}

// Saves the running scenario's name and return offset, then enters the next level. It must run
// before LoadScenario replaces the name. With 17 slots, 16 calls can nest: at a count of 16, 16 +
// 1 reaches the limit and the engine stops.
bool CScenarioEngine::PushSubScenario(uint32_t returnOffset) {
  // The debug marks are indexed by level (0 .. 16), so the deepest call reaches level 16.
  if (subScenarioLevel + 1 >= debugMarks.size() || subScenarioCount + 1u >= kSubScenarioSlots) {
    Fail(kNoSubScenarioText);
    return false;
  }
  // The slot has 13 bytes and the name 9, so zeroing it first leaves a terminator even after a
  // full name.
  std::memset(subScenarioNames[subScenarioCount], 0, sizeof subScenarioNames[subScenarioCount]);
  std::memcpy(subScenarioNames[subScenarioCount], scenarioName.data(), scenarioName.size());
  subScenarioOffsets[subScenarioCount] = returnOffset;
  ++subScenarioCount;
  ++subScenarioLevel;
  debugMarks[subScenarioLevel] = 0;
  return true;
}

int CScenarioEngine::CallSystemScenario(const char* name) {
  if (!PushSubScenario(ip)) return 0;
  return LoadScenario(name);
}

// --- operand readers -------------------------------------------------------------------------

bool CScenarioEngine::Short(uint32_t n) {
  // The order matters: commandEnd - ip is unsigned and would wrap to a huge count if ip had passed
  // the end. Once set, the fault makes later numeric reads fail too, until Step clears it for the
  // next command.
  if (operandFault || ip > commandEnd || commandEnd - ip < n) {
    operandFault = 1;
    return true;
  }
  return false;
}

uint8_t CScenarioEngine::ReadByte() {
  if (Short(1)) return 0;
  return image.buffer[ip++];
}

uint16_t CScenarioEngine::ReadWord() {
  if (Short(2)) return 0;
  const uint8_t* p = image.buffer.data() + ip;
  ip += 2;
  // Low byte first: the bytes 0x34 0x12 give 0x1234.
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

uint32_t CScenarioEngine::ReadDword() {
  if (Short(4)) return 0;
  const uint32_t v = LoadU32(image.buffer.data() + ip);
  ip += 4;
  return v;
}

// After a fault this evaluates operand 0, so the result means nothing until operandFault has been
// checked.
int32_t CScenarioEngine::ReadValue() { return variables->EvalOperand(ReadDword()); }

namespace {
// Copies up to `limit` characters ending at a NUL (consumed) from code[ip .. end).
void CopyTerminated(const uint8_t* code, uint32_t& ip, uint32_t end, char* out, uint32_t limit) {
  // The output needs limit + 1 bytes for the terminator. Reaching the command's end just ends the
  // text and, unlike the numeric readers, raises no fault.
  uint32_t n = 0;
  while (n < limit && ip < end) {
    const uint8_t c = code[ip++];
    if (c == 0) break;
    out[n++] = static_cast<char>(c);
  }
  out[n] = 0;
}
}  // namespace

void CScenarioEngine::ReadName(char (&out)[14]) { CopyTerminated(image.buffer.data(), ip, commandEnd, out, 13); }

void CScenarioEngine::ReadString(char (&out)[29]) { CopyTerminated(image.buffer.data(), ip, commandEnd, out, 28); }

// Bytes are taken unconverted. With n = 2, the bytes "AB" and CR give "AB" and leave ip after the
// CR; a text cut short by the command's end is returned without a fault.
std::string CScenarioEngine::ReadLine(int n) {
  std::string text;
  const uint8_t* code = image.buffer.data();
  int k = 0;
  while (k < n && ip < commandEnd && code[ip] != 0 && code[ip] != 13) {
    text.push_back(static_cast<char>(code[ip++]));
    ++k;
  }
  if (ip < commandEnd) ++ip;  // the terminator, or the byte after n characters
  return text;
}

bool CScenarioEngine::ReadText(char* buffer, int n) {
  if (!buffer) return false;
  const uint8_t* code = image.buffer.data();
  int k = 0;
  while (k < n && ip < commandEnd && code[ip] != 0 && code[ip] != 13) buffer[k++] = static_cast<char>(code[ip++]);
  // When n characters were copied no terminator is written, so the caller must provide for one
  // itself.
  if (k < n) buffer[k] = 0;
  if (ip < commandEnd) ++ip;
  return true;
}

// Measures in bytes without moving ip or counting the terminator, so ReadText with n one larger
// than this yields a terminated string.
int CScenarioEngine::TextLength() const {
  const uint8_t* code = image.buffer.data();
  uint32_t p = ip;
  while (p < commandEnd && code[p] != 0 && code[p] != 13) ++p;
  return static_cast<int>(p - ip);
}

// --- messages --------------------------------------------------------------------------------

int CScenarioEngine::ShowMessage(const std::string& text, unsigned flagsValue) {
  // The window's box suspends game input while it shows; without a window, the framework's.
  return host_ ? host_->ShowMessageBox(text, flagsValue) : FrameworkMessageBox(text, flagsValue);
}

void CScenarioEngine::Stop(const std::string& cause) {
  // Later causes are dropped, because an error often brings on others and the first explains the
  // stop.
  if (!stopped && stopCause.empty()) stopCause = cause;
  // Only a flag: the running handler is not interrupted, so code that calls this must return by
  // itself.
  stopped = 1;
}

void CScenarioEngine::Fail(const std::string& text, unsigned flagsValue) {
  ShowMessage(text, flagsValue);
  Stop(text);
}

void CScenarioEngine::FailBroken(const char* what) {
  char text[160];
  // Names the start of the command rather than ip, which may be anywhere among the operands;
  // snprintf cuts the text to the buffer.
  std::snprintf(text, sizeof text, "The scenario %s is damaged (%s at offset %u).", ScenarioName().c_str(), what,
                commandStart);
  Fail(text, plat::mb::IconStop);
}
