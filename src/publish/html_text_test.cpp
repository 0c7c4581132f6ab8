/*
 * Runs texts through both HTML appenders and compares the result with exact expected strings. Two
 * small wrappers start each call from an empty string, so the case tables hold just input and
 * output. The tables fix which bytes become what. A separate scanner, HtmlProblem, judges output
 * by its form alone, which lets the last test sweep all names of one and two bytes without listing
 * expected results.
 */
#include "publish/html_text.h"

#include <gtest/gtest.h>

#include <string>

#include "publish/utf8.h"

namespace hubtally {
namespace {

// A std::string and not a bare literal, so that the case tables can join marks and text with +.
const std::string kMark = "\xEF\xBF\xBD";  // U+FFFD

std::string Html(std::string_view text) {
  std::string out;
  AppendHtmlText(out, text);
  return out;
}

std::string Cut(std::string_view text, size_t max_chars) {
  std::string out;
  AppendHtmlTextCut(out, text, max_chars);
  return out;
}

TEST(HtmlTextTest, MarkupCharactersBecomeReferencesAndTheRestPasses) {
  struct Case {
    std::string text, html;
  } cases[] = {
      {"NIGHT_OWLS", "NIGHT_OWLS"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a&b \"q\" 'r'", "a&amp;b &quot;q&quot; &#39;r&#39;"},
      {"&amp;", "&amp;amp;"},
      {"Z\xC3\xBCrich \xE2\x9C\x93 \xF0\x9D\x84\x9E",
       "Z\xC3\xBCrich \xE2\x9C\x93 \xF0\x9D\x84\x9E"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Html(c.text), c.html) << c.text;
}

// A mark stands for one unreadable byte but for one whole control character: \xE2\x82 before "<"
// gives two marks, while \xC2\x85, a well-formed U+0085, gives one. The "<" after the broken
// character must still be escaped, so a bad lead byte may not swallow what follows it.
TEST(HtmlTextTest, UnreadableBytesAndControlCharactersShowAsTheReplacementCharacter) {
  struct Case {
    std::string text, html;
  } cases[] = {
      {"Caf\x82", "Caf" + kMark},                   // a byte of another character set
      {"\xC3", kMark},                              // cut short at the end
      {"\xE2\x82<", kMark + kMark + "&lt;"},        // cut short before markup
      {"\xC0\xAF", kMark + kMark},                  // an overlong "/"
      {"\xED\xA0\x80", kMark + kMark + kMark},      // a surrogate
      {std::string("a\0b", 3), "a" + kMark + "b"},  // NUL
      {"a\tb\x1B[31m", "a" + kMark + "b" + kMark + "[31m"},
      {"\x7F\xC2\x85", kMark + kMark},  // DEL and a C1 control
  };
  // PrintToString, since these names hold NUL and bytes that are not UTF-8, which would garble a
  // failure message if streamed raw.
  for (const Case& c : cases) EXPECT_EQ(Html(c.text), c.html) << testing::PrintToString(c.text);
}

// The ellipsis counts towards the limit: "ABCDE" at 4 keeps three letters, "AB" at 1 keeps none
// and at 0 gives nothing at all. A reference such as &lt; counts as the one character it shows.
TEST(HtmlTextTest, CutTextsEndWithAnEllipsisAndCountCharactersNotBytes) {
  const std::string kEllipsis = "\xE2\x80\xA6";
  struct Case {
    std::string text;
    size_t max_chars;
    std::string html;
  } cases[] = {
      {"ABCD", 4, "ABCD"},
      {"ABCDE", 4, "ABC" + kEllipsis},
      {"\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F", 4, "\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F"},
      {"\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F", 3, "\xC3\x84\xC3\x96" + kEllipsis},
      {"<<<<", 3, "&lt;&lt;" + kEllipsis},
      {"\x82\x82\x82", 2, kMark + kEllipsis},
      {"AB", 1, kEllipsis},
      {"AB", 0, ""},
      {"", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cut(c.text, c.max_chars), c.html) << c.text << " " << c.max_chars;
  }
}

// What the page needs of any name: well-formed UTF-8 with no control
// character, no markup character, and "&" only as one of the references.
std::string HtmlProblem(std::string_view html) {
  while (!html.empty()) {
    size_t length = Utf8CharLength(html);
    // Must come first: with a length of 0 there is no character to decode, and the loop would
    // never advance.
    if (length == 0) return "not UTF-8";
    if (IsControlChar(Utf8CodePoint(html, length))) return "a control character";
    if (html[0] == '<' || html[0] == '>' || html[0] == '"' || html[0] == '\'') return "markup";
    if (html[0] == '&') {
      bool known = false;
      // "&amp;amp;" passes, as a reference followed by plain letters, so escaping twice goes
      // unnoticed here; the exact tables cover that.
      for (std::string_view ref : {"&amp;", "&lt;", "&gt;", "&quot;", "&#39;"}) {
        known |= html.starts_with(ref);
      }
      if (!known) return "a bare &";
    }
    // Past a reference's "&" its remaining letters and ";" are read as ordinary characters.
    html.remove_prefix(length);
  }
  return {};
}

TEST(HtmlTextTest, EveryOneAndTwoByteNameComesOutSafe) {
  std::string name(2, '\0');
  for (int first = 0; first < 256; ++first) {
    name[0] = static_cast<char>(first);
    ASSERT_EQ(HtmlProblem(Html(name.substr(0, 1))), "") << first;
    for (int second = 0; second < 256; ++second) {
      name[1] = static_cast<char>(second);
      ASSERT_EQ(HtmlProblem(Html(name)), "") << first << " " << second;
      // At a limit of 1 the result is either the whole name, where both bytes form one character,
      // or the ellipsis alone.
      ASSERT_EQ(HtmlProblem(Cut(name, 1)), "") << first << " " << second;
    }
  }
}

}  // namespace
}  // namespace hubtally
