/*
 * Queues buffers for one writer thread: Hand appends, Run writes from the front, and Wait and the
 * destructor block until the queue is empty. One mutex guards the queue, the failure and the stop
 * flag, and one condition variable announces their changes.
 */
#include "convert/write_behind.h"

namespace miravel {

WriteBehind::WriteBehind(File& file, std::size_t queue)
    : file_(file), queue_(queue), thread_(&WriteBehind::Run, this) {}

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
  changed_.wait(lock, [this] { return waiting_.size() < queue_; });
  if (!failure_.ok()) return failure_;
  waiting_.push_back({data, n});
  lock.unlock();
  changed_.notify_all();
  return {};
}

Status WriteBehind::Wait() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return waiting_.empty(); });
  return failure_;
}

void WriteBehind::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
    if (waiting_.empty()) return;
    Bytes next = waiting_.front();
    // The write runs unlocked so that Hand can queue meanwhile. The entry stays at the front until
    // written, so an empty queue also means no write is in progress.
    lock.unlock();
    // Only this thread changes the failure; after one, nothing is written.
    Status written = failure_.ok() ? file_.Write(next.data, next.size) : Status{};
    lock.lock();
    if (failure_.ok()) failure_ = written;
    waiting_.pop_front();
    changed_.notify_all();
  }
}

}  // namespace miravel
