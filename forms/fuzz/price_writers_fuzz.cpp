// Fuzz target: a stock or a group file of any bytes, then a fixed script of
// writes (a header update, days before the first day, inside the file and
// past its end, a weekend day, the relative-strength symbols). Each write
// may change only its target block and the file's growth.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/block_file.h"
#include "common/day_numbers.h"
#include "forms/price_writers.h"
#include "market/fuzz/fuzz_workdir.h"
#include "market/params.h"
#include "market/price_history.h"

namespace {

// Bytes below the old size outside [from, to) must be as they were; the
// file grows at most to `to`.
void expect_only(const std::string& before, const std::string& after, size_t from, size_t to) {
  size_t rounded = (before.size() + kBlockBytes - 1) / kBlockBytes * kBlockBytes;
  if (after.size() < before.size() || after.size() > std::max(rounded, to)) std::abort();
  for (size_t i = 0; i < before.size(); ++i)
    if ((i < from || i >= to) && after[i] != before[i]) std::abort();
}

// The weekday `k` weekdays after the first day's slot (past 32767 when
// there is none).
long day_at(DayNumber first, long k) {
  long base = dt_weekday_index(first);
  long d = first;
  while (d <= 32767 && (dt_weekday(d) > 4 || dt_weekday_index(static_cast<DayNumber>(d)) - base < k))
    ++d;
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 64 * 1024) return 0;
  fuzz_enter_workdir();
  const bool group = data[0] & 1;
  const char* name = group ? "F.IDD" : "F.DTA";
  std::remove("F.DTA");
  std::remove("F.IDD");
  fuzz_write(name, data + 1, size - 1);
  std::string before = fuzz_read(name);

  if (group) {
    HeaderFieldTexts t;
    std::string members(400, 'M');
    t.text[1] = "F";
    t.text[2] = "Fuzzed";
    t.text[7] = members.data();
    int rc = px_update_group_header(t);
    std::string after = fuzz_read(name);
    expect_only(before, after, 0, rc == 0 ? kBlockBytes : 0);
    before = after;
  }

  PriceFile f;
  f.ticker[0] = 'F';
  if (px_open(f, 1, group ? PX_GROUP_ONLY : PX_STOCK_FIRST) != 0) return 0;
  const char type = group ? 'G' : f.security_type;
  const char format = group ? 'D' : f.price_format;
  const int per_block = kBlockBytes / px_record_size(type, format);
  const long blocks = static_cast<long>(before.size() / kBlockBytes);
  PriceDay p;
  p.open = 12.5;
  p.high = 70000;
  p.low = -3;
  p.close = 12.005;
  p.volume = 77;
  auto write = [&](long day, bool refused) {
    if (day < -32768 || day > 32767) return;  // no day number
    long k = static_cast<long>(dt_weekday_index(static_cast<DayNumber>(day))) -
             dt_weekday_index(f.first_day);
    long block = k / per_block + 3;
    DayNumber last = f.last_day;
    int rc = group ? px_write_group_day(&f, 0, static_cast<DayNumber>(day), p)
                   : px_write_day(&f, 0, static_cast<DayNumber>(day), p);
    std::string after = fuzz_read(name);
    if (refused && rc != -1) std::abort();
    if (rc != 0 && f.last_day != last) std::abort();
    if (rc == -1 || k < 0) {
      if (after != before) std::abort();
    } else {
      expect_only(before, after, static_cast<size_t>(block - 1) * kBlockBytes,
                  static_cast<size_t>(block) * kBlockBytes);
    }
    before = after;
  };
  const long first = f.first_day;
  long before_first = first - 1;
  while (dt_weekday(before_first) > 4) --before_first;
  write(before_first, true);
  long inside = std::max(0L, (blocks - 2) * per_block - 1);
  write(day_at(f.first_day, inside / 2), false);
  write(day_at(f.first_day, inside), false);
  write(day_at(f.first_day, inside + per_block + 1), false);
  long saturday = first;
  while (dt_weekday(saturday) != 5) ++saturday;
  write(saturday, true);

  int rc = px_write_rs_symbols(0, "F", "SPX", "GRP", group ? PX_GROUP_ONLY : PX_STOCK_FIRST);
  std::string after = fuzz_read(name);
  if (rc == 0) expect_only(before, after, 0, kBlockBytes);
  else if (after != before) std::abort();
  px_close(f, 0, 0);
  PriceDay unused;
  px_write_day(nullptr, 0, 0, unused);
  px_write_group_day(nullptr, 0, 0, unused);
  return 0;
}
