// The line reader against a plain reference: lines end at LF, CR or CR LF,
// the last line counts without an end, and a rewind reads the same lines
// again. The input's first byte sets how many bytes each read asks for (0:
// as many as fit), the second a filler of up to 8 KB put before the rest, so
// that line ends, CR LF pairs and long lines fall across reads, buffer moves
// and buffer growth.
#include <string>
#include <vector>

#include "base/line_reader.h"
#include "support/scratch.h"

using namespace hubtally;
using namespace hubtally::fuzz;

namespace {

std::vector<std::string> ReferenceLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::vector<std::string> ReaderLines(LineReader& reader) {
  std::vector<std::string> lines;
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes = Bytes(data, size);
  std::string text;
  size_t read_limit = SIZE_MAX;
  if (bytes.size() >= 2) {
    if (bytes[0] != 0) read_limit = static_cast<uint8_t>(bytes[0]);
    // Bit 7: the filler is ended by a line feed, or is one long line that
    // the input runs on; bits 0-6: its length in units of 64 bytes.
    unsigned choice = static_cast<uint8_t>(bytes[1]);
    text.assign((choice & 0x7f) * 64, 'x');
    if ((choice & 0x80) && !text.empty()) text.back() = '\n';
    bytes.remove_prefix(2);
  }
  text.append(bytes);

  Scratch& scratch = Scratch::Fresh();
  Require(scratch.Write("mutil.log", text), "cannot write the log");
  LineReader reader(read_limit);
  Require(reader.Open("mutil.log") == 0, "cannot open the log");
  std::vector<std::string> want = ReferenceLines(text);
  Require(ReaderLines(reader) == want, "lines differ from the reference");
  reader.Rewind();
  Require(ReaderLines(reader) == want, "lines differ after a rewind");
  return 0;
}
