/*
 * Pins down the bytes of the messages made from reports: where a text is split, how subjects,
 * offsets and addresses are written, which bytes are replaced, and which lines surround the
 * report. Poster supplies a fixed sender that some tests alter in one field, and fixed serials and
 * offsets let whole texts be compared. The last test runs EchoMessages over several reports and so
 * joins splitting, subjects and serials.
 */
#include "post/echo_message.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace hubtally {
namespace {

using namespace std::string_literals;

// The point is 0, so texts made with this poster have SEEN-BY and PATH but no FMPT; the charset
// stays at its default, CP437. MessageText reads neither from nor to.
EchoPoster Poster() {
  EchoPoster poster;
  poster.echo = "LCB_STATS";
  poster.address = {1, 3641, 12, 0};
  poster.board_name = "Linden Creek BBS";
  poster.from = "Odile Brannock";
  poster.to = "All";
  poster.program_version = "2.0.0.0";
  return poster;
}

TEST(EchoMessageTest, SplitsBetweenLinesWithinTheLimit) {
  struct Case {
    const char* what;
    std::string text;
    size_t limit;
    std::vector<std::string> parts;
  };
  // In "abcd\nxy" with limit 4 the feed is the fifth byte, out of reach, so the cut falls at 4 and
  // the next piece begins with the feed. With limit 8, "abc\nde\nfgh\n" is cut after its seventh
  // byte, the last feed within reach.
  const Case cases[] = {
      {"empty", "", 10, {""}},
      {"fits", "ab\ncd\n", 6, {"ab\ncd\n"}},
      {"fits without a last line feed", "ab\ncd", 5, {"ab\ncd"}},
      {"no room for a line's feed", "abcd\nxy", 4, {"abcd", "\nxy"}},
      {"one byte over", "ab\ncd\ne", 6, {"ab\ncd\n", "e"}},
      {"the last line feed within the limit", "abc\nde\nfgh\n", 8, {"abc\nde\n", "fgh\n"}},
      {"a line feed as the limit's last byte", "abc\ndefg\n", 5, {"abc\n", "defg\n"}},
      {"a line longer than the limit is cut", "abcdefgh\nij\n", 3, {"abc", "def", "gh\n", "ij\n"}},
      {"no line end at all", "abcdefg", 3, {"abc", "def", "g"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string_view> got = SplitAtLines(c.text, c.limit);
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.end()), c.parts) << c.what;
  }
}

TEST(EchoMessageTest, AReportOfFifteenKilobytesIsOneMessageAndOneByteMoreIsTwo) {
  std::string line(77, 'x');
  line += '\n';
  std::string report;
  while (report.size() + line.size() <= kMessageTextLimit) report += line;
  // 196 lines of 78 bytes make 15288, which leaves 72: 71 times y and a line feed bring the report
  // to exactly 15360.
  report += std::string(kMessageTextLimit - report.size() - 1, 'y') + "\n";
  ASSERT_EQ(report.size(), 15360u);
  EXPECT_EQ(SplitAtLines(report).size(), 1u);
  // The feed at byte 15360 is still within the limit, so the cut falls behind it and z is alone in
  // the second piece.
  EXPECT_EQ(SplitAtLines(report + "z").size(), 2u);
}

TEST(EchoMessageTest, SubjectNamesTheReportItsDateAndItsPart) {
  struct Case {
    std::string name, date;
    size_t part, parts;
    std::string subject;
  };
  // The date literal is split after \x01 because the c that follows would be read as another hex
  // digit, and the s suffix keeps the bytes after its NUL. In the last case 17 bytes of name and
  // comma and 14 of part number leave 40 of the 71 for the date.
  const Case cases[] = {
      {"Echomail report", "Dec 11", 1, 1, "Echomail report, Dec 11"},
      {"Mailer report", "", 1, 1, "Mailer report"},
      {"Node connection summary", "Dec 11", 2, 3, "Node connection summary, Dec 11 (part 2/3)"},
      {"Echomail report",
       "D\x01"
       "c\0\xE9"s,
       1, 1, "Echomail report, D?c??"},
      {"Echomail report", std::string(80, 'd'), 12, 345,
       "Echomail report, " + std::string(71 - 17 - 14, 'd') + " (part 12/345)"},
  };
  for (const Case& c : cases) {
    std::string subject = SubjectOf(c.name, c.date, c.part, c.parts);
    EXPECT_EQ(subject, c.subject);
    EXPECT_LE(subject.size(), kSubjectLimit);
  }
}

TEST(EchoMessageTest, UtcOffsetHasFourDigitsAndASignOnlyWestOfUtc) {
  // For -570 the minus is written first, then 570 is split into 9 hours and 30 minutes, each
  // padded to two digits: -0930.
  for (auto [minutes, text] : {std::pair<int, const char*>{0, "0000"},
                               {60, "0100"},
                               {-300, "-0500"},
                               {330, "0530"},
                               {-570, "-0930"},
                               {840, "1400"},
                               {1439, "2359"},
                               {-1439, "-2359"}}) {
    EXPECT_EQ(UtcOffsetText(minutes), text) << minutes;
  }
}

TEST(EchoMessageTest, AddressShowsAPointOnlyWhenThereIsOne) {
  EXPECT_EQ(AddressText({1, 3641, 12, 0}), "1:3641/12");
  EXPECT_EQ(AddressText({65535, 65535, 65535, 7}), "65535:65535/65535.7");
}

TEST(EchoMessageTest, TextHoldsKludgesTheReportLinesAndTheClosingLines) {
  std::string text = MessageText(Poster(), "\nLine one  \nLine two\n", 0x65a1b2c3, -300);
  // The report's empty first line becomes the lone CR after CHRS, and the trailing blanks of "Line
  // one" stay. \x01 stands in a literal of its own before CHRS because C is a hex digit.
  EXPECT_EQ(text,
            "AREA:LCB_STATS\r"
            "\x01MSGID: 1:3641/12 65a1b2c3\r"
            "\x01PID: hubtally 2.0.0.0\r"
            "\x01TZUTC: -0500\r"
            "\x01"
            "CHRS: CP437 2\r"
            "\rLine one  \rLine two\r"
            "--- hubtally 2.0.0.0\r"
            " * Origin: Linden Creek BBS (1:3641/12)\r"
            "SEEN-BY: 3641/12\r"
            "\x01PATH: 3641/12\r");
}

TEST(EchoMessageTest, CharsetKludgeFollowsTheSetting) {
  EchoPoster poster = Poster();
  poster.charset = Charset::kUtf8;
  // The CR and 0x01 in the searched text make sure that CHRS opens a kludge line of its own.
  EXPECT_NE(MessageText(poster, "x\n", 1, 0)
                .find("\r\x01"
                      "CHRS: UTF-8 4\r"),
            std::string::npos);
}

TEST(EchoMessageTest, WhatATosserReadsAsStructureIsDefused) {
  std::string part =
      "\x01"
      "ECHO\0A\rB \xE9\x8D\n"
      "SEEN-BY:  1 0 0\nSEEN-BY\nlast"s;
  std::string text = MessageText(Poster(), part, 1, 0);
  // The 0x01, NUL and CR inside the first line each become a question mark. Only the line with the
  // colon after SEEN-BY is shifted, and "last" gets its CR although no feed ends it.
  EXPECT_NE(text.find("\r?ECHO?A?B \xE9\x8D\r SEEN-BY:  1 0 0\rSEEN-BY\rlast\r--- "),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find('\0'), std::string::npos);
}

TEST(EchoMessageTest, EveryControlByteButTheTabShowsAsAQuestionMark) {
  for (int byte = 0; byte < 256; ++byte) {
    // A line feed ends the report's line, so a and z would land on separate lines and the search
    // below would fail.
    if (byte == '\n') continue;
    const char c = static_cast<char>(byte);
    // The rule is written out again because ShownAsQuestionMark is local to its source file. It
    // works on the int, since a char from 0x80 up may be negative.
    const bool shown = (byte < 0x20 && byte != '\t') || byte == 0x7F;
    std::string text = MessageText(Poster(), std::string("a") + c + "z\n", 1, 0);
    EXPECT_NE(text.find(std::string("\ra") + (shown ? '?' : c) + "z\r--- "), std::string::npos)
        << "byte " << byte;
  }
}

TEST(EchoMessageTest, NamesThatWouldDriveAReadersTerminalArriveAsText) {
  // An echo and a node named by remote systems, as the reports list them,
  // and a board name of the settings on the origin line.
  EchoPoster poster = Poster();
  poster.board_name = "Linden\x1b[5m Creek";
  std::string text = MessageText(poster,
                                 "  \x1b[2J\x1b]0;pwned\a      12\n"
                                 "  1:3641/99\t\x1b[31mRED\x7f\n",
                                 1, 0);
  // Just the control bytes are replaced; the rest of each sequence, such as [2J, stays as plain
  // text, and the tab passes.
  EXPECT_NE(text.find("\r  ?[2J?]0;pwned?      12\r  1:3641/99\t?[31mRED?\r--- "),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("\r * Origin: Linden?[5m Creek (1:3641/12)\r"), std::string::npos) << text;
  // CR and 0x01 are allowed here because MessageText itself writes them, to end lines and to open
  // kludges.
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(byte >= 0x20 || c == '\t' || c == '\r' || c == '\x01') << int{byte};
  }
}

TEST(EchoMessageTest, APointSignsAsAPointAndLeavesSeenByAndPathToTheNodes) {
  EchoPoster poster = Poster();
  poster.address.point = 5;
  // Comparing the whole text also proves what is absent: the origin line is the last, with no
  // SEEN-BY or PATH after it.
  EXPECT_EQ(MessageText(poster, "Report\n", 0x65a1b2c3, 60),
            "AREA:LCB_STATS\r"
            "\x01MSGID: 1:3641/12.5 65a1b2c3\r"
            "\x01"
            "FMPT 5\r"
            "\x01PID: hubtally 2.0.0.0\r"
            "\x01TZUTC: 0100\r"
            "\x01"
            "CHRS: CP437 2\r"
            "Report\r"
            "--- hubtally 2.0.0.0\r"
            " * Origin: Linden Creek BBS (1:3641/12.5)\r");
}

TEST(EchoMessageTest, OriginLineIsCutToSeventyNineCharacters) {
  EchoPoster poster = Poster();
  poster.board_name = std::string(100, 'B');
  std::string text = MessageText(poster, "", 1, 0);
  size_t start = text.find(" * Origin: ");
  size_t end = text.find('\r', start);
  std::string line = text.substr(start, end - start);
  // The opening takes 11 bytes and the address with its blank and parentheses 12, so 56 of the 100
  // letters remain. The name is cut, not the address.
  EXPECT_EQ(line.size(), 79u);
  EXPECT_TRUE(line.ends_with("BBB (1:3641/12)")) << line;
}

TEST(EchoMessageTest, MessagesFollowTheReportsWithConsecutiveSerials) {
  // The loop stops at 197 lines, 15366 bytes, just over the limit: the first part gets 196 lines
  // and the second gets one.
  std::string big;
  // Built by appending: g++ 12 warns falsely (-Warray-bounds) of a string + "\n".
  while (big.size() <= kMessageTextLimit) big.append(77, 'n').push_back('\n');
  std::vector<ReportToPost> reports = {{"Echomail report", "Dec 11", "e\n"},
                                       {"Node connection summary", "Dec 11", big},
                                       {"Mailer report", "Dec 11", "m\n"}};
  // The start value lies just below the 32-bit limit, so the serials run through ffffffff and wrap
  // to 00000000. The two-part report uses up two of them.
  std::vector<EchoMessage> messages = EchoMessages(Poster(), reports, 0xfffffffe, 0);
  ASSERT_EQ(messages.size(), 4u);
  EXPECT_EQ(MessageCount(reports), 4u);
  const char* subjects[] = {"Echomail report, Dec 11", "Node connection summary, Dec 11 (part 1/2)",
                            "Node connection summary, Dec 11 (part 2/2)", "Mailer report, Dec 11"};
  const char* serials[] = {"fffffffe", "ffffffff", "00000000", "00000001"};
  std::string joined;
  for (size_t i = 0; i < messages.size(); ++i) {
    EXPECT_EQ(messages[i].subject, subjects[i]);
    EXPECT_NE(messages[i].text.find(std::string("MSGID: 1:3641/12 ") + serials[i] + "\r"),
              std::string::npos);
  }
  // The two parts hold the report whole, in order.
  for (size_t i : {1, 2}) {
    const std::string& text = messages[i].text;
    // 14 is the length of the CHRS line with its CR, so the piece starts at the report's first
    // byte and ends before the tear line.
    size_t from = text.find("CHRS: CP437 2\r") + 14;
    joined += text.substr(from, text.find("--- hubtally") - from);
  }
  // Messages end lines with CR, so the original is converted before the comparison.
  std::replace(big.begin(), big.end(), '\n', '\r');
  EXPECT_EQ(joined, big);
}

}  // namespace
}  // namespace hubtally
