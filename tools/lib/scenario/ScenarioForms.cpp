// Operand forms of every scenario command.
#include "tools/lib/scenario/ScenarioForms.h"

#include <array>
#include <algorithm>
#include <cctype>
#include <cstdio>

namespace tool::scn {
namespace {

// Each row: opcode, name, operand kinds, one name per operand (what it means), and what the
// command does, with what an operand's bits change where they change what is drawn.
constexpr CommandForm kForms[] = {
    {0, "End", "", "", "ends the story and the program"},
    {1, "LoadScenario", "n", "scenario", "empties the gosub and call stacks and continues at the scenario's first command"},
    {2, "CallScenario", "n", "scenario", "runs the scenario as a sub-scenario; its ReturnScenario comes back after this command"},
    {3, "ReturnScenario", "", "", "goes back to the scenario that called this one"},
    {4, "Goto", "l", "label", "jumps"},
    {5, "Gosub", "l", "label", "jumps; Return comes back after this command"},
    {6, "Return", "", "", "goes back after the last Gosub"},
    {7, "SwitchGoto", "vW", "value labels", "jumps to label number VALUE of the list (0 the first); outside the list goes on"},
    {8, "SwitchGosub", "vW", "value labels", "as SwitchGoto, as a Gosub"},
    {9, "RunProgram", "n", "program", "runs PROGRAM.EXE of the game folder and waits for it"},
    {10, "OpenDocument", "L", "document", "opens a web link (http, https) or a file of the game folder"},
    {16, "SetPopupWindow", "bvvvvb", "window x y width height flags",
     "popup window state (never shown); flags: bit 0 movable, bit 1 place at x, y (bit 3: without moving), bit 2 size, bit 4 clears the window's option"},
    {17, "LoadPopupFrame", "bbn", "window style picture", "popup window frame picture (never shown)"},
    {18, "SetSelectIconPicture", "bbn", "window cell-size picture", "popup choice icons (never shown)"},
    {19, "SetChoiceColors", "bcccccc", "window text shadow bar hot-text hot-shadow hot-bar",
     "colours of a message window's choice items, plain and under the pointer"},
    {20, "SetSelectItemIcon", "bbvvv", "window item icon-row x y", "popup choice item icon (never shown)"},
    {21, "AddChoice", "bbvvvvT", "window item x y width height text",
     "choice item 0-31 of the window, its rectangle from the text rectangle's corner"},
    {22, "OpenChoice", "bvb", "window count flags",
     "shows items 0..COUNT-1; flags: bit 1 draws the items (without it they stay invisible), bit 2 centres them, bit 3 draws a bar behind each"},
    {23, "CloseChoice", "b", "window", "ends the window's choice"},
    {24, "SetChoiceMode", "bwb", "window variable mode",
     "mode 0 waits for a pick by mouse or keys into VARIABLE (0 the first item), 1 keys only without waiting, 2 stops, 3 stores the pick (-2 none)"},
    {26, "ClearChoices", "", "", "removes the choice items and labels of windows 0-4"},
    {27, "ShuffleChoices", "", "", "every choice item of windows 0-4 takes another's place"},
    {28, "AddChoiceButton", "bvvvvLvvvvvv", "window x y width height text red green blue shadow-red shadow-green shadow-blue",
     "a label drawn with the choice items (in window pixels)"},
    {32, "MoveMessageWindow", "bvvvvb", "window x y unused unused unused", "places the window's frame on the screen"},
    {33, "CreateMessageWindow", "bbsS", "window unused frame pictures",
     "makes a message window from its frame picture; then optional: buttons, button mask, wait icon, auto icon, skip icon"},
    {34, "SetWaitIcon", "bn", "window picture", "popup text window wait icon (never shown)"},
    {35, "SetWaitIconPos", "bvvb", "window x y frame", "popup text window wait icon place (never shown)"},
    {36, "AllocPopupText", "bb", "window lines", "popup text window lines (never shown)"},
    {37, "SetNamedString", "bbT", "window slot text", "named string SLOT (speaker names: text codes string and prefix, history titles)"},
    {38, "SetTextSpeed", "bv", "window on", "1 types text at the player's speed, 0 shows it at once"},
    {39, "SetFontSize", "bv", "window size", "font size in pixels"},
    {40, "SetFontStyle", "bb", "window style", "bit 0 bold, bit 1 italic, bit 2 a shadow under the text"},
    {41, "OpenMessageWindow", "b", "window", "shows the window (sliding in)"},
    {42, "CloseMessageWindow", "b", "window", "hides the window (sliding out)"},
    {43, "PrintText", "bY", "window text", "prints a message (its text codes below) and waits until it is out"},
    {44, "PrintAltText", "bY", "window text", "as PrintText; nothing when the player hears voices only"},
    {45, "SlideOutMessageWindow", "v", "window", "hides the window as the player does"},
    {46, "ShowMessageWindow", "v", "window", "brings back a window hidden that way (0-4)"},
    {48, "HoldFlags", "w", "last", "flags 0..LAST exist"},
    {49, "SetFlag", "wb", "flag op", "op 0 clears, 1 sets, 2 toggles"},
    {50, "SetFlagRange", "wwb", "first last op", "op 0 clears, 1 sets, 2 toggles"},
    {51, "IfFlagGoto", "wl", "flag label", "jumps when the flag is set"},
    {52, "MoveFlags", "www", "source destination count", "copies flags"},
    {53, "SetCondition", "bK", "condition masks", "condition 0-255: byte masks over the flags (byte:[bits] ...)"},
    {54, "IfConditionGoto", "bl", "condition label", "jumps when every masked flag is set"},
    {55, "SetOption", "vv", "item value", "a system option (item 8 message skip, 12 auto forward, 15 history allowed, 19 history kept, ...)"},
    {56, "SavePersistentFlags", "ww", "first last", "flags into the save file's flag area"},
    {57, "LoadPersistentFlags", "ww", "first last", "flags from the save file's flag area"},
    {58, "IfSystemGoto", "bbl", "item value label", "jumps on a system option's state"},
    {59, "IfNotFlagGoto", "wl", "flag label", "jumps when the flag is clear"},
    {60, "IfConditionModeGoto", "bbl", "condition mode label", "jumps when the condition holds in its mode"},
    {64, "HoldVariables", "w", "last", "variables 0..LAST exist"},
    {65, "SetVariable", "wv", "variable value", "variable := value"},
    {66, "IncVariable", "w", "variable", "variable + 1"},
    {67, "DecVariable", "w", "variable", "variable - 1"},
    {68, "CalcVariable", "wX", "variable expression", "variable := expression (+ - * / %; * / % before + -)"},
    {69, "FillVariables", "wwv", "first last value", "every variable FIRST..LAST := value (a random value draws for each)"},
    {70, "MoveVariables", "www", "source destination count", "copies variables"},
    {71, "CompareChain", "C", "comparisons", "when the chain holds: goto LABEL, set VARIABLE, VALUE, or end"},
    {72, "HoldSaveArea", "ww", "flags variables", "makes the save file's persistent areas once"},
    {73, "SavePersistentRange", "vvvb", "position first count kind", "flags (kind 0) or variables (kind 1) into the persistent area"},
    {74, "LoadPersistentRange", "vvvb", "position first count kind", "flags (kind 0) or variables (kind 1) from the persistent area"},
    {75, "GetSystemValue", "wb", "variable item", "a system value into the variable (item 0 timer over, 5 no voice, 10 Ctrl held, ...)"},
    {76, "SetMessageColumns", "wb", "variable item", "item 20: window 0's printed columns := the variable"},
    {80, "CreatePage", "vvv", "page width height", "makes page 0-127 of that size"},
    {81, "ShowPage", "vvv", "page x y", "the screen shows the page from (x, y)"},
    {82, "HidePage", "", "", "the screen shows no page"},
    {83, "FillPage", "vc", "page colour", "fills the page"},
    {84, "FadeColour", "vvc", "ms page colour", "page -1 fades the screen out to the colour, a page fades in from it"},
    {85, "FadeColourMusic", "vcb", "ms colour with-music", "fades the screen out to the colour; with-music 1 fades the music too"},
    {86, "LoadPicture", "vs", "page picture", "loads a picture into the page (a page not made yet takes the picture's size)"},
    {87, "Transition", "bvvvvvvvvV", "mode page x y width height ms-or-page dx dy extra",
     "the page's rectangle to (dx, dy): modes 2-19 and 24-29 run effect MODE-2 onto the screen over MS ms (15-18 take two extra values, 28 and 29 four); 0 (and 22, 23, 30 and above) copies it into page PAGE, 1 keyed, 20 and 21 blend it in (extra: alpha)"},
    {88, "FillRect", "vcbvvvv", "page colour invert x y width height",
     "fills a rectangle of the page; invert not 0 combines the colour by exclusive or (white inverts, twice restores)"},
    {89, "SetTextSize", "v", "size", "size of DrawText's text"},
    {90, "SetTextStyle", "b", "style", "DrawText's style: bit 0 bold, bit 1 italic"},
    {91, "DrawText", "vvvT", "page x y text", "draws text on the page"},
    {92, "StartAnimLayers", "bvv", "mode first last", "animation layers FIRST..LAST start (mode 0) or go on"},
    {93, "StopAnimLayers", "bvv", "keep-frame first last", "animation layers stop; keep-frame 0 returns them to their first frame"},
    {94, "TransitionWithMusic", "bvvvvvvvvV", "mode page x y width height ms dx dy extra",
     "as Transition with an effect while the opened music (or CD track, last extra value) fades in"},
    {95, "TransitionMusicStop", "bvvvvvvvvV", "mode page x y width height ms dx dy extra",
     "as Transition with an effect while the music fades out"},
    {96, "MaskTransition", "vvvvvn", "kind page ms p ms2 rule", "rule-image transition to the page with the rule picture of the data archive"},
    {97, "StretchCopy", "bvvvvvvvvvv", "mode page x y width height to-page dx dy dwidth dheight",
     "scales a rectangle onto another; mode 0 opaque, 1 keyed, other modes draw nothing"},
    {98, "StartView", "bvvvvvvvvvvvvvv", "mode page x y width height sx sy swidth sheight from-x from-y to-x to-y ms",
     "scroll view: pans the page's bounds across the screen rectangle from a point to a point; waits for the pan's end"},
    {99, "Shake", "vvvv", "count dx dy ms", "shakes the screen COUNT times; waits for its end"},
    {100, "SetAnimLoop", "vb", "layer loop", "loop 1 repeats the layer"},
    {101, "LoadAnimation", "vn", "page animation", "a QAD file: its cell sheet into the page, its templates ready"},
    {102, "StartAnimTemplate", "vvvv", "layer template frame variable", "a layer from a template; the variable follows its frame"},
    {103, "MoveAnimLayer", "vww", "layer x y", "moves a layer"},
    {104, "CloseAnimation", "", "", "closes the QAD file (the layers go on)"},
    {105, "FreeAnimation", "v", "page", "frees the page's animation"},
    {111, "DrawSaveThumbnail", "vvvv", "slot page x y", "draws a used slot's thumbnail onto the page"},
    {112, "PlayMusic", "nb", "music mode",
     "music by name (.OGG or .WAV of the music archive): mode 0 loops, 1 opens it only (StartMusic starts it), 2 plays it once"},
    {113, "StartMusic", "bv", "once ms", "starts the opened music, fading in over MS; once 1 plays it one time"},
    {114, "StopMusic", "v", "ms", "the music fades out over MS (0 at once)"},
    {115, "StopMusicNow", "", "", "stops the music"},
    {116, "LoadEffect", "nv", "sound channel", "loads an effect into channel 0-31"},
    {117, "PlayEffect", "vv", "code ms",
     "channel CODE & 31: codes 0-31 play once and wait, 32-63 play once, 64-95 loop; fades in over MS"},
    {118, "FreeEffect", "v", "channel", "frees an effect channel"},
    {119, "ReplayVoice", "b", "no-wait", "plays the loaded voice; no-wait 1 goes on at once, else waits for its end"},
    {120, "LoadVoice", "n", "voice", "loads a voice"},
    {121, "StopVoice", "v", "ms", "the voice fades out over MS (0 at once)"},
    {122, "WaitVoice", "", "", "waits for the voice's end"},
    {123, "StopEffect", "vv", "channel ms", "the effect fades out over MS (0 at once)"},
    {124, "GetMusicPosition", "bw", "kind index", "the music's position in ms into variable INDEX (kind 0: into flag INDEX, set when not 0)"},
    {125, "GetChannelPosition", "vbw", "channel kind index", "a channel's position, as GetMusicPosition"},
    {126, "GetVoicePosition", "bw", "kind index", "the voice's position, as GetMusicPosition (a playing voice is never 0)"},
    {127, "RememberVoice", "", "", "a click stops only the voice loaded when this ran"},
    {128, "LoadCursor", "bn", "id cursor", "loads a cursor file as cursor ID"},
    {129, "SetCursor", "b", "id", "the default cursor"},
    {130, "ClipCursor", "vvvv", "left top right bottom", "keeps the pointer in the rectangle (all 0: frees it)"},
    {131, "SetCursorPos", "vv", "x y", "moves the pointer"},
    {132, "SetChoiceRegion", "bvvvvbwc", "region left top right bottom kind condition colour",
     "click region 0-63: its rectangle (and the hit map's pixels of its number), enabled while flag (kind 0) or variable CONDITION is not 0, its highlight colour"},
    {133, "WaitChoiceRegion", "wwbb", "variable how count flags",
     "a region choice into VARIABLE (HOW tells how it ended); flags: bit 1 waits for it (else polls once), bit 0 lets the right button cancel"},
    {134, "ClearRegionInput", "", "", "forgets the button and Return presses seen"},
    {135, "Nop135", "", "", "does nothing"},
    {136, "SetRegionNeighbours", "bvvvvvvvv", "region up down left right up2 down2 left2 right2", "the regions the arrow keys go to"},
    {137, "ResetChoice", "v", "region", "the region the keys start from"},
    {138, "LoadHitMap", "svv", "picture x y", "the hit map: each pixel value of the picture is a region number"},
    {139, "FreeHitMap", "", "", "frees the hit map"},
    {140, "PaintHitMap", "vvvvvvvvv", "page x y width height column row value opaque", "paints region VALUE into the hit map from a page"},
    {141, "WaitClick", "bv", "mode value", "waits for a click, Return or joystick button; mode 0 ignores skip and auto forward"},
    {142, "GetCursor", "v", "variable", "the shown cursor's id into the variable"},
    {144, "SetCdParams", "vv", "a b", "CD player parameters"},
    {145, "PlayCdMusic", "vbv", "track repeat ms", "plays CD track TRACK (the game's TRACKnn files), fading in over MS"},
    {146, "StopCd", "v", "ms", "the CD fades out over MS (0 stops it)"},
    {159, "SetVolume", "bv", "class percent", "class 0 voice, 1 music, 2 effects at PERCENT (0-100) of the player's level"},
    {160, "ClearHistory", "", "", "empties the message history"},
    {161, "SetHistoryColors", "cc", "colour shadow", "colours of the history's text"},
    {162, "SetHistoryPageCounter", "ccwbww", "colour shadow a flag b c", "the history's page counter"},
    {163, "CheckMessageRead", "d", "message", "whether the message was read before (skip flags)"},
    {164, "MarkMessageRead", "", "", "marks the current message read"},
    {165, "HoldReadFlags", "d", "last", "read marks of messages 0..LAST, kept in the save file"},
    {166, "SetHistoryLayout", "bww", "gap a b", "the history's line gap and margins"},
    {167, "FlagToSkipFlags", "wv", "variable message", "a message's read mark into the skip flags"},
    {173, "SetFramePosition", "vvv", "window x y", "where the frame pictures (text code frame) are drawn in the window"},
    {174, "SetHistoryRect", "bvvvv", "window x y width height", "the history's rectangle"},
    {175, "SetTextRect", "bvvvv", "window x y width height", "the text's rectangle in the window"},
    {179, "Confirm", "vLb", "variable question kind", "the confirmation screen of KIND; the answer (1 yes, 0 no) into the variable"},
    {180, "SetSoundQuality", "v", "quality", "0 or 1: the sound output's quality"},
    {189, "SetWaitCursors", "vvvv", "click auto skip unused", "the cursors of the click wait, the auto-forward wait and skipping"},
    {190, "Nop", "", "", "does nothing"},
    {191, "Nop191", "", "", "does nothing"},
    {214, "PrintLines", "bbZ", "window line text", "LINE 1-n stores a line stream; 0 prints the main stream with its lines"},
    {215, "AddVoicePrefix", "vN", "speaker prefixes", "voices whose names start with a prefix are the speaker's (the player's voice switches)"},
    {218, "SetDefaultSpeaker", "v", "speaker", "the speaker of voices no prefix names"},
    {224, "BeginOptionPage", "bs", "page title", "a page 0-4 of the story's own options"},
    {225, "SetOptionGroup", "bbM", "page group title", "a group 0-5 of an option page"},
    {226, "AddOptionRadio", "bbbws", "page group item variable title", "a radio item bound to a variable"},
    {227, "AddOptionCheck", "bbbws", "page group item variable title", "a check box bound to a variable"},
    {228, "AddOptionSlider", "bbbbsssbvvbvww", "page group item with-check title label-b label-a r1 r2 r3 r4 start check-variable slider-variable",
     "a slider bound to variables"},
    {229, "OpenSaveLoadScreen", "b", "which", "0 or 2 the save screen, 1 or 3 the load screen"},
    {230, "OpenOptionsScreen", "", "", "the options screen"},
    {231, "DisableOptionItem", "bbb", "page group item", "the option item cannot be chosen"},
    {232, "EnableOptionItem", "bbb", "page group item", "the option item can be chosen"},
    {233, "OpenTitleScreen", "v", "variable", "the title screen; the player's choice into the variable"},
    {239, "SaveData", "D", "sub", "1 slot page: save; 2 slot: load; 3 kind ...: copy from slots; 4 slot variables: the date; 5-8 captions and screens"},
    {240, "OpenArchive", "bn", "kind archive", "replaces an archive: 0 scenarios, 1 pictures, 2 effects, 3 MIDI, 4 voices, 5 music, 6-255 data"},
    {241, "SetTimer", "v", "ms", "the timer runs out in MS"},
    {242, "WaitTimer", "", "", "waits for the timer"},
    {243, "PlayMovie", "vvvvn", "x y width height movie", "plays a movie of the game folder (.AVI when the name has no extension) and waits"},
    {244, "SetInputEnable", "b", "on", "1 lets the player open the system menu, until a click wait ends"},
    {245, "SetQuickSaveAllowed", "b", "on", "1 allows saving (F3, the system menu) and F4, until a click wait ends"},
    {247, "SetSaveTitle", "L", "title", "the title a save takes"},
    {248, "SetMessageFontFlags", "bb", "window flags", "bit 0 bold, bit 1 italic, bit 2 a shadow under the text"},
    {249, "SetMessageColor", "bbvvv", "window index red green blue", "colour INDEX: 0 the text, 1 its shadow, 2 the second colour"},
    {250, "StartPlayTimer", "v", "ms", "the play timer starts at MS"},
    {251, "StopPlayTimer", "", "", "stops the play timer"},
    {252, "StorePlayTime", "w", "variable", "the play timer's ms into the variable"},
    {253, "RequestScreenshot", "vnbbnn", "page prefix digits hex logo logo-mask", "the screenshot dialog for the page (BMP files PREFIXnnn)"},
    {255, "Halt", "", "", "waits for ever"},
};

// Counts runs of characters other than a space, so "window line text" gives 3 and doubled or
// trailing spaces add nothing. Only ' ' separates: a tab would count as part of a word. It has to
// stay constexpr because the static_asserts below run it while compiling.
constexpr size_t CountWords(std::string_view text) {
  size_t words = 0;
  bool inWord = false;
  // inWord remembers whether the previous character belonged to a word, so a word is counted once,
  // at its first letter, and the last word needs no space after it.
  for (char c : text) {
    // A space only closes the current word. The count goes up on the next letter, which is why a
    // run of several spaces cannot produce empty words.
    if (c == ' ') inWord = false;
    else if (!inWord) inWord = true, ++words;
  }
  // Empty text gives 0, which is what lets a command without operands, such as End with "" for
  // both kinds and names, pass the check below.
  return words;
}

// The reference names every operand: a row whose names and kinds differ in number is a mistake.
constexpr bool EveryOperandNamed() {
  // Compares the number of kind letters with the number of names. AddChoice has "bbvvvvT", 7
  // letters, and "window item x y width height text", 7 words. A kind that takes a whole tail,
  // such as W in SwitchGoto's "vW", still counts as one letter and needs one name. A name of two
  // words must be joined with a hyphen, as in "cell-size", or it counts twice.
  for (const CommandForm& f : kForms)
    if (CountWords(f.operandNames) != f.operands.size() || f.effect.empty()) return false;
  // Reached only when every row passed. It proves that the numbers agree, not that the names stand
  // in the right order, so the order has to be checked by eye when a row is edited.
  return true;
}
// Stops the build on a row that does not match. Signature pairs the first name with the first
// kind, the second with the second and so on. A missing name would print as an empty word before
// the colon, and an extra one would silently be left out of the reference.
static_assert(EveryOperandNamed(), "each command needs one name per operand kind and an effect");

// Ties a kind letter of the tables to the word shown after the colon in a signature and to the
// explanation printed once at the top of the reference.
struct KindInfo {
  char kind;
  std::string_view word;
  std::string_view written;  // how the operand is written in the source
};

// The row order is the order of the "Operand kinds" list in the reference. Upper and lower case
// are different kinds: n is one name, N a list of them. Y and Z share the word "stream", and only
// the first row of a shared word is printed, so their explanations must stay the same. A new kind
// letter needs a row here, since the static_assert on the commands does not look at this table and
// KindWord would show "?".
constexpr KindInfo kKinds[] = {
    {'b', "byte", "a number 0-255"},
    {'w', "word", "a number 0-65535 (a variable's or flag's number where the name says so)"},
    {'d', "dword", "a 32-bit number"},
    {'v', "value", "a number, $N the content of variable N, ?N a random number below N, ?$N below variable N"},
    {'l', "label", "a label's name"},
    {'c', "colour", "#RRGGBB"},
    {'n', "name", "\"quoted\", 13 characters at most (a member of an archive, without or with its extension)"},
    {'s', "string", "\"quoted\", 28 characters at most"},
    {'L', "line", "\"quoted\", 255 characters at most"},
    {'M', "line64", "\"quoted\", 64 characters at most"},
    {'T', "text", "the rest of the line: \"quoted\" text, [hex bytes], numbers (one byte), w:N, d:N, v:VALUE"},
    {'S', "strings", "up to five more \"quoted\" strings"},
    {'V', "values", "the rest of the line as values"},
    {'W', "labels", "labels, as many as given"},
    {'X', "expression", "$1 * $2 + 8 (spaces around the operators)"},
    {'C', "chain", "$1 == 5 && $2 < 3 goto LABEL | set VARIABLE, VALUE | end"},
    {'K', "masks", "BYTE:[hex bits] ..."},
    {'N', "names", "\"quoted\" names, 13 characters at most each"},
    {'P', "texts", "\"quoted\" texts"},
    {'D', "sub", "the sub-command number and its values"},
    {'Y', "stream", "a compiled text stream: \"quoted\" text runs and the text codes below, in order"},
    {'Z', "stream", "a compiled text stream: \"quoted\" text runs and the text codes below, in order"},
};

// Index from opcode to row, filled at compile time by a lambda that is called on the spot. It
// holds pointers into kForms, not copies, which works in a constant because kForms has static
// storage. With 256 slots, a uint8_t index cannot run past the end.
constexpr auto kByOpcode = [] {
  std::array<const CommandForm*, 256> table{};
  // Each opcode may have only one row: a second row with the same opcode would take over the slot
  // here, while a lookup by name would still reach both.
  for (const CommandForm& f : kForms) table[f.opcode] = &f;
  // The braces after table set all slots to null first, so an opcode without a row, such as 11 or
  // 254, stays null.
  return table;
}();

// The argument letters are the kind letters of the commands, so "bc" for colour means an index
// byte and then three colour bytes, 4 bytes after the code. Codes may have gaps: 0x0D to 0x0F have
// no row, and neither has 0xFF, which starts a text run. Each word must differ from the others
// even when case is ignored, because the lookup by word returns the first match.
constexpr StreamCodeForm kStreamCodes[] = {
    {0x00, "cr", "", "", "back to the line's indent"},
    {0x01, "colour", "bc", "index colour", "text colour INDEX (0 the text, 1 its shadow)"},
    {0x02, "wait", "", "", "waits for a click inside the message"},
    {0x03, "page", "", "", "a new page: clears the window and starts a page of the history"},
    {0x04, "prefix", "b", "slot", "named string SLOT at the line's left edge; the line starts after it"},
    {0x05, "close", "", "", "hides the window and ends the message"},
    {0x06, "lf", "", "", "a new line"},
    {0x07, "nop", "b", "byte", "a byte without effect"},
    {0x08, "read", "v", "message", "read mark of the message number (Shift skips what was read)"},
    {0x09, "string", "b", "slot", "named string SLOT printed as text"},
    {0x0A, "number", "wbb", "variable width zero-fill", "the variable printed as a number"},
    {0x0B, "animstart", "bb", "first last", "overlay animation layers FIRST..LAST start"},
    {0x0C, "animstop", "bb", "first last", "the layers stop at their first frame"},
    {0x10, "animresume", "bb", "first last", "the layers go on"},
    {0x11, "frame", "d", "picture", "frame picture FWnnn (nnn = PICTURE) at the frame position; PICTURE is the message's speaker"},
    {0x12, "startlines", "", "", "the main stream of PrintLines starts its lines"},
    {0x13, "voice", "s", "voice", "plays the voice (the first 13 characters count) by the player's switch for its speaker"},
};

// The same check as for the commands, on the text code table. Both tables are printed by the same
// Signature function and so need the same guarantee.
constexpr bool EveryArgumentNamed() {
  // Codes without arguments, such as cr and wait, compare 0 with 0 and pass. The number code
  // compares "wbb" with "variable width zero-fill", 3 with 3; the hyphen keeps the last name one
  // word.
  for (const StreamCodeForm& c : kStreamCodes)
    if (CountWords(c.argumentNames) != c.arguments.size() || c.meaning.empty()) return false;
  return true;
}
// A new text code with a missing argument name or an empty meaning fails here at compile time,
// before it can reach the reference.
static_assert(EveryArgumentNamed(), "each text code needs one name per argument and a meaning");

// Compares two names without regard to case, so "goto" and "GOTO" both match Goto. Both lookups by
// name go through it, so commands and text codes follow the same rule.
bool SameName(std::string_view a, std::string_view b) {
  // The lengths must agree first. That keeps b[i] inside b in the loop, and it stops a name from
  // matching one that merely begins with it: "Nop" must find command 190, not Nop135, which stands
  // earlier in the table.
  if (a.size() != b.size()) return false;
  // The cast to unsigned char is required: std::tolower is undefined for negative values other
  // than EOF, and a byte above 0x7F is negative where char is signed. Such bytes can turn up when
  // the name comes from source text.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  // Two empty names count as equal, but no row has an empty name or word, so looking up an empty
  // string finds nothing.
  return true;
}

}  // namespace

// The span views the static table without copying it, so it stays valid for the whole run and
// there is nothing to free. The rows come in rising opcode order with gaps, so a position in the
// span is not an opcode: row 11 is opcode 16.
std::span<const CommandForm> AllForms() { return kForms; }

// One array access. The result is null for an opcode without a row, so test it before use.
// Pointers from here and from the lookup by name point to the same rows and may be compared.
const CommandForm* FindForm(uint8_t opcode) { return kByOpcode[opcode]; }

// Walks the table from the top and returns the first row whose name matches. It knows names only:
// the text "75" gives null, so an opcode written as a number has to be converted and passed to the
// other overload.
const CommandForm* FindForm(std::string_view name) {
  for (const CommandForm& f : kForms)
    if (SameName(f.name, name)) return &f;
  // Null means no command has this name; it is the only sign of failure, and no error text is made
  // here.
  return nullptr;
}

// Searches the short table row by row instead of using an index. Code 0 is a real entry, cr, so a
// failed lookup shows only as null.
const StreamCodeForm* FindStreamCode(uint8_t code) {
  for (const StreamCodeForm& f : kStreamCodes)
    if (f.code == code) return &f;
  // Null for a code that has no word, such as 0x0D, and also for 0xFF, so text runs have to be
  // told apart by the caller.
  return nullptr;
}

// Text code words and command names are looked up separately and may overlap: "nop" is code 0x07
// here, while FindForm finds command 190 for the same word.
const StreamCodeForm* FindStreamCode(std::string_view word) {
  for (const StreamCodeForm& f : kStreamCodes)
    if (SameName(f.word, word)) return &f;
  return nullptr;
}

// Second step for command 239, whose row has only the kind D. The sub-command byte picks a string
// of the same kind letters, which describes the operands after that byte; the byte itself is not
// part of the string. The strings are literals and must not be freed.
const char* SaveDataForm(uint8_t sub) {
  switch (sub) {
    // Slot and page, both value operands, so either may be a plain number or come from a variable.
    case 1: return "vv";
    case 2: return "v";
    // The only form that starts with a plain byte, and one of two with an open tail: V takes
    // whatever values follow, so the length of this command is not fixed.
    case 3: return "bV";
    // Seven values: by the command's description the slot comes first, and the variables that
    // receive the date follow.
    case 4: return "vvvvvvv";
    case 5: return "vvvv";
    case 6: return "vvvvv";
    case 7: return "vv";
    // One value and then a counted list of texts. The list is P and not N, so its entries are not
    // held to 13 characters.
    case 8: return "vP";
    // Sub-commands 0 and 9 upwards have no form. Test for null before walking the result as a
    // string.
    default: return nullptr;
  }
}

// Finds the word for a kind letter, for example "value" for v. The comparison respects case, as it
// must: l is "label" but L is "line".
std::string_view KindWord(char kind) {
  for (const KindInfo& k : kKinds)
    if (k.kind == kind) return k.word;
  // A visible placeholder, so that a signature with a letter missing from kKinds still prints and
  // the gap shows in the output.
  return "?";
}

namespace {

// Takes the text by value and works on that copy. Text already as wide as the column comes back
// whole, neither cut nor followed by a space, so a caller that needs a gap has to bring its own.
std::string Padded(std::string text, size_t width) {
  // The test is needed because the sizes are unsigned: for a text longer than width the
  // subtraction would wrap to a huge number and append would throw.
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// "NAME operand:kind ... ", the name padded to `width`.
std::string Signature(std::string_view name, std::string_view kinds, std::string_view names, size_t width) {
  // The space is added before padding, so at least one separates the name from its operands even
  // when the name is too long for the column. With width 22, a 21-letter name such as
  // SlideOutMessageWindow just fits.
  std::string line = Padded(std::string(name) + " ", width);
  size_t at = 0;
  // Walks the kind letters and the words of names side by side. For PlayMusic, "nb" and "music
  // mode" give "music:name mode:byte ". With no kinds the loop does not run and only the padded
  // name is left.
  for (char kind : kinds) {
    while (at < names.size() && names[at] == ' ') ++at;
    // After the last word find returns npos, and min turns that into the end of the text. If names
    // ran out early, at and end would both equal its size, and substr would give an empty word
    // instead of throwing.
    const size_t end = std::min(names.find(' ', at), names.size());
    // Every pair ends with a space, which is why the callers can append "- " directly, with or
    // without operands.
    line += std::string(names.substr(at, end - at)) + ":" + std::string(KindWord(kind)) + " ";
    // Leaves at on the space after the word, or at the end of the text; the skip at the top of the
    // next round moves it on to the next word.
    at = end;
  }
  return line;
}

}  // namespace

// Builds the whole text from kKinds, kForms and kStreamCodes in that order, so a new row in a
// table appears here without any change to this function.
std::string CommandReference() {
  std::string out =
      "Scenario commands, one a line: opcode, NAME operand:kind ... - what it does. In a scenario the\n"
      "operands follow the name (or the opcode) in this order, separated by spaces or commas.\n"
      "Operand kinds:\n";
  // Two kinds share the word "stream": the word is explained once.
  std::string seen;
  for (const KindInfo& k : kKinds) {
    // The spaces on both sides make the search match whole words only. Without them a short word
    // listed after a longer one that contains it, such as "word" after "dword", would be taken for
    // one already printed.
    const std::string key = " " + std::string(k.word) + " ";
    // Takes effect for Z, whose word "stream" was already printed for Y.
    if (seen.find(key) != std::string::npos) continue;
    seen += key;
    // The longest word, "expression", has 10 letters, so a column of 12 leaves two spaces. A word
    // of 12 letters or more would run into its explanation, because Padded adds no space of its
    // own.
    out += "  " + Padded(std::string(k.word), 12) + std::string(k.written) + "\n";
  }
  out += "\n";
  for (const CommandForm& f : kForms) {
    // Opcodes are at most 255, so "%3u " writes four characters and the closing NUL, 5 of the 8
    // bytes.
    char opcode[8];
    // The cast matches %u, since a uint8_t passed through the variable arguments would arrive as
    // an int. Opcode 4 becomes "  4 ", right-aligned so that the names start in the same column.
    std::snprintf(opcode, sizeof opcode, "%3u ", static_cast<unsigned>(f.opcode));
    // The char array can stand first in the sum because Signature returns a std::string. For
    // opcode 1 the line holds the number, LoadScenario padded to 22, "scenario:name ", and then "-
    // " and the effect.
    out += opcode + Signature(f.name, f.operands, f.operandNames, 22) + "- " + std::string(f.effect) + "\n";
  }
  out += "\nText codes of PrintText, PrintAltText and PrintLines, written among the \"quoted\" text runs:\n";
  // The four leading spaces take the place of the opcode column, so the words line up with the
  // command names above. The numeric code is left out, since these codes are written in the source
  // by their words.
  for (const StreamCodeForm& c : kStreamCodes)
    out += "    " + Signature(c.word, c.arguments, c.argumentNames, 22) + "- " + std::string(c.meaning) + "\n";
  return out;
}

}  // namespace tool::scn
