// The clearing passes of Clear Fundamental Data.
#include "programs/fundamentals/clear_passes.h"

#include <cstring>
#include <vector>

#include "common/keyboard.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/price_history.h"
#include "market/ticker_name.h"
#include "programs/fundamentals/fund_log.h"
#include "programs/fundamentals/scan_name.h"
#include "programs/fundamentals/scan_tickers.h"
#include "programs/fundamentals/ticker_data.h"

namespace {

// The group list needs a slot of its own because the ticker list stays open in kFundListSlot while
// groups are walked and their members looked up.
constexpr int kGroupListSlot = 1;
constexpr int kTickerRow = 21, kTickerCells = 9;
constexpr int kStatusRow = 19, kStatusColumn = 32;
constexpr const char* kStatusText = "Clearing data...";

// 'F' is left out: the scan file is handled by fund_clear_request after these passes.
bool by_kind(char kind) { return kind == 'T' || kind == 'G' || kind == 'S'; }
// A blank letter marks a side that is not wanted, so the group walk skips that side for each
// stock.
bool member_letter(char letter) { return letter == 'G' || letter == 'S'; }

void show_ticker(std::string_view ticker) {
  scr_blank_run(kTickerRow, 34, kTickerCells);
  // Centred on column 38: a ticker of four letters starts at 36 and one of nine at 34, which fills
  // the nine blanked cells exactly.
  scr_write_at(kTickerRow, 38 - static_cast<int>(ticker.size()) / 2, text_fg(), text_bg(), ticker);
}

int close_slot(int slot) {
  char none[KF_TEXT_SIZE] = {};
  return kf_call(slot, 0, 'C', none, 0, nullptr, nullptr, nullptr, 0);
}

bool active_stock(const TickerListRecord& r) { return r.type[0] == 'S' && r.status[0] == 'A'; }

// The named group or sector of each side, then every one of the kind for
// the sides left blank.
int kind_pass(const FundClearRequest& q, char fund_kind, char codes_kind, char kind) {
  // Members of a named group are taken as stocks, members of a sector as groups to be opened in
  // turn.
  const int tickers = kind == 'G';
  int result = 1;
  if (fund_kind == kind && !q.fund_name.empty()) {
    // Each side gets its own set. With a shared one, naming the same group for both sides would
    // make the second call skip it as already seen.
    FundGroupsSeen seen;
    result = fund_clear_group_members(q.fund_name, tickers, kind, ' ', seen);
  }
  if (result > 0 && codes_kind == kind && !q.codes_name.empty()) {
    FundGroupsSeen seen;
    result = fund_clear_group_members(q.codes_name, tickers, ' ', kind, seen);
  }
  // Sides left blank share one walk of the group list, so each group is read once for both.
  const bool all_fund = fund_kind == kind && q.fund_name.empty();
  const bool all_codes = codes_kind == kind && q.codes_name.empty();
  if (result > 0 && (all_fund || all_codes))
    result = fund_clear_list_groups(tickers, all_fund ? kind : ' ', all_codes ? kind : ' ');
  return result;
}

}  // namespace

int fund_clear_request(const FundClearRequest& q, std::string_view scan_path, char service) {
  if (!q.fundamentals && !q.codes) {
    msg_show(32);
    return 0;
  }
  if (!fund_open_list(kFundListSlot, DIR_TICKER, "TICLIST")) {
    msg_show(34);
    return -3;
  }
  // A kind left over from a side that is not asked for becomes a blank, so it cannot start a pass.
  const char fund_kind = q.fundamentals ? q.fund_kind : ' ';
  const char codes_kind = q.codes ? q.codes_kind : ' ';
  int result = 0;
  // A stock that failed (-3) and a stop with Esc (-4) both become -2 here, and the scan file pass
  // is then not run.
  if ((by_kind(fund_kind) || by_kind(codes_kind)) && fund_clear_by_kind(q) <= 0) result = -2;
  if (result == 0 && (fund_kind == 'F' || codes_kind == 'F')) {
    // The name is stored before the walk, so it is kept even when the walk fails or is stopped.
    fund_write_scan_name(q.scan_file);
    ScanWalk w;
    w.act_on_missing = 1;
    w.scan_path = scan_path;
    w.file_name = q.scan_file;
    w.service = service;
    w.clear_items = q.fundamentals;
    // One walk serves both sides, and their letters go along because one side may be 'F' while the
    // other was cleared by another kind.
    w.clear_items_letter = fund_kind;
    w.clear_codes = q.codes;
    w.clear_codes_letter = codes_kind;
    w.ticker_row = 18;
    w.ticker_column = 38;
    w.status_row = 20;
    w.status_column = 38;
    w.centred = 1;
    result = fund_collect_scan_tickers(w);
    // A -2 shows message 33 and then 40; other failures show 40 alone.
    if (result != 0) {
      if (result == -2) msg_show(33);
      msg_show(40);
    }
  }
  close_slot(kFundListSlot);
  return result;
}

int fund_clear_by_kind(const FundClearRequest& q) {
  scr_write_at(kStatusRow, kStatusColumn, text_fg() + 16, text_bg(), kStatusText);
  const char fund_kind = q.fundamentals ? q.fund_kind : ' ';
  const char codes_kind = q.codes ? q.codes_kind : ' ';
  // Starts positive, and each later pass requires it to be positive still, so the first failure or
  // Esc skips the rest.
  int result = 1;
  if (fund_kind == 'T' || codes_kind == 'T') {
    // Named sides go first, then the blank ones together. With fundamentals for ABC and codes for
    // all, ABC is cleared first and the list is then walked with the letters ' ' and 'T'.
    if (fund_kind == 'T' && !q.fund_name.empty()) result = fund_clear_tickers('T', ' ', q.fund_name);
    if (result > 0 && codes_kind == 'T' && !q.codes_name.empty())
      result = fund_clear_tickers(' ', 'T', q.codes_name);
    const bool all_fund = fund_kind == 'T' && q.fund_name.empty();
    const bool all_codes = codes_kind == 'T' && q.codes_name.empty();
    if (result > 0 && (all_fund || all_codes))
      result = fund_clear_tickers(all_fund ? 'T' : ' ', all_codes ? 'T' : ' ', "");
  }
  if (result > 0 && (fund_kind == 'G' || codes_kind == 'G'))
    result = kind_pass(q, fund_kind, codes_kind, 'G');
  if (result > 0 && (fund_kind == 'S' || codes_kind == 'S'))
    result = kind_pass(q, fund_kind, codes_kind, 'S');
  if (result == -3) msg_show(37);
  // Both screen lines are blanked after failures and Esc as well.
  scr_blank_run(kTickerRow, 34, kTickerCells);
  scr_blank_run(kStatusRow, kStatusColumn, static_cast<int>(std::strlen(kStatusText)));
  return result;
}

int fund_clear_tickers(char fund_letter, char codes_letter, std::string_view ticker) {
  TickerListRecord r{};
  char key[KF_TEXT_SIZE] = {};
  int rc;
  if (!ticker.empty()) {
    // The copy stops at KF_MAX_KEY bytes, and the zeroed buffer provides the terminator. A ticker
    // that is not in the list leaves rc at zero or less, so nothing is cleared and the result is
    // still 1.
    std::memcpy(key, ticker.data(), std::min<size_t>(ticker.size(), KF_MAX_KEY));
    rc = ml_call(kFundListSlot, 0, 'G', key, r);
  } else {
    rc = ml_call(kFundListSlot, 0, 'F', key, r);
  }
  int result = 1;
  while (rc > 0) {
    if (active_stock(r)) {
      // A ticker that fills the whole record field has no terminator, so its length is bounded by
      // the field size.
      const std::string listed(r.ticker, strnlen(r.ticker, sizeof r.ticker));
      show_ticker(listed);
      // A failure is remembered while the walk goes on, so one bad stock does not keep the others
      // from being cleared.
      if (fund_letter == 'T' && fund_clear_block(listed, 1) != 1) result = -3;
      if (codes_letter == 'T') fund_clear_report_code(r);
    }
    if (kbd_escape_pressed()) return -4;
    if (!ticker.empty()) break;
    rc = ml_call(kFundListSlot, 0, 'N', key, r);
  }
  return result;
}

int fund_clear_group_members(std::string_view symbol, int tickers, char fund_letter, char codes_letter,
                             FundGroupsSeen& seen) {
  const std::string group(symbol);
  // The symbol is recorded before its members are read; a group that lists itself therefore finds
  // itself in the set and the recursion ends.
  if (!px_ticker_is_valid(group) || !seen.insert(group).second) return 1;
  std::vector<std::string> members;
  if (grp_read_member_tickers(group, members, 0) != 0) return 1;
  int result = 1;
  for (const std::string& member : members) {
    if (tickers) {
      show_ticker(member);
      if (member_letter(fund_letter) && fund_clear_block(member, 1) != 1) result = -3;
      TickerListRecord r{};
      // The report code sits in the list record, so the member must be found there as an active
      // stock; the fundamentals are cleared without that test.
      if (member_letter(codes_letter) && fund_get_listed(member, r) && active_stock(r)) fund_clear_report_code(r);
    } else if (!seen.count(member)) {
      // The header is opened to learn the member's type, which decides how its own members are
      // read. The type is copied out before the file is closed.
      PriceFile file;
      std::memcpy(file.ticker, member.data(), std::min(member.size(), sizeof file.ticker - 1));
      if (px_open_group_header(file, 0) != 0) {
        fund_log(member + " - cannot open file.");
        result = -3;
      } else {
        const char type = file.security_type;
        px_close(file, 0, 0);
        const int rc =
            fund_clear_group_members(member, type != 'S' && type != 'A', fund_letter, codes_letter, seen);
        // Esc unwinds through all levels at once, while a failed stock is noted and the remaining
        // members are still handled.
        if (rc == -4) return -4;
        if (rc < 0) result = -3;
      }
    }
    if (kbd_escape_pressed()) return -4;
  }
  return result;
}

int fund_clear_list_groups(int groups, char fund_letter, char codes_letter) {
  if (!fund_open_list(kGroupListSlot, DIR_GROUP, "GRPLIST")) {
    msg_show(38);
    return 1;
  }
  // One set for the whole walk: a group that belongs to two sectors is cleared once, and so is one
  // met both as a member and as a list record.
  FundGroupsSeen seen;
  GroupListRecord r{};
  char key[KF_TEXT_SIZE] = {};
  int result = 1;
  for (int rc = ml_call(kGroupListSlot, 0, 'F', key, r); rc > 0;
       rc = ml_call(kGroupListSlot, 0, 'N', key, r)) {
    const char type = r.type[0];
    const std::string symbol(r.symbol, strnlen(r.symbol, sizeof r.symbol));
    // Records of other types or without status 'A' leave this at 1 and count as done.
    int done = 1;
    if (r.status[0] == 'A') {
      if (groups && (type == 'G' || type == 'B'))
        done = fund_clear_group_members(symbol, 1, fund_letter, codes_letter, seen);
      else if ((groups && type == 'A') || (!groups && type == 'S'))
        done = fund_clear_group_members(symbol, 0, fund_letter, codes_letter, seen);
    }
    if (done == -4) {
      // Leaves the loop instead of returning, so that the list slot is closed.
      result = -4;
      break;
    }
    if (done < 0) result = -3;
    if (kbd_escape_pressed()) {
      result = -4;
      break;
    }
  }
  close_slot(kGroupListSlot);
  return result;
}
