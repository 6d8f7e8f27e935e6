// Counting allocator with guard words and the memory report.
#include "common/memory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "common/frame.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/workers.h"

namespace {

constexpr uint32_t kGuard = 0x4F52564Du;  // after the last byte of every block
constexpr size_t kGuardBytes = sizeof kGuard;

// Guards the live blocks, the totals and the failure seam.
std::mutex g_mutex;
MemoryStats g_stats;
long g_fail_countdown = 0;
const char* g_fault_line = nullptr;

thread_local MemoryTally* t_tally = nullptr;

// What a worker whose allocation failed is given, so that its job can run to
// an end whose results are thrown away: never counted, never really freed.
// The workers' blocks are working arrays far below its size.
constexpr size_t kReserveBytes = 1 << 20;
struct FreeReserve {
  void operator()(void* p) const { std::free(p); }
};
thread_local std::unique_ptr<void, FreeReserve> t_reserve;

void* reserve_for(size_t bytes) {
  if (!t_reserve || bytes > kReserveBytes) std::abort();
  std::memset(t_reserve.get(), 0, bytes);
  return t_reserve.get();
}

// Live blocks and their sizes.
std::unordered_map<void*, size_t>& live() {
  static auto* blocks = new std::unordered_map<void*, size_t>;
  return *blocks;
}

void print_fault_line() {
  if (g_fault_line) std::fprintf(stderr, "%s\n", g_fault_line);
}

// The line goes out after the terminal is restored.
[[noreturn]] void heap_fault(const char* line) {
  g_fault_line = line;
  std::atexit(print_fault_line);
  plat_exit(-1);
}

// The 16-bit heap's give-back of free segments to DOS: nothing to give here.
void give_back_free_segments() { ++g_stats.give_backs; }

// Counts one allocation on this thread; false when it is to fail.
bool count_allocation(size_t request_16) {
  if (MemoryTally* t = t_tally) {
    ++t->allocations;
    t->large.push_back(request_16 > 1024);
    return true;
  }
  std::lock_guard lock(g_mutex);
  ++g_stats.allocations;
  if (request_16 > 1024 || g_stats.allocations % 50 == 0) give_back_free_segments();
  return !(g_fail_countdown > 0 && --g_fail_countdown == 0);
}

void* allocate(size_t bytes, bool zeroed, size_t request_16) {
  const bool fail = !count_allocation(request_16);
  if (bytes == 0) bytes = 1;
  void* p = fail || bytes > SIZE_MAX - kGuardBytes ? nullptr : std::malloc(bytes + kGuardBytes);
  if (!p) {
    if (!t_tally) mem_fatal_exit();
    plat_hand_back();
    return reserve_for(bytes);
  }
  if (zeroed) std::memset(p, 0, bytes);
  std::memcpy(static_cast<uint8_t*>(p) + bytes, &kGuard, kGuardBytes);
  std::lock_guard lock(g_mutex);
  live()[p] = bytes;
  return p;
}

}  // namespace

void* mem_alloc(size_t size, int heap_check) {
  void* p = allocate(size, false, size);
  if (heap_check) mem_check_heap();
  return p;
}

void* mem_alloc_zeroed(size_t count, size_t size, int heap_check) {
  if (size != 0 && count > SIZE_MAX / size) {
    count_allocation(0);
    if (!t_tally) mem_fatal_exit();
    plat_hand_back();
    return reserve_for(SIZE_MAX);
  }
  // The give-back looked at the product as a 16-bit number.
  void* p = allocate(count * size, true, static_cast<uint16_t>(count * size));
  if (heap_check) mem_check_heap();
  return p;
}

int mem_free(void* block, int heap_check) {
  if (!block) return 0;
  if (t_tally && block == t_reserve.get()) return 0;
  {
    std::lock_guard lock(g_mutex);
    auto it = live().find(block);
    if (it == live().end()) heap_fault("BAD POINTER FOUND IN HEAP");
    if (t_tally)
      ++t_tally->frees;
    else
      ++g_stats.frees;
    live().erase(it);
  }
  std::free(block);
  if (heap_check) mem_check_heap();
  return 0;
}

void mem_check_heap() {
  std::lock_guard lock(g_mutex);
  long total = 0;
  for (const auto& [p, bytes] : live()) {
    uint32_t guard;
    std::memcpy(&guard, static_cast<const uint8_t*>(p) + bytes, kGuardBytes);
    if (guard != kGuard) heap_fault("HEAP WAS FOUND TO BE DAMAGED");
    total += static_cast<long>(bytes);
  }
  if (total > g_stats.max_heap_bytes) g_stats.max_heap_bytes = total;
}

int mem_write_report(std::string_view path) {
  std::FILE* f = plat_fopen(path, "wb");
  if (!f) return 0;
  // Lines as the DOS text stream wrote them.
  std::fprintf(f, "file: %.*s\r\n", static_cast<int>(path.size()), path.data());
  std::fprintf(f, "total allocations: %ld\r\n", g_stats.allocations);
  std::fprintf(f, "total frees:       %ld\r\n", g_stats.frees);
  std::fprintf(f, "max heap size:     %ld bytes\r\n", g_stats.max_heap_bytes);
  std::fprintf(f, "max dynamic memory available: %ld bytes\r\n", g_stats.max_free_block);
  std::fprintf(f, "MEMORY MAP\r\n");
  std::fprintf(f, "DOS memory block table not available on this system\r\n");
  return std::fclose(f);
}

const MemoryStats& mem_stats() { return g_stats; }

long mem_outstanding() {
  std::lock_guard lock(g_mutex);
  return g_stats.allocations - g_stats.frees;
}

void mem_test_fail_allocation(long n) {
  std::lock_guard lock(g_mutex);
  g_fail_countdown = n < 0 ? 0 : n;
}

void mem_tally_begin(MemoryTally* tally) {
  if (tally && !t_reserve) t_reserve.reset(std::malloc(kReserveBytes));
  t_tally = tally;
}

bool mem_tally_merge(const MemoryTally& tally) {
  std::lock_guard lock(g_mutex);
  if (g_fail_countdown > 0 && g_fail_countdown <= tally.allocations) return false;
  if (g_fail_countdown > 0) g_fail_countdown -= tally.allocations;
  for (long i = 0; i < tally.allocations; ++i) {
    ++g_stats.allocations;
    const bool large = static_cast<size_t>(i) < tally.large.size() && tally.large[static_cast<size_t>(i)];
    if (large || g_stats.allocations % 50 == 0) give_back_free_segments();
  }
  g_stats.frees += tally.frees;
  return true;
}
