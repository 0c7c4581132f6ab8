#include "collect/gathered_counts.h"

#include <system_error>

namespace hubtally {

GatheredNodeMessages::GatheredNodeMessages(bool threaded) : threaded_(threaded) {}

GatheredNodeMessages::~GatheredNodeMessages() {
  if (!thread_.joinable()) return;
  pipe_.Abandon();
  thread_.join();
}

void GatheredNodeMessages::Follow(LineReader& log) {
  if (!threaded_) return;
  try {
    thread_ = std::thread([this] { Count(); });
  } catch (const std::system_error&) {
    threaded_ = false;  // no thread to be had: the lines come to Line()
    return;
  }
  log.TeeTo(&pipe_);  // the log's reader ends before this pipe does
}

void GatheredNodeMessages::Count() {
  try {
    LineReader reader;
    reader.OpenPipe(pipe_, "mutil.log");
    std::string_view line;
    while (reader.Next(line)) counter_.Line(reader, line);
  } catch (...) {
    failed_ = true;
    pipe_.Abandon();  // the E mode's reading never waits for this thread again
  }
}

void GatheredNodeMessages::EndLog() {
  ended_ = true;
  if (!thread_.joinable()) return;
  pipe_.Close(true);
  closed_ = true;
}

bool GatheredNodeMessages::Finish() {
  if (!finished_) {
    finished_ = true;
    if (thread_.joinable()) {
      if (!closed_) pipe_.Close(false);  // the E mode stopped half-way
      closed_ = true;
      thread_.join();
    }
  }
  return ended_ && !failed_;
}

}  // namespace hubtally
