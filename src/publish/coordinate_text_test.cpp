#include "publish/coordinate_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace hubtally {
namespace {

// What the charts wrote before: std::to_chars with one decimal, less a ".0".
std::string ByToChars(double value) {
  char text[400];
  auto [end, error] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
  std::string written(text, end);
  if (written.ends_with(".0")) written.resize(written.size() - 2);
  return written;
}

std::string Coordinate(double value) {
  std::string out = "x=";
  AppendCoordinate(out, value);
  return out.substr(2);
}

TEST(CoordinateTextTest, OneDecimalAtMostRoundedToNearestAndHalvesToEven) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},         {400, "400"},     {12.5, "12.5"},   {-116, "-116"},
      {0.25, "0.2"},    {0.75, "0.8"},    {0.35, "0.3"},    {-0.25, "-0.2"},
      {-0.04, "-0"},    {-0.0, "-0"},     {0.05, "0.1"},    {99.95, "100"},
      {1e15, "1000000000000000"},          {std::numeric_limits<double>::infinity(), "inf"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Coordinate(c.value), c.text);
  }
  EXPECT_EQ(Coordinate(std::nan("")), ByToChars(std::nan("")));
}

TEST(CoordinateTextTest, WritesWhatToCharsWritesForEveryKindOfValue) {
  std::vector<double> values;
  // Every half of a tenth a chart can reach, and the doubles either side of
  // it, where rounding the product alone would go the wrong way.
  for (int k = -20000; k <= 20000; ++k) {
    const double half = k / 20.0;
    values.push_back(half);
    values.push_back(std::nextafter(half, -1e300));
    values.push_back(std::nextafter(half, 1e300));
  }
  // Coordinates as the charts work them out: days spread over the plot,
  // values scaled to its height.
  for (size_t count : {2, 3, 7, 30, 89, 90}) {
    for (size_t i = 0; i < count; ++i) {
      values.push_back(52 + 332.0 * static_cast<double>(i) / static_cast<double>(count - 1));
      values.push_back(196 - 160.0 * static_cast<double>(i) / static_cast<double>(count));
    }
  }
  // Any size, up to past where the short way stops.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> unit(-1, 1);
  for (int i = 0; i < 200000; ++i) values.push_back(unit(random) * std::pow(10, i % 16));
  for (double edge : {1e12, std::nextafter(1e12, 0.0), -1e12, 4503599627370495.5}) {
    values.push_back(edge);
  }
  int wrong = 0;
  for (double v : values) {
    if (Coordinate(v) != ByToChars(v) && ++wrong <= 5) {
      ADD_FAILURE() << std::hexfloat << v << ": " << Coordinate(v) << " against " << ByToChars(v);
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace hubtally
