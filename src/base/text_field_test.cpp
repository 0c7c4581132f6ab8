#include "base/text_field.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/small_random.h"

namespace hubtally {
namespace {

TEST(FieldTest, FieldAfterCutsFromTheFirstMarkerToTheNextEnd) {
  bool found = false;
  EXPECT_EQ(FieldAfter("x to ECHO more", "to ", " ", &found), "ECHO");
  EXPECT_TRUE(found);
  EXPECT_EQ(FieldAfter("x to ECHO", "to ", " "), "ECHO");  // runs to the end
  EXPECT_EQ(FieldAfter("go to a to b", "to ", " "), "a");  // first occurrence wins
  EXPECT_EQ(FieldAfter("pkt to 1:2/3)", "to ", ")"), "1:2/3");
  EXPECT_EQ(FieldAfter("x to ", "to ", " "), "");
  EXPECT_EQ(FieldAfter("nothing", "to ", " ", &found), "");
  EXPECT_FALSE(found);
}

TEST(FieldTest, NodeLogFieldFallsBackToThePositionOfTheMarkersLength) {
  struct Case {
    std::string_view line, marker, ends, field;
  } cases[] = {
      {"Receiving: x (1,234 bytes)", "(", " ", "1,234"},
      {"Receiving: 512 bytes", "(", " ", "Receiving:"},  // 1st character on
      {"Importing a.pkt (1:2/3 x", " (", " ", "1:2/3"},
      {"Importing a.pkt 1:2/3", " (", " ", "mporting"},  // 2nd character on
      {"X Imported", "Imported ", " ", "ed"},            // 9th character on
      {"abc", "Imported ", " ", ""},                     // shorter than the marker
      {"", "(", " ", ""},
      {"Authenticating 1:2/3@fidonet BINKP 1", "Authenticating ", "@", "1:2/3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NodeLogField(c.line, c.marker, c.ends), c.field) << c.line;
  }
}

TEST(FieldTest, FindAgreesWithTheStandardSearch) {
  // Markers with and without leading spaces, all spaces, empty; texts with
  // near misses, overlaps, the marker at either end, and texts too short.
  const std::string_view markers[] = {
      " BINKP ", "Authenticating ", " to ", "to ", " ", "  ", "", "@", "aa", " a a", "Import "};
  std::vector<std::string> texts = {"", " ", "  BINKP 1", "x BINKP 1 y BINKP 2", " to", "to  to "};
  SmallRandom random{3};
  for (int t = 0; t < 4000; ++t) {
    std::string text;
    int n = static_cast<int>(random.seed % 40);
    for (int k = 0; k < n; ++k) {
      static const char kBytes[] = " atoIBNKP@\0mr";
      text.push_back(kBytes[(random.Step() >> 10) % (sizeof kBytes - 1)]);
    }
    random.Step();
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    for (std::string_view marker : markers) {
      ASSERT_EQ(FindMarker(text, marker), std::string_view(text).find(marker))
          << "[" << text << "] [" << marker << "]";
    }
  }
}

// Every length from none to past two words, and a difference at every
// place: the word-wise comparison (its overlapping last word included)
// answers as a byte-wise one.
TEST(FieldTest, SameBytesFindsADifferenceAnywhere) {
  const std::string base = "Authenticating 1:2/3@fidonet";
  for (size_t n = 0; n <= 20; ++n) {
    EXPECT_TRUE(SameBytes(base.data(), std::string(base).data(), n)) << n;
    for (size_t at = 0; at < n; ++at) {
      std::string other = base;
      other[at] ^= 0x20;
      EXPECT_FALSE(SameBytes(base.data(), other.data(), n)) << n << " " << at;
      EXPECT_TRUE(SameBytes(base.data() + at + 1, other.data() + at + 1, n - at - 1));
    }
  }
}

TEST(FieldTest, FindAnyAndSkipAnyAgreeWithTheStandardSearches) {
  const std::string_view sets[] = {":", ".@", " ", "@", "", ":/"};
  // The last text ends just before a byte of the sets: a search must stop
  // at the end of its text, not at the buffer's next byte.
  constexpr std::string_view kCutShort = std::string_view("1:2.@ :/", 3);
  // A long one: bytes of the sets on both sides of the first sixteen
  // bytes after each place a search starts from.
  constexpr std::string_view kLong =
      "aaaaaaaaaaaaaaa:bbbbbbbbbbbbbbbbbbbb@cccccccccc .x/dddddddddddddddddd@";
  const std::string_view texts[] = {
      "", "1:2/3.4@fidonet  x", "::", "  a", "@.@", "abc", kCutShort, kLong};
  for (std::string_view text : texts) {
    for (std::string_view set : sets) {
      for (size_t from = 0; from <= text.size() + 1; ++from) {
        EXPECT_EQ(FindAny(text, set, from), text.find_first_of(set, from)) << text << "|" << set;
        EXPECT_EQ(SkipAny(text, set, from), text.find_first_not_of(set, from))
            << text << "|" << set;
      }
    }
  }
}

// Upper-casing a word at a time agrees with the byte-by-byte rule on every
// byte value in every place of the word and in the bytes after the last
// whole word; a key reused for a shorter text is cut to it.
TEST(FieldTest, ToUpperAsciiChangesExactlyAToZ) {
  auto upper_byte = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  std::string out = "a key left from a longer search";
  for (size_t length : {size_t{0}, size_t{3}, size_t{8}, size_t{13}, size_t{16}, size_t{19}}) {
    for (size_t at = 0; at < length; ++at) {
      for (int value = 0; value < 256; ++value) {
        std::string text = std::string("name-zone@Az`{").substr(0, length);
        text.resize(length, 'q');
        text[at] = static_cast<char>(value);
        std::string expected = text;
        for (char& c : expected) c = upper_byte(c);
        ToUpperAsciiInto(text, out);
        ASSERT_EQ(out, expected) << length << " " << at << " " << value;
      }
    }
  }
  ToUpperAsciiInto("", out);
  EXPECT_EQ(out, "");
}

}  // namespace
}  // namespace hubtally
