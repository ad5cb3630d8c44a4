// Byte helpers and the code-page switch.
#include <gtest/gtest.h>

#include <cstring>

#include "core/ByteUtils.h"

namespace {

// Pins down the byte copy and zero helpers and the process code page that the character-length
// helpers work under. The copy test surrounds its target bytes with filler so that a stray write
// shows. The code page is state shared by the whole process, so the tests that change it set their
// own starting page and put 1252 back at the end.
TEST(ByteUtilsTest, CopyAndZeroTouchExactlyNBytes) {
  unsigned char buf[10];
  const unsigned char src[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  std::memset(buf, 0xEE, sizeof buf);
  CopyBytes(buf, src, 0);
  ZeroBytes(buf, 0);
  for (unsigned char b : buf) EXPECT_EQ(b, 0xEE);
  CopyBytes(buf, src, 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(buf[i], src[i]);
  for (int i = 7; i < 10; ++i) EXPECT_EQ(buf[i], 0xEE);
  std::memset(buf, 0xEE, sizeof buf);
  ZeroBytes(buf, 7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(buf[i], 0);
  for (int i = 7; i < 10; ++i) EXPECT_EQ(buf[i], 0xEE);
}

TEST(ByteUtilsTest, CodePageSwitchRemembersOnceAndRestoresOnce) {
  SetProcessCodePage(932);
  SwitchToCodePage1252();
  SwitchToCodePage1252();  // the second call must not remember 1252
  EXPECT_EQ(CurrentCodePage(), 1252);
  RestoreCodePage();
  EXPECT_EQ(CurrentCodePage(), 932);
  // 437 is neither the page remembered nor the one switched to, so a second restore that wrote
  // either would show.
  SetProcessCodePage(437);
  RestoreCodePage();  // already restored: nothing happens
  EXPECT_EQ(CurrentCodePage(), 437);
  SetProcessCodePage(1252);
}

TEST(ByteUtilsTest, EveryCharacterIsOneByteOnceSwitched) {
  SetProcessCodePage(932);
  // 0x82, 0x81 and 0xE0 lead two-byte characters in code page 932, where a full pair would measure
  // 2.
  const unsigned char pairs[][3] = {{0x82, 0xA0, 0}, {0x81, 0x40, 0}, {0xE0, 0xFC, 0}, {0x82, 0, 0}};
  for (const auto& p : pairs) EXPECT_EQ(GetCharByteLength(p), 1) << int(p[0]) << "," << int(p[1]);
  EXPECT_EQ(CharByteLengthAt(pairs[0]), 1);
  RestoreCodePage();
  EXPECT_EQ(CurrentCodePage(), 932);
  SetProcessCodePage(1252);
}

}  // namespace
