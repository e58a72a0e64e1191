// Writes a file's buffers on a thread of its own, one at a time, while the
// converter fills the next one: conversion and the system's write overlap.
#ifndef MIRAVEL_CONVERT_WRITE_BEHIND_H_
#define MIRAVEL_CONVERT_WRITE_BEHIND_H_

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/env.h"

namespace miravel {

class WriteBehind {
 public:
  // Up to `queue` handed-over buffers wait to be written.
  WriteBehind(File& file, std::size_t queue);
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;
  // Lets what is being written finish, and ends the thread.
  ~WriteBehind();

  // Waits until fewer than `queue` buffers wait, then hands over these
  // bytes, which must stay as they are until `queue` more are handed over.
  // The status is that of every write so far: after one fails, nothing
  // more is written.
  Status Hand(const char* data, std::size_t n);
  // Waits until everything handed over is written.
  Status Wait();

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
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace miravel

#endif  // MIRAVEL_CONVERT_WRITE_BEHIND_H_
