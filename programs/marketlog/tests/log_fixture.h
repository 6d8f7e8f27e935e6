// Generated working directories for the Market Log tests: the sample data
// of Wednesday 4 January 1995, the report tables the log reads, MARKET.LOG
// files made to order, and the program run headless over them.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/day_numbers.h"
#include "common/dialog_wait.h"
#include "common/market_calendar.h"
#include "common/message_pager.h"
#include "market/params.h"
#include "market/report_bindings.h"
#include "market/report_fields.h"
#include "market/report_paths.h"
#include "platform/cp437.h"
#include "platform/tables/tables.h"
#include "platform/video.h"
#include "programs/groupreports/group_report_tables.h"
#include "programs/marketlog/market_log_file.h"
#include "programs/stockreports/stock_report_tables.h"
#include "testsupport/testsupport.h"
#include "tools/sampledata/sample_data.h"

namespace mlog_test {

namespace fs = std::filesystem;

// Gives each test a temporary working directory and the real platform and table layers inside the
// test process. A test calls generate once for the sample data, then start, which enters the
// directory and brings the layers up, and TearDown to leave it again. The table writers work in
// the current directory through the open table layer, so they belong between start and TearDown.
// Logs are written and read back with the program's own encoder and parser, so these helpers
// follow its file layout.
inline const std::string kDataDate = "19950104";       // a Wednesday
inline const std::string kClock = "1995-01-05 10:00:00";  // the day after

inline SampleOptions options(const std::string& dir) {
  SampleOptions o;
  o.dir = dir;
  // A fixed seed keeps the generated data the same from run to run, which the tests with exact
  // line counts and codes rely on.
  o.seed = 5;
  o.stocks = 16;
  o.funds = 2;
  o.groups = 3;
  o.sectors = 1;
  o.days = 400;
  // The last data day has to agree with kDataDate and full_header, and lie a day before kClock; a
  // change to one means a change to all.
  o.end_year = 1995, o.end_month = 1, o.end_day = 4;
  o.all_current = true;
  o.messages_dir = ORV_MESSAGES_DIR;
  return o;
}

struct GroupRow {
  std::string ticker;
  double ts = 0, dts = 0;
  std::string texts[5];
};

// The tables are written in-process in the working directory of the scope.
inline void write_stock_control(const std::string& date, double wal_up, double wal_dn,
                                double wal_tot, double u_up, double u_dn) {
  const int t = rpt_create_table(rpt_stock_file_path(0, STOCK_FILE_CONTROL), kStockSummaryFields,
                                 kStockSummaryFieldCount);
  // A failed ASSERT in a helper returns from the helper only, and the calling test goes on.
  ASSERT_GE(t, 0);
  // Binding comes after the table is created and open, and before the first value is put through
  // the shared references.
  rpt_bind_summary_fields();
  const StockSummaryFieldRefs& r = rpt_summary_refs;
  tbl_append_blank();
  tbl_put_date(r.rpt_date, date);
  tbl_put_number(r.wal_up, wal_up);
  tbl_put_number(r.wal_dn, wal_dn);
  tbl_put_number(r.wal_tot, wal_tot);
  tbl_put_number(r.u_up, u_up);
  tbl_put_number(r.u_dn, u_dn);
  ASSERT_EQ(tbl_close(t), 0);
}

// Control records: groups {TS_UP, TS_DN, DTS_UP, DTS_DN, TOTAL}, then sectors.
inline void write_group_tables(const std::string& date, const double groups[5],
                               const double sectors[5], const std::vector<GroupRow>& rows) {
  const int c = rpt_create_table(rpt_group_file_path(0, GROUP_FILE_CONTROL), kGroupSummaryFields,
                                 kGroupSummaryFieldCount);
  ASSERT_GE(c, 0);
  rpt_bind_group_summary_fields();
  const GroupSummaryFieldRefs& s = rpt_group_summary_refs;
  // The order of the records matters: mlog_group_summary_pcts takes the percentages from the
  // first, and from the second only whether its TOTAL reaches 1.
  for (const double* v : {groups, sectors}) {
    tbl_append_blank();
    tbl_put_date(s.rpt_date, date);
    const TableFieldRef refs[5] = {s.ts_up, s.ts_dn, s.dts_up, s.dts_dn, s.total};
    for (int i = 0; i < 5; ++i) tbl_put_number(refs[i], v[i]);
  }
  ASSERT_EQ(tbl_close(c), 0);
  const int t = rpt_create_table(rpt_group_file_path(0, GROUP_FILE_TABLE), kGroupReportFields,
                                 kGroupReportFieldCount);
  ASSERT_GE(t, 0);
  rpt_bind_group_fields();
  const GroupReportFieldRefs& g = rpt_group_refs;
  for (const GroupRow& row : rows) {
    tbl_append_blank();
    tbl_put_text(g.ticker, row.ticker);
    tbl_put_number(g.ts, row.ts);
    tbl_put_number(g.dts, row.dts);
    const TableFieldRef texts[5] = {g.pup_vr, g.pdown_vr, g.mdosc, g.dirmov, g.mfosc};
    for (int i = 0; i < 5; ++i) tbl_put_text(texts[i], row.texts[i]);
  }
  // The index is built after the rows are in and while the table is still open. Without it
  // mlog_open_group_report returns 1 and no line gets texts.
  ASSERT_GE(tbl_index_create(rpt_group_file_path(0, GROUP_FILE_TICKER_INDEX), "TICKER", 1, 0, nullptr), 0);
  ASSERT_EQ(tbl_close(t), 0);
}

// A sector line of the given symbol and codes.
inline MarketLogSectorLine sector_line(const std::string& symbol, int16_t c0 = -1, int16_t c1 = -1,
                                       int16_t c2 = -1, int16_t c3 = -1) {
  MarketLogSectorLine l;
  l.symbol = symbol;
  l.codes[0] = c0, l.codes[1] = c1, l.codes[2] = c2, l.codes[3] = c3;
  return l;
}

// A header with every value available: the data day 4 January 1995.
inline MarketLogHeader full_header() {
  MarketLogHeader h;
  h.data_day = dt_serial_of_date(4, 1, 1995);
  h.intraday = 0;
  // The up and down percents of each pair add to 100, apart from the two signal scores, which are
  // independent of each other.
  h.rating_up = 69, h.rating_down = 31;
  h.signal_up = 93, h.signal_down = 2, h.signal_age = 4;
  h.wal_up = 60, h.wal_down = 40;
  h.us_up = 55, h.us_down = 45;
  h.score_up = 50, h.score_down = 50;
  h.delta_up = 30, h.delta_down = 70;
  h.access_count = 120;
  for (int i = 0; i < kMarketLogCodes; ++i) h.market_codes[i] = 1, h.access_codes[i] = 4;
  // The first code of each set differs from the other fifteen, so a set read one word off shows
  // up.
  h.market_codes[0] = 3;
  h.access_codes[0] = 0;
  h.djia_close = 3852.36, h.sp_close = 460.71, h.djia_change = 12.5, h.sp_change = -1.25;
  return h;
}

inline std::vector<MarketLogSectorLine> lines_with_texts(int n) {
  std::vector<MarketLogSectorLine> lines;
  for (int i = 0; i < n; ++i) {
    // The last code alternates between 2 for even lines and 4 for odd ones, so neighbouring lines
    // can be told apart.
    MarketLogSectorLine l = sector_line("G" + std::to_string(i), 0, 1, 3, i % 2 ? 4 : 2);
    l.ts = "  46", l.dts = " (12)";
    for (std::string& t : l.texts) t = " 50";
    lines.push_back(l);
  }
  return lines;
}

// Cells of the screen page as CP437 text.
inline std::string screen_text(int row, int column, int n) {
  std::string s;
  // Each cell takes two bytes, the character and then its attribute, so only the even bytes are
  // read: row 1, column 2 is at (80 + 2) * 2 = 164.
  for (int i = 0; i < n; ++i) s += static_cast<char>(video_memory()[(row * 80 + column + i) * 2]);
  return s;
}

// A snapshot row back in CP437 bytes, 80 columns.
inline std::string cp437_row(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length of the UTF-8 sequence. For E2 94 80, n is 3 and the mask 0x0F
    // leaves 2; adding six bits from each following byte gives 0x2500.
    const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0x7F >> n);
    // The second condition stops at the end of the text when a sequence is cut short.
    for (int k = 1; k < n && i + k < utf8.size(); ++k) cp = cp << 6 | (utf8[i + k] & 0x3F);
    uint8_t code = '?';
    cp437_from_unicode(cp, code);
    out.push_back(static_cast<char>(code));
    i += n;
  }
  // Pads a short row and cuts a long one, so that column positions hold for every row.
  out.resize(80, ' ');
  return out;
}

inline std::string host(std::string dos) {
  for (char& c : dos)
    if (c == '\\') c = '/';
  return dos;
}

// A generated directory, the platform headless in it, the table layer up.
struct LogDir : ::testing::Test {
  // Taken when the fixture is built, before start changes the directory. TearDown returns here, so
  // the process is no longer inside the temporary directory when that is removed.
  std::string home = fs::current_path().string();
  TempDir dir;
  // Uses dir, so it must be declared after it: members are initialised in the order of
  // declaration.
  std::string w = dir.file("W");

  void generate(const SampleOptions& o) {
    // The generator's screen log lies beside W, not in it, so the working directory holds only the
    // data.
    reset_platform({{"ORV_SCREEN", dir.file("gen.log")}});
    std::string error;
    ASSERT_EQ(sd_generate(o, error), 0) << error;
    dt_holiday_year = 0;
  }
  void generate() { generate(options(w)); }
  // In-process: the working directory, parameters and tables of a run.
  void start(const std::map<std::string, std::string>& extra = {}) {
    fs::current_path(w);
    // A search of the screen log should find only what the current run has shown.
    fs::remove(w + "/screen.log");
    std::map<std::string, std::string> env = {{"ORV_SCREEN", w + "/screen.log"}, {"ORV_CLOCK", kClock},
                                              {"ORV_KEYS", "x x x x x x x x"}};
    // Applied after the defaults, so a test can replace a setting, such as the typed-ahead keys,
    // as well as add one.
    for (const auto& [k, v] : extra) env[k] = v;
    reset_platform(env);
    dt_holiday_year = 0;
    prm_read_params(0);
    msg_set_file("VEDIVU3.MSG");
    msg_show(0);
    // The table layer comes up last, on the platform that was just reset, and tbl_shutdown in
    // TearDown is its counterpart.
    ASSERT_EQ(tbl_init(2, 1, 12, 3000, 0), 0);
  }
  // Also called directly by tests that run more than once, so it runs again at the end of such a
  // test, after the tables are already shut down.
  void TearDown() override {
    msg_show(-1);
    tbl_shutdown();
    sys_batch_run = 0;
    dt_holiday_year = 0;
    fs::current_path(home);
  }
  std::string log_path() const { return w + "/REPORTS/MARKET.LOG"; }
  std::string log_bytes() const { return read_file(log_path()); }
  void write_log(const MarketLogHeader& h, const std::vector<MarketLogSectorLine>& lines) {
    const std::vector<uint8_t> b = mlog_file_bytes(h, lines);
    write_file(log_path(), std::string(b.begin(), b.end()));
  }
  MarketLogHeader read_header() {
    const std::string b = log_bytes();
    MarketLogHeader h;
    std::vector<MarketLogSectorLine> lines;
    // The span only points into b, so b has to stay alive until the parsing is done.
    mlog_parse_file(std::span(reinterpret_cast<const uint8_t*>(b.data()), b.size()), h, lines);
    return h;
  }
  std::vector<MarketLogSectorLine> read_lines() {
    const std::string b = log_bytes();
    MarketLogHeader h;
    std::vector<MarketLogSectorLine> lines;
    mlog_parse_file(std::span(reinterpret_cast<const uint8_t*>(b.data()), b.size()), h, lines);
    return lines;
  }
};

}  // namespace mlog_test
