// Bytes handed from one thread to another, in order: a log's bytes as the
// thread that reads the file reads them, for a second thread that reads them
// as lines too (LineReader::OpenPipe), or the lines a LineWorker carries.
// The writer's bytes are copied into chunks of about 64 KB; a few full chunks
// may wait, so memory stays bounded and the writer waits when the reader
// falls behind.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string_view>
#include <vector>

namespace hubtally {

class BytePipe {
 public:
  BytePipe() = default;
  BytePipe(const BytePipe&) = delete;
  BytePipe& operator=(const BytePipe&) = delete;

  // The writer's side. Write copies `bytes`; Close ends the bytes, `whole`
  // telling whether they are the whole file. After Abandon (the reader gave
  // up), writing costs nothing.
  void Write(std::string_view bytes);
  void Close(bool whole);

  // The reader's side: up to `size` bytes into `into`, waiting for them;
  // 0 at the end. Whether the bytes were the whole file, once Read gave 0.
  size_t Read(char* into, size_t size);
  bool whole() const { return whole_; }
  // The reader stops: what waits is dropped and the writer never waits again.
  void Abandon();

 private:
  void Send();  // hands the chunk being filled to the reader

  static constexpr size_t kChunkBytes = size_t{64} << 10;
  static constexpr size_t kWaitingChunks = 4;

  std::vector<char> filling_;  // the writer's own chunk

  std::mutex mutex_;
  std::condition_variable bytes_ready_;  // a chunk waits, or the end came
  std::condition_variable room_ready_;   // a chunk was taken
  std::vector<std::vector<char>> waiting_;
  std::vector<std::vector<char>> spare_;  // chunks read, kept for reuse
  bool closed_ = false;
  std::atomic<bool> abandoned_ = false;  // also read by Write without the lock
  bool whole_ = false;

  std::vector<char> reading_;  // the reader's current chunk
  size_t read_at_ = 0;
};

}  // namespace hubtally
