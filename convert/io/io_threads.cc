/*
 * Runs a file's reads and writes on threads of their own, each sharing a mutex and one condition
 * variable with its caller. Read-ahead chunks pass round a ring, their ready flag saying whose
 * they are; write-behind queues pointers to the caller's bytes, not copies. What fails or throws
 * on a thread is kept and raised in the caller's next fitting call.
 */
#include "convert/io/io_threads.h"

#include <cstring>

namespace miravel {

ReadAhead::ReadAhead(File& file, std::size_t chunk) : file_(file), chunk_size_(chunk) {
  for (Chunk& c : chunks_) c.bytes.reset(new char[chunk]);
  thread_ = std::thread(&ReadAhead::Run, this);
}

ReadAhead::~ReadAhead() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

// Gives bytes from one chunk at a time, so a call may return fewer than n before the end: with 100
// left in the chunk, asking for 4096 gives 100. The last chunk is never given back, so further
// calls repeat the same end or failure.
Status ReadAhead::Read(char* buffer, std::size_t n, std::size_t* got) {
  std::unique_lock<std::mutex> lock(mutex_);
  Chunk& c = chunks_[taking_];
  changed_.wait(lock, [&] { return c.ready; });
  std::size_t size = c.size;
  bool last = c.last;
  lock.unlock();
  // The chunk is the reader's alone until it is given back.
  *got = std::min(n, size - taken_);
  std::memcpy(buffer, c.bytes.get() + taken_, *got);
  taken_ += *got;
  if (taken_ < size) return {};
  if (last) {
    lock.lock();
    if (thrown_) std::rethrow_exception(thrown_);
    return failure_;  // with *got bytes, or none at the end
  }
  lock.lock();
  c.ready = false;
  taking_ = (taking_ + 1) % kChunks;
  taken_ = 0;
  lock.unlock();
  changed_.notify_all();
  return {};
}

void ReadAhead::Run() {
  for (int filling = 0;; filling = (filling + 1) % kChunks) {
    Chunk& c = chunks_[filling];
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [&] { return !c.ready || stopping_; });
      if (stopping_) return;
    }
    std::size_t got = 0;
    Status read;
    std::exception_ptr thrown;
    try {
      read = file_.Read(c.bytes.get(), chunk_size_, &got);
    } catch (...) {
      thrown = std::current_exception();
    }
    std::lock_guard<std::mutex> lock(mutex_);
    c.size = read.ok() && !thrown ? got : 0;
    c.last = !read.ok() || thrown || got == 0;
    c.ready = true;
    // The reader looks at these only on reaching the last chunk, so a failure met ahead of it does
    // not hide good bytes still to be taken.
    failure_ = read;
    thrown_ = thrown;
    changed_.notify_all();
    if (c.last) return;
  }
}


WriteBehind::WriteBehind(File& file, std::size_t queue)
    : file_(file), queue_(queue), thread_(&WriteBehind::Run, this) {}

// Waits for the whole queue, not just the write under way, unless Drop() shortened it. A failure
// is not reported here; Wait() tells it.
WriteBehind::~WriteBehind() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return waiting_.empty(); });
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

Status WriteBehind::Hand(const char* data, std::size_t n) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The buffer being written still counts: with a queue of 2, a third call waits until the first
  // is done.
  changed_.wait(lock, [this] { return waiting_.size() < queue_; });
  if (thrown_) std::rethrow_exception(thrown_);
  if (!failure_.ok()) return failure_;
  waiting_.push_back({data, n});
  lock.unlock();
  changed_.notify_all();
  return {};
}

Status WriteBehind::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return waiting_.empty(); });
  if (thrown_) std::rethrow_exception(thrown_);
  return failure_;
}

void WriteBehind::Drop() {
  std::lock_guard<std::mutex> lock(mutex_);
  // The first is the one the thread may be writing; it takes it out itself.
  if (waiting_.size() > 1) waiting_.erase(waiting_.begin() + 1, waiting_.end());
}

void WriteBehind::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
    // Tested instead of stopping_, so that the queue is drained before the thread ends.
    if (waiting_.empty()) return;
    Bytes next = waiting_.front();
    lock.unlock();
    // Only this thread changes the failure; after one, nothing is written.
    bool failed = !failure_.ok() || thrown_;
    Status written;
    std::exception_ptr thrown;
    try {
      if (!failed) written = file_.Write(next.data, next.size);
    } catch (...) {
      thrown = std::current_exception();
    }
    lock.lock();
    // A skipped buffer leaves `written` ok, which would otherwise wipe out the first failure.
    if (!failed) {
      failure_ = written;
      thrown_ = thrown;
    }
    // Taken out only after the write, so that an empty queue means no caller's bytes are still in
    // use.
    waiting_.pop_front();
    changed_.notify_all();
  }
}

}  // namespace miravel
