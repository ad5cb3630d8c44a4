// The simple string holder: assignment with explicit lengths, appends, searches.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "resource/SimpleString.h"

namespace {

TEST(SimpleStringTest, AssignPadsToTheGivenLengthAndReadsNoFurther) {
  CSimpleString s;
  ASSERT_TRUE(s.Assign("AB", 4));
  ASSERT_EQ(s.length, 4u);
  EXPECT_EQ(std::string(s.text, 5), std::string("AB\0\0\0", 5));

  // A 12-byte field without a NUL, followed by bytes that must not be read: the buffer is
  // exactly 12 bytes, so ASan reports any read past it.
  char* field = new char[12];
  std::memcpy(field, "ABCDEFGH.XYZ", 12);
  ASSERT_TRUE(s.Assign(field, 12));
  delete[] field;
  EXPECT_EQ(s.length, 12u);
  EXPECT_STREQ(s.text, "ABCDEFGH.XYZ");

  ASSERT_TRUE(s.Assign("HELLO", 3));
  EXPECT_STREQ(s.text, "HEL");
  ASSERT_TRUE(s.Assign("HELLO"));
  EXPECT_EQ(s.length, 5u);
}

TEST(SimpleStringTest, NullTextLeavesTheHolderUnchanged) {
  CSimpleString s("KEEP");
  EXPECT_FALSE(s.Assign(nullptr, 3));
  s.Append(nullptr);
  EXPECT_STREQ(s.text, "KEEP");
  EXPECT_EQ(s.length, 4u);
}

TEST(SimpleStringTest, FindTable) {
  const CSimpleString s("BG01.ABC");
  const struct {
    char byte;
    int start;
    int expected;
  } cases[] = {{'.', 0, 4}, {'.', 4, 4}, {'.', 5, -1}, {'.', 8, -1}, {'.', 100, -1}, {'.', -1, -1}, {'C', 0, 7}};
  for (const auto& c : cases)
    EXPECT_EQ(s.Find(c.byte, c.start), c.expected) << "byte " << c.byte << " from " << c.start;
  EXPECT_EQ(CSimpleString().Find('.', 0), -1);
}

TEST(SimpleStringTest, AppendAndConcat) {
  CSimpleString empty;
  empty.Append("QGD");
  CSimpleString assigned;
  assigned.Assign("QGD");
  EXPECT_EQ(empty.Str(), assigned.Str());
  EXPECT_EQ(empty.length, assigned.length);

  assigned.Append("12");
  EXPECT_STREQ(assigned.text, "QGD12");
  EXPECT_EQ(assigned.length, 5u);

  const CSimpleString joined = assigned.Concat(".US");
  EXPECT_STREQ(joined.text, "QGD12.US");
  EXPECT_STREQ(assigned.text, "QGD12");
  CSimpleString copy;
  copy = joined;
  EXPECT_EQ(copy.Str(), "QGD12.US");
}

}  // namespace
