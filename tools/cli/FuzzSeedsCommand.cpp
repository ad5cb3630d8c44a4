// veltharn-tool fuzz-seeds <target> <dir> [scenario sources]: writes a seed corpus for a fuzz
// target; the whole-program target also takes a game's stories from their sources.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/cli/Command.h"
#include "tools/lib/ArchivePacker.h"
#include "tools/lib/IconWriter.h"
#include "tools/lib/ResourceSeeds.h"
#include "tools/lib/save/SaveFileBuilder.h"
#include "tools/lib/scenario/ScenarioAssembler.h"
#include "tools/lib/sound/MidiFileWriter.h"
#include "tools/lib/sound/SoundFixtures.h"

namespace {

using Seeds = std::vector<std::pair<std::string, std::vector<uint8_t>>>;

// Scenario files of every kind, with jumps, calls, expressions and the commands around them.
Seeds ScenarioSeeds() {
  // The block "add" stands after End and is named only by Gosub, while "loop" is the target of a
  // backward jump, so label offsets in both directions get into the seed.
  const char* story =
      "HoldVariables 99\nHoldFlags 99\nSetVariable 1, 3\n"
      "loop:\nGosub add\nCompareChain $2 < 30 && $1 != 0 goto loop\n"
      "SwitchGoto $1, a, b, c\na:\nSetFlagRange 4, 12, 1\nSetCondition 2, 0:[f0] 1:[1f]\n"
      "IfConditionModeGoto 2, 3, b\nb:\nFillVariables 20, 29, ?$1\nMoveVariables 20, 22, 5\n"
      "c:\nCallScenario START\nSetTimer 20\nWaitTimer\nOpenDocument \"readme.txt\"\nEnd\n"
      "add:\nCalcVariable 2, $2 + $1 * 2 - 1 / 1 % 7\nReturn\n";
  Seeds seeds;
  // One story is assembled five times. "long" shares its kind with "complement" and differs only
  // in the length form, and only "xor" carries a key other than 0.
  const struct {
    const char* name;
    uint16_t kind;
    uint8_t key;
    bool longLengths;
  } kinds[] = {{"complement", 0x97D1, 0, false}, {"rotate", 0x9597, 0, false}, {"xor", 0x89CE, 0x3C, false},
               {"long", 0x97D1, 0, true},        {"debug", 0x8DF7, 0, false}};
  for (const auto& k : kinds) {
    tool::scn::AsmOptions options;
    options.kind = k.kind;
    options.key = k.key;
    options.forceLongLengths = k.longLengths;
    seeds.emplace_back(k.name, tool::scn::Assemble(story, options).file);
  }
  // These two are assembled with the default options; they end in commands the story above does
  // not use, Halt and ReturnScenario.
  seeds.emplace_back("halt", tool::scn::Assemble("SetTimer 5\nWaitTimer\nHalt").file);
  seeds.emplace_back("return", tool::scn::Assemble("ReturnScenario\nReturn\nEnd").file);
  return seeds;
}

// Stories for the game folder of the stage's target: pages, pictures, copies and blends, every
// kind of transition, colour fades and rule-image transitions, with sounds and music between.
Seeds StageScenarioSeeds() {
  const char* pages =
      "CreatePage 2, 640, 480\nFillPage 2, #203040\nLoadPicture 3, \"BG\"\nLoadPicture 4, \"CHR\"\n"
      "LoadPicture 5, \"PCK\"\nLoadPicture 6, \"PNG\"\nLoadPicture 7, \"NONE\"\nShowPage 0, 0, 0\n"
      "FillRect 2, #FF0000, 0, 10, 10, 50, 40\nStretchCopy 0, 3, 0, 0, 64, 48, 2, 5, 5, 128, 96\n"
      "Transition 1, 4, 0, 0, 24, 16, 2, 30, 30\nTransition 20, 3, 0, 0, 64, 48, 2, 0, 0, 128\n"
      "Transition 21, 5, 0, 0, 24, 16, 2, 9, 9, 200\nHidePage\nShowPage 2, 0, 0\nEnd\n";
  // Each transition copies from page 2, so CreatePage and FillPage have to come first; the values
  // after the destination position are further operands that only some of the kinds are given.
  const char* transitions =
      "CreatePage 2, 640, 480\nFillPage 2, #FFFFFF\nShowPage 0, 0, 0\n"
      "Transition 2, 2, 0, 0, 640, 480, 200, 0, 0\nTransition 7, 2, 0, 0, 320, 240, 200, 10, 10\n"
      "Transition 11, 2, 0, 0, 640, 480, 200, 0, 0\nTransition 15, 2, 0, 0, 640, 480, 200, 0, 0, 20, 8\n"
      "Transition 17, 2, 0, 0, 640, 480, 200, 0, 0, 30, 10\nTransition 19, 2, 0, 0, 640, 480, 200, 0, 0\n"
      "Transition 24, 2, 0, 0, 640, 480, 200, 0, 0\nTransition 28, 2, 0, 0, 640, 480, 200, 0, 0, 60, 4, 1, 20\n"
      "Transition 29, 2, 0, 0, 640, 480, 200, 0, 0, 40, 5, -1, 0\n"
      "TransitionMusicStop 19, 2, 0, 0, 640, 480, 100, 0, 0\nEnd\n";
  const char* fades =
      "CreatePage 2, 320, 240\nLoadPicture 2, \"BG\"\nShowPage 0, 0, 0\nFadeColour 200, -1, #000000\n"
      "FadeColour 200, 2, #FFFFFF\nFadeColour 0, 2, #102030\nFadeColourMusic 150, #00FF00, 1\n"
      "FadeColourMusic 0, #00FF00, 0\nMaskTransition 0, 2, 300, 0, 0, \"RULE.BMP\"\n"
      "MaskTransition 1, 2, -300, 1, 0, \"RULE.BMP\"\nMaskTransition 2, 2, 100, 0, 2, \"RULE.BMP\"\n"
      "MaskTransition 0, 2, 100, 0, 0, \"FLAT.BMP\"\nMaskTransition 1, 2, 100, 0, 0, \"NONE.BMP\"\nEnd\n";
  const char* sounds =
      "LoadEffect \"SE01\", 3\nPlayEffect 3, 0\nPlayMusic \"BGM01\", 1\nStartMusic 1, 100\n"
      "CreatePage 2, 640, 480\nTransitionWithMusic 19, 2, 0, 0, 640, 480, 200, 0, 0, 0, 0\n"
      "StopEffect 3, 0\nPlayEffect 3, 1\nStopMusic 100\nEnd\n";
  Seeds seeds;
  for (const auto& [name, story] : {std::pair{"pages", pages}, std::pair{"transitions", transitions},
                                    std::pair{"fades", fades}, std::pair{"sounds", sounds}}) {
    const tool::scn::AsmResult r = tool::scn::Assemble(story);
    // A story that does not assemble gives no seed, while the others are still returned.
    if (r.ok) seeds.emplace_back(name, r.file);
  }
  return seeds;
}

// Every scenario source (*.txt) of `folder`, assembled as a game's build assembles it, named
// "demo-" and the scenario's name; false when the folder cannot be read or a source does not
// assemble.
bool ScenarioSourceSeeds(const std::string& folder, Seeds* seeds, std::string* error) {
  namespace fs = std::filesystem;
  // With an error code the iterator does not throw when the folder cannot be opened: it sets ec
  // and equals the end, so the loop body is skipped and the test below reports it.
  std::error_code ec;
  std::vector<fs::path> sources;
  for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".txt") sources.push_back(e.path());
  // An unreadable folder and one without any .txt file are treated alike and give the same
  // message.
  if (ec || sources.empty()) {
    *error = "no scenario sources in " + folder;
    return false;
  }
  // Directory order is unspecified. Sorting makes the seed order repeatable, and with several bad
  // sources the same one is reported each time.
  std::sort(sources.begin(), sources.end());
  for (const fs::path& source : sources) {
    std::vector<uint8_t> text;
    if (!tool::ReadFile(source.string(), &text)) {
      *error = "cannot read " + source.string();
      return false;
    }
    const tool::scn::AsmResult r = tool::scn::Assemble(std::string(text.begin(), text.end()));
    if (!r.ok) {
      *error = source.string() + ": " + (r.errors.empty() ? "does not assemble" : r.errors[0]);
      // Seeds of earlier sources are already in the list at this point; the caller must drop the
      // list on false, as Run does by returning before it writes.
      return false;
    }
    // The stem drops folder and extension, so "stories/START.txt" becomes "demo-START". The prefix
    // keeps it apart from the built-in names such as "pages", which would otherwise share a file
    // in the output folder.
    seeds->emplace_back("demo-" + source.stem().string(), r.file);
  }
  return true;
}

// Setup files: the sections and keys the program reads, odd layouts and line ends.
Seeds SetupFileSeeds() {
  // The bytes are exactly the string's characters; no terminating zero is added.
  auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  Seeds seeds;
  seeds.emplace_back("full", text("[StartUpInfo]\r\nTITLE=Same Game\r\nICON=game.ico\r\nHELP=help.hlp\r\n"
                                  "BGMTYPE=2\r\n\r\n[GameInfo]\r\nUserSetup=1,1,0,1,200,100,50,64,1\r\n"
                                  "WndPos=10,20\r\n"));
  // Here are blanks inside and around the brackets, other letter case, a quoted value, a line with
  // no key, a header with no closing bracket, a number too large for 32 bits, a non-number and an
  // empty value.
  seeds.emplace_back("odd", text("; comment\n  [ startupinfo ]  \ntitle = \"Quoted\" \n=novalue\n[GameInfo\n"
                                 "UserSetup=-5,99999999999,x\n[GAMEINFO]\nwndpos=\n"));
  // A section with an empty name, then the same section twice, with the key only in the second.
  seeds.emplace_back("empty-sections", text("[]\n[StartUpInfo]\n[StartUpInfo]\nTITLE=second\n"));
  return seeds;
}

// Music streams for the stream target: mode byte, intro length, intro, loop part.
Seeds MusicStreamSeeds() {
  namespace snd = tool::sound;
  // Builds a three-byte header followed by both parts. The intro length is stored low byte first,
  // so 0x1234 bytes become 34 12, and the loop part has no length because it runs to the end. The
  // intro must stay below 65536 bytes, since only the low 16 bits of its size are stored.
  auto stream = [](uint8_t mode, const std::vector<uint8_t>& intro, const std::vector<uint8_t>& loop) {
    std::vector<uint8_t> out;
    out.reserve(3 + intro.size() + loop.size());
    out.push_back(mode);
    out.push_back(static_cast<uint8_t>(intro.size()));
    out.push_back(static_cast<uint8_t>(intro.size() >> 8));
    out.insert(out.end(), intro.begin(), intro.end());
    out.insert(out.end(), loop.begin(), loop.end());
    return out;
  };
  const snd::Pcm intro = snd::MakeTone(22050, 2, 900, 500.0, 7000.0);
  const snd::Pcm loop = snd::MakeTone(22050, 2, 1500, 300.0, 7000.0);
  Seeds seeds;
  seeds.emplace_back("pcm-intro-loop", stream(1, snd::WritePcmWave(intro, 16), snd::WritePcmWave(loop, 16)));
  // The mode is a set of bits: 2 | 8 | 16 stores 26 here, and 4 | 8 stores 12 in the next seed.
  seeds.emplace_back("ogg-fades", stream(2 | 8 | 16, snd::WriteOggVorbis(intro), snd::WriteOggVorbis(loop)));
  // The two parts need not share a format: an 8-bit PCM intro is followed by an Ogg Vorbis loop.
  seeds.emplace_back("mixed-once", stream(4 | 8, snd::WritePcmWave(intro, 8), snd::WriteOggVorbis(loop)));
  return seeds;
}

// Short sounds of every kind the loaders read: PCM WAVE with odd chunks, ADPCM WAVE, Ogg Vorbis.
Seeds SoundSeeds() {
  namespace snd = tool::sound;
  const snd::Pcm mono = snd::MakeTone(22050, 1, 600, 440.0, 8000.0);
  const snd::Pcm stereo = snd::MakeTone(11025, 2, 700, 300.0, 8000.0);
  Seeds seeds;
  seeds.emplace_back("pcm8", snd::WritePcmWave(mono, 8));
  // The LIST chunk has three bytes. RIFF aligns chunks to even offsets, so a reader has to step
  // over a padding byte to find the next one.
  seeds.emplace_back("pcm16", snd::WritePcmWave(stereo, 16, {{"LIST", {1, 2, 3}}, {"fact", {7, 0, 0, 0}}}));
  seeds.emplace_back("ima", snd::WriteAdpcmWave(mono, snd::Adpcm::Ima));
  seeds.emplace_back("ms", snd::WriteAdpcmWave(stereo, snd::Adpcm::Ms));
  seeds.emplace_back("ogg", snd::WriteOggVorbis(stereo));
  return seeds;
}

// Rule-image masks: 8-bit BMPs of a few sizes, bottom-up rows.
Seeds RuleMaskSeeds() {
  Seeds seeds;
  const struct {
    const char* name;
    int32_t w, h;
  } sizes[] = {{"rule_4x4", 4, 4}, {"rule_32x24", 32, 24}, {"rule_640x2", 640, 2}};
  for (const auto& z : sizes) {
    // 1078 is the 14-byte file header, the 40-byte info header and a palette of 256 entries of 4
    // bytes. Only the signature, the info header's size, the width and the height are filled in
    // below; the rest stays 0.
    std::vector<uint8_t> b(1078, 0);
    b[0] = 'B';
    b[1] = 'M';
    b[14] = 40;
    // Width and height are stored low byte first: 640 is 0x280 and becomes 80 02 00 00.
    for (int i = 0; i < 4; ++i) {
      b[18 + i] = static_cast<uint8_t>(static_cast<uint32_t>(z.w) >> (8 * i));
      b[22 + i] = static_cast<uint8_t>(static_cast<uint32_t>(z.h) >> (8 * i));
    }
    // BMP rows are padded to multiples of 4 bytes. The widths 4, 32 and 640 already are such
    // multiples, so the pixels can follow without gaps; a new width that is not would need
    // padding. Values wrap at 256: pixel 36 is 252, pixel 37 is 3.
    for (int i = 0; i < z.w * z.h; ++i) b.push_back(static_cast<uint8_t>(i * 7));
    seeds.emplace_back(z.name, std::move(b));
  }
  return seeds;
}

// Icon files: every image kind at 32x32, and one file of several sizes.
Seeds IconSeeds() {
  tool::Image im;
  im.width = im.height = 32;
  im.rgba.resize(32 * 32 * 4);
  // i / 4 is the pixel and i % 4 its channel. The pixels cycle through seven levels from 0 to 240
  // and each channel adds 0 to 3, so the largest value is 243 and fits a byte. Seven colours also
  // fit the 16 of a 4-bit image.
  for (size_t i = 0; i < im.rgba.size(); ++i) im.rgba[i] = static_cast<uint8_t>((i / 4 % 7) * 40 + i % 4);
  tool::Image small = im;
  small.width = small.height = 16;
  // The smaller image keeps the first 1024 bytes of the copied pixels, so width, height and buffer
  // size agree again.
  small.rgba.resize(16 * 16 * 4);
  Seeds seeds;
  std::string error;
  for (int bits : {32, 24, 8, 4, 0})
    seeds.emplace_back("icon_" + std::to_string(bits), tool::WriteIco({{im, bits}}, &error));
  seeds.emplace_back("icon_sizes", tool::WriteIco({{small, 32}, {im, 8}, {im, 0}}, &error));
  return seeds;
}

// Save files: a new header, one with a slot, both areas and read flags, and damaged ones.
Seeds SaveFileSeeds() {
  namespace sv = tool::save;
  sv::RecordFixture small;
  small.title = "Seed";
  small.flagBytes = {1, 2, 3, 4};
  small.variables = {5, 6, 7, 8};
  // The variants below are copies of this builder made after everything has been appended, so each
  // one is the full file with a single kind of change, and "full" itself stays as built.
  sv::SaveFileBuilder full;
  full.AppendRecord(0, small);
  full.AppendFlagArea(16, {0x81, 0x02});
  full.AppendVariableArea({5, -6});
  full.AppendReadFlags({0xFF, 0x0F});
  sv::SaveFileBuilder shared = full;
  // Slot 7 gets the same entry as slot 0, so two slots lead to one record; slot 8 gets the bare
  // number 100, which no append produced.
  shared.SetEntry(7, shared.Entry(0));
  shared.SetEntry(8, 100);
  sv::SaveFileBuilder cut = full;
  // Cuts the file at byte 16376.
  cut.Truncate(7376 + 9000);
  return {{"new", sv::SaveFileBuilder().bytes}, {"full", full.bytes}, {"shared", shared.bytes}, {"cut", cut.bytes},
          {"short_header", std::vector<uint8_t>(full.bytes.begin(), full.bytes.begin() + 4000)}};
}

// MIDI files: two tracks with running status, tempo changes, controllers, system exclusive and
// meta events; a format-0 song; one with a tempo of 0.
Seeds MidiFileSeeds() {
  using tool::midi::MidiFileWriter;
  Seeds seeds;
  // Running status: the event {0x40, 0x64} has no status byte and goes on with the 0x90 before it,
  // and {0x3C, 0x00} is a note on with velocity 0, which MIDI takes as a note off. Meta events end
  // running status, so the note off after the second tempo carries its own 0x80. Tempos are
  // microseconds a quarter note: 400000 is 150 beats a minute, 250000 is 240.
  seeds.emplace_back("two_tracks", MidiFileWriter(96)
                                       .Track()
                                       .Meta(0, 0x03, {'S', 'e', 'e', 'd'})
                                       .Tempo(0, 400000)
                                       .Event(0, {0xC0, 0x10})
                                       .Event(0, {0x90, 0x3C, 0x64})
                                       .Event(24, {0x40, 0x64})
                                       .Event(24, {0x3C, 0x00})
                                       .Tempo(48, 250000)
                                       .Event(0, {0x80, 0x40, 0x00})
                                       .EndOfTrack()
                                       .Track()
                                       .SysEx(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
                                       .Event(0, {0xB1, 0x07, 0x50})
                                       .Event(10, {0xB1, 0x0A, 0x20})
                                       .Event(10, {0xE1, 0x00, 0x48})
                                       .Event(30, {0x91, 0x30, 0x50})
                                       .Event(30, {0x81, 0x30, 0x00})
                                       .EndOfTrack()
                                       .Bytes());
  // Channel pressure (0xD9) has one data byte, while the note and key pressure events around it
  // have two, so a reader that assumes one length loses its place.
  seeds.emplace_back("format0", MidiFileWriter(480, 0)
                                    .Track()
                                    .Event(0, {0x99, 0x24, 0x7F})
                                    .Event(120, {0x89, 0x24, 0x00})
                                    .Event(0, {0xD9, 0x40})
                                    .Event(0, {0xA9, 0x24, 0x10})
                                    .EndOfTrack(240)
                                    .Bytes());
  // At 0 microseconds a quarter note every tick lasts no time, which reaches code that divides by
  // the tempo or waits for time to pass.
  seeds.emplace_back("tempo_zero",
                     MidiFileWriter(24).Track().Tempo(0, 0).Event(5, {0x90, 0x3C, 0x64}).EndOfTrack(5).Bytes());
  return seeds;
}

// Run compares its first argument with these names. The two member targets share one set of
// sounds, and a name not listed here goes on to tool::WriteResourceSeeds. A new target needs a row
// with a function that takes no arguments and returns named byte strings; each name becomes a file
// name.
const struct {
  const char* target;
  Seeds (*make)();
} kTargets[] = {
    {"midi_file", MidiFileSeeds},
    {"icon_file", IconSeeds},
    {"save_file", SaveFileSeeds},
    {"rule_mask", RuleMaskSeeds},
    {"scenario", ScenarioSeeds},
    {"scenario_stage", StageScenarioSeeds},
    {"setup_file", SetupFileSeeds},
    {"music_stream", MusicStreamSeeds},
    {"sound_member", SoundSeeds},
    {"music_member", SoundSeeds},
};

// The target that plays a whole story takes the stories of a game as well.
constexpr const char* kWholeProgramTarget = "scenario_stage";

int Run(const std::vector<std::string>& args) {
  // A third argument is accepted only for the whole-program target; with any other target it is
  // bad use.
  if (args.size() != 2 && !(args.size() == 3 && args[0] == kWholeProgramTarget)) {
    std::fprintf(stderr, "usage: veltharn-tool fuzz-seeds <target> <dir>\n"
                         "       veltharn-tool fuzz-seeds %s <dir> [folder of scenario sources]\n",
                 kWholeProgramTarget);
    return 2;
  }
  for (const auto& t : kTargets) {
    if (args[0] != t.target) continue;
    Seeds seeds = t.make();
    std::string error;
    // The sources are assembled before anything is written, so a bad source leaves the output
    // folder as it was. A failed write further down is different: the seeds written before it
    // stay.
    if (args.size() == 3 && !ScenarioSourceSeeds(args[2], &seeds, &error)) {
      std::fprintf(stderr, "fuzz-seeds: %s\n", error.c_str());
      return 1;
    }
    for (const auto& [name, bytes] : seeds) {
      if (!tool::WriteFile(args[1] + "/" + name, bytes)) {
        std::fprintf(stderr, "fuzz-seeds: cannot write %s/%s\n", args[1].c_str(), name.c_str());
        return 1;
      }
    }
    return 0;
  }
  // The archive and picture reader targets.
  if (tool::WriteResourceSeeds(args[0], args[1])) return 0;
  // Reached when the name is not in the table and the resource writer returned false as well.
  std::fprintf(stderr, "fuzz-seeds: no seeds for %s\n", args[0].c_str());
  return 1;
}

// No help function is given, so it stays null and the usage line stands for the whole help.
const tool::CommandRegistrar kRegistrar(
    {"fuzz-seeds", "<target> <dir> [scenario sources]: write a seed corpus for a fuzz target", Run});

}  // namespace
