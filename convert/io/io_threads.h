// The threads a file's bytes move on while the converter converts: the
// input read ahead, and the output written behind, so that conversion and
// the system's reads and writes overlap.
#ifndef MIRAVEL_CONVERT_IO_THREADS_H_
#define MIRAVEL_CONVERT_IO_THREADS_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/env.h"

namespace miravel {

// Reads a file ahead of its reader into a few chunks taken in turn.
class ReadAhead {
 public:
  // Reads `file` from where it stands, `chunk` bytes at a time.
  ReadAhead(File& file, std::size_t chunk);
  // Lets the read under way finish, and ends the thread.
  ~ReadAhead();

  // Up to n bytes of what was read ahead, in order; 0 at the end of the
  // file. A failed read is its status, after the bytes read before it; what
  // the reading threw is thrown here.
  Status Read(char* buffer, std::size_t n, std::size_t* got);

 private:
  static constexpr int kChunks = 4;
  struct Chunk {
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    bool ready = false;  // read, and not yet taken in full
    bool last = false;   // the end of the file, or a failure, comes after it
  };

  void Run();

  File& file_;
  const std::size_t chunk_size_;
  Chunk chunks_[kChunks];
  int taking_ = 0;       // the chunk the reader takes from
  std::size_t taken_ = 0;  // of its bytes
  std::mutex mutex_;
  std::condition_variable changed_;
  Status failure_;
  std::exception_ptr thrown_;
  bool stopping_ = false;
  std::thread thread_;
};

// Writes a file's buffers one after another while the caller fills the next.
class WriteBehind {
 public:
  // Up to `queue` handed-over buffers wait to be written.
  WriteBehind(File& file, std::size_t queue);
  // Lets what is being written finish, and ends the thread.
  ~WriteBehind();

  // Waits until fewer than `queue` buffers wait, then hands over these
  // bytes, which must stay as they are until `queue` more are handed over.
  // The status is that of every write so far: after one fails, nothing
  // more is written; what a write threw is thrown here.
  Status Hand(const char* data, std::size_t n);
  // Waits until everything handed over is written.
  Status Wait();
  // Gives up what waits to be written, but for the write under way.
  void Drop();

 private:
  void Run();

  File& file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  struct Bytes {
    const char* data;
    std::size_t size;
  };
  const std::size_t queue_;
  std::deque<Bytes> waiting_;  // handed over, not yet written; the first is being written
  Status failure_;
  std::exception_ptr thrown_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_IO_THREADS_H_
