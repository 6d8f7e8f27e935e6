// Fuzz target: the criteria loader over any bytes, daily and weekly; every
// slot stays within its 14 characters.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "analysis/report_criteria.h"
#include "common/dialog_wait.h"
#include "platform/runtime.h"

// Writes each input to a criteria file, loads it as daily and then weekly criteria, and aborts
// when a slot or a limited number leaves its bounds. The first call creates and enters a temporary
// directory, where later calls overwrite the same file. Both loads share one set of slots, so the
// second also runs over values left by the first.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  if (!ready) {
    char dir[] = "/tmp/orv_criteria_fuzz_XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) abort();
    setenv("ORV_SCREEN", "/dev/null", 1);
    setenv("ORV_KEYS", "", 1);
    plat_test_reset();
    sys_batch_run = 1;
    ready = true;
  }
  FILE* f = std::fopen("QRMRC.IDX", "wb");
  if (!f) abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  ReportCriteria criteria;
  rpt_alloc_criteria(criteria);
  for (int weekly : {0, 1}) {
    rpt_load_criteria_file("QRMRC.IDX", weekly, criteria);
    for (int i = 0; i < kCriteriaCount; ++i)
      if (std::strlen(criteria.slot[i]) > kCriterionSlotBytes - 1) abort();
    // These bounds mirror the limits that rpt_criterion_number applies to the two positions.
    const int16_t breakout = rpt_criterion_number(criteria, CRIT_BREAKOUT_PERIOD);
    const int16_t lookback = rpt_criterion_number(criteria, CRIT_GROUP_LOOKBACK);
    if (breakout < 0 || breakout > 345 || lookback < 0 || lookback > 162) abort();
  }
  rpt_free_criteria(criteria);
  return 0;
}
