// Reads a file ahead of its reader, on a thread of its own, into a few
// chunks taken in turn: reading and conversion overlap.
#ifndef MIRAVEL_CONVERT_READ_AHEAD_H_
#define MIRAVEL_CONVERT_READ_AHEAD_H_

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/env.h"

namespace miravel {

class ReadAhead {
 public:
  // Reads `file` from where it stands, `chunk` bytes at a time.
  ReadAhead(File& file, std::size_t chunk);
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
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

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_READ_AHEAD_H_
