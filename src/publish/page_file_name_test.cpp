#include "publish/page_file_name.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/small_random.h"

namespace hubtally {
namespace {

std::string PageFileOf(std::string_view name) { return PageFileName(name).value_or("(none)"); }

// What a case-insensitive file system compares.
std::string CaseFolded(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Every rule a page's file name keeps, whatever the name: the characters
// that stand for themselves and "-", then the suffix; no dot-name, no
// device name, no more than a directory entry holds; read back as the
// file name of exactly this name.
void ExpectSafeFileName(std::string_view name, const std::string& file) {
  SCOPED_TRACE(testing::PrintToString(std::string(name)));
  ASSERT_TRUE(file.ends_with(".html")) << file;
  const std::string base = file.substr(0, file.size() - 5);
  ASSERT_FALSE(base.empty());
  for (char c : base) {
    EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') << file;
  }
  EXPECT_LE(file.size(), kLongestFileName);
  for (std::string device : {"CON", "PRN", "AUX", "NUL"}) EXPECT_NE(base, device);
  EXPECT_FALSE(base.size() == 4 && (base.starts_with("COM") || base.starts_with("LPT")) &&
               std::isdigit(static_cast<unsigned char>(base[3])))
      << file;
  EXPECT_TRUE(IsPageFileName(file)) << file;
}

TEST(PageFileNameTest, NamesBecomeFileNamesThatStayInTheirFolderOnEveryFileSystem) {
  struct Case {
    std::string name, file;
  } cases[] = {
      {"FERRY_TALK", "FERRY_TALK.html"},
      {"1:3641/88", "1-3A3641-2F88.html"},
      {"1:3641/88.1", "1-3A3641-2F88-2E1.html"},
      {"DoveNet", "D-6F-76-65N-65-74.html"},  // lower case is escaped: no twin on FAT or NTFS
      {"-2D", "-2D2D.html"},                  // the escape character itself
      {".", "-2E.html"},
      {"..", "-2E-2E.html"},
      {"../../ETC/PASSWD", "-2E-2E-2F-2E-2E-2FETC-2FPASSWD.html"},
      {"C:\\BBS", "C-3A-5CBBS.html"},
      {std::string("A\0B", 3), "A-00B.html"},
      {"\xFF\x80 ", "-FF-80-20.html"},
      {"CON", "-43ON.html"},  // Windows devices
      {"AUX", "-41UX.html"},
      {"NUL", "-4EUL.html"},
      {"PRN", "-50RN.html"},
      {"COM1", "-43OM1.html"},
      {"LPT9", "-4CPT9.html"},
      {"COM10", "COM10.html"},  // no device
      {"CONSOLE", "CONSOLE.html"},
      {"con", "-63-6F-6E.html"},
      {"CON.TXT", "CON-2ETXT.html"},
      {"", "(none)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PageFileOf(c.name), c.file) << testing::PrintToString(c.name);
    if (c.file != "(none)") ExpectSafeFileName(c.name, c.file);
  }
  // The longest file name: 250 characters and the suffix.
  EXPECT_EQ(PageFileOf(std::string(250, 'A')).size(), 255u);
  EXPECT_EQ(PageFileOf(std::string(251, 'A')), "(none)");
  EXPECT_EQ(PageFileOf(std::string(83, '\xFF')).size(), 254u);
  EXPECT_EQ(PageFileOf(std::string(84, '\xFF')), "(none)");
  // The longest names of the tally files come nowhere near it.
  EXPECT_EQ(PageFileOf(std::string(50, '\xFF')).size(), 155u);
}

TEST(PageFileNameTest, DistinctNamesGetDistinctFileNamesWhateverTheLetterCase) {
  // Every name of one and two bytes, and names of any bytes up to 60 long,
  // with the device names and their neighbours among them.
  std::vector<std::string> names;
  for (int a = 0; a < 256; ++a) {
    names.push_back(std::string(1, static_cast<char>(a)));
    for (int b = 0; b < 256; ++b) names.push_back({static_cast<char>(a), static_cast<char>(b)});
  }
  for (const char* near : {"CON", "COM1", "LPT0", "NUL", "AUX", "PRN", "con", "CON1", "COM",
                           "-43ON", "-43OM1", "-4EUL"}) {
    names.emplace_back(near);
  }
  SmallRandom random{39};
  for (int i = 0; i < 20000; ++i) {
    std::string name(1 + random(60), ' ');
    // Mostly bytes that stand for themselves or are escaped, so that long
    // runs of each meet.
    for (char& c : name) c = "A1_-az:/.\xFF\x00"[random(11)];
    names.push_back(std::move(name));
  }
  std::set<std::string> seen_names, folded_files;
  for (const std::string& name : names) {
    if (!seen_names.insert(name).second) continue;
    const std::string file = PageFileOf(name);
    ExpectSafeFileName(name, file);
    EXPECT_TRUE(folded_files.insert(CaseFolded(file)).second)
        << testing::PrintToString(name) << " shares " << file;
    if (testing::Test::HasFailure()) return;
  }
}

TEST(PageFileNameTest, OnlyTheFileNamesOfPagesAreTakenForPages) {
  for (const char* file : {"FERRY_TALK.html", "1-3A3641-2F88.html", "-43ON.html", "COM10.html",
                           "-00.html", "-FF.html"}) {
    EXPECT_TRUE(IsPageFileName(file)) << file;
  }
  for (const char* file :
       {"index.html", "README", ".html", "FERRY_TALK.HTML", "FERRY_TALK.htm", "FERRY_TALK",
        "-41.html",  // "A" written escaped: no name's file
        "CON.html",  // a device name left as it is: no name's file
        "-43ON.HTML", "-4.html", "-4G.html", "-3a.html", "A-.html", ".FERRY_TALK.html",
        ".FERRY_TALK.html.previous", ".FERRY_TALK.html.tmp-abc123", "FERRY_TALK.html~",
        "A B.html"}) {
    EXPECT_FALSE(IsPageFileName(file)) << file;
  }
}

TEST(PageFileNameTest, AUrlSegmentEscapesAllButUnreservedCharacters) {
  struct Case {
    std::string segment, url;
  } cases[] = {
      {"index.html", "index.html"},
      {"Stats-2026_a~b.html", "Stats-2026_a~b.html"},
      {"my page#1?.html", "my%20page%231%3F.html"},
      {"a/b%c&d\"e'<f>", "a%2Fb%25c%26d%22e%27%3Cf%3E"},
      {"Z\xC3\xBCrich", "Z%C3%BCrich"},
      {std::string("\0\x7F", 2), "%00%7F"},
  };
  for (const Case& c : cases) {
    std::string out = "../";
    AppendUrlSegment(out, c.segment);
    EXPECT_EQ(out, "../" + c.url) << c.segment;
  }
}

}  // namespace
}  // namespace hubtally
