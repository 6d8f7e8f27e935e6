// The worker pool: results taken in order whatever order the jobs end in,
// handed-back jobs, a stop part way, and the thread count setting.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/workers.h"

namespace {

// Feeds numbered items through plat_run_in_order and compares what the main thread gets back with
// what went in. run_items squares each index on the workers, hands back every index with remainder
// 6 modulo 7, and logs each take; the first test checks that log for eight mixes of threads,
// window, batch and stop point. The second test sets ORV_THREADS and checks the count
// plat_worker_count derives from it.
struct Item {
  int index = -1;
  int square = 0;
  bool worker_seen = false;
};

struct Taken {
  std::vector<int> taken;
  std::vector<bool> ran;
};

// Items 0..count-1; every seventh hands back; take stops after `stop_after`.
Taken run_items(int threads, int ahead, int batch, int count, int stop_after) {
  WorkerPool pool(threads);
  Taken out;
  int given = 0;
  // Atomic because several workers add to it at once; `given` needs no lock, as only the main
  // thread calls next.
  std::atomic<int> computed{0};
  plat_run_in_order<Item>(
      pool, ahead, batch,
      [&](Item& item) {
        if (given == count) return false;
        item.index = given++;
        return true;
      },
      [&](Item& item, int worker) {
        EXPECT_GE(worker, 0);
        EXPECT_LT(worker, threads);
        // Later items finish first now and then.
        if (item.index % 3 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        item.square = item.index * item.index;
        item.worker_seen = plat_on_worker();
        if (item.index % 7 == 6) plat_hand_back();
        // Items of one batch share a job, so the mark must be cleared between them: item 6 reads
        // true, item 7 false again.
        EXPECT_EQ(plat_job_handed_back(), item.index % 7 == 6);
        ++computed;
      },
      [&](Item& item, bool ran) {
        EXPECT_EQ(item.square, item.index * item.index);
        EXPECT_TRUE(item.worker_seen);
        out.taken.push_back(item.index);
        out.ran.push_back(ran);
        return static_cast<int>(out.taken.size()) < stop_after;
      });
  // Not an equality: a stop drops queued jobs, so fewer items than count may be computed.
  EXPECT_LE(computed.load(), count);
  return out;
}

TEST(WorkerPool, ResultsComeInOrderHandedBackOnesMarkedAndAStopEndsTheTakes) {
  const struct {
    int threads, ahead, batch, count, stop_after;
  } cases[] = {{1, 1, 1, 20, 100}, {4, 16, 1, 200, 1000}, {8, 3, 1, 100, 1000},
               {8, 64, 1, 500, 37},  {3, 8, 1, 0, 5},       {4, 32, 8, 301, 1000},
               {8, 64, 5, 500, 37},  {2, 4, 3, 50, 1000}};
  for (const auto& c : cases) {
    const Taken r = run_items(c.threads, c.ahead, c.batch, c.count, c.stop_after);
    // With 500 items and a stop after 37, the take of index 36 is the 37th and returns false, so
    // 37 are logged.
    const int expect = std::min(c.count, c.stop_after);
    ASSERT_EQ(static_cast<int>(r.taken.size()), expect) << c.threads << " " << c.count;
    for (int i = 0; i < expect; ++i) {
      EXPECT_EQ(r.taken[i], i);
      EXPECT_EQ(r.ran[i], i % 7 != 6) << i;
    }
  }
  EXPECT_FALSE(plat_on_worker());
  plat_hand_back();  // no effect on the main thread
  EXPECT_FALSE(plat_job_handed_back());
}

TEST(WorkerPool, ThreadCountSetting) {
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const struct {
    const char* value;
    int count;
  } cases[] = {{"1", 1}, {"8", 8}, {"0", cores}, {"-2", cores}, {"x", cores}, {"3x", cores}, {"", cores}, {nullptr, cores}};
  for (const auto& c : cases) {
    if (c.value) setenv("ORV_THREADS", c.value, 1);
    else unsetenv("ORV_THREADS");
    EXPECT_EQ(plat_worker_count(), c.count) << (c.value ? c.value : "unset");
  }
  // Leaves the variable unset for whatever runs next in this process.
  unsetenv("ORV_THREADS");
}

}  // namespace
