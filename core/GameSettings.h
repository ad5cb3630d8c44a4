// The program's settings record: what the setup file, the settings sheet and the system screens
// set and every part of the program reads, the font slots and the game clock. The application
// object is the record; Settings() reaches it from everywhere.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class IFont;
}

// One language's font record.
struct FontSlot {
  char faceName[30] = {};
  char secondFaceName[30] = {};
  uint32_t charSet = 0;
};

// Language index: 0 Japanese, 1 English, 2 Korean, 3 Traditional Chinese. Always 1.
extern uint32_t languageIndex;
// When set, English text is measured as fixed pitch.
extern uint32_t fixedPitchText;
// Stores a new fixed-pitch flag and returns the former one.
uint32_t SetFixedPitchText(uint32_t value);
// A font of the current font slot's first face and character set; none without a settings
// record or a slot, or when the font service cannot make it.
std::unique_ptr<plat::IFont> MakeCurrentSlotFont(int height, int weight, bool italic);

class GameSettings {
 public:
  // The record constructed last is the one Settings() answers, until it is destroyed.
  GameSettings();
  virtual ~GameSettings();
  GameSettings(const GameSettings&) = delete;
  GameSettings& operator=(const GameSettings&) = delete;

  const FontSlot* GetFontSlot(int slot) const;
  const FontSlot* GetCurrentFontSlot() const { return GetFontSlot(static_cast<int>(languageIndex)); }
  bool HasVoiceArchive() const;
  bool HasOggMusicArchive();
  // The clock of the screens and the play timer: the millisecond clock less the inactive time.
  // The record alone knows no active game, so its clock stands where the last pass left it;
  // the application object reads the running clock while the game is active.
  virtual uint32_t GameClock() const;

  // --- settings and state, read and written by every subsystem -------------------------
  std::string programFolder;  // ends with a separator
  int arrowCursor = 0;
  std::vector<uint8_t> appIcon;  // the window's icon: kIconSize square, B, G, R, A (platform/IconFile.h)
  uint8_t hasMmx = 0;
  uint8_t fullScreen = 1;
  int32_t cdDriveIndex = -1;
  uint8_t voiceLevel = 0;
  uint8_t musicLevel = 0;
  uint8_t effectLevel = 0;
  uint8_t voicePercent = 100;
  uint8_t musicPercent = 100;
  uint8_t effectPercent = 100;
  uint8_t messageMode = 0;
  uint8_t musicKind = 1;  // 1 MIDI, 2 Ogg Vorbis stream, 4 CD audio
  uint32_t musicOn = 0;
  uint32_t effectOn = 0;
  uint32_t voiceOn = 0;
  uint32_t settingsSwitches[6] = {};
  uint32_t textOn = 0;
  uint32_t soundGroupSwitches[4] = {};
  uint32_t clickCancelsSkip = 0;
  uint8_t scriptSaveLoad = 0;
  uint8_t rightClickClears = 1;
  uint8_t frameVariant = 0;
  uint8_t textSpeed = 64;
  std::string startScenario;
  std::string helpFile;
  std::string scenarioFolder;
  std::string dataFolder;
  std::string musicFolder;
  std::string voiceFolder;
  std::string scenarioArchiveName;
  std::string pictureArchiveName;
  std::string midiArchiveName;
  std::string oggMusicArchiveName;
  std::string effectArchiveName;
  std::string voiceArchiveName;
  std::string dataArchiveName;
  int32_t windowX = 0;
  int32_t windowY = 0;
  struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
  } displayMode;
  uint8_t displayCaps = 0;  // bit 0: a 640x480 mode at the desktop depth; bit 1: desktop larger
  uint8_t moviesOn = 1;
  std::string title;
  std::string windowClassName;
  uint8_t voiceAvailable = 1;
  uint8_t messageAsSaveTitle = 0;
  uint8_t historyOn = 1;
  uint32_t frameTick = 0;
  uint32_t inactiveTime = 0;
  uint32_t lastIdleTime = 0;
  FontSlot fontSlots[4];
  uint32_t systemVoiceVariants = 7;
  uint32_t oggMusicChecked = 0;
  uint32_t oggMusicFound = 0;

 protected:
  // Settings() no longer answers this record (a derived object's destructor ends it at the
  // moment its own global ends).
  void UnregisterSettings();
};

// The settings record in use (the one constructed last), null before and after.
GameSettings* Settings();
// The framework's message box: the program's title as its caption ("" without a settings
// record). The answer, or IdOk when no box can be shown.
int FrameworkMessageBox(const std::string& text, unsigned flags);
