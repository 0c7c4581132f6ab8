/*
 * Builds fixed sample logs from loop counters alone, so every benchmark run reads the same lines.
 * Each set is made on first use and then shared by reference, and can be repeated into a text of a
 * wanted size. The scratch directory moves the whole process into a fresh temporary directory, so
 * relative file names land there until it is destroyed.
 */
#include "sample_lines.h"

#include <unistd.h>

#include <filesystem>

namespace microbench {
namespace {

std::vector<std::string> MakeServerLines() {
  std::vector<std::string> lines;
  for (int k = 0; k < 300; ++k) {
    std::string n = std::to_string(1 + k % 15);
    // The net part differs for each k, so all 300 addresses are distinct; k = 105 gives 2:205/8.
    std::string address =
        std::to_string(1 + k % 4) + ":" + std::to_string(100 + k) + "/" + std::to_string(k % 97);
    // Seconds run from 10 to 59, so they have two digits without padding.
    std::string stamp = "+ 2026.12.14 18:00:" + std::to_string(10 + k % 50) + " BINKP " + n + " ";
    lines.push_back(stamp + "Connect from 203.0.113." + std::to_string(k % 250) + " (port 29112)");
    lines.push_back(stamp + "Hostname ftn.wildvault.com.au");
    lines.push_back(stamp + "Mailer Tidewire/3.2 (Linux) binkp/1.1");
    lines.push_back(stamp + "ADR " + address + "@fidonet 777:2/498@hobbynet 10:4/564@araknet");
    lines.push_back(stamp + "Authenticating " + address + "@fidonet");
    lines.push_back(stamp + "Using CRAM-MD5 authentication");
    lines.push_back(stamp + "Sending: 672B5BA6.SA2 (87,909 bytes)");
    lines.push_back(stamp + "Sent 672B5BA6.SA2 87,909 bytes in 1s, 87,909 cps");
    lines.push_back(stamp + "Receiving: 690B6235.TU7 (4,126 bytes)");
    lines.push_back(stamp + "Received 690B6235.TU7 OK, CRC32 6a16f858");
    lines.push_back(stamp + "Session ended (1 sent, 1 rcvd, 0 skip)");
    // One session in ten is followed by a line of another server, which a reader of BINKP lines
    // has to pass over.
    if (k % 10 == 0) lines.push_back("+ 2026.12.14 18:00:20 HTTP 2 GET /files/nodelist.zip 200");
  }
  return lines;
}

// Gives 300 imports, 1,200 exports, 15 packet lines and 6 duplicates. For k = 60 the echo is
// TQW_PHYSICS and the address 1:110/29.
std::vector<std::string> MakeUtilityLines() {
  static const char* kEchoes[] = {"CPM_HEALTH",  "FSX_GENEALOGY", "IT.GARDEN", "HBN_LINUX",
                                  "TQW_PHYSICS", "ARK_CLASSIC",   "FIDONEWS",  "WRESTLING_FILES"};
  std::vector<std::string> lines;
  for (int k = 0; k < 300; ++k) {
    std::string echo = kEchoes[k % 8];
    std::string address = "1:" + std::to_string(100 + k % 50) + "/" + std::to_string(k % 31);
    if (k % 20 == 0) {
      lines.push_back("+ Dec 14 00:22:41 Importing 9A81CCA5.PKT (" + address + " to 1:229/426)");
    }
    lines.push_back("+ Dec 14 00:22:41 Import #" + std::to_string(k) + " to " + echo);
    for (int e = 0; e < 4; ++e) {
      lines.push_back("+ Dec 14 00:22:42 Export " + echo + " to " + address + "@fidonet");
    }
    if (k % 50 == 0) lines.push_back("+ Dec 14 00:22:41 Duplicate message found in " + echo);
  }
  return lines;
}

}  // namespace

const std::vector<std::string>& ServerLines() {
  static const std::vector<std::string> lines = MakeServerLines();
  return lines;
}

const std::vector<std::string>& UtilityLines() {
  static const std::vector<std::string> lines = MakeUtilityLines();
  return lines;
}

// Only whole passes over `lines` are added, so the result can exceed `bytes` by almost one pass.
// `lines` must not be empty unless `bytes` is 0, or the loop would not end.
std::string Text(const std::vector<std::string>& lines, size_t bytes) {
  std::string text;
  while (text.size() < bytes) {
    for (const std::string& line : lines) {
      text += line;
      text += '\n';
    }
  }
  return text;
}

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hubtally-bench-XXXXXX").string();
  // `mkdtemp` overwrites the six X's in place, so it needs the writable string.
  path_ = ::mkdtemp(pattern.data());
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

// Goes back before deleting, so the process is not left in a removed directory. Nested objects
// must end in reverse order; a failed removal is ignored.
ScratchDirectory::~ScratchDirectory() {
  std::filesystem::current_path(previous_);
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

}  // namespace microbench
