// Named tickers with prices chosen so that the report values are known.
#include "tools/sampledata/sample_named.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "analysis/trendlines.h"
#include "common/market_calendar.h"
#include "common/block_file.h"
#include "market/history_series.h"
#include "platform/files.h"
#include "tools/sampledata/sample_files.h"

namespace {

constexpr int kDays = 346;

bool trading(int d) { return dt_market_weekday(static_cast<DayNumber>(d)) <= 4; }

// The last n trading days up to `last`, oldest first.
std::vector<DayNumber> trading_days(DayNumber last, int n) {
  // The lower bound on d ends the walk even if too few trading days turn up, so the result can
  // hold fewer than n.
  std::vector<DayNumber> out;
  for (int d = last; static_cast<int>(out.size()) < n && d > -32000; --d)
    if (trading(d)) out.push_back(static_cast<DayNumber>(d));
  std::reverse(out.begin(), out.end());
  return out;
}

// The last trading day of the week before the data date's week.
DayNumber report_date(DayNumber data_date) {
  // Weekdays count from 0, with 5 and 6 the weekend. From a Wednesday this steps back to Sunday,
  // then past Saturday to Friday, or to Thursday if Friday was a holiday. A data date that is
  // itself a Sunday stays put in the first loop.
  int d = data_date;
  while (dt_weekday(d) != 6) --d;
  while (!trading(--d)) {
  }
  return static_cast<DayNumber>(d);
}

struct Named {
  SampleTicker t;
  DayNumber last_data = 0;                   // last day with data
  std::function<double(int i, int n)> close;  // trading day i of n, oldest first
  DayNumber first_data = 0;  // the first day with data; 0: 346 trading days
  DayNumber gap = 0;         // a trading day left without data
  double spread = 0.25;
  bool write_file = true;
  std::string report_code, rs_first, rs_second;
  TrendlineSet lines;
  bool has_lines = false;
};

// Builds the records and image, adds the ticker to listed and writes the file. The days vector
// must not be empty, because its front becomes the first day; so first_data, when set, needs a
// trading day between it and last_data.
bool write_named(const Named& named, std::vector<ListedTicker>& listed) {
  std::vector<DayNumber> days = trading_days(named.last_data, kDays);
  if (named.first_data) {
    days.clear();
    for (int d = named.first_data; d <= named.last_data; ++d)
      if (trading(d)) days.push_back(static_cast<DayNumber>(d));
  }
  SampleTicker t = named.t;
  t.first_day = days.front();
  std::vector<SampleDay> records;
  // i counts trading days and d calendar days. Weekends are skipped, and a holiday gets a record
  // without data and leaves i alone.
  for (int d = t.first_day, i = 0; d <= named.last_data; ++d) {
    if (dt_weekday(d) > 4) continue;
    SampleDay day;
    day.day = static_cast<DayNumber>(d);
    // The gap day keeps its record but no prices. i still advances, so the closes after the gap
    // are those the ticker would have had without it.
    if (d == named.gap && trading(d)) {
      ++i;
    } else if (trading(d)) {
      const double c = named.close(i, static_cast<int>(days.size()));
      day.has_data = true;
      day.prices.open = day.prices.close = c;
      day.prices.high = c + named.spread;
      // The floor keeps the low above zero for closes smaller than the spread.
      day.prices.low = std::max(c - named.spread, 0.01);
      day.prices.volume = 100000 + 5000 * static_cast<uint32_t>(i % 7);
      ++i;
    }
    records.push_back(day);
  }
  FileImage image = sd_price_file_image(t, records);
  std::span<uint8_t> header(image.data(), kBlockBytes);
  // These texts go in before the header is copied to the list entry. The copy takes 67 bytes, so
  // the report code at 48 reaches the list, while the two symbols at 80 and 88 stay in the price
  // file.
  blk_put_text(header, 48, named.report_code.substr(0, 6));
  blk_put_text(header, 80, named.rs_first.substr(0, 8));
  blk_put_text(header, 88, named.rs_second.substr(0, 8));
  // Trendline points are encoded into the first two 512-byte pieces of the finished image, so this
  // must follow sd_price_file_image.
  if (named.has_lines)
    trl_encode_points(0, named.lines, std::span<uint8_t>(image.data(), 512),
                      std::span<uint8_t>(image.data() + 512, 512));
  ListedTicker l;
  l.ticker = t.ticker;
  std::memcpy(l.header, image.data(), sizeof l.header);
  listed.push_back(l);
  // With write_file false the ticker is listed, no file is made, and the result is still true.
  return !named.write_file ||
         sd_write_new_file(std::string(kSampleDirectories[1]) + "\\" + t.ticker + ".DTA", image);
}

// Keeps `last` as the header's last day but moves last_data back to a trading day, so the two
// differ when `last` is a weekend or holiday.
Named stock(const std::string& ticker, DayNumber last, std::function<double(int, int)> close) {
  Named n;
  n.t.ticker = ticker;
  n.t.name = ticker + " Test Company";
  n.t.last_day = last;
  n.last_data = last;
  while (!trading(n.last_data)) --n.last_data;
  n.close = std::move(close);
  return n;
}

}  // namespace

// Builds all cases first, then writes them in order. On a failure the earlier ones remain written
// and listed.
bool sd_write_named_tickers(DayNumber data_date, bool weekly, std::vector<ListedTicker>& listed,
                            std::string& error) {
  auto wavy = [](int i, int) { return 20.0 + (i % 5) * 0.1; };
  const DayNumber base = weekly ? report_date(data_date) : data_date;
  // ST7 ends `late` days before the base and ST8 one day earlier, a pair on either side of a
  // limit: 7 and 8 days normally, 13 and 14 when weekly.
  const int late = weekly ? 13 : 7;
  std::vector<Named> all;

  Named lin = stock("LIN", data_date, [](int i, int) { return 10.0 + 0.25 * i; });
  lin.report_code = "AB123";
  lin.rs_first = "SPX";
  lin.rs_second = "ZTECH";
  all.push_back(lin);
  all.push_back(stock("ST7", static_cast<DayNumber>(base - late), wavy));
  all.push_back(stock("ST8", static_cast<DayNumber>(base - late - 1), wavy));
  Named inactive = stock("INACT", data_date, wavy);
  inactive.t.status = 'I';
  all.push_back(inactive);
  Named fund = stock("FUND", data_date, wavy);
  fund.t.security_type = 'M';
  fund.spread = 0;
  all.push_back(fund);
  Named missing = stock("NOFILE", data_date, wavy);
  missing.write_file = false;
  all.push_back(missing);
  // UPX slips from 50.00 to 43.12 over 345 days, then closes at 60.00. DNX mirrors it, rising from
  // 30.00 to 36.88 before a last close of 20.00.
  all.push_back(stock("UPX", data_date, [](int i, int n) { return i == n - 1 ? 60.0 : 50.0 - 0.02 * i; }));
  all.push_back(stock("DNX", data_date, [](int i, int n) { return i == n - 1 ? 20.0 : 30.0 + 0.02 * i; }));
  all.push_back(stock("JUMP", data_date, [](int i, int n) {
    // With 346 days, from is 325: closes stay at 1.00 through that index, then add 0.55 a day and
    // reach 12.00 at index 345.
    const int from = n - 21;
    return i <= from ? 1.0 : 1.0 + 11.0 * (i - from) / 20.0;
  }));
  Named trl = stock("TRL", data_date, [](int i, int n) { return i == n - 1 ? 25.0 : 20.0; });
  // The same days that write_named will compute for TRL, so the line's two points fall on days
  // with records. The line lies level at 22, and the close goes from 20 to 25 on the last day.
  const std::vector<DayNumber> trl_days = trading_days(data_date, kDays);
  trl.lines.lines[0].first = {trl_days[10], 22.0f};
  trl.lines.lines[0].second = {trl_days[100], 22.0f};
  trl.has_lines = true;
  all.push_back(trl);

  for (const Named& n : all) {
    if (!write_named(n, listed)) {
      error = "cannot write " + n.t.ticker;
      return false;
    }
  }
  return true;
}

namespace {

constexpr int kBreakoutCases = 20;

// Takes a case number from 0, so the names run from BRK01 to BRK20.
std::string breakout_case(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "BRK%02d", n + 1);
  return name;
}

}  // namespace

bool sd_write_stock_report_cases(DayNumber data_date, std::vector<ListedTicker>& listed,
                                 std::string& error) {
  std::vector<Named> all;
  const std::vector<DayNumber> days = trading_days(data_date, kDays);
  for (int k = 0; k < kBreakoutCases; ++k) {
    // Flat under a trendline at 22, above it on the last day; the jumps
    // differ so that the trend scores do.
    const double last = 24.0 + 0.25 * k;
    // The lambda holds its own copy of last, because it is called after this loop has ended. Last
    // closes run from 24.00 for BRK01 to 28.75 for BRK20.
    Named n = stock(breakout_case(k), data_date,
                    [last](int i, int count) { return i == count - 1 ? last : 20.0; });
    n.lines.lines[0].first = {days[10], 22.0f};
    n.lines.lines[0].second = {days[100], 22.0f};
    n.has_lines = true;
    // Every second case, from BRK01 on, carries the code, which makes ten with it and ten without.
    if (k % 2 == 0) n.report_code = "SP";
    all.push_back(n);
  }
  all.push_back(stock("XUP", data_date, [](int i, int n) { return i == n - 1 ? 60.0 : 50.0 - 0.02 * i; }));
  all.push_back(stock("XDN", data_date, [](int i, int n) { return i == n - 1 ? 20.0 : 30.0 + 0.02 * i; }));
  all.push_back(stock("STEADY", data_date, [](int i, int) { return 10.0 + 0.25 * i; }));
  for (const Named& n : all) {
    if (!write_named(n, listed)) {
      error = "cannot write " + n.t.ticker;
      return false;
    }
  }
  return true;
}

bool sd_write_named_funds(DayNumber first_day, DayNumber data_date,
                          std::vector<ListedTicker>& listed, std::string& error) {
  // Quarters are exact in binary, so that FB's closes are FA's doubled to
  // the bit and both funds' relative-strength changes rank alike.
  auto walk = [](int seed) {
    // The remainder is 0 to 63, so closes stay between 20.00 and 35.75 and depend on nothing but i
    // and seed. With seed 3, day 0 gives 6 and a close of 21.50; day 1 gives 44 and 31.00, which
    // FB doubles to 62.00.
    return [seed](int i, int) { return 20.0 + 0.25 * ((i * 37 + seed + (i * i + seed) % 29) % 64); };
  };
  // Unlike the stocks, a fund's data starts at first_day instead of 346 trading days back.
  auto fund = [&](const std::string& ticker, std::function<double(int, int)> close) {
    Named n = stock(ticker, data_date, std::move(close));
    n.t.name = ticker + " Test Fund";
    n.t.security_type = 'M';
    n.spread = 0;
    n.first_data = first_day;
    return n;
  };
  std::vector<Named> all;
  // 10.00 in the newest week, 12.50 and 10.00 in turn before it.
  const long newest_week = ind_calendar_week(data_date);
  // Must list the same days as write_named finds for ALT, since its close function looks up the
  // week of day i here.
  std::vector<DayNumber> span_days;
  for (int d = first_day; d <= data_date; ++d)
    if (trading(d)) span_days.push_back(static_cast<DayNumber>(d));
  Named alt = fund("ALT", [newest_week, span_days](int i, int) {
    return (newest_week - ind_calendar_week(span_days[i])) % 2 == 0 ? 10.0 : 12.5;
  });
  alt.t.name = "Alternating Income Fund";
  alt.report_code = "FUNDS";
  all.push_back(alt);
  Named fa = fund("FA", walk(3));
  fa.rs_first = "SPX";
  fa.rs_second = "FB";
  all.push_back(fa);
  Named fb = fund("FB", [walk](int i, int n) { return 2.0 * walk(3)(i, n); });
  fb.rs_first = "SPX";
  fb.rs_second = "FA";
  all.push_back(fb);
  Named none = fund("FNONE", walk(11));
  none.rs_first = "SPX";
  none.rs_second = "FNOFILE";
  all.push_back(none);
  all.push_back(fund("FFLAT", [](int, int) { return 1.0; }));
  int day = 0, month = 0, year = 0;
  dt_date_of_serial(data_date, day, month, year);
  Named young = fund("FYOUNG", walk(5));
  // Arguments are day, month, year, so this is 1 March of the data year, moved on to a trading
  // day. The data date must not fall before it, or write_named would find no days.
  young.first_data = dt_serial_of_date(1, 3, year);
  while (!trading(young.first_data)) ++young.first_data;
  all.push_back(young);
  // The day a year and its week end lose: the last trading day of the year
  // before.
  Named gap = fund("FGAP", walk(7));
  // Starts at 31 December and steps back to a trading day, because write_named ignores a gap on
  // any other day.
  gap.gap = dt_serial_of_date(31, 12, year - 1);
  while (!trading(gap.gap)) --gap.gap;
  all.push_back(gap);
  Named stale = fund("FSTALE", walk(9));
  stale.last_data = data_date;
  // Goes back 14 weekdays, holidays included: from a Friday that is a Monday 18 days earlier. That
  // day becomes the header's last day, and the data may end sooner if it was a holiday.
  for (int weekdays = 0; weekdays < 14;)
    if (dt_weekday(--stale.last_data) <= 4) ++weekdays;
  stale.t.last_day = stale.last_data;
  while (!trading(stale.last_data)) --stale.last_data;
  all.push_back(stale);
  Named inactive = fund("FINACT", walk(13));
  inactive.t.status = 'I';
  all.push_back(inactive);
  for (const Named& n : all) {
    if (!write_named(n, listed)) {
      error = "cannot write " + n.t.ticker;
      return false;
    }
  }
  return true;
}

void sd_reserve_stock_report_cases(std::set<std::string>& used) {
  // Names come from breakout_case, so the reserved set follows kBreakoutCases.
  for (int k = 0; k < kBreakoutCases; ++k) used.insert(breakout_case(k));
  for (const char* t : {"XUP", "XDN", "STEADY"}) used.insert(t);
}

// Overwrites the two symbols in an existing price file at the offsets write_named uses. The list
// needs no change, as its header copy ends before byte 80.
bool sd_set_rs_symbols(const std::string& ticker, const std::string& first,
                       const std::string& second) {
  const int fd = plat_open(std::string(kSampleDirectories[1]) + "\\" + ticker + ".DTA", O_RDWR);
  if (fd < 0) return false;
  // Zeroed so that a shorter symbol leaves no remains of a longer one; text beyond eight
  // characters is cut.
  uint8_t bytes[16] = {};
  std::memcpy(bytes, first.data(), std::min<size_t>(first.size(), 8));
  std::memcpy(bytes + 8, second.data(), std::min<size_t>(second.size(), 8));
  // A partial write counts as a failure, and the file is closed either way.
  const bool ok = pwrite(fd, bytes, sizeof bytes, 80) == static_cast<ssize_t>(sizeof bytes);
  return close(fd) == 0 && ok;
}
