// When the simulated devices do their own work (a box finishing an answer, a
// read thread receiving a report): on virtual time (VirtualEventLoop), or on
// a real thread of their own (ThreadScheduler) when they run under a real
// event loop.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace qz::sim {

class SimScheduler {
 public:
  virtual ~SimScheduler() = default;
  // Milliseconds on the scheduler's clock.
  virtual uint64_t Now() = 0;
  // Runs `work` on the device's side `delay_ms` from now, in order of time
  // and then of scheduling.
  virtual void RunInBackgroundAfter(uint32_t delay_ms, std::function<void()> work) = 0;
};

// Device work on one worker thread, on the steady clock.
class ThreadScheduler : public SimScheduler {
 public:
  ThreadScheduler() : start_(std::chrono::steady_clock::now()), worker_([this] { Run(); }) {}
  ~ThreadScheduler() override {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    worker_.join();
  }
  ThreadScheduler(const ThreadScheduler&) = delete;
  ThreadScheduler& operator=(const ThreadScheduler&) = delete;

  uint64_t Now() override {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start_)
                                     .count());
  }

  void RunInBackgroundAfter(uint32_t delay_ms, std::function<void()> work) override {
    {
      std::lock_guard lock(mutex_);
      queue_.emplace(std::make_pair(Now() + delay_ms, seq_++), std::move(work));
    }
    wake_.notify_all();
  }

  // Blocks until everything scheduled so far has run.
  void Drain() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !running_; });
  }

  bool OnWorker() const { return std::this_thread::get_id() == worker_.get_id(); }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (stop_) return;
      if (queue_.empty()) {
        idle_.notify_all();
        wake_.wait(lock);
        continue;
      }
      auto it = queue_.begin();
      const auto due = start_ + std::chrono::milliseconds(it->first.first);
      if (std::chrono::steady_clock::now() < due) {
        wake_.wait_until(lock, due);
        continue;
      }
      std::function<void()> work = std::move(it->second);
      queue_.erase(it);
      running_ = true;
      lock.unlock();
      work();
      lock.lock();
      running_ = false;
    }
  }

  const std::chrono::steady_clock::time_point start_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::map<std::pair<uint64_t, uint64_t>, std::function<void()>> queue_;
  uint64_t seq_ = 0;
  bool running_ = false;
  bool stop_ = false;
  std::thread worker_;  // last: starts after everything it uses
};

}  // namespace qz::sim
