// Generates the sample working directory: parameters, settings, holiday
// calendar, price files of stocks, funds and indices, market history and
// message files.
#include "tools/sampledata/sample_data.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>
#include <vector>

#include "analysis/trendlines.h"
#include "common/market_calendar.h"
#include "market/access_index.h"
#include "market/history_series.h"
#include "market/indicators/indicator_series.h"
#include "market/params.h"
#include "market/ticker_name.h"
#include "platform/paths.h"
#include "tools/sampledata/sample_files.h"
#include "tools/sampledata/sample_fundamentals.h"
#include "tools/sampledata/sample_lists.h"
#include "tools/sampledata/sample_maint.h"
#include "tools/sampledata/sample_named.h"
#include "tools/sampledata/sample_portfolios.h"
#include "tools/sampledata/sample_reports.h"
#include "tools/sampledata/sample_random.h"

namespace fs = std::filesystem;

namespace {

// Derives a whole working directory from one seed and a few options. sd_generate checks the
// options, makes the target the current directory and calls generate_here, which writes holidays,
// settings, price files, market history, groups and lists in an order where later steps use what
// earlier ones left. A Span holds the weekdays and one market move per weekday; walk() turns it
// into daily prices, so stocks, funds, indices and groups share the same market. SampleLists
// collects what was written for the list files. Prices stay integers until they are stored.
constexpr int64_t kUnit = 10000;  // prices are walked in ten-thousandths
constexpr int64_t kMinPrice = 1 * kUnit;
constexpr int64_t kMaxPrice = 60000 * kUnit;

// weekdays and market_move run in parallel: the move at index i belongs to the weekday at index i.
// Code that shortens a history must therefore filter by date and keep the original index, as
// walk() does.
struct Span {
  DayNumber data_date = 0, first_day = 0;
  std::vector<DayNumber> weekdays;  // oldest first, holidays included
  std::vector<int> market_move;     // per weekday, in 1/10000
};

// dt_market_weekday takes the holiday records into account, so a holiday fails this test.
// dt_weekday, used elsewhere here, looks at the plain weekday and lets holidays through.
bool trading(DayNumber d) { return dt_market_weekday(d) <= 4; }

// Holiday records must be in place before any day is classified.
bool write_holidays(int first_year, int last_year) {
  dt_holiday_year = 0;
  for (int y = first_year; y <= last_year; ++y) {
    dt_default_holidays(y);
    if (!dt_save_holidays(y)) return false;
  }
  // Forgets the last year written, so the next day classified loads its own year instead of using
  // the table this loop left in shared state.
  dt_holiday_year = 0;
  return true;
}

// The move is in ten-thousandths: 1000000 units (100.00) with a move of 150 gives 1000000 * 10150
// / 10000 = 1015000, or 101.50. At the price ceiling of 600000000 units the product still fits
// easily in 64 bits.
int64_t scaled(int64_t price, int64_t per_10000) { return price * (kUnit + per_10000) / kUnit; }
// The floor of 1.00 also keeps a walk alive: moves are multiplied in, so a price that reached zero
// could not rise again.
int64_t clamp_price(int64_t p) { return std::clamp(p, kMinPrice, kMaxPrice); }

// The walked price as the format stores it (truncation keeps the order).
double as_format(int64_t units, char format) {
  // For 1234567 units (123.4567), 'F' cuts to whole 32nds and gives 3950 / 32 = 123.4375, '4'
  // gives 123.4567, 'I' gives 123, and other formats cut to hundredths, 123.45.
  switch (format) {
    case 'F': return static_cast<double>(units * 32 / kUnit) / 32.0;
    case '4': return static_cast<double>(units) / kUnit;
    case 'I': return static_cast<double>(units / kUnit);
    default: return static_cast<double>(units / 100) / 100.0;
  }
}

// A day's move is the market move times beta / 100 plus an own draw between -noise and +noise.
// Volume starts at volume_lo and stays below volume_hi, so volume_hi has to be the larger unless
// flat is set.
struct WalkStyle {
  int beta = 100;          // percent of the market move
  int noise = 200;         // daily own move, 1/10000
  uint32_t volume_lo = 10000, volume_hi = 2000000;
  bool flat = false;       // open = high = low = close, no volume (funds)
};

// Returns a day for each weekday of the span from first to last. Holidays stay in the result with
// has_data false and leave the price untouched, so the next trading day continues from the last
// close.
std::vector<SampleDay> walk(SampleRandom& r, const Span& span, DayNumber first, DayNumber last,
                            int64_t start, char format, const WalkStyle& style) {
  std::vector<SampleDay> days;
  int64_t price = start;
  for (size_t i = 0; i < span.weekdays.size(); ++i) {
    DayNumber d = span.weekdays[i];
    if (d < first || d > last) continue;
    SampleDay day;
    day.day = d;
    if (trading(d)) {
      // The index counts from the start of the span, not from the first day of this history, so a
      // stock that starts late still gets the market move of the right date. With a market move of
      // 100, beta 50 and an own draw of -30, the close rises by 20 / 10000.
      int64_t move = span.market_move[i] * style.beta / 100 + sr_range(r, -style.noise, style.noise);
      int64_t close = clamp_price(scaled(price, move));
      int64_t open = style.flat ? close : clamp_price(scaled(price, sr_range(r, -60, 60)));
      // High and low start from the larger and smaller of open and close and move outwards by up
      // to 1.5 percent, so the bar encloses both. Clamping and truncation keep that order.
      int64_t high = style.flat ? close : clamp_price(scaled(std::max(open, close), sr_range(r, 0, 150)));
      int64_t low = style.flat ? close : clamp_price(scaled(std::min(open, close), -sr_range(r, 0, 150)));
      day.has_data = true;
      day.prices.open = as_format(open, format);
      day.prices.high = as_format(high, format);
      day.prices.low = as_format(low, format);
      day.prices.close = as_format(close, format);
      // A flat walk makes one draw per trading day, an ordinary one five. Adding or dropping a
      // draw here shifts every later value taken from the same stream.
      day.prices.volume = style.flat ? 0 : style.volume_lo + sr_below(r, style.volume_hi - style.volume_lo);
      price = close;
    }
    days.push_back(day);
  }
  return days;
}

std::string random_ticker(SampleRandom& r, int min_letters, int max_letters, const char* suffix,
                          std::set<std::string>& used) {
  // Draws until a name is free and reserves it before returning. Three to four letters give 17576
  // + 456976 = 474552 names, well above the 200000 stocks that sd_generate admits, so the search
  // for a stock name ends.
  for (;;) {
    int letters = static_cast<int>(sr_range(r, min_letters, max_letters));
    std::string t;
    for (int i = 0; i < letters; ++i) t.push_back(static_cast<char>('A' + sr_below(r, 26)));
    t += suffix;
    // Tickers become file names, so DOS device names are drawn again, as are the names of the
    // three index files.
    if (used.count(t) || px_is_device_name(t) || t == "INDU" || t == "NYA" || t == "SPX") continue;
    used.insert(t);
    return t;
  }
}

// A support line under the lows of the history's first and second half.
void add_support_line(const std::vector<SampleDay>& days, int group, FileImage& image) {
  // Points into days, which must stay unchanged while they are used. With fewer than 20 traded
  // days no line is drawn, which also keeps both search ranges below non-empty.
  std::vector<const SampleDay*> traded;
  for (const SampleDay& d : days)
    if (d.has_data) traded.push_back(&d);
  if (traded.size() < 20) return;
  // Searches from up to but not including to. The strict comparison keeps the earliest of equal
  // lows.
  auto lowest = [&](size_t from, size_t to) {
    const SampleDay* best = traded[from];
    for (size_t i = from; i < to; ++i)
      if (traded[i]->prices.low < best->prices.low) best = traded[i];
    return best;
  };
  const SampleDay* a = lowest(0, traded.size() / 2);
  // The last five traded days are left out of the search: with 100 of them, the first point comes
  // from 0 to 49 and the second from 50 to 94.
  const SampleDay* b = lowest(traded.size() / 2, traded.size() - 5);
  if (a->day == b->day) return;
  TrendlineSet set;
  set.lines[0].first = {a->day, static_cast<float>(a->prices.low)};
  set.lines[0].second = {b->day, static_cast<float>(b->prices.low)};
  // The points are encoded into the first two 512-byte blocks of the image, which must therefore
  // hold at least 1024 bytes.
  trl_encode_points(group, set, std::span<uint8_t>(image.data(), 512),
                    std::span<uint8_t>(image.data() + 512, 512));
}

// The support line on about one stock in three (indices and funds get none).
void add_trendline(const SampleTicker& t, const std::vector<SampleDay>& days, FileImage& image) {
  // The choice depends on the ticker alone and takes no random draw, so it cannot shift the price
  // streams. "BCD" gives 66 + 3 = 69, divisible by 3, and gets a line; "ABC" gives 68 and gets
  // none.
  if (t.security_type != 'S' || t.ticker.empty() || (t.ticker[0] + t.ticker.size()) % 3 != 0) return;
  add_support_line(days, 0, image);
}

// The period files with the built-in periods: MKT.PLT and TIC.PLT sets 0-2.
bool write_period_files() {
  static const uint8_t kMarket[32] = {12, 25, 9,  14, 14, 21, 21, 21, 6,  7,  21, 25, 10, 19, 20, 21,
                                      27, 19, 39, 10, 21, 39, 10, 5,  19, 99, 12, 25, 9,  12, 25, 9};
  static const uint8_t kMarketLast[5] = {5, 10, 39, 0, 14};
  static const uint8_t kTicker[31] = {12, 25, 9,  14, 14, 21, 21, 21, 21, 10, 7,  21, 25, 10, 10, 21,
                                      21, 19, 20, 21, 21, 10, 12, 25, 9,  12, 25, 9,  21, 21, 5};
  static const uint8_t kTickerLast[2] = {0, 14};
  FileImage market(512, 0), ticker(512, 0);
  std::memcpy(market.data() + 10, kMarket, sizeof kMarket);
  blk_put_value24(market, 42, 2.0f);
  std::memcpy(market.data() + 50, kMarketLast, sizeof kMarketLast);
  // The sets lie 40 bytes apart. Set 0 fills bytes 10 to 46 and set 1 starts at byte 50, so they
  // do not overlap; byte 0, 1 or 2 marks the set with '1'.
  for (int set = 0; set < 3; ++set) {
    ticker[set] = '1';
    std::memcpy(ticker.data() + 10 + 40 * set, kTicker, sizeof kTicker);
    blk_put_value24(ticker, 41 + 40 * set, 2.0f);
    std::memcpy(ticker.data() + 45 + 40 * set, kTickerLast, sizeof kTickerLast);
  }
  return sd_write_new_file(std::string(kSampleDirectories[0]) + "\\MKT.PLT", market) &&
         sd_write_new_file(std::string(kSampleDirectories[1]) + "\\TIC.PLT", ticker);
}

// Every ticker written goes into the master list with its header's fields.
bool write_price_file(const SampleTicker& t, const std::vector<SampleDay>& days,
                      SampleLists& lists) {
  FileImage image = sd_price_file_image(t, days);
  // The support line goes in before the header is copied, because it is encoded at the start of
  // the image, where the list's copy of the header is taken from.
  add_trendline(t, days, image);
  ListedTicker listed;
  listed.ticker = t.ticker;
  std::memcpy(listed.header, image.data(), sizeof listed.header);
  lists.tickers.push_back(listed);
  return sd_write_new_file(std::string(kSampleDirectories[1]) + "\\" + t.ticker + ".DTA", image);
}

// The group report cases: GBRK and SBRK close through a flat support line on
// the data date; MFND is a fund group even without funds.
constexpr const char* kBreakoutGroup = "GBRK";
constexpr const char* kBreakoutSector = "SBRK";
constexpr const char* kFundGroup = "MFND";

// Every earlier close stays above a flat line from the first day with data;
// the last close falls below it. False when the days are too few.
bool break_support(std::vector<SampleDay>& days, TrendlineSet& set) {
  SampleDay* first = nullptr;
  SampleDay* last = nullptr;
  double lowest = 0;
  for (SampleDay& d : days) {
    if (!d.has_data) continue;
    // This looks at the previous traded day before last moves on, so the final close never enters
    // lowest. Zero stands for no close yet, which works because walked prices are at least 1.
    if (last && (lowest == 0 || last->prices.close < lowest)) lowest = last->prices.close;
    if (!first) first = &d;
    last = &d;
  }
  if (!last || lowest <= 0 || first == last) return false;
  // With closes of 100, 98 and 103 the lowest earlier close is 98, the level floor(98 * 97) / 100
  // = 95.06 and the new last close floor(95.06 * 95) / 100 = 90.30, clearly under the line.
  const double level = std::floor(lowest * 97.0) / 100.0;
  const double close = std::floor(level * 95.0) / 100.0;
  last->prices.close = close;
  last->prices.low = close;
  // The low is now the close, so open and high are raised where needed to keep low <= open <= high
  // in the rewritten bar.
  last->prices.open = std::max(last->prices.open, close);
  last->prices.high = std::max(last->prices.high, last->prices.open);
  set = TrendlineSet{};
  set.lines[0].first = {first->day, static_cast<float>(level)};
  // The second point lies halfway between the first and last traded day: 9000 and 9100 give 9050.
  // The sum is an int, and the braces do not accept a narrowing conversion without the cast.
  set.lines[0].second = {static_cast<int16_t>(first->day + (last->day - first->day) / 2),
                         static_cast<float>(level)};
  return true;
}

// Groups of stock members, a fund group, sectors of group members, each with
// its group file.
bool write_groups(SampleRandom& r, const SampleOptions& o, const Span& span,
                  const std::vector<std::string>& stocks, const std::vector<std::string>& funds,
                  std::set<std::string>& used, SampleLists& lists) {
  // Picks distinct members in random order. The wanted number is capped at the size of the source,
  // or the loop could not end: a single stock yields one member, and an empty source yields none.
  // The source itself must hold no duplicates.
  auto pick_members = [&](const std::vector<std::string>& from, int most) {
    std::vector<std::string> members;
    int want = std::min<int>(static_cast<int>(from.size()), static_cast<int>(sr_range(r, 2, most)));
    while (static_cast<int>(members.size()) < want) {
      const std::string& m = from[sr_below(r, static_cast<uint32_t>(from.size()))];
      if (std::find(members.begin(), members.end(), m) == members.end()) members.push_back(m);
    }
    return members;
  };
  std::vector<std::string> group_symbols;
  // Industry groups go into group_symbols first and the fund group after them. The group of groups
  // further down relies on that order.
  for (int i = 0; i < o.groups && !stocks.empty(); ++i) {
    SampleGroup g{random_ticker(r, 3, 4, "G", used), "", 'G', pick_members(stocks, 12)};
    g.name = g.symbol + " Industry Group";
    lists.groups.push_back(g);
    group_symbols.push_back(g.symbol);
  }
  if (o.groups > 0 && !funds.empty()) {
    SampleGroup g{random_ticker(r, 3, 4, "M", used), "", 'M', pick_members(funds, 5)};
    g.name = g.symbol + " Fund Group";
    lists.groups.push_back(g);
    group_symbols.push_back(g.symbol);
  }
  // Sectors draw from group_symbols, so a sector can hold the fund group beside industry groups.
  // Without groups there are no sectors.
  for (int i = 0; i < o.sectors && !group_symbols.empty(); ++i) {
    SampleGroup g{random_ticker(r, 3, 4, "S", used), "", 'S', pick_members(group_symbols, 6)};
    g.name = g.symbol + " Market Sector";
    lists.groups.push_back(g);
  }
  if (o.group_report_cases) {
    SampleGroup g{kBreakoutGroup, "Breakout Industry Group", 'G',
                  stocks.empty() ? std::vector<std::string>{} : pick_members(stocks, 6)};
    // Without funds the fund group takes stocks as members, so that it is empty only when there
    // are neither.
    const std::vector<std::string>& fund_source = funds.empty() ? stocks : funds;
    SampleGroup m{kFundGroup, "Fund Group", 'M',
                  fund_source.empty() ? std::vector<std::string>{} : pick_members(fund_source, 5)};
    SampleGroup s{kBreakoutSector, "Breakout Market Sector", 'S', {kBreakoutGroup, kFundGroup}};
    for (SampleGroup* c : {&g, &m, &s}) lists.groups.push_back(*c);
  }
  // One group of each further type: a user group, a 'B' group (the group
  // calculation passes it over) and an 'A' group of member groups.
  if (o.groups > 0 && !stocks.empty()) {
    // Takes the first o.groups symbols, which leaves out the fund group: with 3 groups and funds
    // present, group_symbols holds 4 entries and the first 3 are used.
    const std::vector<std::string> industry(group_symbols.begin(),
                                            group_symbols.begin() + std::min<size_t>(
                                                group_symbols.size(), static_cast<size_t>(o.groups)));
    SampleGroup u{random_ticker(r, 3, 4, "U", used), "", 'U', pick_members(stocks, 8)};
    u.name = u.symbol + " User Group";
    SampleGroup b{random_ticker(r, 3, 4, "B", used), "", 'B', pick_members(stocks, 6)};
    b.name = b.symbol + " Basket Group";
    SampleGroup a{random_ticker(r, 3, 4, "A", used), "", 'A', pick_members(industry, 4)};
    a.name = a.symbol + " Group of Groups";
    for (SampleGroup* g : {&u, &b, &a}) lists.groups.push_back(*g);
  }
  if (o.fundamentals) sd_add_master_sector(lists);
  // Stocks name their first industry group as second relative-strength symbol.
  std::set<std::string> named;
  // insert() reports whether a member is new, so a stock in several groups keeps the first one in
  // list order. The price files must exist by now, and groups appended after this loop do not
  // change the symbols.
  for (const SampleGroup& g : lists.groups) {
    if (g.type != 'G') continue;
    for (const std::string& m : g.members)
      if (named.insert(m).second && !sd_set_rs_symbols(m, "SPX", g.symbol)) return false;
  }
  // After the relative-strength symbols: NOPX has no file to take one.
  if (o.group_cases) {
    std::vector<std::string> sectors;
    for (const SampleGroup& g : lists.groups)
      if (g.type == 'S' && sectors.size() < 2) sectors.push_back(g.symbol);
    if (!stocks.empty()) lists.groups.push_back({"GNPX", "GNPX No Price File", 'G', {stocks[0], "NOPX"}});
    if (!sectors.empty()) lists.groups.push_back({"ZSS", "ZSS Sector of Sectors", 'S', sectors});
  }
  if (o.fund_blocks && o.named_tickers)
    lists.groups.push_back({kSampleNamedGroup, "Named Tickers Group", 'G', {"INACT", "FUND", "NOFILE"}});
  // The master sector ZALL over groups of its own: the second and third
  // inactive, the fourth's history ending 10 weekdays before the data date.
  if (o.master_sector > 0) {
    SampleGroup master{"ZALL", "All Market Sectors", 'S', {}};
    // The cap of 50 limits the symbols to ZG01 through ZG50, with the zero added below 10.
    for (int i = 1; i <= std::min(o.master_sector, 50); ++i) {
      const std::string symbol = (i < 10 ? "ZG0" : "ZG") + std::to_string(i);
      SampleGroup g{symbol, symbol + " Market Group", 'G', pick_members(stocks, 6)};
      if (i == 2 || i == 3) g.status = 'I';
      // Counting from the end, size - 11 is ten weekdays before the last: with 250 weekdays it is
      // index 239 against 249. A span of ten weekdays or fewer leaves the group's history at full
      // length.
      if (i == 4 && span.weekdays.size() > 10) g.last_day = span.weekdays[span.weekdays.size() - 11];
      used.insert(symbol);
      master.members.push_back(symbol);
      lists.groups.push_back(g);
    }
    // Replaces a ZALL that is already listed, since two entries with one symbol would both be
    // written to ZALL.IDD.
    std::erase_if(lists.groups, [](const SampleGroup& g) { return g.symbol == "ZALL"; });
    lists.groups.push_back(master);
  }
  if (o.maint_cases) lists.groups.push_back(sd_maint_group());
  for (size_t i = 0; i < lists.groups.size(); ++i) {
    const SampleGroup& g = lists.groups[i];
    // A last_day of zero means the group's history runs to the data date.
    const DayNumber last = g.last_day ? g.last_day : span.data_date;
    WalkStyle style{100, 80, 100000, 5000000, false};
    auto days = walk(r, span, span.first_day, last, 100 * kUnit, 'D', style);
    const bool case_group = o.group_report_cases &&
                            (g.symbol == kBreakoutGroup || g.symbol == kBreakoutSector ||
                             g.symbol == kFundGroup);
    TrendlineSet breakdown;
    // break_support rewrites the last bar in days, so it has to run before the file image is built
    // from them. If it finds too few days, the case group is written with its walked prices and
    // without a line.
    const bool breaks = case_group && g.symbol != kFundGroup && break_support(days, breakdown);
    FileImage image = sd_group_file_image(g, span.first_day, last, days);
    if (breaks)
      trl_encode_points(1, breakdown, std::span<uint8_t>(image.data(), 512),
                        std::span<uint8_t>(image.data() + 512, 512));
    else if (i % 2 == 0 && !case_group)
      // Every other group carries a support line, as the group editor draws them.
      add_support_line(days, 1, image);
    if (!sd_write_new_file(std::string(kSampleDirectories[3]) + "\\" + g.symbol + ".IDD", image))
      return false;
  }
  if (o.group_cases && !stocks.empty()) {
    // A group file the list does not know.
    const SampleGroup orphan{"ORPH", "ORPH Orphan Group", 'G', {stocks[0]}};
    // ORPH gets its file here and is not added to lists.groups, which is what keeps it out of the
    // list files.
    WalkStyle style{100, 80, 100000, 5000000, false};
    auto days = walk(r, span, span.first_day, span.data_date, 100 * kUnit, 'D', style);
    if (!sd_write_new_file(std::string(kSampleDirectories[3]) + "\\ORPH.IDD",
                           sd_group_file_image(orphan, span.first_day, span.data_date, days)))
      return false;
  }
  return true;
}

bool write_market(SampleRandom& r, const Span& span) {
  std::vector<SampleMarketDay> days;
  for (size_t i = 0; i < span.weekdays.size(); ++i) {
    SampleMarketDay m;
    m.day = span.weekdays[i];
    if (trading(m.day)) {
      int move = span.market_move[i];  // -120 .. 120
      // Issues range from 2800 to 2999. The unchanged ones are a tenth of them plus up to 59, and
      // the rest is split into advances and declines.
      int issues = 2800 + static_cast<int>(sr_below(r, 200));
      int unchanged = issues / 10 + static_cast<int>(sr_below(r, 60));
      // The market move sets the share of advances: 0 gives 50 percent, 100 gives 75, -100 gives
      // 25. With 2900 issues, 320 unchanged and a move of 40, that is 2580 * 60 / 100 = 1548
      // before the small random shift. The clamp keeps declines from going negative.
      int advances = std::clamp((issues - unchanged) * (50 + move / 4) / 100 +
                                    static_cast<int>(sr_range(r, -40, 40)), 0, issues - unchanged);
      int declines = issues - unchanged - advances;
      m.counts[0] = static_cast<int16_t>(advances);
      m.counts[1] = static_cast<int16_t>(declines);
      m.counts[2] = static_cast<int16_t>(unchanged);
      m.counts[3] = static_cast<int16_t>(issues);
      // These two counts lean in opposite directions: a move of 90 gives 70 to 99 for the first
      // and 10 to 39 for the second.
      m.counts[4] = static_cast<int16_t>(std::max(0, 40 + move / 3 + static_cast<int>(sr_below(r, 30))));
      m.counts[5] = static_cast<int16_t>(std::max(0, 40 - move / 3 + static_cast<int>(sr_below(r, 30))));
      uint32_t total = 200000000u + sr_below(r, 150000000u);
      // The product needs 64 bits: 300000000 * 1500 is far beyond the range of uint32_t.
      uint32_t up = static_cast<uint32_t>(static_cast<uint64_t>(total) * advances / issues);
      uint32_t down = static_cast<uint32_t>(static_cast<uint64_t>(total) * declines / issues);
      m.volume[0] = up;
      m.volume[1] = down;
      // The remainder goes here, so the three parts add up to the drawn total. Both shares are
      // rounded down, hence the subtraction cannot wrap.
      m.volume[2] = total - up - down;
      // On about 15 days in 100 the stored total is zero although its parts are not, so code
      // reading this sample meets both cases.
      m.volume[3] = sr_percent(r, 15) ? 0 : total;
    }
    days.push_back(m);
  }
  // The base day is the weekday before the first: its slot is the header.
  DayNumber base = static_cast<DayNumber>(span.weekdays.front() - 1);
  while (dt_weekday(base) > 4) --base;
  return sd_write_new_file(std::string(kSampleDirectories[0]) + "\\MKTDATA.DAT",
                           sd_market_file_image(base, span.data_date, days));
}

// ACCESS.DAT over the days the market history loads end at the data date.
bool write_access_index(const Span& span) {
  prm_read_params(0);
  // The minimum keeps the index below from wrapping: if the span is shorter than the wanted
  // stretch, back equals its size and the first weekday is used.
  const size_t back = std::min<size_t>(span.weekdays.size(), kSeriesDays - IND_FIRST_OUT + 10);
  const DayNumber first = span.weekdays[span.weekdays.size() - back];
  return acc_compute_access_index(1, span.data_date, first, span.data_date, 0, 20, 10, 21, 10, 5) == 0;
}

// An empty source means there is nothing to copy and counts as success. The target is absolute,
// because the process is already inside the directory being built.
bool copy_messages(const std::string& from, const std::string& to, std::string& error) {
  if (from.empty()) return true;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(from, ec)) {
    std::string name = entry.path().filename().string();
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (upper.size() < 4 || upper.substr(upper.size() - 4) != ".MSG") continue;
    // Names are stored in upper case, so "abc.msg" arrives as "ABC.MSG". copy_file does not
    // overwrite, so two source names that differ only in case end with an error.
    fs::copy_file(entry.path(), fs::path(to) / upper, ec);
    if (ec) {
      error = "cannot copy " + name + ": " + ec.message();
      return false;
    }
  }
  // If the source cannot be opened, the iterator starts at its end and the loop body does not run,
  // so this is where that failure shows.
  if (ec) {
    error = "cannot read the message directory " + from;
    return false;
  }
  return true;
}

}  // namespace

std::string sd_report_code(int stock) {
  // The codes repeat in a cycle of five: stock 3 gets "AB100", stock 8 gets "AB107", and stock 4
  // gets an empty code. The remainder by 900 keeps the number within 100 to 999.
  switch (stock % 5) {
    case 0: return "SP";
    case 1: return "SPX";
    case 2: return "DJ";
    case 3: return "AB" + std::to_string(100 + (stock / 5 * 7) % 900);
    default: return "";
  }
}

namespace {

// Expects the current directory to be the empty target. Returns 0, or 1 with error set at the
// first step that fails, leaving the files written so far in place. Prices and market counts draw
// from r, so reordering those steps changes the data a seed produces.
int generate_here(const SampleOptions& o, const std::string& target, std::string& error) {
  SampleRandom r;
  sr_seed(r, o.seed);

  DayNumber end = dt_serial_of_date(o.end_day, o.end_month, o.end_year);
  // The years to cover, with room for the weekdays that holidays push back.
  int weekdays = 0, first_guess = end;
  // Counts back 20 weekdays more than asked for: 250 days search 270. This only settles which
  // years need holiday records, as trading days cannot be told apart before those are written.
  for (; weekdays < o.days + 20; --first_guess)
    if (dt_weekday(first_guess) <= 4) ++weekdays;
  int d0, m0, y0, d1, m1, y1;
  dt_date_of_serial(static_cast<DayNumber>(first_guess), d0, m0, y0);
  dt_date_of_serial(end, d1, m1, y1);
  if (!write_holidays(std::max(y0, kHolidayFirstYear), y1)) {
    error = "cannot write holiday.idx";
    return 1;
  }
  Span span;
  // The requested end date may be a weekend or holiday; the data date is the last trading day on
  // or before it.
  span.data_date = end;
  while (!trading(span.data_date)) --span.data_date;
  // Collects from the newest day backwards and then reverses. Holidays count towards o.days, so
  // the span has fewer trading days than weekdays when it includes some.
  for (int d = span.data_date; static_cast<int>(span.weekdays.size()) < o.days; --d)
    if (dt_weekday(d) <= 4) span.weekdays.push_back(static_cast<DayNumber>(d));
  std::reverse(span.weekdays.begin(), span.weekdays.end());
  span.first_day = span.weekdays.front();
  // Holidays get a move too, though walk() does not use it, so that both vectors keep the same
  // length and index.
  for (size_t i = 0; i < span.weekdays.size(); ++i)
    span.market_move.push_back(static_cast<int>(sr_range(r, -120, 125)));

  DayNumber year_holidays[10];
  dt_market_weekday(span.data_date);  // loads the data date's year
  // Copied out because the shared table holds one year and is overwritten when a day of another
  // year is classified.
  for (int i = 0; i < 10; ++i) year_holidays[i] = dt_holidays.days[i];
  for (const char* dir : kSampleDirectories) fs::create_directory(fs::path(dir));
  if (!sd_write_new_file("ORVPARMS.IDX", sd_params_image(span.data_date, year_holidays,
                                                         o.printer_type, o.printer_check ? 'Y' : 'N')) ||
      !sd_write_new_file("QRMCOMM.IDX", sd_comm_settings_image(o.report_flags))) {
    error = "cannot write the settings files";
    return 1;
  }

  const int count = static_cast<int>(span.weekdays.size());
  std::set<std::string> used;
  // The lists draw from a stream of their own: the price files stay as they were.
  SampleRandom lr;
  sr_seed(lr, o.seed * 7919 + 17);
  SampleLists lists;
  lists.data_date = span.data_date;
  lists.first_day = span.first_day;
  std::vector<std::string> stocks, funds;
  // Fixed names are reserved before the first random ticker is drawn. Otherwise a generated stock
  // could take a name whose file is written later.
  if (o.group_cases)
    for (const char* t : {"GNPX", "NOPX", "ZSS", "ORPH"}) used.insert(t);
  if (o.group_report_cases)
    for (const char* t : {kBreakoutGroup, kBreakoutSector, kFundGroup}) used.insert(t);
  if (o.named_tickers)
    for (const char* t : {"LIN", "ST7", "ST8", "INACT", "FUND", "NOFILE", "UPX", "DNX", "JUMP", "TRL"})
      used.insert(t);
  if (o.named_funds)
    for (const char* t : {"ALT", "FA", "FB", "FNONE", "FNOFILE", "FFLAT", "FYOUNG", "FGAP",
                          "FSTALE", "FINACT"})
      used.insert(t);
  if (o.fundamentals) sd_reserve_fundamentals_names(used);
  if (o.fund_ranks) used.insert(kSampleScanGroup);
  if (o.maint_cases) sd_reserve_maint_names(used);
  if (o.fund_blocks && o.named_tickers) used.insert(kSampleNamedGroup);
  if (o.stock_report_cases) sd_reserve_stock_report_cases(used);
  // Indices first, so their names are taken.
  struct IndexSeed { const char* ticker; const char* name; int64_t start; uint32_t volume; };
  const IndexSeed indices[3] = {{"INDU", "Dow Jones Industrial Average", 3800, 250000000},
                                {"NYA", "NYSE Composite", 250, 300000000},
                                {"SPX", "S&P 500 Index", 460, 280000000}};
  for (const IndexSeed& spec : indices) {
    SampleTicker t{spec.ticker, spec.name, 'I', 'D', 'A', 'N', span.first_day, span.data_date, "", ""};
    // Own noise of 20 against a beta of 100 keeps the indices close to the shared market move.
    // Their volume lies between the given figure and a quarter above it.
    WalkStyle style{100, 20, spec.volume, spec.volume + spec.volume / 4, false};
    used.insert(spec.ticker);
    if (!write_price_file(t, walk(r, span, t.first_day, t.last_day, spec.start * kUnit, 'D', style),
                          lists)) {
      error = std::string("cannot write ") + spec.ticker;
      return 1;
    }
  }

  for (int i = 0; i < o.stocks; ++i) {
    SampleTicker t;
    t.ticker = random_ticker(r, 3, 4, "", used);
    t.name = t.ticker + " Industries Inc";
    t.first_day = span.first_day;
    t.last_day = span.data_date;
    if (o.mixed_formats) {
      static const char kFormats[] = {'D', 'D', 'F', '4', 'I'};
      t.price_format = kFormats[sr_below(r, 5)];
      uint32_t kind = sr_below(r, 10);
      if (kind == 0) t.security_type = 'F';
      if (kind == 1) t.security_type = 'O';
    }
    if (o.report_codes) t.report_code = sd_report_code(i);
    if (sr_percent(r, 20)) t.option_flag = 'Y';
    if (t.option_flag == 'Y') t.option_base = t.ticker.substr(0, 3);
    // Drawn from lr, not r, so marking stocks inactive leaves the walks that follow unchanged.
    if (!o.all_current && sr_percent(lr, 10)) t.status = 'I';
    stocks.push_back(t.ticker);
    // The limit keeps the ranges below valid. With 250 weekdays a late stock starts at index 50 to
    // 175, and a stale one ends 5 to 60 weekdays before the last. The else means that no stock is
    // both, and the second draw is made only if the first misses.
    if (!o.all_current && count > 40) {
      if (sr_percent(r, 10))  // starts late
        t.first_day = span.weekdays[sr_range(r, count / 5, count * 7 / 10)];
      else if (sr_percent(r, 8))  // stopped early: stale
        t.last_day = span.weekdays[count - 1 - sr_range(r, 5, std::min(60, count / 3))];
    }
    while (!trading(t.first_day)) t.first_day = static_cast<DayNumber>(t.first_day + 1);
    // A hundredth is 100 units, so draws of 42 and 17 give 421700, a starting price of 42.17.
    int64_t start = sr_range(r, 5, 150) * kUnit + sr_range(r, 0, 99) * 100;
    WalkStyle style{static_cast<int>(sr_range(r, 50, 150)), 200, 10000, 2000000, false};
    if (!write_price_file(t, walk(r, span, t.first_day, t.last_day, start, t.price_format, style),
                          lists)) {
      error = "cannot write " + t.ticker;
      return 1;
    }
  }

  for (int i = 0; i < o.funds; ++i) {
    SampleTicker t;
    t.ticker = random_ticker(r, 4, 4, "X", used);
    t.name = t.ticker + " Growth Fund";
    t.security_type = 'M';
    t.first_day = span.first_day;
    t.last_day = span.data_date;
    int64_t start = sr_range(r, 8, 40) * kUnit + sr_range(r, 0, 99) * 100;
    // Funds are flat, so a single price per day is stored with zero volume and the two volume
    // bounds are not used.
    WalkStyle style{80, 60, 0, 0, true};
    funds.push_back(t.ticker);
    if (!write_price_file(t, walk(r, span, t.first_day, t.last_day, start, 'D', style), lists)) {
      error = "cannot write " + t.ticker;
      return 1;
    }
  }

  if (o.named_tickers && !sd_write_named_tickers(span.data_date, o.named_weekly, lists.tickers, error))
    return 1;
  if (o.maint_cases && !sd_write_maint_tickers(span.data_date, lists.tickers, error)) return 1;
  if (o.stock_report_cases && !sd_write_stock_report_cases(span.data_date, lists.tickers, error))
    return 1;
  if (o.named_funds && !sd_write_named_funds(span.first_day, span.data_date, lists.tickers, error))
    return 1;
  // Each generated fund compares itself with the next one.
  for (size_t i = 0; i < funds.size(); ++i)
    if (!sd_set_rs_symbols(funds[i], "SPX", funds.size() > 1 ? funds[(i + 1) % funds.size()] : "SPX")) {
      error = "cannot write " + funds[i];
      return 1;
    }
  if (!write_market(r, span)) {
    error = "cannot write MKTDATA.DAT";
    return 1;
  }
  // Runs after the price files, because it sets the relative-strength symbols of the member
  // stocks, and before the lists, because it fills lists.groups.
  if (!write_groups(lr, o, span, stocks, funds, used, lists)) {
    error = "cannot write a group file";
    return 1;
  }
  // By now lists holds the generated tickers, the fixed cases and the groups. A step that adds to
  // it has to come before this call to appear in the list files.
  if (!sd_write_lists(lr, lists, error)) return 1;
  if (o.portfolios && !sd_write_portfolios(lists, error)) return 1;
  if (o.maint_cases && !sd_write_maint_cases(lists, o.portfolios, error)) return 1;
  if (o.fundamentals && !sd_write_fundamentals(o.seed, lists, error, o.fund_ranks)) return 1;
  if (o.fund_blocks && !sd_write_fund_blocks(o.seed, lists, error, o.fund_ranks)) return 1;
  if (!write_period_files()) {
    error = "cannot write the period files";
    return 1;
  }
  if (!o.report_request.empty() && !sd_write_report_files(o.report_request, error)) return 1;
  // Comes after the settings files and the market history, which the calculation works from.
  if (o.access && !write_access_index(span)) {
    error = "cannot compute ACCESS.DAT";
    return 1;
  }
  return copy_messages(o.messages_dir, target, error) ? 0 : 1;
}

}  // namespace

// Returns 0, or 1 with error set. The current directory belongs to the whole process, so other
// threads must not depend on relative paths during the call. Once generate_here has run, the old
// directory is entered again whether it succeeded or not.
int sd_generate(const SampleOptions& o, std::string& error) {
  if (o.days < 2 || o.days > 20000 || o.stocks < 0 || o.funds < 0 || o.stocks > 200000 ||
      o.funds > 100000) {
    error = "counts out of range";
    return 1;
  }
  if (o.report_flags.size() != 5 ||
      o.report_flags.find_first_not_of("YN") != std::string::npos) {
    error = "the report flags are five letters Y or N";
    return 1;
  }
  // The order matters: the month is checked before dt_month_length is called with it.
  if (o.end_year < 1971 || o.end_year > 2068 || o.end_month < 1 || o.end_month > 12 ||
      o.end_day < 1 || o.end_day > dt_month_length(o.end_year, o.end_month)) {
    error = "--end is no date from 1971 to 2068";
    return 1;
  }
  std::error_code ec;
  // Made absolute while the caller's directory is still current; the path is used again after the
  // change of directory.
  fs::path target = fs::absolute(o.dir, ec);
  // An existing directory is accepted if it is empty, so generated files do not mix with others.
  if (fs::exists(target, ec) && !fs::is_empty(target, ec)) {
    error = "refusing a non-empty directory: " + o.dir;
    return 1;
  }
  fs::create_directories(target, ec);
  if (ec || !fs::is_directory(target)) {
    error = "cannot create " + o.dir;
    return 1;
  }
  fs::path old = fs::current_path(ec);
  if (ec || chdir(target.c_str()) != 0) {
    error = "cannot enter " + o.dir;
    return 1;
  }
  // Relative names from here on: every file goes through the DOS path layer.
  plat_forget_names();
  SampleOptions here = o;
  if (o.report_batch) {
    // Raises counts to the minimum the reports need and keeps larger ones: 0 stocks become 2,
    // while 50 stay 50. The caller's options are left as they are, since this works on a copy.
    here.stocks = std::max(here.stocks, 2);
    here.funds = std::max(here.funds, 1);
    here.groups = std::max(here.groups, 1);
    here.sectors = std::max(here.sectors, 1);
    if (here.master_sector == 0) here.master_sector = 4;
    if (here.report_request.empty()) here.report_request = std::string(27, 'Y');
    here.report_codes = true;  // the stock reports select by them
  }
  if (o.fund_blocks) here.report_codes = true;
  // A relative message directory refers to the caller's directory, which is no longer current.
  // Joining leaves an absolute path as it is.
  if (!o.messages_dir.empty()) here.messages_dir = (old / o.messages_dir).string();
  int rc = generate_here(here, target.string(), error);
  // The holiday year and the remembered names belong to the generated directory, so both are
  // dropped before the process goes back.
  dt_holiday_year = 0;
  plat_forget_names();
  // The return is attempted even after a failure, but its own error is reported only if generation
  // succeeded, so the first cause is kept.
  if (chdir(old.c_str()) != 0 && rc == 0) {
    error = "cannot return to " + old.string();
    rc = 1;
  }
  return rc;
}
