// Fundamental ranking: the driver, the three populations, one stock's
// ranks, the rank formula and the price ratios.
#include "programs/fundamentals/fund_ranking.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "common/keyboard.h"
#include "common/market_calendar.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/price_history.h"
#include "platform/files.h"
#include "programs/fundamentals/fund_block.h"
#include "programs/fundamentals/fund_checks.h"
#include "programs/fundamentals/fund_log.h"
#include "programs/fundamentals/scan_name.h"
#include "programs/fundamentals/ticker_data.h"

namespace {

constexpr int kStatusCells = 40;
constexpr int kGroupStatusOffset = 41;
// Market days tried for a positive close, counted back from the newest usable day.
constexpr int kCloseTries = 7;
// Calendar days the last price may lie behind the data date: 7 still passes, 8 gives -5.
constexpr int kRecentDays = 7;

std::string_view name_of(const FundField& f) { return {f.record.name, strnlen(f.record.name, sizeof f.record.name)}; }
bool ranked(const FundField& f) { return f.record.rank_flag == 'Y'; }
bool upper(char c) { return c >= 'A' && c <= 'Z'; }
// A capital means that ranks are stored on this pass. 'X' is a capital too, but marks a level of
// the walk that is closed, so it must not count.
bool storing_letter(char c) { return upper(c) && c != 'X'; }

void show_status(const RankRun& run, std::string_view text) {
  const StatusPlace& p = run.place;
  // A centred text is laid around column 40: 20 characters start at column 30. The 40 cells are
  // blanked first, so no tail of a longer earlier text remains.
  const int column = p.centred ? 40 - static_cast<int>(text.size()) / 2 : p.status_column;
  scr_blank_run(p.status_row, p.centred ? 20 : p.status_column, kStatusCells);
  scr_write_at(p.status_row, column, text_fg(), text_bg(), text);
}

void show_ticker(const RankRun& run, std::string_view ticker) {
  const StatusPlace& p = run.place;
  scr_blank_run(p.ticker_row, p.centred ? 34 : p.ticker_column, 9);
  scr_write_at(p.ticker_row, p.centred ? 38 - static_cast<int>(ticker.size()) / 2 : p.ticker_column, text_fg(),
               text_bg(), ticker);
}

void clear_status(const RankRun& run) {
  const StatusPlace& p = run.place;
  scr_blank_run(p.status_row, p.centred ? 20 : p.status_column, kStatusCells);
  scr_blank_run(p.ticker_row, p.centred ? 34 : p.ticker_column, 9);
}

bool source_is(const FundField& f, char letter) { return ranked(f) && f.record.rank_source == letter; }

bool any_source(const RankRun& run, char letter) {
  return std::any_of(run.fields->begin(), run.fields->end(), [&](const FundField& f) { return source_is(f, letter); });
}

// The master list's active stocks in key order, each through `each`; -4
// when ESC was pressed after a stock.
template <typename Each>
int walk_active_stocks(Each each) {
  // The callback gets its own copy of the ticker, as the record is filled again by the next call.
  // ESC is tested after the callback, so a stock is finished before the walk stops.
  TickerListRecord r{};
  char key[KF_TEXT_SIZE] = {};
  for (int rc = ml_call(kFundListSlot, 0, 'F', key, r); rc > 0; rc = ml_call(kFundListSlot, 0, 'N', key, r)) {
    if (r.status[0] != 'A' || r.type[0] != 'S') continue;
    each(std::string(r.ticker, strnlen(r.ticker, sizeof r.ticker)));
    if (kbd_escape_pressed()) return -4;
  }
  return 1;
}

// The master sector walk below one group: `path` holds the groups from
// the master sector down, so that a cycle ends.
struct Walk {
  RankRun& run;
  // Each place holds a blank (level not entered), a small letter (collecting lowest and highest),
  // a capital (storing ranks) or 'X' (closed while a level above stores).
  std::string status = "   ";  // M, S and G
  std::vector<std::string> path;

  // The letters a stock of a group is ranked with.
  std::string stock_letters() const {
    // While a level stores, only its letter is passed on: "mSX" gives "S". The levels above have
    // already collected these stocks in the pass before. With no capital the whole text goes out,
    // so "msg" feeds three populations in one visit.
    for (char c : status)
      if (storing_letter(c)) return std::string(1, c);
    return status;
  }

  // Turns a level from collecting to storing and closes those below it with 'X': "ms " becomes
  // "mSX" for 'S', and 'M' gives "MXX". A level already closed by one above stays closed, so its
  // second pass cannot store from its own letter.
  void mark(char kind) {
    char& m = status[0];
    char& s = status[1];
    char& g = status[2];
    if (kind == 'M') {
      m = 'M';
      s = g = 'X';
    } else if (kind == 'S') {
      if (s != 'X') {
        s = 'S';
        g = 'X';
      }
    } else if ((kind == 'G' || kind == 'A') && g != 'X') {
      g = 'G';
    }
  }

  void unmark(char kind) {
    if (kind == 'M')
      status[0] = ' ';
    else if (kind == 'S' && status[1] != 'X')
      status[1] = ' ';
    else if ((kind == 'G' || kind == 'A') && status[2] != 'X')
      status[2] = ' ';
  }

  // Visits a group's members once to collect and, when fields are ranked at this level, once more
  // to store. Kinds 'G' and 'B' hold stocks; for other kinds each member is a group and is entered
  // by recursion. A lower group therefore completes both its passes inside the first pass of the
  // group above. Returns 1, or -4 after ESC.
  int group(std::string_view symbol, char kind, char parent) {
    if (kbd_escape_pressed()) return -4;
    std::vector<std::string> members;
    // Read once before the passes, so the stocks ranked in the second are those whose values were
    // collected in the first.
    grp_read_member_tickers(symbol, members, 1);
    const int passes = fund_reset_source_stats(run, kind, parent, status);
    path.emplace_back(symbol);
    int result = 1;
    for (int pass = 0; pass < passes && result == 1; ++pass) {
      // The first pass must have seen every member before this, as a rank needs the final lowest
      // and highest values.
      if (pass == 1) mark(kind);
      for (const std::string& member : members) {
        if (kind == 'G' || kind == 'B') {
          TickerListRecord r{};
          if (!fund_get_listed(member, r) || r.status[0] != 'A' || r.type[0] != 'S') continue;
          show_ticker(run, member);
          fund_rank_stock(run, member, stock_letters());
          continue;
        }
        // A group already on the path is an ancestor or the group itself; entering it would
        // recurse without end. The same group under two different parents is still visited twice.
        if (std::find(path.begin(), path.end(), member) != path.end()) continue;
        PriceFile file;
        std::memcpy(file.ticker, member.data(), std::min(member.size(), sizeof file.ticker - 1));
        if (px_open_group_header(file, 1) != 0) {
          fund_log(member + " - cannot open file.");
          continue;
        }
        const char member_kind = file.security_type;
        const char member_status = static_cast<char>(file.header[kGroupStatusOffset]);
        // The header was opened only for the kind and status. Closing it before the recursion
        // keeps open files from piling up with the depth.
        px_close(file, 0, 0);
        if (member_status != 'A') {
          fund_log(member + " - not active.  Not included in rank");
          continue;
        }
        if (member_kind == 'U' || member_kind == 'M') continue;
        // Clears the letters a previous member left at the lower levels, so that its collecting
        // state does not carry over; an 'X' stays.
        if (pass == 0) {
          if (kind == 'M') {
            if (status[1] != 'X') status[1] = ' ';
            if (status[2] != 'X') status[2] = ' ';
          } else if (kind == 'S' && status[2] != 'X') {
            status[2] = ' ';
          }
        }
        // A result other than 1 ends this loop and, through the loop condition, the passes, and
        // goes up through every level. The path entry is still removed on the way out.
        if ((result = group(member, member_kind, kind)) != 1) break;
      }
      if (pass == 1) unmark(kind);
    }
    path.pop_back();
    return result;
  }
};

}  // namespace

int fund_is_price_field(std::string_view name) {
  return name == "PRCE/BK-LQ" || name == "PRICE/EARN" || name == "DIV-YIELD" ? 1 : 0;
}

// With lowest 10 and highest 50, a value of 20 gives 999 - 999 * 0.25 = 749.25, so 749 for 'A';
// 'D' turns it over to 249.75, so 249. When all values are equal 'A' gives 0 and 'D' gives 999.
int fund_rank_value(double value, double highest, double lowest, char direction) {
  if (!std::isfinite(value)) return -1;
  double s = 0.0;
  if (highest != lowest) s = 999.0 - 999.0 * ((value - lowest) / (highest - lowest));
  if (direction == 'D') s = 999.0 - s;
  // A span too wide for a double can make the quotient NaN, which clamp would let through to the
  // integer cast.
  if (!std::isfinite(s)) return -1;
  return static_cast<int>(std::clamp(s, 0.0, 999.0));
}

int fund_price_ratio(std::string_view ticker, double& value, int log, std::string_view field, int yield) {
  const std::string name(ticker);
  // Shared by the date and price failures: the value becomes 0, so the caller must go by the
  // result and not by the value.
  auto fail = [&](int rc) {
    value = 0.0;
    if (log) fund_log(name + " - no recent price data to compute " + std::string(field) + " rank.");
    return rc;
  };
  PriceFile file;
  std::memcpy(file.ticker, name.data(), std::min(name.size(), sizeof file.ticker - 1));
  if (px_open_stock_header(file, 1) != 0) {
    value = 0.0;
    if (log) fund_log(name + " - unable to open file");
    return -1;
  }
  const DayNumber data_date = prm_params.data_date;
  int rc = 0;
  if (data_date < file.first_day)
    rc = -2;
  else if (file.first_day >= file.last_day)
    rc = -3;
  else if (data_date - file.last_day > kRecentDays)
    rc = -5;
  double close = 0.0;
  if (rc == 0) {
    // -4 stands until a positive close is found, so every way out of the loop without one reports
    // it.
    rc = -4;
    // Starting no later than the data date keeps newer prices out of the ratio.
    int day = std::min(file.last_day, data_date);
    // Days with a weekday number above 4 are stepped over without using up a try; a day with a
    // close of 0 or less does use one.
    for (int tries = 0; tries < kCloseTries; ++tries, --day) {
      while (day >= file.first_day && dt_market_weekday(static_cast<DayNumber>(day)) > 4) --day;
      // Never before the file's first day: those records belong to no day.
      if (day < file.first_day) break;
      PriceDay d;
      if (px_read_day(0, &file, static_cast<DayNumber>(day), d) != 0) break;
      if (d.close > 0) {
        close = d.close;
        rc = 0;
        break;
      }
    }
  }
  px_close(file, 0, 0);
  if (rc != 0) return fail(rc);
  // The close is above 0 here. A stored 2 at a price of 50 gives a yield of 0.04, while a stored
  // 2.5 gives a ratio of 50 / 2.5 = 20.
  if (yield)
    value = value / close;
  else
    value = value == 0.0 ? 0.0 : close / value;
  return 0;
}

int fund_reset_source_stats(RankRun& run, char kind, char parent, std::string& status) {
  // A group inside one of its own kind, or a 'B' inside an 'A', belongs to the population already
  // being collected. Resetting would lose the values gathered so far, so it gets one pass under
  // the parent's letters.
  if (kind == parent || (parent == 'A' && kind == 'B')) return 1;
  const char source = kind == 'A' ? 'G' : kind;
  int reset = 0;
  for (size_t i = 0; i < run.fields->size(); ++i) {
    if (!source_is((*run.fields)[i], source)) continue;
    // The limits start crossed, so the first value collected replaces both.
    run.stats[i].lowest = 1e10;
    run.stats[i].highest = -1e10;
    ++reset;
  }
  if (kind == 'M') {
    status = "m  ";
  } else if (kind == 'S') {
    // Entering a new sector also reopens the group level, which the storing pass of the sector
    // before it left at 'X'.
    if (status[1] != 'X') {
      status[1] = 's';
      status[2] = ' ';
    }
  } else if ((kind == 'G' || kind == 'A') && status[2] != 'X') {
    status[2] = 'g';
  }
  // With no field ranked at this level one pass is enough: it still carries the collecting or
  // storing of the levels above down to the stocks.
  return reset ? 2 : 1;
}

void fund_rank_stock(RankRun& run, std::string_view ticker, std::string_view letters) {
  const std::string name(ticker);
  FundFieldList& fields = *run.fields;
  // Decides whether the block is opened for writing, and whether it is written back at the end.
  const bool storing = std::any_of(letters.begin(), letters.end(), storing_letter);
  FundEntryList entries;
  DayNumber block_date = 0, split_date = 0;
  double factor = 0;
  int handle = -1;
  // Only a storing pass writes: the others read a read-only file too.
  if (fund_read_block(name, entries, block_date, handle, storing ? 1 : 0, split_date, factor, 0) != 0) return;
  // Ranked by the adjusted values; the block keeps the stored ones.
  FundEntryList adjusted = entries;
  // Only the copy is adjusted. It must keep the order of the entries, because the loop below finds
  // an adjusted value by the position of its stored entry.
  fund_split_adjust(adjusted, block_date, split_date, factor);
  bool had_entry = false;
  std::vector<std::string> missing;
  for (char letter : letters) {
    if (letter == ' ' || letter == 'X') continue;
    const char source = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (size_t i = 0; i < fields.size(); ++i) {
      const FundField& f = fields[i];
      if (!source_is(f, source)) continue;
      auto e = std::find_if(entries.begin(), entries.end(),
                            [&](const FundamentalEntry& x) { return x.field_name() == name_of(f); });
      if (e == entries.end()) {
        // Gathered on storing passes only, so that the collecting pass does not report the same
        // gap as well.
        if (upper(letter) && missing.size() < static_cast<size_t>(kFundFieldsMax)) missing.emplace_back(name_of(f));
        continue;
      }
      had_entry = true;
      double v = adjusted[static_cast<size_t>(e - entries.begin())].value;
      const bool price = fund_is_price_field(name_of(f));
      // Price failures are logged while collecting and kept quiet while storing, so that the two
      // passes do not log one failure twice.
      const int converted =
          price ? fund_price_ratio(name, v, upper(letter) ? 0 : 1, name_of(f), name_of(f) == "DIV-YIELD") : 0;
      FieldStats& st = run.stats[i];
      if (!upper(letter)) {
        // A value that is no number has no place in the population.
        if (!std::isfinite(v)) continue;
        st.lowest = std::min(st.lowest, v);
        st.highest = std::max(st.highest, v);
        continue;
      }
      // A price field without a usable price gets -1, not a rank for the 0 left in its value. The
      // entry's source and order are then blanked, so no earlier rank survives.
      const int rank = converted == 0 ? fund_rank_value(v, st.highest, st.lowest, f.record.rank_order) : -1;
      e->rank = static_cast<int16_t>(rank);
      e->rank_source = rank >= 0 ? f.record.rank_source : ' ';
      e->rank_order = rank >= 0 ? f.record.rank_order : ' ';
      if (!run.code_field.empty() && name_of(f) == run.code_field)
        fund_store_report_code(name, rank, run.code_prefix, run.code_overwrite);
    }
  }
  if (!storing) return;
  // Pruning and sorting must wait until here, as they would break the match by position between
  // the entries and their adjusted copy.
  fund_prune_sort_entries(entries, fields);
  const int count = fund_cut_entries(entries);
  // A block that has no date yet takes the run's effective date.
  if (block_date < 1) block_date = run.effective_date;
  fund_write_block(count, name, 2, 0, entries, fields, block_date, handle, 1, split_date, factor);
  // Single gaps are named only when the stock had at least one of the wanted fields; a stock with
  // no entries at all gets the one line below instead.
  if (had_entry)
    for (const std::string& field : missing) fund_log(name + " - no fundamentals for " + field + ".  Not ranked.");
  if (entries.empty()) fund_log(name + " - has no fundamental information.");
}

int fund_rank_master_list(RankRun& run) {
  std::string status = "   ";
  fund_reset_source_stats(run, 'D', ' ', status);
  // "d" collects over the whole list before "D" stores; the ranks of the first stocks would
  // otherwise rest on unfinished limits. ESC in either walk returns at once, and ranks already
  // stored stay.
  for (const char* letters : {"d", "D"}) {
    show_status(run, letters[0] == 'd' ? "Collecting Master Ticker List data..." : "Ranking Master Ticker List...");
    const int rc = walk_active_stocks([&](const std::string& ticker) {
      show_ticker(run, ticker);
      fund_rank_stock(run, ticker, letters);
    });
    if (rc != 1) return rc;
  }
  return 1;
}

int fund_rank_scan_stocks(RankRun& run) {
  show_status(run, "Collecting data for Scan File tickers...");
  std::string status = "   ";
  fund_reset_source_stats(run, 'F', ' ', status);
  ScanWalk w;
  w.scan_path = run.scan_directory;
  w.file_name = run.scan_file_name;
  w.service = run.service;
  w.ticker_row = run.place.ticker_row;
  w.ticker_column = run.place.ticker_column;
  w.centred = run.place.centred;
  bool named = false;
  // The scan file is opened and its header skipped anew for each pass, since the first pass reads
  // it to the end.
  for (const char* letters : {"f", "F"}) {
    if (letters[0] == 'F') show_status(run, "Ranking Scan File tickers...");
    ScanFileLines in;
    if (!fund_scan_name_is_valid(run.scan_file_name) ||
        (in.file = plat_fopen(run.scan_directory + run.scan_file_name, "rb")) == nullptr)
      return -2;
    int position = -1;
    int rc = fund_skip_scan_header(in, position, 0, run.service);
    const bool import = run.service == '@';
    if (rc == 0 && position == 0 && import && !in.stock_length()) in.skip_short();
    while (rc == 0 && position == 0 && !in.at_end()) {
      std::string ticker, exchange;
      int logged = 0;
      std::string_view line = in.line();
      // In an import file the line is cut before the date column, so that the ticker match sees
      // only what stands ahead of it.
      if (import && in.date_column >= 0) line = line.substr(0, static_cast<size_t>(in.date_column));
      if (fund_match_scan_ticker(w, line, in.ticker_column, ticker, logged, exchange)) {
        named = true;
        fund_rank_stock(run, ticker, letters);
      }
      // ESC only sets rc, so the file is still closed below; the result is then -1, which
      // fund_rank_fields takes as a stop.
      if (kbd_escape_pressed()) rc = 1;
      in.skip_short();
    }
    std::fclose(in.file);
    if (rc) return -1;
  }
  // Reported once after both passes, and only when no line matched a listed ticker.
  if (!named) fund_log(run.scan_file_name + " - no tickers in scan file found in Master Ticker List.");
  return 1;
}

int fund_rank_groups(RankRun& run, std::string_view symbol, char kind) {
  // The path starts empty and the parent is blank, which equals no kind, so the top group always
  // begins a population of its own.
  Walk walk{run, "   ", {}};
  return walk.group(symbol, kind, ' ');
}

int fund_has_weighted_field(const FundFieldList& fields) {
  return std::any_of(fields.begin(), fields.end(), [](const FundField& f) { return ranked(f) && f.record.weight > 0; })
             ? 1
             : 0;
}

int fund_rank_fields(RankRun& run) {
  run.stop = 0;
  // One entry for each field at the same index; the field list must not be reordered or resized
  // during the run.
  run.stats.assign(run.fields->size(), FieldStats{});
  fund_block_new_run();
  const std::string order = run.scan ? "MSGDF" : "MSGD";
  bool ran = false, walked = false;
  int result = 0;
  for (char letter : order) {
    if (!any_source(run, letter)) continue;
    int rc = 1;
    if (letter == 'D') {
      rc = fund_rank_master_list(run);
    } else if (letter == 'F') {
      rc = fund_rank_scan_stocks(run);
    } else if (!walked) {
      // One walk ranks all three of M, S and G.
      walked = true;
      // The walk is marked as done before these checks, so a missing or bad master sector is
      // reported once and not again for each of M, S and G. The sources D and F are still ranked.
      if (run.master_sector.empty()) {
        fund_log("No Master Sector entered in Fundamental Parameters.");
        msg_show(99);
        continue;
      }
      if (fund_check_master_sector(run.master_sector, 'S', 0) != 1) {
        fund_log("Rerank your Fundamentals after correcting your Master Sector.");
        continue;
      }
      rc = fund_rank_groups(run, run.master_sector, 'M');
    } else {
      continue;
    }
    ran = true;
    if (rc < 0) {
      result = rc;
      // The scan file returns -1 where the other sources return -4, so it needs its own test; -2,
      // an unreadable scan file, is a failure but not a stop.
      run.stop = rc == -4 || (letter == 'F' && rc == -1);
      break;
    }
  }
  clear_status(run);
  // Ratings are made from the ranks just stored, so they are left out after a stop or failure,
  // when no source ran, or when no ranked field has a weight.
  if (result < 0 || !ran || !fund_has_weighted_field(*run.fields)) return result;
  if ((result = fund_rate_stocks(run)) < 0) {
    run.stop = 1;
    clear_status(run);
    return result;
  }
  // Comes last because the order depends on the ratings stored just before. The list is read from
  // its file and written back to the same path, sorted by rating and held to 200 names.
  if (run.tag_list && !run.tag_list_name.empty() && run.tag_list_order == 1 && (run.scan || run.service == '@')) {
    show_status(run, "Loading taglist...");
    NameRing ring;
    const std::string path = lst_tag_list_path(run.tag_list_name);
    lst_load_tag_list(ring, path);
    lst_write_tag_list(ring, path, 1, *run.fields, 1, run.place);
  }
  clear_status(run);
  return result;
}
