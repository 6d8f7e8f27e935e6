// Portfolio groups built from the portfolio program's account and position
// files, and their index computation.
#include "programs/groupmaint/group_files.h"
#include "programs/groupmaint/portfolio_groups.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "common/error_log.h"
#include "forms/price_writers.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/price_history.h"
#include "market/ticker_name.h"
#include "programs/groupmaint/group_compute.h"
#include "programs/groupmaint/group_members.h"

namespace {

constexpr int kUpdateGroupLog = 6;
constexpr int kAccountSlot = 1, kPositionSlot = 2;

std::string trim(std::string_view s) {
  size_t a = 0, b = s.size();
  while (a < b && s[a] == ' ') ++a;
  while (b > a && s[b - 1] == ' ') --b;
  return std::string(s.substr(a, b - a));
}

// Every record of the position file open on the slot.
std::vector<PositionRecord> read_positions(int slot) {
  std::vector<PositionRecord> out;
  char key[KF_TEXT_SIZE] = {};
  PositionRecord r;
  // Only a result above 0 carries a record; 0 or a negative result ends the reading.
  for (int rc = pft_first_position(slot, key, r); rc > 0; rc = pft_next_position(slot, key, r))
    out.push_back(r);
  return out;
}

}  // namespace

// The empty result is the skip mark for both grp_portfolio_members and grp_compute_portfolio, so
// the member list and the weighting leave out the same positions.
std::string grp_position_ticker(const PositionRecord& position) {
  if (pft_position_kind(position) != 'S') return "";
  std::string ticker = trim(pft_position_symbol(position));
  // A member slot holds no blank: a ticker with one inside names nothing.
  if (ticker.find(' ') != std::string::npos) return "";
  return px_ticker_is_valid(ticker) ? ticker : "";
}

// The first character of the portfolio symbol is dropped, since the callers put their own "$" in
// front of the account.
std::string grp_usable_account(std::string_view account) {
  const std::string symbol = pft_portfolio_symbol(account);
  return symbol.empty() ? "" : symbol.substr(1);
}

void grp_portfolio_members(const std::vector<PositionRecord>& positions, PortfolioMembers& out) {
  out = PortfolioMembers{};
  for (const PositionRecord& p : positions) {
    const std::string ticker = grp_position_ticker(p);
    if (ticker.empty()) continue;
    const DayNumber date = pft_position_date(p);
    // This comes before the duplicate and limit checks, so a repeated or surplus ticker can still
    // move the start back: dates 500 and 300 for one ticker give 300. has_positions guards the
    // first comparison, as earliest starts at 0.
    if (!out.has_positions || date < out.earliest) out.earliest = date;
    out.has_positions = true;
    bool listed = false;
    for (int i = 0; i < out.count && !listed; ++i) listed = grp_member_at(out.members, i) == ticker;
    if (listed) continue;
    // The loop goes on when the slots are full, because later positions may still have an earlier
    // date.
    if (out.count == GROUP_MEMBER_SLOTS) {
      out.over_limit = true;
      continue;
    }
    grp_set_member(out.members, out.count++, ticker);
  }
}

int grp_build_portfolio_group(GroupRun& run, std::string_view account, std::string_view name,
                              const PortfolioMembers& members, int mode) {
  std::string symbol = "$";
  symbol.append(account);
  if (members.over_limit && run.log_lines)
    log_append(kUpdateGroupLog, 1, symbol, run.current, "More than maximum allowable - some ignored");
  const DayNumber first = members.has_positions ? members.earliest : run.current;
  PriceFile g;
  grp_name_file(g, symbol);
  // A result above 0 is an error and is returned; 0 means the file is open; a negative one falls
  // through to the create.
  int rc = px_open(g, 1, PX_GROUP_ONLY);
  if (rc > 0) return rc;
  // When the start day is unchanged, the file's stored days can stay and only the member list in
  // the header is replaced. A different start day needs a new file.
  if (rc == 0 && g.first_day == first) {
    std::memcpy(g.header + kHeaderMembersOffset, members.members, kMemberListBytes);
    // Pulling both last days back to the first day is what empties the kept file for a recompute.
    if (mode == GRP_RECOMPUTE) g.last_day = g.previous_last_day = g.first_day;
    rc = px_write_group_header(g, run.current, mode == GRP_RECOMPUTE);
    px_close(g, 0, 0);
    return rc;
  }
  // Otherwise the file is made anew (the create empties an old one).
  if (rc == 0) px_close(g, 0, 0);
  // The header texts hold only pointers, so the start day, the symbol and the shortened name are
  // kept in locals that live until the file is created.
  const std::string first_text = std::to_string(first);
  std::string account_name(name);
  account_name.resize(std::min<size_t>(account_name.size(), 35));
  HeaderFieldTexts texts;
  texts.text[1] = symbol.c_str();
  texts.text[2] = account_name.c_str();
  texts.text[3] = "P";
  texts.text[4] = "A";
  texts.text[5] = first_text.c_str();
  texts.text[7] = members.members;
  PriceFile created;
  if ((rc = px_create_group_file(created, texts))) return rc;
  return px_close(created, 0, 0);
}

// Reads the positions, brings the group file in line with them, then builds the day list, adds up
// each position's share and stores the index days. A nonzero rc skips the steps that follow, but
// the data date is put back in any case.
int grp_compute_portfolio(int interactive, int slot, std::string_view account,
                          std::string_view name, int mode, DayNumber first_date,
                          DayNumber last_date) {
  const std::string usable = grp_usable_account(account);
  if (usable.empty()) return 0;
  std::string position_file = pft_position_file_name(false, usable);
  if (position_file.empty() || kf_files_exist(prm_directory(DIR_ACCOUNT), position_file) != 0)
    return 0;
  GroupRun run;
  run.interactive = interactive;
  run.current = grp_current_data_day();
  const DayNumber saved = prm_params.data_date;
  // The global data date is changed for the length of the run, so every return below this line
  // must first put the saved one back, as the failed open does.
  prm_params.data_date = run.current;
  char text[KF_TEXT_SIZE] = {};
  std::strncpy(text, position_file.c_str(), KF_MAX_KEY);
  int rc = kf_call(slot, 0, 'O', text, 0, nullptr, nullptr, nullptr, 0);
  if (rc) {
    prm_params.data_date = saved;
    return rc;
  }
  // All positions are held in memory and the slot is closed before computing starts; the same list
  // then serves for the members and for the weights.
  const std::vector<PositionRecord> positions = read_positions(slot);
  kf_call(slot, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 2);
  PortfolioMembers members;
  grp_portfolio_members(positions, members);
  std::string symbol = "$";
  symbol.append(usable);
  rc = grp_build_portfolio_group(run, usable, name, members, mode);
  bool had_data = false, ran = false;
  if (!rc) {
    grp_show_step(run, "initializing");
    GroupDayList days;
    int pass_mode = mode;
    const int built = grp_build_day_list(run, symbol, pass_mode, days, first_date, last_date);
    // A cut day list is still computed with the days it has, and an up-to-date group skips the
    // computing without being an error. Other nonzero results end the run.
    if (built != 0 && built != GRP_LIST_CUT && built != GRP_UP_TO_DATE) rc = built;
    ran = !rc && built != GRP_UP_TO_DATE;
    if (ran) {
      grp_show_step(run, "processing");
      DayNumber latest = 0;
      // The loop takes positions, not distinct tickers: two lots of one ticker, 100 and 50 shares,
      // are added separately, each from its own date.
      for (const PositionRecord& p : positions) {
        const std::string ticker = grp_position_ticker(p);
        if (ticker.empty()) continue;
        MemberWeight w;
        w.portfolio = true;
        w.shares = pft_position_shares(p);
        w.short_position = pft_position_is_short(p);
        w.start_day = pft_position_date(p);
        const int r = grp_accumulate_member(run, w, ticker, 'G', days, had_data, latest);
        // A member reported as not found is left out of the index; other nonzero results stop the
        // loop.
        if (r != 0 && r != GRP_NOT_FOUND) {
          rc = r;
          break;
        }
        // Asked after each position. The nonzero rc then keeps a half-summed index from being
        // stored and the status from being finished.
        if (grp_check_discontinue(run)) {
          rc = GRP_DISCONTINUED;
          break;
        }
      }
      if (!rc && had_data) {
        grp_show_step(run, "storing");
        DayNumber next_first = first_date;
        rc = grp_store_index_days(run, symbol, pass_mode, days, nullptr, latest, next_first);
        // A negative result from storing does not count as a failure here, so the status is still
        // finished.
        if (rc < 0) rc = 0;
      }
    }
    // The status is also finished when nothing was computed; ran and had_data tell the two cases
    // apart.
    if (!rc) {
      int change = 0;
      rc = grp_finish_status(run, symbol, ran, had_data, nullptr, change);
    }
  }
  prm_params.data_date = saved;
  return rc;
}

int grp_compute_all_portfolios(int interactive, int mode, DayNumber first_date,
                               DayNumber last_date) {
  std::string list = "ACCLIST";
  if (kf_files_exist(prm_directory(DIR_ACCOUNT), list) != 0) return 0;
  char text[KF_TEXT_SIZE] = {};
  std::strncpy(text, list.c_str(), KF_MAX_KEY);
  AccountRecord account;
  if (int rc = ml_call(kAccountSlot, 0, 'O', text, account)) return rc;
  // Numbers and names are copied out first, so that the account list is closed again before the
  // first portfolio is computed.
  std::vector<std::pair<std::string, std::string>> accounts;
  char key[KF_TEXT_SIZE] = {};
  for (int rc = ml_call(kAccountSlot, 0, 'F', key, account); rc > 0;
       rc = ml_call(kAccountSlot, 0, 'N', key, account))
    accounts.emplace_back(pft_account_number(account), trim(account.name));
  ml_call(kAccountSlot, 0, 'C', nullptr, account);
  GroupRun shown;
  shown.interactive = interactive;
  int rc = 0;
  for (const auto& [number, name] : accounts) {
    grp_show_step(shown, "processing");
    std::string symbol = "$";
    symbol.append(number);
    grp_show_name(shown, 'P', symbol, name);
    // An account that is passed over returns 0 and the loop goes on; an error or GRP_DISCONTINUED
    // ends it for the remaining accounts too.
    if ((rc = grp_compute_portfolio(interactive, kPositionSlot, number, name, mode, first_date,
                                    last_date)))
      break;
  }
  return rc;
}
