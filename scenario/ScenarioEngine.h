// The scenario interpreter: it loads compiled scenario files, runs one command per frame with
// its wait states, keeps the gosub and sub-scenario stacks and owns the script stores.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundChannel.h"
#include "core/WaitState.h"
#include "scenario/FlagStore.h"
#include "scenario/GlobalBitArray.h"
#include "savefile/SaveInfoBlock.h"
#include "scenario/ScenarioImage.h"
#include "scenario/ScreenShotRequest.h"
#include "scenario/VariableStore.h"

class CArchiveSet;
class CCdAudio;
class CCursorManager;
class CMixerControl;
class CSoundManager;
class CSoundSystem;
class CStage;
class IRegionChoices;
class IScenarioHost;
class IScenarioInput;
class COptionGroupDef;
struct COptionItemDef;
class COptionPageDef;
class CSystemSaveFile;
struct PieceSizes;
namespace plat {
struct SystemTime;
}

// The confirmation screen's callback for command 179: the answer to the engine given as `engine`.
int32_t ConfirmResultCallback(int32_t answer, uintptr_t engine);

class CScenarioEngine {
 public:
  using Handler = int (CScenarioEngine::*)();
  struct CommandInfo {
    uint8_t opcode;
    const char* name;
    Handler handler;
  };
  // Every command that has a handler, in opcode order.
  static constexpr size_t kCommandCount = 170;
  using CommandTable = std::array<CommandInfo, kCommandCount>;
  static const CommandTable& Commands();

  static constexpr uint32_t kPlaceholderSize = 262144;
  static constexpr uint16_t kGosubCapacity = 1024;
  static constexpr int kSubScenarioSlots = 17;
  static constexpr int kNameBytes = 9;

  // The hosts are the program around the engine (each may be null: the engine then runs
  // without a window, its objects and its input); they outlive the engine.
  explicit CScenarioEngine(IScenarioHost* host = nullptr, IScenarioInput* input = nullptr,
                           IRegionChoices* regions = nullptr);
  ~CScenarioEngine();
  CScenarioEngine(const CScenarioEngine&) = delete;
  CScenarioEngine& operator=(const CScenarioEngine&) = delete;

  // The code buffer exists (the main window refuses to go on otherwise).
  bool IsValid() const { return !image.buffer.empty(); }
  // May a command be fetched in this pass.
  bool StepWait(uint32_t now);
  // Fetches and runs at most one command; false ends the program.
  bool Step();

  // --- when the frame loop must come back ------------------------------------------------
  // True with `when` set when the interpreter has something due on its own: a command to fetch
  // (now), the end of a timed wait or of an auto-forward wait, a click wait's poll that finds
  // its end or its next stage without input (a skip, a changed mode, the release gate with the
  // button up), or the last step of a stopped engine. False while it waits for input or for
  // another object to end the command in progress, while running is held off, or once the
  // scenario has ended.
  bool NextStepTime(uint32_t now, uint32_t* when) const;
  // The operation of the command in progress is over.
  void EndCommand() { waitState = wait_state::kReady; }
  int32_t GetWaitState() const { return waitState; }
  // The confirmation screen's answer (1 yes, 0 no) into the variable of command 179, which ends.
  void StoreDialogResult(int32_t answer);
  uint32_t dialogResultVariable = 0;
  // Forgets that the current click wait was answered (a return to the title).
  void ClearWaitComplete() { waitComplete = 0; }
  // Jumps to label `index`; an index or offset outside the scenario stops the engine.
  bool JumpToLabel(uint32_t index);
  void ResetStacks();
  // Pushes the current scenario and position and loads the named one.
  int CallSystemScenario(const char* name);
  uint8_t IsRunEnabled() const { return runEnabled; }
  void SetRunEnabled(uint8_t on) { runEnabled = on; }

  // 1 when the named scenario is loaded and ready at its first command, else 0.
  int LoadScenario(const char* name);
  // "Return to Title": sounds stopped, stacks reset, the scenario loaded, the command ended.
  int Restart(const char* name);

  // --- operand readers: each reads at ip, within the current command ----------------------
  uint8_t ReadByte();
  uint16_t ReadWord();
  uint32_t ReadDword();
  int32_t ReadValue();
  // Up to and including the first NUL; at most 13 (name) or 28 (string) characters.
  void ReadName(char (&out)[14]);
  void ReadString(char (&out)[29]);
  // Text up to NUL or CR, at most n bytes; the terminator is consumed.
  std::string ReadLine(int n);
  bool ReadText(char* buffer, int n);
  int TextLength() const;
  void SetVariable(int32_t i, int32_t v) { variables->SetAt(i, v); }

  // --- state others read and set --------------------------------------------------------
  CVariableStore& Variables() { return *variables; }
  CFlagStore& Flags() { return *flags; }
  CGlobalBitArray& MessageMarks() { return *messageMarks; }
  // The read-message flags: the text engine sets a message's flag here once it has been shown
  // (SetFlag(id, 1)); they reach the save file at exit once a script holds them (HoldReadFlags).
  CFlagStore& ReadFlags() { return *readFlags; }
  bool IsStopped() const { return stopped != 0; }
  // Why the engine stopped, in a few words for a line on the terminal (the first cause when
  // there were several); empty while it has not stopped, or when it was stopped from outside.
  const std::string& StopCause() const { return stopCause; }
  bool HasScenarioEnded() const { return scenarioEnded != 0; }
  std::string ScenarioName() const;
  uint16_t GosubDepth() const { return gosubDepth; }
  uint8_t SubScenarioCount() const { return subScenarioCount; }
  uint32_t SubScenarioLevel() const { return subScenarioLevel; }
  const ScenarioImage& Image() const { return image; }
  void RequestSystemScenario(const char* name);

  // --- the save file: persistent areas and read-message flags ---------------------------
  // The exit step: the read-message flags go to their block of the save file once a script
  // holds them; false when that write failed.
  bool WriteSystemData();
  // Writes the read-message flags as the save file's read-flag block.
  bool WriteMessageFlags(CSystemSaveFile& file);
  // Reads the read-flag block into the read flags (as many bytes as their count asks; a short
  // block keeps the rest); false on a read error.
  bool ReadMessageFlags();
  // Sizes the read flags to n + 1 and reads their block; true (and the flags held, so that
  // the exit step writes them) when both succeed.
  bool HoldReadFlags(uint32_t n);
  uint8_t AreReadFlagsHeld() const { return readFlagsHeld; }
  uint32_t PersistentFlagCount() const { return persistentFlagCount; }
  uint32_t PersistentVariableCount() const { return persistentVariableCount; }
  // Bytes of a slot record for the current stores.
  uint32_t SlotRecordSize() const;
  // What the save file cannot tell of its pieces' sizes: a slot record's, by the stores as they
  // are, and the read-message flags', once they are held.
  PieceSizes SavePieceSizes() const;

  // --- the stage and the save file, as the engine's host has them now (null without) ---
  CStage* Stage() const;
  CSystemSaveFile* SaveFile() const;

  // --- save slots and the save caption (scenario/SlotRecords.cpp, scenario/SaveCaption.cpp) ---
  // Slots are 0-59 (50-59 the quick-save ring). A record's file offset of one of its parts
  // (slot_part), 0 for a slot outside 0-59, an empty slot or another kind.
  uint32_t GetSlotBlockOffset(int32_t slot, uint8_t kind) const;
  // Writes the slot's record with the thumbnail of the displayed page; true when it was
  // written. A slot outside 0-59 is refused quietly; a file that cannot take the record says
  // "Saving has failed." and keeps every record it held.
  bool SaveSlot(int32_t slot);
  // The same with the thumbnail of `page` (-1: the displayed page).
  bool SaveSlotOfPage(int32_t slot, int32_t page);
  // Reads the slot's caption, flags and variables back and restarts the story in "LOAD";
  // always true (an empty slot or a record that cannot be read is told to the player).
  bool LoadSlot(int32_t slot);
  // Saved flag bits from `firstSource` on into flags (mode 0) or as 0/1 into variables
  // (mode 1) from `firstTarget` on, `count` of them at most; nothing for an empty slot.
  void CopyFlagsFromSlot(int32_t firstTarget, int32_t slot, int32_t firstSource, int32_t count, int32_t mode);
  void CopyVariablesFromSlot(int32_t firstTarget, int32_t slot, int32_t firstSource, int32_t count);
  // Used (1) or empty (0) of `count` slots from `firstSlot` on into flags (mode 0) or
  // variables (other modes) from `firstTarget` on.
  void MarkUsedSlots(int32_t firstTarget, int32_t firstSlot, int32_t count, int32_t mode);
  // Variable `variable` := the newest of slots 0-49, -1 when none.
  void StoreNewestSlot(int32_t variable);
  // LoadSlot, then the message windows' texts and choices closed and the wait ended.
  bool LoadSlotAndResume(int32_t slot);
  // The newest used slot of 0-49 by its saved time (to the second), -1 when none.
  int32_t FindNewestSlot() const;
  // The saved time of a used slot (slot -1: the local time now); false for an empty slot or
  // one whose time cannot be read. `out` is cleared first.
  bool ReadSlotTime(int32_t slot, plat::SystemTime* out) const;
  // The caption of a used slot (slot -1: the current one); false when it cannot be read.
  bool ReadSlotInfo(int32_t slot, SaveInfoBlock* out) const;
  void SetSaveInfo(const SaveInfoBlock& block);
  void GetSaveInfo(SaveInfoBlock* out) const;
  void SetSaveTitle(const char* text);
  // False for a null text.
  bool SetSaveText(const char* text);
  // A click wait that resumes sees the left button as still held until it was seen up.
  void SetClickWaitActive(uint32_t active) { clickWaitActive = active; }
  SaveInfoBlock saveInfo;

  // --- skip and auto-forward modes ------------------------------------------------------
  uint8_t IsTextDelayOn() const { return textDelayOn; }
  // With ignoreCtrl the message-skip mode alone; otherwise also while Ctrl is held.
  bool IsMessageSkip(int ignoreCtrl) const { return ignoreCtrl ? messageSkip != 0 : (ctrlSkip || messageSkip); }
  void SetMessageSkip(uint8_t on);
  void SetCtrlSkip(uint8_t on);
  void SetShiftSkip(uint8_t on);
  // The skip flags, with the read-skip bit added while Shift is held without Ctrl.
  uint8_t GetSkipFlags() const;
  void SetSkipFlags(uint8_t flags);
  void SetReadSkipMode(uint8_t on);
  bool IsReadSkipActive(int strict) const;
  bool IsSkipActive() const { return GetSkipFlags() == 3 || IsMessageSkip(0); }
  // A click or Return ends the skips when the player's setting asks for it.
  void CancelSkipIfOption();
  bool IsAutoForward() const { return autoForward != 0; }
  void SetAutoForward(uint8_t on) { autoForward = on; }

  // --- click waits ----------------------------------------------------------------------
  // Ends a click wait with player input and quick save switched off.
  void EndWait();
  // Ends a click wait now, or the next command 141 when none runs.
  void FinishClickWait();
  // Drops the pending presses of the mouse buttons and Return.
  void FlushAdvanceInput();
  // True once per completed press and release of the left button, Return or joystick button 1.
  bool DetectAdvanceInput();
  void StartAutoForwardTimer();
  bool PollClickWait();
  bool PollVoiceClickWait();
  bool PollAutoForwardWait(uint32_t nowMs);
  bool PollPlainClickWait();

  // The skip modes the frame loop clears when their keys are up.
  uint8_t ctrlSkip = 0;
  uint8_t shiftSkip = 0;
  uint8_t messageSkip = 0;
  uint8_t autoForward = 0;
  // Bit 0: the current message was read before; bit 1: the mode that skips read messages.
  uint8_t skipFlags = 0;

  // --- sound: what the story asked of the sound, and the music and voice operations ---------
  // Music back ends (MusicSource).
  static constexpr uint8_t kMusicNone = 0;
  static constexpr uint8_t kMusicUnplayable = 1;  // a name that is neither WAVE nor Ogg
  static constexpr uint8_t kMusicStream = 2;      // streamed on channel 33
  static constexpr uint8_t kMusicCd = 4;
  static constexpr int kChannelCount = SoundChannel::kCount;
  static constexpr size_t kVoiceNameBytes = 260;
  uint8_t IsMusicPlaying() const { return musicPlaying; }
  uint8_t GetMusicSource() const { return musicSource; }
  uint8_t GetMusicLoop() const { return musicLoop; }
  void SetMusicLoop(uint8_t loop) { musicLoop = loop; }
  uint8_t GetMusicAuxFlag() const { return musicAuxFlag; }
  // The effect channel command 117 waits for, -1 none.
  int GetAwaitedEffect() const { return awaitedEffect; }
  void SetAwaitedEffect(int channel) { awaitedEffect = channel; }
  // 0 no voice, 1 a voice plays, 2 a voice plays and the story waits for its end.
  int GetVoiceState() const { return voiceState; }
  void SetVoiceState(uint8_t state) { voiceState = state; }
  // One state per sound channel 0-40 (0 off, 1 loaded or ended, 2 looping or not awaited, 4
  // once or awaited); 0 outside, where a set is ignored.
  uint8_t GetChannelState(int channel) const;
  void SetChannelState(int channel, uint8_t state);
  // The name stored for a channel (channel 33's is the music's); "" outside 0-40.
  std::string ChannelName(int channel) const;
  const char* VoiceName() const { return voiceName; }
  // True when either voice name is empty or both are the same: a click may stop the voice.
  bool IsSameVoice() const;
  // mode 0 loop, 1 open only, 2 play once.
  void PlayMusic(const std::string& name, int mode);
  void StartMusic(int32_t fadeMs, bool loop);
  void StartMusicFade(int32_t fadeMs, bool loop, int32_t track);
  void StopMusic(int32_t fadeMs);
  // --- the streamed music opened anew (also by the settings page's music switch) ---
  // The streamed part of PlayMusic: the music member opened and loaded into channel 33, played
  // for modes 0 and 2; false (after the message) when it cannot be loaded.
  bool LoadStreamMusic(int mode);
  void CloseMusicEntry();
  // --- end of the streamed music opened anew ---
  void PlayCdTrack(int32_t fadeMs);
  // Loads a voice into channel 32 without playing it; false when it cannot be loaded.
  bool PlayVoice(const std::string& name);
  // Plays the voice in channel 32; a no-wait flag other than 1 makes the story wait for it.
  bool ReplayVoice(int noWait);
  bool StopVoice(int32_t fadeMs);
  // The voice half of the click-or-voice wait (-11): true when no voice plays any more (no
  // voice state, no channel manager, or channel 32 silent, whose state then becomes 1).
  bool HasVoiceEnded();
  // After the sound output was started again: the loaded effects and the music come back.
  int RestoreSounds();
  // One pass of the wait of commands 94 and 95 for their music fade (mode 1 fade-in, 2
  // fade-out): the frame update runs, then whether the fade goes on.
  bool MusicFadeWaitStep(uint8_t mode, uint32_t nowMs);

  // --- the play timer (SaveCommands.cpp) -------------------------------------------------
  // The play-time stopwatch: started at `ms`, stopped, read (0 when not running), and paused
  // and resumed with the game's activation, so that it counts played time only.
  void StartPlayTimer(uint32_t ms);
  void StopPlayTimer() { playTimer.running = 0; }
  uint32_t GetPlayTime();
  void PausePlayTimer(bool pause);

  struct PlayTimer {
    uint8_t running = 0;
    uint8_t paused = 0;
    uint32_t accumulated = 0;  // ms
    uint32_t last = 0;         // clock time of the last reading
  };
  PlayTimer playTimer;
  // The request the last screenshot command handed to the main window (message 0x592).
  ScreenShotRequest screenshotRequest;

  // --- script-defined option pages ------------------------------------------------------
  static constexpr int kOptionPages = 5;
  using OptionPages = std::array<std::unique_ptr<COptionPageDef>, kOptionPages>;
  // The five pages, null where a page is not defined.
  OptionPages& GetOptionPages() { return optionPages; }
  // A group or item of a page; null where the page, group or item does not exist or a number
  // is out of range.
  COptionGroupDef* FindOptionGroup(int page, int group) const;
  COptionItemDef* FindOptionItem(int page, int group, int item) const;
  // The save file's option value of an item (-1 = not set); null without a save file or for
  // numbers out of range.
  int32_t* OptionValue(int page, int group, int item) const;
  // Puts a new item into slot `item` of an existing group, as the option-page commands add
  // one: the item there is freed; a slider sets its slider variable to its initial value; the
  // group's and the page's heights are recomputed (the group may be dropped then, the item with
  // it); the item's option value and its variables are reconciled (a set value is written into
  // the variables, an unset one taken from them); radio buttons share the variable of their
  // group's first one. True when the item is in the page afterwards.
  bool AddOptionItem(int page, int group, int item, std::unique_ptr<COptionItemDef> def);
  // After a saved game is loaded: each item's set option value back into its variables.
  void ApplyOptionValues();

 private:
  // --- commands -------------------------------------------------------------------------
  int CmdEnd();
  int CmdLoadScenario();
  int CmdCallScenario();
  int CmdReturnScenario();
  int CmdGoto();
  int CmdGosub();
  int CmdReturn();
  int CmdSwitchGoto();
  int CmdSwitchGosub();
  int CmdRunProgram();
  int CmdOpenDocument();
  int CmdHoldFlags();
  int CmdSetFlag();
  int CmdSetFlagRange();
  int CmdIfFlagGoto();
  int CmdMoveFlags();
  int CmdSetCondition();
  int CmdIfConditionGoto();
  int CmdIfNotFlagGoto();
  int CmdIfConditionModeGoto();
  int CmdHoldVariables();
  int CmdSetVariable();
  int CmdIncVariable();
  int CmdDecVariable();
  int CmdCalcVariable();
  int CmdFillVariables();
  int CmdMoveVariables();
  int CmdCompareChain();
  // Persistent flag and variable areas.
  int CmdSavePersistentFlags();
  int CmdLoadPersistentFlags();
  int CmdHoldSaveArea();
  int CmdSavePersistentRange();
  int CmdLoadPersistentRange();
  // Pages and pictures.
  int CmdCreatePage();
  int CmdShowPage();
  int CmdHidePage();
  int CmdFillPage();
  int CmdLoadPicture();
  int CmdFillRect();
  int CmdStretchCopy();
  // Text on pages.
  int CmdSetTextSize();
  int CmdSetTextStyle();
  int CmdDrawText();
  // Player input and quick save.
  int CmdSetInputEnable();
  int CmdSetQuickSaveAllowed();
  // Sound, music, voice and CD.
  int CmdPlayMusic();
  int CmdStartMusic();
  int CmdStopMusic();
  int CmdStopMusicNow();
  int CmdLoadEffect();
  int CmdPlayEffect();
  int CmdFreeEffect();
  int CmdReplayVoice();
  int CmdLoadVoice();
  int CmdStopVoice();
  int CmdWaitVoice();
  int CmdStopEffect();
  int CmdGetMusicPosition();
  int CmdGetChannelPosition();
  int CmdGetVoicePosition();
  int CmdSetCdParams();
  int CmdPlayCdMusic();
  int CmdStopCd();
  int CmdSetVolume();
  int CmdSetSoundQuality();
  // Fades and transitions.
  int CmdFadeColour();
  int CmdFadeColourMusic();
  int CmdTransition();
  int CmdTransitionWithMusic();
  int CmdTransitionMusicStop();
  int CmdMaskTransition();
  // Overlay animations, the scroll view and the shake.
  int CmdStartAnimLayers();
  int CmdStopAnimLayers();
  int CmdStartView();
  int CmdShake();
  int CmdSetAnimLoop();
  int CmdLoadAnimation();
  int CmdStartAnimTemplate();
  int CmdMoveAnimLayer();
  int CmdCloseAnimation();
  int CmdFreeAnimation();
  int CmdNop();
  // Message windows.
  int CmdMoveMessageWindow();
  int CmdCreateMessageWindow();
  int CmdSetNamedString();
  int CmdSetTextSpeed();
  int CmdSetFontSize();
  int CmdSetFontStyle();
  int CmdOpenMessageWindow();
  int CmdCloseMessageWindow();
  int CmdPrintText();
  int CmdPrintAltText();
  int CmdSlideOutMessageWindow();
  int CmdShowMessageWindow();
  int CmdSetMessageColumns();
  int CmdRememberVoice();
  int CmdSetFramePosition();
  int CmdSetHistoryRect();
  int CmdSetTextRect();
  int CmdSetMessageFontFlags();
  int CmdSetMessageColor();
  int PrintCommon(bool alternative);
  bool SlidesWindows() const;
  // Click waits.
  int CmdWaitClick();
  int CmdSetWaitCursors();
  void EnterAutoForwardWait();
  bool WindowsHiddenByPlayer();
  // The left latch is held at a wait's release gate (the press it holds is then dropped).
  bool LeftHeldAtGate();
  bool PassReleaseGate();
  bool EndSkippedWait();
  // NextStepTime of the click waits (-10 to -13): whether their poll has something to do
  // without input, and when.
  bool ClickWaitDue(uint32_t now, uint32_t* when) const;
  // Choices in the message windows and the popup windows' settings.
  int CmdSetPopupWindow();
  int CmdLoadPopupFrame();
  int CmdSetSelectIconPicture();
  int CmdSetChoiceColors();
  int CmdSetSelectItemIcon();
  int CmdAddChoice();
  int CmdOpenChoice();
  int CmdCloseChoice();
  int CmdSetChoiceMode();
  int CmdClearChoices();
  int CmdShuffleChoices();
  int CmdAddChoiceButton();
  int CmdSetWaitIcon();
  int CmdSetWaitIconPos();
  int CmdAllocPopupText();
  // Cursors, region choices and the hit map.
  int CmdLoadCursor();
  int CmdSetCursor();
  int CmdClipCursor();
  int CmdSetCursorPos();
  int CmdSetChoiceRegion();
  int CmdWaitChoiceRegion();
  int CmdClearRegionInput();
  int CmdNop135();
  int CmdSetRegionNeighbours();
  int CmdResetChoice();
  int CmdLoadHitMap();
  int CmdFreeHitMap();
  int CmdPaintHitMap();
  int CmdGetCursor();
  // Line streams and voices per speaker.
  int CmdPrintLines();
  int CmdAddVoicePrefix();
  int CmdSetDefaultSpeaker();
  int CmdSetTimer();
  int CmdWaitTimer();
  // Save, archive, movie, input and screenshot commands.
  int CmdSaveData();
  int CmdOpenArchive();
  int CmdPlayMovie();
  int CmdSetSaveTitle();
  int CmdStartPlayTimer();
  int CmdStopPlayTimer();
  int CmdStorePlayTime();
  int CmdRequestScreenshot();
  int CmdHalt();
  // The message history and the read marks and flags (HistoryCommands.cpp), the saved
  // thumbnail on a page (PageCommands.cpp).
  int CmdClearHistory();
  int CmdSetHistoryColors();
  int CmdSetHistoryPageCounter();
  int CmdCheckMessageRead();
  int CmdMarkMessageRead();
  int CmdHoldReadFlags();
  int CmdSetHistoryLayout();
  int CmdFlagToSkipFlags();
  int CmdDrawSaveThumbnail();
  // System option, test and query commands (scenario/SystemOptionCommands.cpp).
  int CmdSetOption();
  int CmdIfSystemGoto();
  int CmdGetSystemValue();
  // Screen and confirmation commands (scenario/ScreenCommands.cpp).
  int CmdConfirm();
  int CmdOpenSaveLoadScreen();
  int CmdOpenOptionsScreen();
  int CmdOpenTitleScreen();
  int CmdBeginOptionPage();
  int CmdSetOptionGroup();
  int CmdAddOptionRadio();
  int CmdAddOptionCheck();
  int CmdAddOptionSlider();
  int CmdDisableOptionItem();
  int CmdEnableOptionItem();
  int AddOptionChoice(uint8_t kind);
  int SetOptionItemEnabled(uint32_t enabled);

  // --- helpers --------------------------------------------------------------------------
  // The counts of the persistent areas the save file holds (low 16 bits of each count word).
  void ReadPersistentCounts();
  // Commands 73 (save) and 74 (load): a range of flags or variables and an area.
  int PersistentRange(bool save);
  // The handler of every opcode (null where none), made from the command table.
  static const std::array<Handler, 256>& Dispatch();
  static constexpr CommandTable MakeCommandTable();
  // Reads the named entry of the scenario archive; false (after the archive's message) when
  // it is missing or cannot be read whole.
  bool ReadScenarioEntry(const std::string& name, std::vector<uint8_t>& bytes);
  bool PushGosub();
  bool PushSubScenario(uint32_t returnOffset);
  int SwitchCommon(bool gosub);
  // Reads the extra values of a copy or transition command that are present, up to `count`.
  void ReadExtraValues(int32_t* out, int count);
  // A scripted duration scaled by the effect speed, 0 in message-skip mode.
  int32_t ScaledDuration(int32_t ms);
  // The player's effect speed (a new save file's without a host) and whether message skip
  // shortens the effects.
  int EffectSpeed() const;
  bool EffectsSkipped() const;
  // The page, rectangle and destination values shared by commands 87, 94 and 95.
  struct CopyOperands {
    uint8_t mode = 0;
    int32_t page = 0, x = 0, y = 0, w = 0, h = 0, sixth = 0, dx = 0, dy = 0;
  };
  CopyOperands ReadCopyOperands();
  // Commands 94 and 95 after their music operands: the transition with the frame update kept
  // running until the music fade (mode 1 in, 2 out) is over, and the repaint.
  int TransitionWithMusicCommon(const CopyOperands& c, const int32_t* p, uint8_t fadeMode);
  // Stops the engine, keeping the first cause given.
  void Stop(const std::string& cause);
  // Stops the engine with a message box (no icon unless given); the text is the cause.
  void Fail(const std::string& text, unsigned flags = 0);
  // Stops the engine because the scenario's bytes are broken.
  void FailBroken(const char* what);
  int ShowMessage(const std::string& text, unsigned flags);
  // True (and an operand fault noted) when fewer than n bytes of the command are left.
  bool Short(uint32_t n);

  // --- sound helpers ----------------------------------------------------------------------
  // Message skip (Ctrl counted) or read skip: sounds the story would wait for are left out.
  bool IsSoundSkipping() const;
  // Command 115's stop: the stream or the CD at once.
  void StopMusicNow();
  // The CD player set to a track at the music level and played, with a fade-in when asked.
  void StartCdTrack(int32_t track, bool repeat, int32_t fadeMs);
  // Channel 32 emptied, then the named voice loaded into it: 1 loaded, 0 failed, -1 not tried
  // (no sound output).
  int LoadVoiceChannel(const std::string& name);
  // Plays channel 32 when voices are on and nothing is skipped; whether it played.
  bool StartVoice(int noWait);
  // The effect channel of a value: its remainder modulo 32 with the value's sign (-1 .. -31
  // name none).
  static int EffectChannelOf(int32_t value) { return value % SoundChannel::kEffectCount; }
  void SetChannelName(int channel, const char* name);

  // --- the objects around the engine, as its host has them now (null without) -----------
  CSoundSystem* SoundSystem() const;
  // The sound system's channel manager: null without sound output.
  CSoundManager* SoundManager() const;
  CMixerControl* Mixer() const;
  CCursorManager* Cursors() const;
  // Sets a mixer line's level when the mixer exists.
  void MixerLevel(int line, uint8_t level) const;
  // CSoundManager::StopChannel when the channel manager exists.
  void StopSoundChannel(int channel, bool release) const;
  // The cursor manager's override: ended, or shape `shape` until it ends; and a shape set again
  // with the default and the override kept. Nothing without the cursor manager.
  void EndCursorOverride() const;
  void SetOverrideCursor(int shape) const;
  void ShowCursorShape(int shape) const;

  // --- fields ---------------------------------------------------------------------------
  IScenarioHost* host_ = nullptr;
  IScenarioInput* input_ = nullptr;
  IRegionChoices* regions_ = nullptr;
  uint8_t stopped = 0;
  std::string stopCause;
  uint8_t scenarioEnded = 0;
  std::unique_ptr<CArchiveSet> scenarioArchive;
  uint8_t ipMoved = 0;
  // The loaded scenario: its code buffer (scenarioBuffer), code size and label table.
  ScenarioImage image;
  uint32_t ip = 0;
  uint32_t commandStart = 0;
  uint32_t commandEnd = 0;  // one past the last byte of the current command
  uint8_t operandFault = 0;
  int32_t waitState = wait_state::kLoadStart;
  std::array<char, kNameBytes> scenarioName{};
  std::array<uint8_t, kSubScenarioSlots> debugMarks{};
  uint32_t subScenarioLevel = 0;
  std::unique_ptr<uint32_t[]> gosubStack;
  uint16_t gosubDepth = 0;
  uint8_t subScenarioCount = 0;
  char subScenarioNames[kSubScenarioSlots][13] = {};
  uint32_t subScenarioOffsets[kSubScenarioSlots] = {};
  uint8_t textDelayOn = 1;
  std::unique_ptr<CVariableStore> variables;
  std::unique_ptr<CFlagStore> flags;
  std::unique_ptr<CGlobalBitArray> messageMarks;
  std::unique_ptr<CFlagStore> readFlags;
  // Sound bookkeeping: the music's back end and state, one state and name per channel, the
  // music member held open, the awaited effect and the voice.
  CCdAudio* musicPlayer = nullptr;  // the main window's CD player
  uint8_t musicSource = kMusicNone;
  uint8_t musicPlaying = 0;
  uint8_t musicLoop = 0;
  uint8_t musicAuxFlag = 0;
  std::array<uint8_t, kChannelCount> channelStates{};
  // A name operand has up to 13 characters; each slot keeps them all and a terminator.
  char channelNames[kChannelCount][14] = {};
  uint8_t musicEntryOpen = 0;
  int32_t awaitedEffect = -1;
  uint8_t voiceState = 0;
  char voiceName[kVoiceNameBytes] = {};
  char lastVoiceName[kVoiceNameBytes] = {};
  uint32_t now = 0;
  uint32_t waitDeadline = 0;
  uint32_t waitStart = 0;     // clock time the timed wait was set
  uint32_t waitDuration = 0;  // its length: the wait compares elapsed time, so a wrap is harmless
  uint8_t pendingSystemCall = 0;
  char pendingSystemName[kNameBytes] = {};
  uint8_t runEnabled = 1;
  int32_t choiceWindow = -1;
  int32_t waitCursors[4] = {0, 0, 0, -1};
  uint8_t waitComplete = 0;
  // The save file's persistent areas and read-flag block.
  uint32_t persistentFlagCount = 0;
  uint32_t persistentVariableCount = 0;
  uint8_t readFlagsHeld = 0;
  uint32_t clickWaitValue = 0;
  uint32_t clickWaitActive = 0;  // from the start of a wait until the left button was seen up
  uint32_t autoForwardStart = 0;
  uint32_t autoForwardWait = 0;  // ms from autoForwardStart to the auto-forward deadline
  uint16_t advanceLatch = 0;
  uint16_t keyLatch = 0;
  uint16_t joystickLatch = 0;
  // The message id asked by the last command 163, and 1 until a command 164 marks it.
  uint32_t pendingMark = 0;
  uint8_t markPending = 0;
  // The script-defined option pages.
  OptionPages optionPages;
};
