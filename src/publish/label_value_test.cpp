#include "publish/label_value.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "publish/utf8.h"

namespace hubtally {
namespace {

std::string Label(std::string_view name) {
  std::string out;
  AppendLabelValue(out, name);
  return out;
}

TEST(LabelValueTest, NamesAsTheTextFormatWritesThem) {
  struct Case {
    std::string name, written;
  } cases[] = {
      {"NIGHT_OWLS", "NIGHT_OWLS"},
      {"Tidewire/0.9.7 (FreeBSD/amd64) binkp/1.1", "Tidewire/0.9.7 (FreeBSD/amd64) binkp/1.1"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"C:\\BBS", "C:\\\\\\\\BBS"},  // the value's \\, each backslash escaped
      {"a\nb", "a\\\\x0Ab"},         // a line feed never stays raw
      {"Caf\x82", "Caf\\\\x82"},
      {"\xC3\xBC\xC3", "\xC3\xBC\\\\xC3"},
      {"\x7F\xC2\x85", "\\\\x7F\\\\xC2\\\\x85"},
      {"<script>", "<script>"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Label(c.name), c.written) << testing::PrintToString(c.name);
}

// The value a collector reads back from a written label value, or an
// explanation of why it cannot: the text format knows \\, \" and \n.
std::string ReadBack(std::string_view written, std::string* problem) {
  std::string value;
  for (size_t i = 0; i < written.size(); ++i) {
    char c = written[i];
    if (c == '"') *problem = "a bare double quote";
    if (c == '\n') *problem = "a raw line feed";
    if (c != '\\') {
      value.push_back(c);
      continue;
    }
    if (++i == written.size()) *problem = "a backslash at the end";
    if (i < written.size() && written[i] == 'n') {
      value.push_back('\n');
    } else if (i < written.size() && (written[i] == '\\' || written[i] == '"')) {
      value.push_back(written[i]);
    } else {
      *problem = "an unknown escape";
    }
  }
  for (std::string_view rest = value; !rest.empty();) {
    size_t length = Utf8CharLength(rest);
    if (length == 0) *problem = "not UTF-8";
    rest.remove_prefix(std::max<size_t>(length, 1));
  }
  return value;
}

TEST(LabelValueTest, EveryOneAndTwoByteNameReadsBackAsUtf8AndStaysDistinct) {
  std::set<std::string> values;
  size_t names = 0;
  auto check = [&](const std::string& name) {
    std::string problem;
    values.insert(ReadBack(Label(name), &problem));
    ++names;
    ASSERT_EQ(problem, "") << testing::PrintToString(name);
  };
  std::string name(2, '\0');
  for (int first = 0; first < 256; ++first) {
    name[0] = static_cast<char>(first);
    check(name.substr(0, 1));
    for (int second = 0; second < 256; ++second) {
      name[1] = static_cast<char>(second);
      check(name);
    }
  }
  // Names that look like what an escape writes stay apart from it.
  check("\\x82");
  check("\\\\x82");
  EXPECT_EQ(values.size(), names);
}

}  // namespace
}  // namespace hubtally
