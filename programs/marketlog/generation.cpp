// The generation steps under the status box; ESC between them stops it.
#include "programs/marketlog/generation.h"

#include <algorithm>
#include <cstring>

#include "common/block_file.h"
#include "common/error_log.h"
#include "common/keyboard.h"
#include "common/memory.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "market/comm_settings.h"
#include "market/group_members.h"
#include "market/history_series.h"
#include "market/indicators/indicator_series.h"
#include "market/indicators/market_timing.h"
#include "market/market_history.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/price_history.h"
#include "market/report_settings.h"
#include "market/ticker_name.h"
#include "platform/tables/tables.h"
#include "programs/marketlog/indicator_codes.h"
#include "programs/marketlog/report_summaries.h"

namespace {

// Carries one generation from the market history to the written log, filling a header and a line
// list that the caller owns. The order of steps matters: the loaded history gives the data day,
// which then selects the summaries and the day each sector is coded for. ESC is polled between
// steps and leaves the file unwritten, while a failed history load or master sector open still
// writes what was gathered. The status box is a local object, so each of these returns puts the
// screen back.
constexpr int kTop = 10, kLeft = 20, kBottom = 15, kRight = 60;
constexpr int kLogReports = 4;
// Byte offsets into a group price file's header: the status letter and the block of member slots.
constexpr int kGroupStatusOffset = 41;
constexpr int kGroupMembersOffset = 90;
constexpr int kLastDay = IND_DAYS - 1;
constexpr int kLastSlot = IND_SLOTS - 1;
constexpr const char* kNoMasterSector =
    "Market Log - Master Sector Symbol not found in Group/Sector List.";

// The status box, restored when the generation ends.
class StatusBox {
 public:
  // The rectangle is saved before anything is drawn over it; the destructor needs that buffer to
  // restore the screen and then frees it.
  StatusBox() : saved_(static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(kTop, kLeft, kBottom, kRight)))) {
    scr_save_rect(kTop, kLeft, kBottom, kRight, saved_);
    scr_scroll_window(0, text_fg(), text_bg(), kTop, kLeft, kBottom, kRight, 0);
    scr_draw_box(kTop, kBottom, kLeft, kRight, 3, frame_fg(), frame_bg(), frame_fg(), " Market Log ");
  }
  ~StatusBox() {
    scr_restore_rect(kTop, kLeft, kBottom, kRight, saved_);
    mem_free(saved_);
  }
  // A copy would restore and free the same buffer a second time.
  StatusBox(const StatusBox&) = delete;
  StatusBox& operator=(const StatusBox&) = delete;
  // Each text overwrites the one before it, so the later ones are padded to 36 characters. From
  // column 24 they end at column 59, just inside the right border at 60.
  void phase(const char* text) { scr_write_at(13, 24, text_fg() + 16, text_bg(), text); }

 private:
  uint8_t* saved_;
};

// A data day before today is never intraday. Otherwise the market file's header decides, giving 1
// when its previous last day lies before its last day; if the file does not open, the caller's
// flag stands.
int16_t intraday_of_data_day(DayNumber data_day, DayNumber today, int16_t intraday) {
  if (data_day < today) return 0;
  MarketHeader header;
  int handle = -1;
  bool writable = false;
  if (mkt_open_data(header, handle, writable, 1) != 0) return intraday;
  blk_close_file(handle);
  return header.previous_last_day < header.last_day ? 1 : 0;
}

void rate_market(IndicatorWork& s, MarketLogHeader& header) {
  ind_compute_market(s, IND_SLOTS, 1);
  float up, neutral, down;
  int16_t messages[MARKET_RULES];
  rate_market_timing(s, kLastDay, up, neutral, down, messages);
  header.rating_up = mlog_score_percent(up);
  header.rating_down = mlog_score_percent(down);
  float ups[kSignalDays], downs[kSignalDays];
  // Element 0 is the day before the data day, so an index is always the age less one, as
  // mlog_strong_signal expects. The neutral score and the messages are overwritten on each pass
  // and not used.
  for (int age = 1; age <= kSignalDays; ++age)
    rate_market_timing(s, kLastDay - age, ups[age - 1], neutral, downs[age - 1], messages);
  mlog_strong_signal(ups, downs, header);
}

// The master sector's symbol as the settings give it, cut to a group
// symbol's length.
std::string master_sector_symbol() {
  std::string symbol;
  rpt_settings_text(SETTINGS_MASTER_SECTOR, 0, symbol);
  return symbol.substr(0, kGroupSymbolLength);
}

// The master sector's line and its members' lines: 0, or the open result
// of the master sector (logged when it is not found).
int add_sector_lines(DayNumber data_day, MarketLogHeader& header,
                     std::vector<MarketLogSectorLine>& lines) {
  const std::string master = master_sector_symbol();
  PriceFile file;
  // Starting at -1 makes a refused symbol end like one that is not found, with the same log entry.
  // Other open errors are returned without being logged.
  int rc = -1;
  // A refused symbol never becomes a path.
  if (px_ticker_is_valid(master)) {
    std::memcpy(file.ticker, master.data(), master.size());
    rc = px_open(file, 1, PX_GROUP_ONLY);
  }
  if (rc != 0) {
    if (rc == -1) log_append(kLogReports, 1, master, prm_params.data_date, kNoMasterSector);
    return rc;
  }
  char slots[GROUP_MEMBER_SLOTS * GROUP_MEMBER_WIDTH];
  // The member slots are taken out of the header while the file is still open, since the loop
  // below opens other files.
  std::memcpy(slots, file.header + kGroupMembersOffset, sizeof slots);
  px_close(file, 0, 0);

  IndicatorPeriods ticker;
  ind_default_periods(ticker);
  ind_read_ticker_periods(ticker, 2);
  // The master sector gets the first line if its own status allows, but its MACD code is left out
  // of the two counts, which cover members only.
  mlog_add_sector_line(data_day, master, ticker, lines);
  for (const std::string& member : rpt_group_member_symbols('S', slots)) {
    if (!mlog_add_sector_line(data_day, member, ticker, lines)) continue;
    const int16_t macd = lines.back().codes[kMacdCode];
    // Codes 0 to 2 count as low and 3 to 5 as high. A member whose history gave no code has -1 and
    // enters neither count.
    if (macd >= 0 && macd <= 2) ++header.macd_low_count;
    if (macd >= 3 && macd <= 5) ++header.macd_high_count;
  }
  header.line_count = static_cast<int16_t>(lines.size());
  return 0;
}

}  // namespace

// The file is opened here just for its status; mlog_sector_codes loads the history itself. A
// symbol with status 'A' but no usable history is still added, with its codes at -1. A full list
// refuses the symbol before any file is opened.
bool mlog_add_sector_line(DayNumber data_day, const std::string& symbol,
                          const IndicatorPeriods& ticker, std::vector<MarketLogSectorLine>& lines) {
  if (static_cast<int>(lines.size()) >= kMarketLogMaxLines) return false;
  PriceFile file;
  // The copy is limited to the ticker's length, so a longer symbol cannot run past the field; the
  // line keeps the symbol whole.
  std::memcpy(file.ticker, symbol.data(), std::min<size_t>(symbol.size(), kTickerMaxLength));
  if (px_open(file, 1, PX_GROUP_ONLY) != 0) return false;
  const char status = static_cast<char>(file.header[kGroupStatusOffset]);
  px_close(file, 0, 0);
  if (status != 'A') return false;
  MarketLogSectorLine line;
  line.symbol = symbol;
  mlog_sector_codes(data_day, symbol, ticker, line.codes);
  lines.push_back(line);
  return true;
}

int16_t mlog_generate(DayNumber today, MarketLogHeader& header,
                      std::vector<MarketLogSectorLine>& lines) {
  header = MarketLogHeader{};
  lines.clear();
  StatusBox box;
  auto stopped = [] { return kbd_escape_pressed() != 0; };
  // A failed step still leaves what it found for the batch driver to see.
  auto fail = [&](int rc) {
    // The write's own result is dropped so that the caller sees the error of the step that failed.
    rpt_write_market_log(header, lines);
    return static_cast<int16_t>(rc);
  };

  box.phase("Generating - General Information");
  IndicatorPeriods market;
  ind_default_periods(market);
  ind_read_market_periods(market);
  DayNumber expected, previous;
  int intraday = 0;
  cfg_expected_data_day(prm_params.data_date, expected, previous, intraday);
  // This is a first value from the settings date. It is settled again below, once the history
  // shows which day the data really ends on.
  header.intraday = static_cast<int16_t>(prm_params.data_date < today ? 0 : intraday);
  if (stopped()) return 1;

  if (int rc = mkt_load_history(kSeriesDays, 0)) return fail(rc);
  if (stopped()) return 1;

  // The newest slot of the loaded history defines the data day, so the load must come first.
  const DayNumber data_day = ind_series.market_date[kLastSlot];
  header.data_day = data_day;
  header.intraday = intraday_of_data_day(data_day, today, header.intraday);
  const auto& close = ind_series.index_close;
  header.djia_close = close[MKT_DJIA][kLastSlot];
  header.sp_close = close[MKT_SP500][kLastSlot];
  header.djia_change = close[MKT_DJIA][kLastSlot] - close[MKT_DJIA][kLastSlot - 1];
  header.sp_change = close[MKT_SP500][kLastSlot] - close[MKT_SP500][kLastSlot - 1];
  MemObject<IndicatorWork> s;
  ind_take_history(*s, ind_series);
  rate_market(*s, header);
  if (stopped()) return 1;

  mlog_stock_summary_pcts(data_day, header);
  // The outcome is kept because the group report is opened later only if its summary could be
  // read; otherwise the lines go out without their sector texts.
  const bool sector_texts = mlog_group_summary_pcts(data_day, header) == 0;
  if (stopped()) return 1;

  box.phase(" Generating - Market Indicators     ");
  mlog_market_codes(*s, market, header.market_codes);
  if (stopped()) return 1;

  box.phase(" Generating - Access Indicators     ");
  header.access_count = mlog_access_codes(market, header.access_codes);
  if (stopped()) return 1;

  box.phase("  Generating - Sector Rotation      ");
  if (int rc = add_sector_lines(data_day, header, lines)) return fail(rc);
  if (stopped()) return 1;

  if (sector_texts && mlog_open_group_report() == 0)
    for (MarketLogSectorLine& line : lines) mlog_fill_sector_texts(line);
  // Closing also runs when the report was not opened, since the summary steps come before it.
  tbl_close_all();
  // This is the last point where ESC counts; from here the result is the write's.
  if (stopped()) return 1;
  return static_cast<int16_t>(rpt_write_market_log(header, lines));
}
