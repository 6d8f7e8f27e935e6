// Counting allocator: counts, give-back points, guards, the report and the
// fatal paths (run in a test program, as they end it).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include <cstring>
#include <thread>
#include <vector>

#include "common/memory.h"
#include "testsupport/testsupport.h"

// Most tests here read the counters, make a few allocations and compare the differences, since the
// counts run on through the whole process. Give-backs also depend on the allocation count modulo
// 50, so a test that expects an exact number first allocates and frees until the count stands at a
// chosen phase. Paths that end the program run in common_probe, one mode per run, and are judged
// by exit code, output, screen log and files.
TEST(Memory, CountsAndZeroing) {
  const long outstanding = mem_outstanding();
  auto* z = static_cast<unsigned char*>(mem_alloc_zeroed(3, 7));
  for (int i = 0; i < 21; ++i) ASSERT_EQ(z[i], 0);
  void* empty = mem_alloc(0);
  EXPECT_NE(empty, nullptr);
  // The zero-size block counts just like the 21-byte one, hence two more.
  EXPECT_EQ(mem_outstanding(), outstanding + 2);
  EXPECT_EQ(mem_free(z, 1), 0);
  mem_free(empty);
  // Freeing null must not count as a free, or the total below would come out one short.
  mem_free(nullptr);
  EXPECT_EQ(mem_outstanding(), outstanding);
}

TEST(Memory, GiveBackPoints) {
  while (mem_stats().allocations % 50 != 48) mem_free(mem_alloc(8));
  long before = mem_stats().give_backs;
  mem_free(mem_alloc(1024));  // the 49th: no give-back
  EXPECT_EQ(mem_stats().give_backs, before);
  mem_free(mem_alloc(8));  // the 50th
  EXPECT_EQ(mem_stats().give_backs, before + 1);
  // One byte above 1,024 gives back by size alone: this is the 51st allocation, far from the next
  // multiple of 50.
  mem_free(mem_alloc(1025));
  EXPECT_EQ(mem_stats().give_backs, before + 2);
  mem_free(mem_alloc_zeroed(65, 1024));  // 66,560 taken as 16 bits is 1,024
  EXPECT_EQ(mem_stats().give_backs, before + 2);
  mem_free(mem_alloc_zeroed(1, 1025));
  EXPECT_EQ(mem_stats().give_backs, before + 3);
}

// A worker's allocations counted apart and added when its result is taken
// give the totals of the same allocations made on the main thread.
TEST(Memory, TallyOfAnotherThreadAddsTheSameTotals) {
  // Makes 61 allocations, eight of them above 1,024 bytes: seven of 2,000 (i = 0, 9, ... 54) and
  // the zeroed 2,100. Started at 17 modulo 50, the run also reaches the multiple of 50 once, at i
  // = 32, which makes nine give-backs.
  auto allocations = [] {
    std::vector<void*> blocks;
    for (int i = 0; i < 60; ++i) blocks.push_back(mem_alloc(i % 9 == 0 ? 2000 : 8));
    blocks.push_back(mem_alloc_zeroed(3, 700));
    for (void* p : blocks) mem_free(p);
  };
  // Both runs must start at the same phase: 61 allocations pass one multiple of 50 from 17 but two
  // from 40, and the give-backs would then differ for that reason alone.
  auto to_phase = [] {
    while (mem_stats().allocations % 50 != 17) mem_free(mem_alloc(8));
  };
  const long outstanding = mem_outstanding();
  to_phase();
  MemoryStats before = mem_stats();
  allocations();
  const long direct_allocations = mem_stats().allocations - before.allocations;
  const long direct_frees = mem_stats().frees - before.frees;
  const long direct_give_backs = mem_stats().give_backs - before.give_backs;

  to_phase();
  before = mem_stats();
  MemoryTally tally;
  std::thread([&] {
    // Counting is switched to the tally on the worker itself and switched back before it ends; the
    // main thread looks at the tally after the join.
    mem_tally_begin(&tally);
    allocations();
    mem_tally_begin(nullptr);
  }).join();
  EXPECT_EQ(mem_stats().allocations, before.allocations);  // nothing counted yet
  EXPECT_EQ(mem_stats().give_backs, before.give_backs);
  // The failure seam striking inside the tally: not merged, the main thread
  // makes those allocations itself.
  mem_test_fail_allocation(direct_allocations);
  // The armed number equals the tally's own count, so the last of its 61 allocations is the one to
  // fail, and the refused merge must leave the counters untouched.
  EXPECT_FALSE(mem_tally_merge(tally));
  EXPECT_EQ(mem_stats().allocations, before.allocations);
  // Five past the end of the tally: the same merge now goes through.
  mem_test_fail_allocation(direct_allocations + 5);
  EXPECT_TRUE(mem_tally_merge(tally));
  mem_test_fail_allocation(0);
  EXPECT_EQ(mem_stats().allocations - before.allocations, direct_allocations);
  EXPECT_EQ(mem_stats().frees - before.frees, direct_frees);
  EXPECT_EQ(mem_stats().give_backs - before.give_backs, direct_give_backs);
  EXPECT_EQ(mem_outstanding(), outstanding);
}

TEST(Memory, HeapCheckSumsLiveBlocks) {
  void* p = mem_alloc(100000);
  mem_check_heap();
  EXPECT_GE(mem_stats().max_heap_bytes, 100000);
  mem_free(p);
}

namespace {
RunResult probe(const TempDir& dir, const std::string& mode, const std::string& keys = "") {
  link_program(dir.path, "common_probe");
  RunOptions options;
  options.keys = keys;
  return run_program(dir.path, "common_probe", {mode}, options);
}
}  // namespace

// The output must lack the line the probe prints after its failing call, which shows that the call
// did not return. The scripted "x" answers the key wait, giving one snapshot there and one at the
// exit.
TEST(MemoryProgram, FailedAllocationEndsThroughTheFatalScreen) {
  for (const char* mode : {"fail-alloc", "overflow"}) {
    TempDir dir;
    RunResult r = probe(dir, mode, "x");
    EXPECT_EQ(r.exit_code, 0) << mode;
    EXPECT_EQ(r.output.find("allocation returned"), std::string::npos) << mode;
    auto shots = parse_snapshots(r.log);
    ASSERT_EQ(shots.size(), 2u) << mode;
    EXPECT_EQ(shots[0].event, "key");
    EXPECT_EQ(shots[1].event, "exit 0");
    const auto& rows = shots[0].rows;
    EXPECT_NE(std::find(rows.begin(), rows.end(),
                        "    FATAL ERROR - INSUFFICIENT MEMORY AVAILABLE TO RUN PROGRAM"),
              rows.end());
    EXPECT_NE(std::find(rows.begin(), rows.end(), "    after you press a key."), rows.end());
  }
}

// The probe makes three allocations and frees two, leaving the zero-size block live when the
// report is written. Searching backwards from position 0 matches at the very start of the file or
// not at all.
TEST(MemoryProgram, Report) {
  TempDir dir;
  RunResult r = probe(dir, "report");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_NE(r.output.find("report 0"), std::string::npos);
  const std::string text = read_file(dir.file("M.TXT"));
  EXPECT_EQ(text.rfind("file: M.TXT\r\ntotal allocations: 3\r\ntotal frees:       2\r\n", 0), 0u)
      << text;
  EXPECT_NE(text.find("MEMORY MAP\r\n"), std::string::npos);
}

TEST(MemoryProgram, HeapFaultsEndWithMinusOne) {
  const struct {
    const char* mode;
    const char* line;
  } cases[] = {{"damage", "HEAP WAS FOUND TO BE DAMAGED"}, {"bad-free", "BAD POINTER FOUND IN HEAP"}};
  for (const auto& c : cases) {
    TempDir dir;
    link_program(dir.path, "common_probe");
    // The line goes to standard error: catch it in a file.
    int err = ::open(dir.file("err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Keeps the real standard error so it can be put back once the child, which inherits
    // descriptor 2, has written its line to the file.
    int saved = ::dup(2);
    ::dup2(err, 2);
    RunResult r = run_program(dir.path, "common_probe", {c.mode}, {});
    ::dup2(saved, 2);
    ::close(saved);
    ::close(err);
    EXPECT_EQ(read_file(dir.file("err.txt")), std::string(c.line) + "\n");
    // An exit status keeps the low eight bits, so -1 arrives as 255; the screen log still shows
    // -1.
    EXPECT_EQ(r.exit_code, 255) << c.mode;
    EXPECT_EQ(r.output.find("not found"), std::string::npos);
    EXPECT_EQ(r.output.find("freed"), std::string::npos);
    EXPECT_NE(r.log.find("exit -1"), std::string::npos) << r.log;
  }
}
