// The mailer programs that connecting systems named in one host log. A line
// names one when it holds "Mailer "; the name is everything after the first
// "Mailer " to the end of the line, cut to 50 characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/first_record_index.h"
#include "store/mailer_store.h"

namespace hubtally {

inline constexpr std::string_view kMailerMarker = "Mailer ";

// The mailers one log named, each with how often, in the order first named:
// what the M mode counts of the log, kept until its turn.
class MailerList {
 public:
  // Counts the mailer that `line` names, if it names one.
  void CountLine(std::string_view line);

  // Counts every sighting into `store`, as counting the log's lines into it
  // one by one would: a name the store lacks is added where it was first
  // named.
  void CountInto(MailerStore& store) const;

  // Once the log is read: gives back what only counting needed (the index,
  // the vector's spare room), so that a list waiting for its turn holds its
  // entries alone while the store is filled.
  void Seal();

 private:
  struct Entry {
    std::string mailer;
    uint64_t seen = 0;
  };
  std::vector<Entry> entries_;
  FirstRecordIndex index_;  // the name: its entry's place + 1
};

}  // namespace hubtally
