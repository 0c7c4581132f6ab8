#include "collect/address_list.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "base/line_reader.h"
#include "collect/log_counts.h"
#include "store/address_store.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

struct Parsed {
  int32_t zone, net, node;
  std::string network;
  bool operator==(const Parsed&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Parsed& p) {
  return os << p.zone << ":" << p.net << "/" << p.node << "@[" << p.network << "]";
}

std::vector<Parsed> Parse(std::string_view line) {
  std::vector<Parsed> out;
  AddressLine addresses(line);
  AnnouncedAddress a;
  while (addresses.Next(a)) {
    EXPECT_EQ(a.first, out.empty()) << line;
    out.push_back({a.zone, a.net, a.node, std::string(a.network)});
  }
  return out;
}

TEST(AddressLineTest, TakesEachAddressAsTheDelimitersCutIt) {
  struct Case {
    std::string_view line;
    std::vector<Parsed> addresses;
  } cases[] = {
      {"  12:00 BINKP 3 Remote ADR 1:234/567@fidonet", {{1, 234, 567, "fidonet"}}},
      {"x ADR 1:234/567.8@fidonet  2:5/6@fsxnet", {{1, 234, 567, "fidonet"}, {2, 5, 6, "fsxnet"}}},
      // The network is kept whole here; the list cuts it.
      {"x ADR 21:1/100.5@verylongdomain", {{21, 1, 100, "verylongdomain"}}},
      // Without an at sign the address is its own network.
      {"x ADR 1:2/3", {{1, 2, 3, "1:2/3"}}},
      {"x ADR 1:2/3.4", {{1, 2, 3, "1:2/3.4"}}},
      {"x ADR 1:2/3   ", {{1, 2, 3, "1:2/3"}}},
      {"x ADR 1:2/3 4:5/6", {{1, 2, 3, "1:2/3"}, {4, 5, 6, "4:5/6"}}},
      // ...and before a later address with one, its node runs on and it takes
      // the later network, which swallows that address.
      {"x ADR 1:2/3 4:5/6@net", {{1, 2, 3, "net"}}},
      // A line that ends right after the marker, or holds only spaces after it.
      {"x ADR ", {}},
      {"x ADR   ", {{0, 0, 0, ""}}},
      // "ADR " inside an earlier word is where the line is cut.
      {"GRADR 9:9/9@x BINKP Remote ADR 1:2/3@f", {{9, 9, 9, "x"}, {0, 2, 3, "f"}}},
      {"x ADR  1:2/3@a   4:5/6@b  ", {{1, 2, 3, "a"}, {4, 5, 6, "b"}}},
      {"x ADR 1:2/3@", {{1, 2, 3, ""}}},
      {"x ADR 1:229/426@fidonet@x 1:10/1@fidonet@x",
       {{1, 229, 426, "fidonet@x"}, {1, 10, 1, "fidonet@x"}}},
      // Runs of a delimiter are passed over whole.
      {"x ADR 1::2//3..4@@dom", {{1, 2, 3, "@dom"}}},
      // Numbers are read as the whole-number reader reads them.
      {"x ADR 3 1:2/4@d", {{3, 2, 4, "d"}}},
      {"x ADR -1:+2/0003@d", {{-1, 2, 3, "d"}}},
      {"x ADR 99999999999:2/3@d", {{0, 2, 3, "d"}}},
      // Malformed tokens still end.
      {"x ADR garbage", {{0, 0, 0, "garbage"}}},
      {"x ADR @ @", {{0, 0, 0, ""}, {0, 0, 0, ""}}},
      {"x ADR a@b c:1/2@d", {{0, 1, 2, "b"}, {0, 1, 2, "d"}}},
      {"x ADR 1:2/3@a\t4:5/6@b", {{1, 2, 3, "a\t4:5/6@b"}}},
      {"x ADR :/.@", {{0, 0, 0, ""}}},
      {"x ADR /:1/2@d", {{0, 1, 2, "d"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(Parse(c.line), c.addresses) << c.line;
}

TEST(AddressLineTest, HundredsOfAddressesOnOneLine) {
  std::string line = "+ 2019.10.21 12:45:32 BINKP 10 Remote ADR";
  std::vector<Parsed> expected;
  for (int i = 0; i < 700; ++i) {
    line.append(" ").append(std::to_string(i % 7 + 1)).append(":").append(std::to_string(i));
    line.append("/").append(std::to_string(i * 3)).append(i % 2 ? ".1" : "");
    line.append("@net").append(std::to_string(i % 11));
    expected.push_back({i % 7 + 1, i, i * 3, "net" + std::to_string(i % 11)});
  }
  EXPECT_EQ(Parse(line), expected);
}

TEST(AddressLineTest, HugeMalformedLinesEndInLinearTime) {
  // Every token shares one far delimiter and one far number; searching again
  // for each token would take hours at this size.
  const int tokens = 200000;
  std::string shared_far;
  for (int i = 0; i < tokens; ++i) shared_far += "@ ";
  shared_far += "1" + std::string(100000, ':') + "2/" + std::string(100000, '9') + "@x";
  std::string no_at_sign;
  for (int i = 0; i < tokens; ++i) no_at_sign += "1:2/3 ";

  for (const std::string& rest : {shared_far, no_at_sign}) {
    std::string line = "x ADR " + rest;
    AddressLine addresses(line);
    AnnouncedAddress a;
    int count = 0;
    while (addresses.Next(a)) ++count;
    EXPECT_EQ(count, rest == shared_far ? tokens + 1 : tokens);
  }
}

TEST(AddressDateTest, ReadsUntilTheDateIsSetAndOneLineWhenItAlreadyIs) {
  struct Case {
    std::string before;
    std::vector<std::string> lines;
    std::string after;
    size_t read;
  } cases[] = {
      {"", {"x", "+ 2019.10.21 13:56:33 BINKP", "+ 2020.01.01"}, "2019.10.21", 2},
      {"", {"+", "+ ", "+  2019"}, " 2019", 3},  // a bare "+" or "+ " sets nothing
      {"", {"no", "plus"}, "", 2},
      {"", {}, "", 0},
      {"2000.01.01", {"x", "+ 2019.10.21"}, "2000.01.01", 1},
      {"2000.01.01", {"+ 2019.10.21 13", "+ 2020"}, "2019.10.21", 1},
      {"2000.01.01", {"+12345"}, "2345", 1},
      // The one line read can empty the date; reading then goes on.
      {"2000.01.01", {"+ ", "y", "+ 2019.10.21"}, "2019.10.21", 3},
  };
  for (const auto& c : cases) {
    PlusLineDate date(10, c.before);
    size_t read = 0;
    for (const std::string& line : c.lines) {
      ++read;
      if (!date.Look(line)) break;
    }
    EXPECT_EQ(date.date(), c.after) << c.before << " / " << c.lines.size();
    EXPECT_EQ(read, c.read) << c.before << " / " << c.lines.size();
  }
}

class AddressListTest : public testing::Test {
 protected:
  AddressListTest() : in_dir_(dir_.path()) { EXPECT_EQ(store_.Create(kAddressTallyFile), 0); }

  // One log read as a run reads it for the T mode (a poll log when it is
  // fidopoll.log) and written as the T mode writes it, the date handed on
  // from log to log.
  void Collect(const std::string& name, const std::string& content) {
    dir_.Write(name, content);
    LineReader log;
    ASSERT_EQ(log.Open(name), 0);
    const LogKind kind = name == "fidopoll.log" ? LogKind::kPoll : LogKind::kServer;
    LogReaders readers;
    readers.addresses = true;
    LogCounts counts(kind, readers);
    const std::atomic<bool> cancel = false;
    ReadHostLog(kind, log, OwnAddresses{}, cancel, counts);
    PlusLineDate scan(10, date_);
    counts.list_dates.ShowTo(scan);
    date_ = scan.date();
    WriteAddresses(counts, store_);
  }
  std::vector<AddressTally> Entries() {
    return TallyFile<AddressCodec>::Load(kAddressTallyFile, 1, store_.LastRecord());
  }

  TempDir dir_;
  DirectoryChange in_dir_;
  AddressStore store_;
  std::string date_;
};

TEST_F(AddressListTest, CountsEveryAnnouncementAcrossLogsIntoOneList) {
  Collect("mis.log",
          "  start\n"
          "+ 2019.10.21 12:45:32 BINKP 10 Remote ADR 700:100/1@agoranet 4:902/26@fidonet\r\n"
          "  x BINKP 5 Remote ADR 4:902/26@fidonet 4:902/26@fsxnet\n"
          "  x BINKP 5 Remote ADR: 9:9/9@nope\n"  // no " ADR ": not an address line
          "  x BINKP 5 Remote ADR 4:902/26@fsxnet");
  EXPECT_EQ(date_, "2019.10.21");
  EXPECT_EQ(store_.LastRecord(), 3);
  Collect("fidopoll.log", "+ 2020.02.02 x\n  x Remote ADR 700:100/1@agoranet 1:1/1@f\n");
  EXPECT_EQ(date_, "2020.02.02");  // the first line of each log may replace it
  auto e = Entries();
  ASSERT_EQ(e.size(), 4u);
  struct Want {
    int32_t zone, net, node;
    std::string network;
    int32_t seen, first_on_line;
  } want[] = {{700, 100, 1, "agoranet", 2, 1},
              {4, 902, 26, "fidonet", 2, 0},
              {4, 902, 26, "fsxnet", 2, 0},
              {1, 1, 1, "f", 1, 0}};
  for (size_t i = 0; i < e.size(); ++i) {
    EXPECT_EQ(e[i].zone, want[i].zone) << i;
    EXPECT_EQ(e[i].net, want[i].net) << i;
    EXPECT_EQ(e[i].node, want[i].node) << i;
    EXPECT_EQ(e[i].network, want[i].network) << i;
    EXPECT_EQ(e[i].seen, want[i].seen) << i;
    EXPECT_EQ(e[i].first_on_line, want[i].first_on_line) << i;
  }
}

TEST_F(AddressListTest, OnlyAnEntryAppendedForTheFirstAddressOfALineIsMarkedFirst) {
  Collect("mis.log", "a ADR 5:5/5@x 1:2/3@a\nb ADR 1:2/3@b 6:6/6@y\n");
  auto e = Entries();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].first_on_line, 1);  // 5:5/5@x, first of its line
  EXPECT_EQ(e[1].first_on_line, 0);  // 1:2/3@a, second of its line
  // 1:2/3@b is first of its line, but the address was known: the network
  // search appends it.
  EXPECT_EQ(e[2].network, "b");
  EXPECT_EQ(e[2].first_on_line, 0);
  EXPECT_EQ(e[3].first_on_line, 0);  // 6:6/6@y
}

TEST_F(AddressListTest, ALogWithoutAddressLinesLeavesTheListEmpty) {
  Collect("mis.log", "+ \n+ 2019.10.21\n x ADR\n");
  EXPECT_EQ(date_, "2019.10.21");
  EXPECT_EQ(store_.LastRecord(), 0);
  store_.Close();
  EXPECT_EQ(dir_.Read(kAddressTallyFile), "");
}

}  // namespace
}  // namespace hubtally
