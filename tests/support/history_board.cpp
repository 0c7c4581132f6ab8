/*
 * Builds the board the history tests run on, then turns its two results, the SQLite history and
 * the tally files, into lists of text rows that a test can compare for plain equality. HistoryRows
 * and TallyRows are two halves of one format: field order, escaping and sorting must stay alike in
 * both, so a column added to one needs adding to the other. HourRows stands apart and keeps the
 * order of its queries.
 */
#include "support/history_board.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "store/address_store.h"
#include "store/echo_store.h"
#include "store/history_store.h"
#include "store/mailer_store.h"
#include "store/node_store.h"
#include "store/sqlite_database.h"
#include "support/board_run.h"

namespace hubtally {
namespace {

namespace fs = std::filesystem;

// A text with every byte outside printable ASCII (and "|", "\") escaped.
std::string Escaped(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (char c : text) {
    // Without the cast a byte from 0x80 up could be negative and index kHex out of range. "|" is
    // 0x7c, so it comes out as \x7c and can't be taken for a field separator.
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b > 0x7e || c == '|' || c == '\\') {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::string Join(std::initializer_list<std::string> fields) {
  std::string out;
  for (const std::string& f : fields) {
    // The bar depends on what is already written, so the first field must not be empty: "" and "a"
    // would give "a", not "|a". Callers put a table name or a day first.
    if (!out.empty()) out += "|";
    out += f;
  }
  return out;
}

std::string Number(int64_t n) { return std::to_string(n); }

}  // namespace

void MakeHistoryBoard(const TempDir& dir) {
  Untar(std::string(HUBTALLY_SOURCE_DIR) + "/tests/conformance/busy-hub-7/board.tar", dir.path());
  // The old text is read before Write replaces the file. It has to end with a line end, or
  // History= would join the last setting.
  dir.Write("qvx.ini", dir.Read("qvx.ini") + "History=history.db\n");
}

void MoveLogsToDay(const TempDir& dir, const std::string& day) {
  const fs::path logs = dir / "orvane/logs";
  fs::create_directories(logs / day);
  for (const auto& entry : fs::directory_iterator(logs)) {
    // The day directory lies inside the directory being walked, so only regular files move; the
    // new year directory and days filled earlier stay where they are.
    if (entry.is_regular_file()) fs::rename(entry.path(), logs / day / entry.path().filename());
  }
}

std::vector<std::string> HistoryRows(const std::string& path) {
  // Opened as the program opens it: a history a kill left without its
  // schema gets it, and holds no row.
  HistoryStore store(path, std::chrono::milliseconds(0));
  SqliteDatabase& db = store.database();
  std::vector<std::string> rows;
  // Column 0 is the table's name as a literal, and `columns` counts it. `texts` holds the
  // positions read as escaped text, the others being read as integers, so both must follow the
  // SELECT: in echo_day 1 to 3 are texts and 4 to 6 numbers.
  struct Table {
    const char* sql;
    int columns;
    std::vector<int> texts;
  } tables[] = {
      {"SELECT 'echo_day', day, echo, network, imported, exported, dupes FROM echo_day",
       7,
       {1, 2, 3}},
      {"SELECT 'node_day', day, node, connections, messages_in, messages_out, bytes_in, "
       "bytes_out FROM node_day",
       8,
       {1, 2}},
      {"SELECT 'mailer_day', day, mailer, seen FROM mailer_day", 4, {1, 2}},
      {"SELECT 'address_day', day, zone, net, node, network, seen FROM address_day", 7, {1, 5}},
      // The hours have no tally file to be compared with: HourRows shows them.
      {"SELECT 'recorded_day', day, mode, rows FROM recorded_day WHERE mode != 'H'", 4, {1, 2}},
  };
  for (const Table& t : tables) {
    SqliteStatement query = db.Prepare(t.sql);
    while (query.Step()) {
      std::string row(query.Text(0));
      for (int c = 1; c < t.columns; ++c) {
        bool text = std::find(t.texts.begin(), t.texts.end(), c) != t.texts.end();
        row += '|';
        row += text ? Escaped(query.Text(c)) : Number(query.Integer(c));
      }
      rows.push_back(row);
    }
  }
  // The queries set no order, so the rows are sorted as text here and in TallyRows. "10" comes
  // before "9", which does no harm while both sides do it.
  std::sort(rows.begin(), rows.end());
  return rows;
}

std::vector<std::string> HourRows(const std::string& path) {
  HistoryStore store(path, std::chrono::milliseconds(0));
  std::vector<std::string> rows;
  // SQLite puts NULL first in ascending order; sorting on `hour IS NULL` before the hour moves
  // that row behind the numbered hours of its day.
  SqliteStatement query = store.database().Prepare(
      "SELECT day, hour, answered, polled FROM hour_day ORDER BY day, hour IS NULL, hour");
  while (query.Step()) {
    rows.push_back(Join({std::string(query.Text(0)),
                         query.IsNull(1) ? "-" : Number(query.Integer(1)),
                         Number(query.Integer(2)), Number(query.Integer(3))}));
  }
  SqliteStatement marks =
      store.database().Prepare("SELECT day, rows FROM recorded_day WHERE mode = 'H' ORDER BY day");
  while (marks.Step()) {
    rows.push_back(Join({std::string(marks.Text(0)), "H", Number(marks.Integer(1))}));
  }
  return rows;
}

// The day only labels the rows and isn't checked against the files. It must be written as the
// history stores it, "2026-12-10", not with the slashes MoveLogsToDay takes.
std::vector<std::string> TallyRows(const std::string& dir, const std::string& day) {
  std::vector<std::string> rows;
  auto path = [&](const char* name) { return dir + "/" + name; };
  // Drops the blank record that leads the echo, node and mailer lists; an empty list stays empty.
  // Taking the records by value lets one lambda serve the three record types.
  auto after_blank = [](auto records) {
    if (!records.empty()) records.erase(records.begin());
    return records;
  };
  auto echoes = after_blank(TallyFile<EchoCodec>::LoadAll(path(kEchoTallyFile)));
  for (const EchoTally& e : echoes) {
    rows.push_back(Join({"echo_day", day, Escaped(e.echo), Escaped(e.network), Number(e.imported),
                         Number(e.exported), Number(e.dupes)}));
  }
  auto nodes = after_blank(TallyFile<NodeCodec>::LoadAll(path(kNodeTallyFile)));
  for (const NodeTally& n : nodes) {
    rows.push_back(
        Join({"node_day", day, Escaped(n.node), Number(n.connections), Number(n.messages_in),
              Number(n.messages_out), Number(n.bytes_in), Number(n.bytes_out)}));
  }
  auto mailers = after_blank(TallyFile<MailerCodec>::LoadAll(path(kMailerTallyFile)));
  for (const MailerTally& m : mailers) {
    rows.push_back(Join({"mailer_day", day, Escaped(m.mailer), Number(m.seen)}));
  }
  // The address list has no blank record.
  auto addresses = TallyFile<AddressCodec>::LoadAll(path(kAddressTallyFile));
  for (const AddressTally& a : addresses) {
    rows.push_back(Join({"address_day", day, Number(a.zone), Number(a.net), Number(a.node),
                         Escaped(a.network), Number(a.seen)}));
  }
  // The sizes are taken after the blank record is gone: an echo file of three records gives "E|2".
  // An empty list still gets its row, with 0.
  rows.push_back(Join({"recorded_day", day, "E", Number(echoes.size())}));
  rows.push_back(Join({"recorded_day", day, "N", Number(nodes.size())}));
  rows.push_back(Join({"recorded_day", day, "M", Number(mailers.size())}));
  rows.push_back(Join({"recorded_day", day, "T", Number(addresses.size())}));
  std::sort(rows.begin(), rows.end());
  return rows;
}

}  // namespace hubtally
