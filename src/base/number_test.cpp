/*
 * Runs one table of texts through both readers, with the result expected of each in every row. The
 * rows cover signs, leading spaces, text after the digits, commas and both ends of the signed
 * 32-bit range.
 */
#include "base/number.h"

#include <gtest/gtest.h>

namespace hubtally {
namespace {

// The two results differ only where a comma comes before the number has ended: "1,234" stops at 1
// for whole and reads on to 1234 for without_commas.
struct NumberCase {
  const char* text;
  int32_t whole;
  int32_t without_commas;
};

TEST(NumberTest, ReadsTheLeadingNumberAndGivesZeroForGarbage) {
  const NumberCase cases[] = {
      {"7", 7, 7},
      {"7x", 7, 7},
      {"", 0, 0},
      {"x", 0, 0},
      {"abc", 0, 0},
      {"   42 ", 42, 42},
      {"\t42", 0, 0},  // only the space byte is skipped
      {"-5", -5, -5},
      {"+5", 5, 5},
      {"-", 0, 0},
      {"- 5", 0, 0},
      {"1,234", 1, 1234},
      {"12,345,678", 12, 12345678},
      {"1,2,3", 1, 123},
      {",5", 0, 5},
      {"-,5", 0, -5},
      {" ,5", 0, 5},  // a comma after the leading spaces is passed over too
      {", 5", 0, 5},
      {"1234)", 1234, 1234},
      {"2147483647", 2147483647, 2147483647},
      {"2147483648", 0, 0},
      {"-2147483648", INT32_MIN, INT32_MIN},
      {"-2147483649", 0, 0},
      {"99999999999999999999999", 0, 0},
      {"0000000000000000000012", 12, 12},
      {"5.1@fidonet", 5, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadWholeNumber(c.text), c.whole) << c.text;
    EXPECT_EQ(ReadGroupedNumber(c.text), c.without_commas) << c.text;
  }
}

}  // namespace
}  // namespace hubtally
