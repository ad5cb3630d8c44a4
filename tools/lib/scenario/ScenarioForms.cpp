// Operand forms of every scenario command.
#include "tools/lib/scenario/ScenarioForms.h"

#include <array>
#include <cctype>

namespace tool::scn {
namespace {

// Describes scenario commands and stream codes as constant tables, and finds their rows by number
// or by word. An opcode goes through an index built at compile time, while words and stream codes
// are found by a scan from the top. The row's operand string then tells which operands follow and
// in what order. Opcode 239 has only the kind D in its row, so its operands need a second lookup
// by sub-command byte. A lookup gives null for what the tables do not hold, and the rows last for
// the whole program, so a returned pointer stays valid.
constexpr CommandForm kForms[] = {
    {0, "End", ""},
    {1, "LoadScenario", "n"},
    {2, "CallScenario", "n"},
    {3, "ReturnScenario", ""},
    {4, "Goto", "l"},
    {5, "Gosub", "l"},
    {6, "Return", ""},
    {7, "SwitchGoto", "vW"},
    {8, "SwitchGosub", "vW"},
    {9, "RunProgram", "n"},
    {10, "OpenDocument", "L"},
    {16, "SetPopupWindow", "bvvvvb"},
    {17, "LoadPopupFrame", "bbn"},
    {18, "SetSelectIconPicture", "bbn"},
    {19, "SetChoiceColors", "bcccccc"},
    {20, "SetSelectItemIcon", "bbvvv"},
    {21, "AddChoice", "bbvvvvT"},
    {22, "OpenChoice", "bvb"},
    {23, "CloseChoice", "b"},
    {24, "SetChoiceMode", "bwb"},
    {26, "ClearChoices", ""},
    {27, "ShuffleChoices", ""},
    {28, "AddChoiceButton", "bvvvvLvvvvvv"},
    {32, "MoveMessageWindow", "bvvvvb"},
    {33, "CreateMessageWindow", "bbsS"},
    {34, "SetWaitIcon", "bn"},
    {35, "SetWaitIconPos", "bvvb"},
    {36, "AllocPopupText", "bb"},
    {37, "SetNamedString", "bbT"},
    {38, "SetTextSpeed", "bv"},
    {39, "SetFontSize", "bv"},
    {40, "SetFontStyle", "bb"},
    {41, "OpenMessageWindow", "b"},
    {42, "CloseMessageWindow", "b"},
    {43, "PrintText", "bY"},
    {44, "PrintAltText", "bY"},
    {45, "SlideOutMessageWindow", "v"},
    {46, "ShowMessageWindow", "v"},
    {48, "HoldFlags", "w"},
    {49, "SetFlag", "wb"},
    {50, "SetFlagRange", "wwb"},
    {51, "IfFlagGoto", "wl"},
    {52, "MoveFlags", "www"},
    {53, "SetCondition", "bK"},
    {54, "IfConditionGoto", "bl"},
    {55, "SetOption", "vv"},
    {56, "SavePersistentFlags", "ww"},
    {57, "LoadPersistentFlags", "ww"},
    {58, "IfSystemGoto", "bbl"},
    {59, "IfNotFlagGoto", "wl"},
    {60, "IfConditionModeGoto", "bbl"},
    {64, "HoldVariables", "w"},
    {65, "SetVariable", "wv"},
    {66, "IncVariable", "w"},
    {67, "DecVariable", "w"},
    {68, "CalcVariable", "wX"},
    {69, "FillVariables", "wwv"},
    {70, "MoveVariables", "www"},
    {71, "CompareChain", "C"},
    {72, "HoldSaveArea", "ww"},
    {73, "SavePersistentRange", "vvvb"},
    {74, "LoadPersistentRange", "vvvb"},
    {75, "GetSystemValue", "wb"},
    {76, "SetMessageColumns", "wb"},
    {80, "CreatePage", "vvv"},
    {81, "ShowPage", "vvv"},
    {82, "HidePage", ""},
    {83, "FillPage", "vc"},
    {84, "FadeColour", "vvc"},
    {85, "FadeColourMusic", "vcb"},
    {86, "LoadPicture", "vs"},
    {87, "Transition", "bvvvvvvvvV"},
    {88, "FillRect", "vcbvvvv"},
    {89, "SetTextSize", "v"},
    {90, "SetTextStyle", "b"},
    {91, "DrawText", "vvvT"},
    {92, "StartAnimLayers", "bvv"},
    {93, "StopAnimLayers", "bvv"},
    {94, "TransitionWithMusic", "bvvvvvvvvV"},
    {95, "TransitionMusicStop", "bvvvvvvvvV"},
    {96, "MaskTransition", "vvvvvn"},
    {97, "StretchCopy", "bvvvvvvvvvv"},
    {98, "StartView", "bvvvvvvvvvvvvvv"},
    {99, "Shake", "vvvv"},
    {100, "SetAnimLoop", "vb"},
    {101, "LoadAnimation", "vn"},
    {102, "StartAnimTemplate", "vvvv"},
    {103, "MoveAnimLayer", "vww"},
    {104, "CloseAnimation", ""},
    {105, "FreeAnimation", "v"},
    {111, "DrawSaveThumbnail", "vvvv"},
    {112, "PlayMusic", "nb"},
    {113, "StartMusic", "bv"},
    {114, "StopMusic", "v"},
    {115, "StopMusicNow", ""},
    {116, "LoadEffect", "nv"},
    {117, "PlayEffect", "vv"},
    {118, "FreeEffect", "v"},
    {119, "ReplayVoice", "b"},
    {120, "LoadVoice", "n"},
    {121, "StopVoice", "v"},
    {122, "WaitVoice", ""},
    {123, "StopEffect", "vv"},
    {124, "GetMusicPosition", "bw"},
    {125, "GetChannelPosition", "vbw"},
    {126, "GetVoicePosition", "bw"},
    {127, "RememberVoice", ""},
    {128, "LoadCursor", "bn"},
    {129, "SetCursor", "b"},
    {130, "ClipCursor", "vvvv"},
    {131, "SetCursorPos", "vv"},
    {132, "SetChoiceRegion", "bvvvvbwc"},
    {133, "WaitChoiceRegion", "wwbb"},
    {134, "ClearRegionInput", ""},
    {135, "Nop135", ""},
    {136, "SetRegionNeighbours", "bvvvvvvvv"},
    {137, "ResetChoice", "v"},
    {138, "LoadHitMap", "svv"},
    {139, "FreeHitMap", ""},
    {140, "PaintHitMap", "vvvvvvvvv"},
    {141, "WaitClick", "bv"},
    {142, "GetCursor", "v"},
    {144, "SetCdParams", "vv"},
    {145, "PlayCdMusic", "vbv"},
    {146, "StopCd", "v"},
    {159, "SetVolume", "bv"},
    {160, "ClearHistory", ""},
    {161, "SetHistoryColors", "cc"},
    {162, "SetHistoryPageCounter", "ccwbww"},
    {163, "CheckMessageRead", "d"},
    {164, "MarkMessageRead", ""},
    {165, "HoldReadFlags", "d"},
    {166, "SetHistoryLayout", "bww"},
    {167, "FlagToSkipFlags", "wv"},
    {173, "SetFramePosition", "vvv"},
    {174, "SetHistoryRect", "bvvvv"},
    {175, "SetTextRect", "bvvvv"},
    {179, "Confirm", "vLb"},
    {180, "SetSoundQuality", "v"},
    {189, "SetWaitCursors", "vvvv"},
    {190, "Nop", ""},
    {191, "Nop191", ""},
    {214, "PrintLines", "bbZ"},
    {215, "AddVoicePrefix", "vN"},
    {218, "SetDefaultSpeaker", "v"},
    {224, "BeginOptionPage", "bs"},
    {225, "SetOptionGroup", "bbM"},
    {226, "AddOptionRadio", "bbbws"},
    {227, "AddOptionCheck", "bbbws"},
    {228, "AddOptionSlider", "bbbbsssbvvbvww"},
    {229, "OpenSaveLoadScreen", "b"},
    {230, "OpenOptionsScreen", ""},
    {231, "DisableOptionItem", "bbb"},
    {232, "EnableOptionItem", "bbb"},
    {233, "OpenTitleScreen", "v"},
    {239, "SaveData", "D"},
    {240, "OpenArchive", "bn"},
    {241, "SetTimer", "v"},
    {242, "WaitTimer", ""},
    {243, "PlayMovie", "vvvvn"},
    {244, "SetInputEnable", "b"},
    {245, "SetQuickSaveAllowed", "b"},
    {247, "SetSaveTitle", "L"},
    {248, "SetMessageFontFlags", "bb"},
    {249, "SetMessageColor", "bbvvv"},
    {250, "StartPlayTimer", "v"},
    {251, "StopPlayTimer", ""},
    {252, "StorePlayTime", "w"},
    {253, "RequestScreenshot", "vnbbnn"},
    {255, "Halt", ""},
};

// Direct index from opcode to row, filled during compilation from kForms, so a new command needs a
// row there and no change here. It stores pointers into kForms, which works in a constant
// expression because that array has static storage. Opcodes must stay unique: with two rows for
// one opcode the later row would win here, while the scan by name would still find both.
constexpr auto kByOpcode = [] {
  // The empty braces set every slot to null, and opcodes without a row, such as 11 to 15, keep
  // that null. With 256 slots a uint8_t opcode cannot index past the end.
  std::array<const CommandForm*, 256> table{};
  for (const CommandForm& f : kForms) table[f.opcode] = &f;
  return table;
}();

// Rows are searched in order, so neither a code nor a word may appear twice. The argument letters
// are those of the command table: colour with "bc" is the code 0x01, one byte for N and three
// bytes r, g, b, five bytes in all. Text runs (0xFF) have no row, nor do codes such as 0x0D, so a
// search for them gives null and the caller has to handle them itself.
constexpr StreamCodeForm kStreamCodes[] = {
    {0x00, "cr", ""},           // back to the line's indent
    {0x01, "colour", "bc"},     // text colour number, its colour
    {0x02, "wait", ""},         // click wait
    {0x03, "page", ""},         // page break
    {0x04, "prefix", "b"},      // named string at the line's left edge; the line starts after it
    {0x05, "close", ""},        // hide the window and end the message
    {0x06, "lf", ""},           // line feed
    {0x07, "nop", "b"},         // a byte without effect
    {0x08, "read", "v"},        // read mark of a message number
    {0x09, "string", "b"},      // named string printed as text
    {0x0A, "number", "wbb"},    // variable, width, zero fill
    {0x0B, "animstart", "bb"},  // overlay animation layers first..last
    {0x0C, "animstop", "bb"},   //
    {0x10, "animresume", "bb"}, //
    {0x11, "frame", "d"},       // frame picture and speaker number
    {0x12, "startlines", ""},   // the main stream of PrintLines starts its lines
    {0x13, "voice", "s"},       // voice name (its first 13 characters count)
};

// Compares two names without regard to letter case, so that "goto" and "GOTO" both match "Goto".
// It is shared by the command and the stream word lookups.
bool SameName(std::string_view a, std::string_view b) {
  // Unequal lengths are refused first, which keeps a prefix from matching (StopMusic against
  // StopMusicNow) and keeps b[i] in range in the loop.
  if (a.size() != b.size()) return false;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char above 0x7F can be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

// One array read with no range check, since the parameter type already limits the opcode to
// 0..255. Null means that the opcode has no row, so test the result before using it.
const CommandForm* FindForm(uint8_t opcode) { return kByOpcode[opcode]; }

// Walks kForms from the top and returns the first row whose name matches; "ifflaggoto" gives the
// row of opcode 51 with operands "wl", a word and then a label. An empty or unknown name gives
// null.
const CommandForm* FindForm(std::string_view name) {
  for (const CommandForm& f : kForms)
    if (SameName(f.name, name)) return &f;
  return nullptr;
}

// A scan is enough for so short a table. Null tells the caller that the code has no word, which
// includes the text run code 0xFF.
const StreamCodeForm* FindStreamCode(uint8_t code) {
  for (const StreamCodeForm& f : kStreamCodes)
    if (f.code == code) return &f;
  return nullptr;
}

// The reverse of the lookup by code, blind to letter case: "CR" finds code 0x00. Because 0x00 is a
// real code, failure is shown by a null pointer and not by a zero code.
const StreamCodeForm* FindStreamCode(std::string_view word) {
  for (const StreamCodeForm& f : kStreamCodes)
    if (SameName(f.word, word)) return &f;
  return nullptr;
}

// The string covers what follows the sub-command byte, not the byte itself: sub-command 3 gives
// "bV", a byte and then values to the end of the command. Test for null before making a
// string_view of the result, since building one from a null pointer is undefined.
const char* SaveDataForm(uint8_t sub) {
  switch (sub) {
    case 1: return "vv";
    case 2: return "v";
    case 3: return "bV";
    case 4: return "vvvvvvv";
    case 5: return "vvvv";
    case 6: return "vvvvv";
    case 7: return "vv";
    case 8: return "vP";
    default: return nullptr;
  }
}

}  // namespace tool::scn
