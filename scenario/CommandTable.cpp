// The scenario commands: one table of opcode, name and handler, which makes the dispatch
// table the interpreter fetches through.
#include <algorithm>
#include <string_view>

#include "core/WaitState.h"
#include "scenario/ScenarioEngine.h"

namespace {
using Handler = CScenarioEngine::Handler;
using Table = CScenarioEngine::CommandTable;

// Compares each row with the one before it, so a single pass proves both the order and the absence
// of duplicates. Gaps between opcodes are allowed: 28 followed by 32 passes, while 190 followed by
// 190, or 33 followed by 32, fails. It is constexpr so that the static_assert in Commands can run
// it while compiling.
constexpr bool StrictlyAscending(const Table& table) {
  // Starts at 1 because each step looks back at row i - 1; a table of no rows or one row skips the
  // loop and counts as ascending.
  for (size_t i = 1; i < table.size(); ++i)
    if (table[i - 1].opcode >= table[i].opcode) return false;
  return true;
}

// The table's command of that opcode has that name.
constexpr bool CommandNamed(const Table& table, int32_t opcode, std::string_view name) {
  // Searches by opcode, not by name, because names may repeat: 190 and 191 are both "Nop". The
  // first row with the opcode decides the answer, which is enough since opcodes are unique. The
  // comparison goes through string_view, so it is the characters that are compared and not the
  // addresses of two literals.
  for (const CScenarioEngine::CommandInfo& c : table)
    if (c.opcode == opcode) return name == c.name;
  // An opcode that has no row, such as 25, is a mismatch too, so a wait state whose command was
  // removed or renumbered fails its assertion instead of passing unnoticed.
  return false;
}
}  // namespace

// Builds the rows as a constant expression, used twice: Commands keeps them as the readable list,
// and Dispatch spreads their handlers over an array indexed by opcode. Both evaluate it at compile
// time, so its body has to stay above them in this file.
constexpr CScenarioEngine::CommandTable CScenarioEngine::MakeCommandTable() {
  using E = CScenarioEngine;
  // To add a command, put its row at its place in opcode order and bring kCommandCount into line;
  // the assertions in Commands stop the build otherwise. The outer braces are the table object's,
  // the inner ones its array of rows. Two opcodes may share a handler, as 190 and 191 do. The name
  // is checked only for the opcodes that are also wait states, so for the other rows nothing here
  // ties the text to the handler beside it.
  return Table{{
      {0, "End", &E::CmdEnd},
      {1, "LoadScenario", &E::CmdLoadScenario},
      {2, "CallScenario", &E::CmdCallScenario},
      {3, "ReturnScenario", &E::CmdReturnScenario},
      {4, "Goto", &E::CmdGoto},
      {5, "Gosub", &E::CmdGosub},
      {6, "Return", &E::CmdReturn},
      {7, "SwitchGoto", &E::CmdSwitchGoto},
      {8, "SwitchGosub", &E::CmdSwitchGosub},
      {9, "RunProgram", &E::CmdRunProgram},
      {10, "OpenDocument", &E::CmdOpenDocument},
      {16, "SetPopupWindow", &E::CmdSetPopupWindow},
      {17, "LoadPopupFrame", &E::CmdLoadPopupFrame},
      {18, "SetSelectIconPicture", &E::CmdSetSelectIconPicture},
      {19, "SetChoiceColors", &E::CmdSetChoiceColors},
      {20, "SetSelectItemIcon", &E::CmdSetSelectItemIcon},
      {21, "AddChoice", &E::CmdAddChoice},
      {22, "OpenChoice", &E::CmdOpenChoice},
      {23, "CloseChoice", &E::CmdCloseChoice},
      {24, "SetChoiceMode", &E::CmdSetChoiceMode},
      {26, "ClearChoices", &E::CmdClearChoices},
      {27, "ShuffleChoices", &E::CmdShuffleChoices},
      {28, "AddChoiceButton", &E::CmdAddChoiceButton},
      {32, "MoveMessageWindow", &E::CmdMoveMessageWindow},
      {33, "CreateMessageWindow", &E::CmdCreateMessageWindow},
      {34, "SetWaitIcon", &E::CmdSetWaitIcon},
      {35, "SetWaitIconPos", &E::CmdSetWaitIconPos},
      {36, "AllocPopupText", &E::CmdAllocPopupText},
      {37, "SetNamedString", &E::CmdSetNamedString},
      {38, "SetTextSpeed", &E::CmdSetTextSpeed},
      {39, "SetFontSize", &E::CmdSetFontSize},
      {40, "SetFontStyle", &E::CmdSetFontStyle},
      {41, "OpenMessageWindow", &E::CmdOpenMessageWindow},
      {42, "CloseMessageWindow", &E::CmdCloseMessageWindow},
      {43, "PrintText", &E::CmdPrintText},
      {44, "PrintAltText", &E::CmdPrintAltText},
      {45, "SlideOutMessageWindow", &E::CmdSlideOutMessageWindow},
      {46, "ShowMessageWindow", &E::CmdShowMessageWindow},
      {48, "HoldFlags", &E::CmdHoldFlags},
      {49, "SetFlag", &E::CmdSetFlag},
      {50, "SetFlagRange", &E::CmdSetFlagRange},
      {51, "IfFlagGoto", &E::CmdIfFlagGoto},
      {52, "MoveFlags", &E::CmdMoveFlags},
      {53, "SetCondition", &E::CmdSetCondition},
      {54, "IfConditionGoto", &E::CmdIfConditionGoto},
      {55, "SetOption", &E::CmdSetOption},  // system options
      {56, "SavePersistentFlags", &E::CmdSavePersistentFlags},
      {57, "LoadPersistentFlags", &E::CmdLoadPersistentFlags},
      {58, "IfSystemGoto", &E::CmdIfSystemGoto},  // system options
      {59, "IfNotFlagGoto", &E::CmdIfNotFlagGoto},
      {60, "IfConditionModeGoto", &E::CmdIfConditionModeGoto},
      {64, "HoldVariables", &E::CmdHoldVariables},
      {65, "SetVariable", &E::CmdSetVariable},
      {66, "IncVariable", &E::CmdIncVariable},
      {67, "DecVariable", &E::CmdDecVariable},
      {68, "CalcVariable", &E::CmdCalcVariable},
      {69, "FillVariables", &E::CmdFillVariables},
      {70, "MoveVariables", &E::CmdMoveVariables},
      {71, "CompareChain", &E::CmdCompareChain},
      {72, "HoldSaveArea", &E::CmdHoldSaveArea},
      {73, "SavePersistentRange", &E::CmdSavePersistentRange},
      {74, "LoadPersistentRange", &E::CmdLoadPersistentRange},
      {75, "GetSystemValue", &E::CmdGetSystemValue},  // system options
      {76, "SetMessageColumns", &E::CmdSetMessageColumns},
      {80, "CreatePage", &E::CmdCreatePage},
      {81, "ShowPage", &E::CmdShowPage},
      {82, "HidePage", &E::CmdHidePage},
      {83, "FillPage", &E::CmdFillPage},
      {84, "FadeColour", &E::CmdFadeColour},
      {85, "FadeColourMusic", &E::CmdFadeColourMusic},
      {86, "LoadPicture", &E::CmdLoadPicture},
      {87, "Transition", &E::CmdTransition},
      {88, "FillRect", &E::CmdFillRect},
      {89, "SetTextSize", &E::CmdSetTextSize},
      {90, "SetTextStyle", &E::CmdSetTextStyle},
      {91, "DrawText", &E::CmdDrawText},
      {92, "StartAnimLayers", &E::CmdStartAnimLayers},
      {93, "StopAnimLayers", &E::CmdStopAnimLayers},
      {94, "TransitionWithMusic", &E::CmdTransitionWithMusic},
      {95, "TransitionMusicStop", &E::CmdTransitionMusicStop},
      {96, "MaskTransition", &E::CmdMaskTransition},
      {97, "StretchCopy", &E::CmdStretchCopy},
      {98, "StartView", &E::CmdStartView},
      {99, "Shake", &E::CmdShake},
      {100, "SetAnimLoop", &E::CmdSetAnimLoop},
      {101, "LoadAnimation", &E::CmdLoadAnimation},
      {102, "StartAnimTemplate", &E::CmdStartAnimTemplate},
      {103, "MoveAnimLayer", &E::CmdMoveAnimLayer},
      {104, "CloseAnimation", &E::CmdCloseAnimation},
      {105, "FreeAnimation", &E::CmdFreeAnimation},
      {111, "DrawSaveThumbnail", &E::CmdDrawSaveThumbnail},
      // Sound, music, voice and CD.
      {112, "PlayMusic", &E::CmdPlayMusic},
      {113, "StartMusic", &E::CmdStartMusic},
      {114, "StopMusic", &E::CmdStopMusic},
      {115, "StopMusicNow", &E::CmdStopMusicNow},
      {116, "LoadEffect", &E::CmdLoadEffect},
      {117, "PlayEffect", &E::CmdPlayEffect},
      {118, "FreeEffect", &E::CmdFreeEffect},
      {119, "ReplayVoice", &E::CmdReplayVoice},
      {120, "LoadVoice", &E::CmdLoadVoice},
      {121, "StopVoice", &E::CmdStopVoice},
      {122, "WaitVoice", &E::CmdWaitVoice},
      {123, "StopEffect", &E::CmdStopEffect},
      {124, "GetMusicPosition", &E::CmdGetMusicPosition},
      {125, "GetChannelPosition", &E::CmdGetChannelPosition},
      {126, "GetVoicePosition", &E::CmdGetVoicePosition},
      {127, "RememberVoice", &E::CmdRememberVoice},
      {128, "LoadCursor", &E::CmdLoadCursor},
      {129, "SetCursor", &E::CmdSetCursor},
      {130, "ClipCursor", &E::CmdClipCursor},
      {131, "SetCursorPos", &E::CmdSetCursorPos},
      {132, "SetChoiceRegion", &E::CmdSetChoiceRegion},
      {133, "WaitChoiceRegion", &E::CmdWaitChoiceRegion},
      {134, "ClearRegionInput", &E::CmdClearRegionInput},
      {135, "Nop135", &E::CmdNop135},
      {136, "SetRegionNeighbours", &E::CmdSetRegionNeighbours},
      {137, "ResetChoice", &E::CmdResetChoice},
      {138, "LoadHitMap", &E::CmdLoadHitMap},
      {139, "FreeHitMap", &E::CmdFreeHitMap},
      {140, "PaintHitMap", &E::CmdPaintHitMap},
      {141, "WaitClick", &E::CmdWaitClick},
      {142, "GetCursor", &E::CmdGetCursor},
      {144, "SetCdParams", &E::CmdSetCdParams},
      {145, "PlayCdMusic", &E::CmdPlayCdMusic},
      {146, "StopCd", &E::CmdStopCd},
      {159, "SetVolume", &E::CmdSetVolume},
      // The message history and the read marks and flags.
      {160, "ClearHistory", &E::CmdClearHistory},
      {161, "SetHistoryColors", &E::CmdSetHistoryColors},
      {162, "SetHistoryPageCounter", &E::CmdSetHistoryPageCounter},
      {163, "CheckMessageRead", &E::CmdCheckMessageRead},
      {164, "MarkMessageRead", &E::CmdMarkMessageRead},
      {165, "HoldReadFlags", &E::CmdHoldReadFlags},
      {166, "SetHistoryLayout", &E::CmdSetHistoryLayout},
      {167, "FlagToSkipFlags", &E::CmdFlagToSkipFlags},
      {173, "SetFramePosition", &E::CmdSetFramePosition},
      {174, "SetHistoryRect", &E::CmdSetHistoryRect},
      {175, "SetTextRect", &E::CmdSetTextRect},
      {179, "Confirm", &E::CmdConfirm},  // screens
      {180, "SetSoundQuality", &E::CmdSetSoundQuality},
      // End of the sound commands.
      {189, "SetWaitCursors", &E::CmdSetWaitCursors},
      {190, "Nop", &E::CmdNop},
      {191, "Nop", &E::CmdNop},
      {214, "PrintLines", &E::CmdPrintLines},
      {215, "AddVoicePrefix", &E::CmdAddVoicePrefix},
      {218, "SetDefaultSpeaker", &E::CmdSetDefaultSpeaker},
      {224, "BeginOptionPage", &E::CmdBeginOptionPage},  // option pages
      {225, "SetOptionGroup", &E::CmdSetOptionGroup},  // option pages
      {226, "AddOptionRadio", &E::CmdAddOptionRadio},  // option pages
      {227, "AddOptionCheck", &E::CmdAddOptionCheck},  // option pages
      {228, "AddOptionSlider", &E::CmdAddOptionSlider},  // option pages
      {229, "OpenSaveLoadScreen", &E::CmdOpenSaveLoadScreen},  // screens
      {230, "OpenOptionsScreen", &E::CmdOpenOptionsScreen},  // screens
      {231, "DisableOptionItem", &E::CmdDisableOptionItem},  // option pages
      {232, "EnableOptionItem", &E::CmdEnableOptionItem},  // option pages
      {233, "OpenTitleScreen", &E::CmdOpenTitleScreen},  // screens
      // Save data (slots through the save file's slot hook), archives, timers, movies, input,
      // the save title, the play timer and screenshots.
      {239, "SaveData", &E::CmdSaveData},
      {240, "OpenArchive", &E::CmdOpenArchive},
      {241, "SetTimer", &E::CmdSetTimer},
      {242, "WaitTimer", &E::CmdWaitTimer},
      {243, "PlayMovie", &E::CmdPlayMovie},
      {244, "SetInputEnable", &E::CmdSetInputEnable},
      {245, "SetQuickSaveAllowed", &E::CmdSetQuickSaveAllowed},
      {247, "SetSaveTitle", &E::CmdSetSaveTitle},
      {248, "SetMessageFontFlags", &E::CmdSetMessageFontFlags},
      {249, "SetMessageColor", &E::CmdSetMessageColor},
      {250, "StartPlayTimer", &E::CmdStartPlayTimer},
      {251, "StopPlayTimer", &E::CmdStopPlayTimer},
      {252, "StorePlayTime", &E::CmdStorePlayTime},
      {253, "RequestScreenshot", &E::CmdRequestScreenshot},
      {255, "Halt", &E::CmdHalt},
  }};
}

// The reference stays valid for the whole run, since it names a static constant that is built by
// the compiler and needs no set-up at the first call.
const CScenarioEngine::CommandTable& CScenarioEngine::Commands() {
  static constexpr Table kTable = MakeCommandTable();
  static_assert(kTable.size() == kCommandCount);
  // Dispatch relies on this: it writes handlers by opcode, so with two rows of the same opcode the
  // later one would silently replace the earlier.
  static_assert(StrictlyAscending(kTable), "one row per opcode, in opcode order");
  // The wait states that are the opcode of a command in progress.
  static_assert(CommandNamed(kTable, wait_state::kSetChoiceMode, "SetChoiceMode"));
  // waitState is compared with these constants elsewhere, as in FinishClickWait, so each must stay
  // equal to its command's opcode. The row for "WaitClick" is 141, so the constant has to be 141;
  // moving the row to the free opcode 143 without changing the constant would stop the build here.
  // The check covers the name only: pointing the row at another handler would still pass.
  static_assert(CommandNamed(kTable, wait_state::kWaitClick, "WaitClick"));
  static_assert(CommandNamed(kTable, wait_state::kTimedWait, "WaitTimer"));
  static_assert(CommandNamed(kTable, wait_state::kPlayMovie, "PlayMovie"));
  static_assert(CommandNamed(kTable, wait_state::kHalt, "Halt"));
  return kTable;
}

// Gives the handlers as a flat array, so that finding a command is one index operation and not a
// search through the rows. Index 141, for example, holds CmdWaitClick.
const std::array<CScenarioEngine::Handler, 256>& CScenarioEngine::Dispatch() {
  static constexpr std::array<Handler, 256> kDispatch = [] {
    // The empty braces set all 256 slots to null first, so opcodes without a row, such as 11 to 15
    // or 143, stay null. Code that takes a handler from here has to test it before calling,
    // because a call through a null member pointer is undefined.
    std::array<Handler, 256> table{};
    // Calls MakeCommandTable again because Commands is not constexpr and so cannot be used in this
    // constant. The opcode is the index, so it must lie in 0 to 255; a row outside that range
    // would reach past the array, which is not allowed in a constant expression, and the build
    // would fail.
    for (const CommandInfo& c : MakeCommandTable()) table[c.opcode] = c.handler;
    return table;
  }();
  // The array does not check its index, so the caller must keep the opcode it looks up within 0 to
  // 255.
  return kDispatch;
}
