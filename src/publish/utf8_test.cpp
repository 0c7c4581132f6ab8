/*
 * Checks the UTF-8 functions with a table of byte strings, each measured first and decoded only
 * when a character was found, and then tries the control character test on both sides of its
 * ranges.
 */
#include "publish/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace hubtally {
namespace {

// Many cases are neighbours across a limit: E0 A0 80 is U+0800, the lowest code point of three
// bytes, while E0 9F BF would spell U+07FF in one byte too many and gives 0. The case with letters
// after its character shows that what follows is ignored.
TEST(Utf8Test, WellFormedCharactersAndTheBytesThatBeginNone) {
  struct Case {
    std::string bytes;
    size_t length;
    char32_t code;  // when length > 0
  } cases[] = {
      {"A", 1, U'A'},
      {std::string(1, '\0'), 1, 0},
      {"\x7F", 1, 0x7F},
      {"\xC2\x80", 2, 0x80},
      {"\xC3\xBCrich", 2, U'ü'},
      {"\xDF\xBF", 2, 0x7FF},
      {"\xE0\xA0\x80", 3, 0x800},
      {"\xED\x9F\xBF", 3, 0xD7FF},
      {"\xEE\x80\x80", 3, 0xE000},
      {"\xEF\xBF\xBD", 3, 0xFFFD},
      {"\xF0\x90\x80\x80", 4, 0x10000},
      {"\xF0\x9D\x84\x9E", 4, 0x1D11E},
      {"\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
      // None: empty, stray continuation bytes, overlong forms, surrogates,
      // past U+10FFFF, bytes never used, sequences cut short or broken.
      {"", 0, 0},
      {"\x80", 0, 0},
      {"\xBF", 0, 0},
      {"\xC0\x80", 0, 0},
      {"\xC1\xBF", 0, 0},
      {"\xE0\x9F\xBF", 0, 0},
      {"\xED\xA0\x80", 0, 0},
      {"\xED\xBF\xBF", 0, 0},
      {"\xF0\x8F\xBF\xBF", 0, 0},
      {"\xF4\x90\x80\x80", 0, 0},
      {"\xF5\x80\x80\x80", 0, 0},
      {"\xFF", 0, 0},
      {"\xC3", 0, 0},
      {"\xE2\x82", 0, 0},
      {"\xF0\x9D\x84", 0, 0},
      {"\xC3(", 0, 0},
      {"\xE2\x28\xA1", 0, 0},
      {"\xE2\x82\x28", 0, 0},
      {"\xF0\x9D\x84\x28", 0, 0},
  };
  for (const Case& c : cases) {
    // Stops at a wrong length, since decoding with it could read past the text.
    ASSERT_EQ(Utf8CharLength(c.bytes), c.length) << testing::PrintToString(c.bytes);
    if (c.length > 0) {
      EXPECT_EQ(static_cast<uint32_t>(Utf8CodePoint(c.bytes, c.length)),
                static_cast<uint32_t>(c.code));
    }
  }
}

TEST(Utf8Test, ControlCharacters) {
  for (char32_t code : {0x00, 0x09, 0x0A, 0x1F, 0x7F, 0x80, 0x85, 0x9F}) {
    EXPECT_TRUE(IsControlChar(code)) << static_cast<uint32_t>(code);
  }
  // 7E and A0 lie just outside the second range.
  for (char32_t code : {0x20, 0x7E, 0xA0, 0xFFFD, 0x202E})
    EXPECT_FALSE(IsControlChar(code)) << static_cast<uint32_t>(code);
}

}  // namespace
}  // namespace hubtally
