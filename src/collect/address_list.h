// The network addresses that remote systems announced in one host log,
// counted into the address list.
//
// An address line is a line holding " ADR ". It is cut after its first
// "ADR " (which may lie inside an earlier word); then, while text is left,
// one address is taken from the front of the rest:
//   zone     the text up to the next ":"
//   net      from there, the text up to the next "/"
//   node     from there, the text up to the next "." or "@" (a point passes)
//   network  from just after the first "@" of the rest (from its start when
//            there is none), the text up to the next " "
// Each step moves past its delimiter and every delimiter byte right after it;
// a step that finds no delimiter takes the text to the end of the line. The
// rest is then cut after the network and its spaces. The numbers are read
// with ReadWholeNumber. Every address consumes at least one byte, so every
// line ends, and each byte is searched about once however many addresses a
// line holds.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/address_store.h"
#include "store/first_record_index.h"

namespace hubtally {

inline constexpr std::string_view kAddressMarker = " ADR ";

struct AnnouncedAddress {
  int32_t zone = 0;
  int32_t net = 0;
  int32_t node = 0;
  std::string_view network;  // as announced, not cut
  bool first = false;        // the first address of its line
};

// The addresses of one address line, in order; views into the line.
class AddressLine {
 public:
  explicit AddressLine(std::string_view line);
  bool Next(AnnouncedAddress& out);

 private:
  // Finds bytes of one set (one or two bytes) for search positions that
  // never go back, keeping each answer, so that many addresses sharing a
  // far delimiter do not search for it again. The delimiters of an address
  // are a few bytes on, so the search compares byte by byte rather than
  // paying a library call's setup each time.
  class Seeker {
   public:
    Seeker(std::string_view text, char one, char other) : text_(text), one_(one), other_(other) {}
    Seeker(std::string_view text, char one) : Seeker(text, one, one) {}
    size_t Find(size_t from);   // first set byte at or after `from`, or the text size
    size_t PastRun(size_t at);  // past the run of set bytes that begins at `at`

   private:
    bool InSet(char c) const { return c == one_ || c == other_; }

    std::string_view text_;
    char one_, other_;
    bool known_ = false;
    size_t from_ = 0, found_ = 0;
    size_t run_at_ = std::string_view::npos, run_end_ = 0;
  };
  // A number read once for each place its text starts at.
  struct NumberAt {
    size_t from = std::string_view::npos;
    int32_t value = 0;
  };

  std::string_view Take(Seeker& seeker, size_t& x);
  static int32_t Read(NumberAt& memo, size_t from, std::string_view text);

  std::string_view s_;  // the line after its first "ADR "
  size_t start_ = 0;    // where the rest of the line begins
  bool first_ = true;
  Seeker colon_, slash_, node_end_, at_sign_, space_;
  NumberAt net_, node_;
};

// The addresses one log announced, each network address with how often and
// whether its first sighting was the first address of its line, in the order
// first seen: what the T mode counts of the log, kept until its turn.
class AddressList {
 public:
  // Counts the addresses of `line`, an address line.
  void CountLine(std::string_view line);

  // Counts every announcement into `store`, as counting the log's lines into
  // it one by one would. An entry's first sighting is the only one whose
  // place on its line can matter: the store marks an entry only when it
  // makes the first of its address, and that is the first sighting of a
  // network address the store lacks.
  void CountInto(AddressStore& store) const;

  // Once the log is read: gives back what only counting needed (the index,
  // the vector's spare room), so that a list waiting for its turn holds its
  // entries alone while the store is filled.
  void Seal();

 private:
  struct Entry {
    int32_t zone, net, node;
    std::string network;  // cut to 8
    uint64_t seen;
    bool first_on_line;  // of the first sighting
  };
  std::vector<Entry> entries_;
  FirstRecordIndex index_;  // the numbers' 12 bytes and the network: the entry's place + 1
  std::string key_;         // reused search key
};

}  // namespace hubtally
