// Member days decoded from the input (16-byte group records) accumulated
// into a day list with a weight from the input: every index day is a
// positive finite price or an empty record.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>

#include "common/market_calendar.h"
#include "market/fuzz/fuzz_workdir.h"
#include "market/price_day.h"
#include "programs/groupmaint/group_days.h"

// Builds a member's price days and an index day list from the input, going back from day 5483, and
// runs the accumulation twice over the same list. The first four bytes give the weight, its two
// flags and the start day; each 16 bytes after them decode to one day. The index days are then
// walked in order, each based on the last price before it, and a broken result traps, which the
// fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_enter_workdir();
  if (size < 4) return 0;
  MemberWeight w;
  w.shares = static_cast<uint32_t>(data[0] | data[1] << 8);
  w.portfolio = data[2] & 1;
  w.short_position = data[2] & 2;
  const DayNumber current = 5483;
  std::map<DayNumber, PriceDay> days;
  GroupDayList list;
  DayNumber d = current;
  for (size_t at = 4; at + 16 <= size && list.size() < 60; at += 16, --d) {
    while (dt_market_weekday(d) > 4) --d;
    PriceDay pd;
    px_decode_day(data + at, 'G', 'D', pd);
    days[d] = pd;
    GroupDayNode node;
    node.day = d;
    list.insert(list.begin(), node);
  }
  if (list.empty()) return 0;
  // Starts at most 19 calendar days after the oldest day, so list days may lie before it: a byte
  // of 45 gives 5.
  w.start_day = static_cast<DayNumber>(list.front().day + data[3] % 20);
  GroupRun run;
  run.current = current;
  run.log_lines = 0;
  MemberDayReader read = [&](DayNumber day, PriceDay& out) {
    auto it = days.find(day);
    out = it == days.end() ? PriceDay{} : it->second;
    return 0;
  };
  bool had = false;
  DayNumber latest = 0;
  for (int pass = 0; pass < 2; ++pass)
    grp_accumulate_days(run, w, "FZ", 'G', list.front().day, list.back().day, list, read, had,
                        latest);
  double previous = kBaseIndexValue;
  for (const GroupDayNode& node : list) {
    PriceDay out;
    if (grp_index_day(previous, node, out)) {
      if (!(out.close > 0) || !std::isfinite(out.close) || !std::isfinite(out.open) ||
          !std::isfinite(out.high) || !std::isfinite(out.low))
        __builtin_trap();
      // Moves on only for a day with a price; an empty record leaves the base as it was.
      previous = out.close;
    } else if (out.close != 0 || out.volume != 0) {
      __builtin_trap();
    }
  }
  return 0;
}
