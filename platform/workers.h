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

// On a worker: whether the running job has been handed back since the last
// call, and clears the mark (a job that computes several items in turn).
bool plat_take_hand_back();

// Runs items through the pool ahead of the main thread: `next` (main thread)
// gives the next item or false at the end; `compute` runs on a worker, on
// `batch` consecutive items a job; `take` (main thread) gets each item in the
// order `next` gave them, with whether its computation ran to its end
// without handing back, and returns false to stop. At most `ahead` items are
// in flight. Items are never touched after take or a stop.
template <typename Item>
void plat_run_in_order(WorkerPool& pool, int ahead, int batch,
                       const std::function<bool(Item&)>& next,
                       const std::function<void(Item&, int worker)>& compute,
                       const std::function<bool(Item&, bool ran)>& take) {
  struct Batch {
    long ticket = -1;
    std::vector<std::unique_ptr<Item>> items;
    std::vector<char> ran;  // written by the worker, read after the wait
  };
  std::deque<std::unique_ptr<Batch>> flight;
  int in_flight = 0;
  bool more = true;
  if (batch < 1) batch = 1;
  for (;;) {
    while (more && in_flight < ahead) {
      auto b = std::make_unique<Batch>();
      while (static_cast<int>(b->items.size()) < batch) {
        auto item = std::make_unique<Item>();
        if (!next(*item)) {
          more = false;
          break;
        }
        b->items.push_back(std::move(item));
      }
      if (b->items.empty()) break;
      b->ran.assign(b->items.size(), 0);
      Batch* raw = b.get();
      b->ticket = pool.submit([raw, &compute](int worker) {
        for (size_t i = 0; i < raw->items.size(); ++i) {
          plat_take_hand_back();
          compute(*raw->items[i], worker);
          raw->ran[i] = !plat_take_hand_back();
        }
      });
      in_flight += static_cast<int>(b->items.size());
      flight.push_back(std::move(b));
    }
    if (flight.empty()) return;
    Batch& front = *flight.front();
    const bool job_ran = pool.wait(front.ticket);
    for (size_t i = 0; i < front.items.size(); ++i)
      if (!take(*front.items[i], job_ran && front.ran[i])) {
        // Stopped: the items still in flight are dropped or finished first.
        pool.drop_queued();
        for (const auto& f : flight) pool.wait(f->ticket);
        return;
      }
    in_flight -= static_cast<int>(front.items.size());
    flight.pop_front();
  }
}
