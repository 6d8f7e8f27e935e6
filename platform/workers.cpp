// The worker pool of the report computations.
#include "platform/workers.h"

#include <cstdlib>

namespace {

// Runs queued jobs on a fixed set of threads while another thread collects them by ticket. jobs_
// starts at ticket base_, so a job's slot is ticket - base_; workers move next_ on as they start
// jobs, and wait moves base_ on as it removes finished ones. mutex_ guards this shared state,
// while the two thread_local flags need no lock: each worker copies its own mark into the Job
// after the run.
thread_local bool t_on_worker = false;
thread_local bool t_handed_back = false;

}  // namespace

int plat_worker_count() {
  if (const char* text = std::getenv("ORV_THREADS")) {
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    // The whole text must be a number: "3x" leaves end at the x and falls through to the core
    // count. 1000 is cut to 256.
    if (end != text && *end == '\0' && n >= 1) return n > 256 ? 256 : static_cast<int>(n);
  }
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the count is unknown.
  return cores >= 1 ? static_cast<int>(cores) : 1;
}

bool plat_on_worker() { return t_on_worker; }

void plat_hand_back() {
  if (t_on_worker) t_handed_back = true;
}

bool plat_job_handed_back() { return t_on_worker && t_handed_back; }

bool plat_take_hand_back() {
  const bool handed_back = t_on_worker && t_handed_back;
  t_handed_back = false;
  return handed_back;
}

WorkerPool::WorkerPool(int threads) {
  for (int i = 0; i < (threads < 1 ? 1 : threads); ++i) threads_.emplace_back([this, i] { work(i); });
}

WorkerPool::~WorkerPool() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  queued_.notify_all();
  for (std::thread& t : threads_) t.join();
}

long WorkerPool::submit(std::function<void(int)> job) {
  long ticket;
  {
    std::lock_guard lock(mutex_);
    ticket = base_ + static_cast<long>(jobs_.size());
    jobs_.push_back(Job{std::move(job)});
  }
  queued_.notify_one();
  return ticket;
}

bool WorkerPool::wait(long ticket) {
  std::unique_lock lock(mutex_);
  if (ticket < base_) return false;
  // Set under the lock before sleeping, so the worker that finishes this ticket sees it and
  // notifies.
  waiting_for_ = ticket;
  finished_.wait(lock, [&] { return jobs_[static_cast<size_t>(ticket - base_)].done; });
  waiting_for_ = -1;
  const bool ran = !jobs_[static_cast<size_t>(ticket - base_)].handed_back;
  // Each ticket is waited for once, in order: what lies before it is done with.
  while (base_ <= ticket && !jobs_.empty() && jobs_.front().done) {
    jobs_.pop_front();
    ++base_;
    if (next_ < base_) next_ = base_;
  }
  return ran;
}

void WorkerPool::drop_queued() {
  std::lock_guard lock(mutex_);
  for (long t = next_; t < base_ + static_cast<long>(jobs_.size()); ++t) {
    Job& job = jobs_[static_cast<size_t>(t - base_)];
    // Marked done as well, so a later wait for the ticket returns false at once instead of
    // sleeping.
    job.done = job.handed_back = true;
    job.run = nullptr;
  }
  next_ = base_ + static_cast<long>(jobs_.size());
  finished_.notify_all();
}

void WorkerPool::work(int worker) {
  t_on_worker = true;
  std::unique_lock lock(mutex_);
  for (;;) {
    queued_.wait(lock, [&] { return closing_ || next_ < base_ + static_cast<long>(jobs_.size()); });
    if (next_ >= base_ + static_cast<long>(jobs_.size())) return;  // closing, nothing left
    const long ticket = next_++;
    std::function<void(int)> run = std::move(jobs_[static_cast<size_t>(ticket - base_)].run);
    lock.unlock();
    t_handed_back = false;
    run(worker);
    const bool handed_back = t_handed_back;
    lock.lock();
    // Looks the slot up again: wait may have removed earlier jobs and moved base_ while the lock
    // was released.
    Job& job = jobs_[static_cast<size_t>(ticket - base_)];
    job.done = true;
    job.handed_back = handed_back;
    // Only the job the main thread waits for wakes it.
    if (ticket == waiting_for_) finished_.notify_all();
  }
}
