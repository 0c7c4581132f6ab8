// Hostile host logs: lines of 16 MB, NUL bytes and bytes above 127, CR-only
// and CR LF files, ten million tiny lines, 100,000 distinct echoes, mailer
// names or announced addresses, an address line of 500 addresses. Each run
// ends normally with exactly the expected output and a bounded peak memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>

#include "base/line_reader.h"
#include "store/echo_store.h"
#include "store/node_store.h"
#include "support/board_run.h"
#include "support/sample_board.h"
#include "support/temp_dir.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

constexpr size_t k16MB = size_t{16} << 20;

// Memory bounds in MiB for a plain build; AddressSanitizer keeps freed
// blocks in quarantine and adds its shadow, so its runs get four times the
// room, and ThreadSanitizer's larger shadow eight times. A bound that holds
// shows memory follows the longest line or the number of echoes, never the
// size of the logs.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kRoom = 4;
#elif defined(__SANITIZE_THREAD__)
constexpr long kRoom = 8;
#else
constexpr long kRoom = 1;
#endif
constexpr long MiB(long n) { return n * 1024 * kRoom; }

// A run directory with host logs in host/ and the activity log's logs/.
class HostileBoard {
 public:
  HostileBoard() {
    dir.Write("qvx.ini", "BBS=Hostile Hub\nLogPath=logs/\nOrvaneLogs=host/\n");
    fs::create_directories(dir / "logs");
    for (const char* log : {"mutil.log", "mis.log", "fidopoll.log"}) Log(log, "");
  }
  void Log(const std::string& name, const std::string& bytes) const {
    dir.Write("host/" + name, bytes);
  }
  RunResult RunWith(const std::vector<std::string>& args) const {
    RunResult result = RunHubtally(dir.path(), args);
    EXPECT_EQ(result.console, kRunCompleted);
    EXPECT_EQ(result.exit_status, 0);
    EXPECT_EQ(ActivityLogProblem(dir.Read("logs/hubtally.log")), "");
    testing::Test::RecordProperty("peak_rss_kb", std::to_string(result.peak_rss_kb));
    return result;
  }
  std::vector<EchoTally> Echoes() const { return Records<EchoCodec>(kEchoTallyFile); }
  std::vector<NodeTally> Nodes() const { return Records<NodeCodec>(kNodeTallyFile); }

  TempDir dir;

 private:
  template <class Codec>
  std::vector<typename Codec::Record> Records(const char* file) const {
    std::string bytes = dir.Read(file);
    EXPECT_EQ(bytes.size() % Codec::kSize, 0u);
    std::vector<typename Codec::Record> out;
    for (size_t at = 0; at + Codec::kSize <= bytes.size(); at += Codec::kSize) {
      out.push_back(Codec::Decode(reinterpret_cast<const uint8_t*>(bytes.data()) + at));
    }
    return out;
  }
};

std::string OnetRow(int zone, int net, int node, const std::string& domain, int matched);

// An echomail report row: name in 45 columns, then the three counts.
std::string Row(const std::string& name, int in, int out, int dupe) {
  auto pad = [](std::string s, size_t w) {
    return s.size() < w ? s + std::string(w - s.size(), ' ') : s;
  };
  return pad(name, 45) + pad(std::to_string(in), 12) + pad(std::to_string(out), 12) +
         pad(std::to_string(dupe), 8) + "\n";
}

std::string Pad(std::string s, size_t w) {
  return s.size() < w ? s + std::string(w - s.size(), ' ') : s;
}

// The rows of the mailer report or the other network listing: between the
// empty lines inside the two centred rule lines.
std::string RuledRows(const std::string& report) {
  std::string rule = "    ";
  for (int i = 0; i < 35; ++i) rule += "-=";
  rule += "-   \n";
  size_t first = report.find(rule);
  size_t second = report.find(rule, first + 1);
  if (first == std::string::npos || second == std::string::npos) return "(no rules)";
  size_t rows = first + rule.size() + 1;  // past the empty line
  return second - 1 < rows ? "(no empty lines)" : report.substr(rows, second - 1 - rows);
}

// The rows of echorpt.rpt, between its two separators.
std::string EchoRows(const std::string& report) {
  std::string separator;
  for (int i = 0; i < 38; ++i) separator += "-=";
  separator += "-\n";
  size_t first = report.find(separator);
  size_t second = report.find(separator, first + 1);
  if (first == std::string::npos || second == std::string::npos) return "(no separators)";
  size_t rows = first + separator.size() + 1;  // past the empty line
  return report.substr(rows, second - rows);
}

TEST(HostileInputTest, LinesOf16MegabytesAreCutToTheirFieldsAndCounted) {
  HostileBoard board;
  const std::string huge_a(k16MB, 'a'), huge_b(k16MB, 'b'), huge_9(k16MB, '9');
  board.Log("mutil.log", "+ Dec 14 00:00:01 Process: Importing EchoMail\n" +
                             std::string(k16MB, 'x') +
                             "\n  Dec 14 00:00:02 Import #1 from 1:2/3 to " + huge_a +
                             "\n  Dec 14 00:00:03 Import #2 from 1:2/3 to general\n" +
                             "  Dec 14 00:00:04 Duplicate message found in " + huge_b + "\n");
  board.Log("mis.log", "+ 14 Dec 00:00:05 BINKP 1 Authenticating " + huge_9 +
                           "\n+ 14 Dec 00:00:06 BINKP 1 Receiving: file (" + huge_9 + " bytes)\n");
  board.Log("fidopoll.log", std::string(k16MB, 'y') + "\n" + std::string(k16MB, 'z') + "\n");

  RunResult result = board.RunWith({"E1", "N"});

  const std::string a50(50, 'A'), b50(50, 'B');
  EXPECT_EQ(EchoRows(board.dir.Read("echorpt.rpt")),
            Row(a50, 1, 0, 0) + Row("GENERAL", 1, 0, 0) + Row(b50, 0, 0, 1));
  std::vector<NodeTally> nodes = board.Nodes();
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[1].messages_in, 2);  // imports before any packet: the blank record
  EXPECT_EQ(nodes[2].node, std::string(15, '9'));
  EXPECT_EQ(nodes[2].connections, 2);  // the session, then the transfer
  EXPECT_EQ(nodes[2].bytes_in, 0);     // a size past 32 bits reads as 0
  // Six 16 MB lines, a line at a time, each reader holding its longest line
  // and a block (on a machine with two cores three at once: the utility
  // log's by two threads, and the server or poll log's during the E mode):
  // well below the logs' 144 MB, and below twice the longest line a reader.
  EXPECT_LT(result.peak_rss_kb, MiB(96));
}

// Appends `bytes` to the host log `name`, then `hole` NUL bytes that take no
// room on disk (a hole of a sparse file reads as NUL bytes).
void AppendWithHole(const HostileBoard& board, const std::string& name, const std::string& bytes,
                    off_t hole) {
  const std::string path = board.dir / ("host/" + name);
  std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(fs::file_size(path)) + hole), 0);
}

// What a crash of the host leaves: a log ending in a gigabyte of NUL bytes
// and no line end; and a line of 64 MB inside a log. Each over-long line is
// its first mebibyte: a marker there counts, one after it does not, and the
// lines after it are read as ever. Memory stays a few readers' mebibyte and
// block, where the reader once held the whole line (4 GB resident for a run
// of this test). Sparse files: the test writes nothing of the gigabyte, and
// its run takes about a second (the kernel's zeroing of the holes, most of
// it), two under AddressSanitizer.
TEST(HostileInputTest, AGigabyteLineIsReadForItsFirstMebibyteInBoundedMemory) {
  HostileBoard board;
  board.Log("mutil.log",
            "+ Dec 14 00:00:01 start\n  Dec 14 00:00:02 Import #1 from 1:2/3 to FIRST\n");
  AppendWithHole(board, "mutil.log", "  Dec 14 00:00:03 Import #2 from 1:2/3 to CUT ",
                 off_t{64} << 20);
  AppendWithHole(board, "mutil.log",
                 "\n  Dec 14 00:00:04 Import #3 from 1:2/3 to AFTER\n" +
                     std::string(LineReader::kLongestLine, 'x') +
                     " Import #4 from 1:2/3 to LATE\n  Dec 14 00:00:05 Export AFTER to 1:2/3\n",
                 off_t{1} << 30);
  AppendWithHole(board, "mis.log", "+ 14 Dec 00:00:01 BINKP 1 Authenticating 5:6/7@net ",
                 off_t{64} << 20);
  AppendWithHole(board, "mis.log",
                 "\n+ 14 Dec 00:00:02 BINKP 1 Mailer Hubmail/1.0\n"
                 "+ 14 Dec 00:00:03 BINKP 1 ADR 1:2/3@fidonet\n",
                 0);

  auto start = std::chrono::steady_clock::now();
  RunResult result = board.RunWith({"E1", "N", "M", "T"});
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  EXPECT_EQ(EchoRows(board.dir.Read("echorpt.rpt")),
            Row("FIRST", 1, 0, 0) + Row("CUT", 1, 0, 0) + Row("AFTER", 1, 1, 0));
  std::vector<NodeTally> nodes = board.Nodes();
  ASSERT_EQ(nodes.size(), 4u);
  EXPECT_EQ(nodes[1].messages_in, 3);  // imports before any packet: the blank record
  EXPECT_EQ(nodes[2].node, "1:2/3");
  EXPECT_EQ(nodes[2].messages_out, 1);
  EXPECT_EQ(nodes[3].node, "5:6/7");
  EXPECT_EQ(nodes[3].connections, 1);
  EXPECT_NE(RuledRows(board.dir.Read("mailrpt.rpt")).find("Hubmail/1.0"), std::string::npos);
  EXPECT_EQ(RuledRows(board.dir.Read("onetrpt.rpt")), OnetRow(1, 2, 3, "fidonet", 1));
  EXPECT_LT(result.peak_rss_kb, MiB(64));
  RecordProperty("seconds", std::to_string(seconds));
}

TEST(HostileInputTest, NulBytesAndBytesAbove127AreNameBytesLikeAnyOther) {
  HostileBoard board;
  using namespace std::string_literals;
  board.Log("mutil.log",
            "+ \xe9\0c 14 rest\n"s
            "  Import #1 from 1:2/3 to ab\0c\xe9\xff more\n"s
            "  Import #2 from 1:2/3 to AB\0C\xE9\xFF\n"s
            "\0\0\0\0\n"s
            "  Import #3 from 1:2/3 to \x80\x81\n"s
            "\0 Import #4 to nul\0l\0\n"s);

  board.RunWith({"E1"});

  std::vector<EchoTally> echoes = board.Echoes();
  ASSERT_EQ(echoes.size(), 5u);
  EXPECT_EQ(echoes[2].echo, "AB\0C\xE9\xFF"s);
  EXPECT_EQ(echoes[2].imported, 2);
  EXPECT_EQ(echoes[3].echo, "\x80\x81");
  EXPECT_EQ(echoes[4].echo, "NUL\0L\0"s);
  std::string report = board.dir.Read("echorpt.rpt");
  EXPECT_NE(report.find("\n" + std::string(36, ' ') + "\xe9\0c 14"s + std::string(36, ' ') + "\n"),
            std::string::npos)
      << "the date line, centred";
  EXPECT_EQ(EchoRows(report),
            Row("AB\0C\xE9\xFF"s, 2, 0, 0) + Row("\x80\x81", 1, 0, 0) + Row("NUL\0L\0"s, 1, 0, 0));
}

// The busy hub's outputs with its logs' line ends rewritten by `rewrite`.
std::map<std::string, std::string> BusyHubOutputs(std::string (*rewrite)(const std::string&)) {
  TempDir dir;
  Untar(std::string(HUBTALLY_SOURCE_DIR) + "/tests/conformance/busy-hub-7/board.tar", dir.path());
  for (const auto& entry : fs::directory_iterator(dir / "orvane/logs")) {
    std::string name = "orvane/logs/" + entry.path().filename().string();
    dir.Write(name, rewrite(dir.Read(name)));
  }
  RunResult result = RunHubtally(dir.path(), {"D7", "E1", "N", "M", "T"});
  EXPECT_EQ(result.console, kRunCompleted);
  std::map<std::string, std::string> outputs;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name != "qvx.ini") outputs[name] = dir.Read(name);
  }
  return outputs;
}

std::string Replace(const std::string& text, const std::string& with) {
  std::string out;
  for (char c : text) c == '\n' ? out += with : out += c;
  return out;
}

TEST(HostileInputTest, CrOnlyAndCrLfLogsGiveTheSameOutputsAsLfLogs) {
  auto lf = BusyHubOutputs([](const std::string& s) { return s; });
  auto cr = BusyHubOutputs([](const std::string& s) { return Replace(s, "\r"); });
  auto crlf = BusyHubOutputs([](const std::string& s) { return Replace(s, "\r\n"); });
  ASSERT_TRUE(lf.contains("echorpt.rpt") && lf.contains("noderpt.rpt"));
  EXPECT_GT(lf["echocnt.dat"].size(), 72u * 10);
  EXPECT_TRUE(lf == cr) << "CR-only logs changed the outputs";
  EXPECT_TRUE(lf == crlf) << "CR LF logs changed the outputs";
}

TEST(HostileInputTest, TenMillionTinyLinesAreReadInBoundedMemory) {
  HostileBoard board;
  constexpr size_t kLines = 10'000'000;
  std::string tiny;
  tiny.reserve(kLines * 2 + 100);
  tiny += "+ Dec 14 start\n  Import #1 from 1:2/3 to FIRST\n";
  for (size_t i = 0; i < kLines; ++i) tiny += i % 3 == 0 ? "x\r" : i % 3 == 1 ? "\n" : "y\n";
  tiny += "  Import #2 from 1:2/3 to LAST";  // the last line, with no line end
  board.Log("mutil.log", tiny);
  board.Log("mis.log", std::string(kLines, '\r') + " BINKP 3 Authenticating 5:6/7@net\n");

  auto start = std::chrono::steady_clock::now();
  RunResult result = board.RunWith({"E1", "N"});
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  EXPECT_EQ(EchoRows(board.dir.Read("echorpt.rpt")), Row("FIRST", 1, 0, 0) + Row("LAST", 1, 0, 0));
  std::vector<NodeTally> nodes = board.Nodes();
  ASSERT_EQ(nodes.size(), 3u);
  EXPECT_EQ(nodes[2].node, "5:6/7");
  EXPECT_EQ(nodes[2].connections, 1);
  EXPECT_LT(result.peak_rss_kb, MiB(32)) << "memory grew with the number of lines";
  RecordProperty("seconds", std::to_string(seconds));
}

TEST(HostileInputTest, HundredThousandDistinctEchoesAreAllListedInTableOrder) {
  HostileBoard board;
  constexpr int kEchoes = 100'000;
  std::string log = "+ Dec 14 start\n", rows;
  for (int i = 0; i < kEchoes; ++i) {
    std::string name = "ECHO_" + std::to_string(i);
    log += "  Import #" + std::to_string(i) + " from 1:2/3 to " + name + "\n";
    rows += Row(name, 1, 0, 0);
  }
  board.Log("mutil.log", log);

  auto start = std::chrono::steady_clock::now();
  RunResult result = board.RunWith({"E1"});
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  // Equal counts: the exchange pass only carries the blank record to the end.
  EXPECT_EQ(EchoRows(board.dir.Read("echorpt.rpt")), rows);
  EXPECT_EQ(board.Echoes().size(), kEchoes + 2u);
  EXPECT_LT(result.peak_rss_kb, MiB(64));
  RecordProperty("seconds", std::to_string(seconds));
}

TEST(HostileInputTest, HundredThousandDistinctMailerNamesAreAllListedInDescendingOrder) {
  HostileBoard board;
  constexpr int kMailers = 100'000;
  std::string log = "+ 14 Dec 00:00:01 BINKP 1 start\n", rows;
  for (int i = 0; i < kMailers; ++i) {
    std::string n =
        std::to_string(1'000'000 + i).substr(1);  // six digits: byte order is number order
    log += "  14 Dec 00:00:02 BINKP 1 Mailer Hubmail/" + n + " (Linux)\n";
  }
  for (int i = kMailers - 1; i >= 0; --i) {
    rows += "       " + Pad("Hubmail/" + std::to_string(1'000'000 + i).substr(1) + " (Linux)", 40) +
            "        " + Pad("1", 20) + "\n";
  }
  board.Log("mis.log", log);

  auto start = std::chrono::steady_clock::now();
  RunResult result = board.RunWith({"M"});
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  EXPECT_EQ(RuledRows(board.dir.Read("mailrpt.rpt")), rows);
  EXPECT_EQ(board.dir.Read("maillist.dat").size(), (kMailers + 2u) * 56);
  EXPECT_LT(result.peak_rss_kb, MiB(64));
  RecordProperty("seconds", std::to_string(seconds));
}

// One listing row: zone, net, node, domain and sightings in their columns.
std::string OnetRow(int zone, int net, int node, const std::string& domain, int matched) {
  return " " + Pad(std::to_string(zone), 5) + " " + Pad(std::to_string(net), 10) + " " +
         Pad(std::to_string(node), 10) + " " + Pad(domain, 15) + " " + std::to_string(matched) +
         "\n";
}

TEST(HostileInputTest, HundredThousandDistinctAnnouncedAddressesAreListedInAddressOrder) {
  HostileBoard board;
  constexpr int kNets = 50'000;  // two addresses a line, in two zones
  std::string log = "+ 14 Dec 00:00:01 BINKP 1 start\n", zone1, zone2;
  for (int net = kNets; net >= 1; --net) {
    std::string n = std::to_string(net);
    log += "  14 Dec 00:00:02 BINKP 1 ADR 1:" + n + "/1@fidonet 2:" + n + "/7.3@othernet\n";
  }
  for (int net = 1; net <= kNets; ++net) {
    zone1 += OnetRow(1, net, 1, "fidonet", 1);
    zone2 += OnetRow(2, net, 7, "othernet", 1);
  }
  board.Log("mis.log", log);

  auto start = std::chrono::steady_clock::now();
  RunResult result = board.RunWith({"T"});
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  EXPECT_EQ(RuledRows(board.dir.Read("onetrpt.rpt")), zone1 + zone2);
  EXPECT_EQ(board.dir.Read("onetlist.dat").size(), (2u * kNets + 1) * 32);
  EXPECT_LT(result.peak_rss_kb, MiB(64));
  RecordProperty("seconds", std::to_string(seconds));
}

TEST(HostileInputTest, AnAddressLineOfFiveHundredAddressesRecordsEachOfThem) {
  HostileBoard board;
  std::string line = "+ 14 Dec 00:00:01 BINKP 1 ADR";
  for (int node = 500; node >= 1; --node) line += " 1:1/" + std::to_string(node) + "@fidonet";
  board.Log("mis.log", line + "\n" + line);  // twice; the last line has no line end

  board.RunWith({"T"});

  // 500 entries seen twice each; one zone:net, listed by its lowest node.
  EXPECT_EQ(board.dir.Read("onetlist.dat").size(), 501u * 32);
  EXPECT_EQ(RuledRows(board.dir.Read("onetrpt.rpt")), OnetRow(1, 1, 1, "fidonet", 2));
}

}  // namespace
}  // namespace hubtally
