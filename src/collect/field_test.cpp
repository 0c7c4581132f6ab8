/*
 * Pins the edge cases of cutting fields out of log lines: which marker counts, where the field
 * ends and what a missing marker gives. FieldAfter then returns an empty field, while NodeField
 * cuts from a fixed position.
 */
#include "collect/field.h"

#include <gtest/gtest.h>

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
  // `found` is still true from the first call, so this also shows that a miss resets it.
  EXPECT_EQ(FieldAfter("nothing", "to ", " ", &found), "");
  EXPECT_FALSE(found);
}

TEST(FieldTest, NodeFieldFallsBackToThePositionOfTheMarkersLength) {
  // "Imported " has 9 characters, so the fallback starts at index 8: "X Imported" leaves "ed", and
  // "abc" ends before it.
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
    EXPECT_EQ(NodeField(c.line, c.marker, c.ends), c.field) << c.line;
  }
}

}  // namespace
}  // namespace hubtally
