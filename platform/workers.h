// The worker threads of the report computations: how many (ORV_THREADS),
// the pool that runs jobs on them while the main thread takes the results in
// order, and the mark by which a job hands its item back to the main thread.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// ORV_THREADS when it is a count of at least 1, else the machine's cores.
// 1: every computation runs on the main thread alone, as it always did.
int plat_worker_count();

// True on a worker thread of a pool.
bool plat_on_worker();
// On a worker: marks the running job as one the main thread must do again
// itself (it met a dialog, a log line, a write or a failure that only the
// main thread may show, in its place in the order). No effect elsewhere.
void plat_hand_back();
// On a worker: whether the running job has been handed back.
bool plat_job_handed_back();

// Runs jobs on its threads in the order submitted. The destructor drops the
// jobs not yet started and waits for the running ones.
class WorkerPool {
 public:
  explicit WorkerPool(int threads);
  ~WorkerPool();
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  int threads() const { return static_cast<int>(threads_.size()); }
  // Queues job(worker index); its ticket counts 0, 1, 2, ... in submission order.
  long submit(std::function<void(int worker)> job);
  // Waits for a submitted job; true when it ran to its end without handing back.
  bool wait(long ticket);
  // Drops the jobs not yet started: they count as handed back.
  void drop_queued();

 private:
  struct Job {
    std::function<void(int)> run;
    bool done = false, handed_back = false;
  };
  void work(int worker);

  std::mutex mutex_;
  std::condition_variable queued_, finished_;
  std::deque<Job> jobs_;  // from ticket base_ on
  long base_ = 0, next_ = 0;  // next_: the first job not yet started
  long waiting_for_ = -1;     // the ticket wait() waits for
  bool closing_ = false;
  std::vector<std::thread> threads_;
};

// Runs items through the pool ahead of the main thread: `next` (main thread)
// gives the next item or false at the end; `compute` runs on a worker; `take`
// (main thread) gets each item in the order `next` gave them, with whether
// its computation ran to its end, and returns false to stop. At most `ahead`
// items are in flight. Items are never touched after take or a stop.
template <typename Item>
void plat_run_in_order(WorkerPool& pool, int ahead, const std::function<bool(Item&)>& next,
                       const std::function<void(Item&, int worker)>& compute,
                       const std::function<bool(Item&, bool ran)>& take) {
  struct InFlight {
    long ticket;
    std::unique_ptr<Item> item;
  };
  std::deque<InFlight> flight;
  bool more = true;
  for (;;) {
    while (more && static_cast<int>(flight.size()) < ahead) {
      auto item = std::make_unique<Item>();
      if (!next(*item)) {
        more = false;
        break;
      }
      Item* raw = item.get();
      const long ticket = pool.submit([raw, &compute](int worker) { compute(*raw, worker); });
      flight.push_back({ticket, std::move(item)});
    }
    if (flight.empty()) return;
    const bool ran = pool.wait(flight.front().ticket);
    if (!take(*flight.front().item, ran)) break;
    flight.pop_front();
  }
  // Stopped: the items still in flight are dropped or finished first.
  pool.drop_queued();
  for (const InFlight& f : flight) pool.wait(f.ticket);
}
