// The step tests of the report batch and the table of its steps.
#include "programs/batchdriver/batch_steps.h"

#include <initializer_list>
#include <string>

#include "market/report_paths.h"
#include "market/report_selection.h"
#include "programs/batchdriver/currency_tests.h"
#include "programs/batchdriver/portfolio_tables.h"
#include "programs/fundreport/fund_report_tables.h"
#include "programs/stockreports/stock_report_tables.h"

namespace {

// Decides for each report family whether a batch run has nothing to do, outputs it or recomputes
// it. Each rpt_step_ function reduces the selection flags to one yes or no, picks the test that
// tells whether the family is current, and passes both on to daily_step or weekly_step, in some
// cases through control_step. kBatchStepTable lists these functions with their .EXE names in the
// order of the steps.
constexpr int kMenuBatchCode = 912;
constexpr int kGroupControl = 2;

// A position past the end of flags counts as not selected, so a short string is accepted. Only a
// capital Y selects.
bool any_of(std::string_view flags, std::initializer_list<int> positions) {
  for (int p : positions)
    if (p < static_cast<int>(flags.size()) && flags[p] == 'Y') return true;
  return false;
}

// Code 912 without generate all serves only what is selected; the other
// batches bring every stale family up to date.
bool selected_only(int code, int generate_all) { return code == kMenuBatchCode && !generate_all; }

// The currency test comes in as a callable so that it runs only when its answer matters: under
// code 912 without generate all, an unselected family returns before it is called.
int daily_step(int code, int generate_all, bool selected, const auto& current) {
  if (selected_only(code, generate_all)) {
    if (!selected) return STEP_NOTHING;
    return current() ? STEP_OUTPUT : STEP_RECOMPUTE;
  }
  // Here staleness comes before selection: a stale family gives STEP_RECOMPUTE even when
  // unselected, and selection only decides between output and nothing for a current one.
  if (!current()) return STEP_RECOMPUTE;
  return selected ? STEP_OUTPUT : STEP_NOTHING;
}

// Weekly families are output unasked only on the last trading day of the week.
int weekly_step(int code, int generate_all, DayNumber data_date, bool selected,
                const std::string& path, int family) {
  int last_day = 0;
  if (selected_only(code, generate_all)) {
    if (!selected) return STEP_NOTHING;
    // last_day plays no part in this branch, so a selected weekly family that is current is output
    // on any day of the week.
    return rpt_control_in_week(data_date, last_day, path, family) ? STEP_OUTPUT : STEP_RECOMPUTE;
  }
  if (!rpt_control_in_week(data_date, last_day, path, family)) return STEP_RECOMPUTE;
  // A current, selected family still gives STEP_NOTHING while last_day is 0.
  return last_day && selected ? STEP_OUTPUT : STEP_NOTHING;
}

// The lambda holds path by reference, which works because daily_step calls it before returning,
// while the caller's string still exists.
int control_step(int code, int generate_all, DayNumber data_date, bool selected,
                 const std::string& path, int family) {
  return daily_step(code, generate_all, selected,
                    [&] { return rpt_control_is_today(data_date, path, family) != 0; });
}

}  // namespace

// The same 0 goes to the selection test and to the control file path, as 1 does in the weekly
// step; the two must match, or one family's selection would be judged by the other's file.
int rpt_step_daily_stock(int code, int generate_all, DayNumber data_date, std::string_view flags) {
  return control_step(code, generate_all, data_date, rpt_any_selected(0, flags) != 0,
                      rpt_stock_file_path(0, STOCK_FILE_CONTROL), RPT_FAMILY_STOCK);
}

int rpt_step_weekly_stock(int code, int generate_all, DayNumber data_date, std::string_view flags) {
  return weekly_step(code, generate_all, data_date, rpt_any_selected(1, flags) != 0,
                     rpt_stock_file_path(1, STOCK_FILE_CONTROL), RPT_FAMILY_STOCK);
}

int rpt_step_mutual_fund(int code, int generate_all, DayNumber data_date, std::string_view flags) {
  return weekly_step(code, generate_all, data_date, any_of(flags, {SEL_MUTUAL_FUND}),
                     rpt_fund_file_path(FUND_FILE_CONTROL), RPT_FAMILY_FUND);
}

// Three selections share one control file, so a Y for any one of them selects the whole family.
int rpt_step_daily_group(int code, int generate_all, DayNumber data_date, std::string_view flags) {
  return control_step(code, generate_all, data_date,
                      any_of(flags, {SEL_DAILY_GROUP, SEL_DAILY_SECTOR, SEL_TRENDLINE_BREAKOUTS}),
                      rpt_group_file_path(0, kGroupControl), RPT_FAMILY_GROUP);
}

int rpt_step_weekly_group(int code, int generate_all, DayNumber data_date, std::string_view flags) {
  return weekly_step(code, generate_all, data_date,
                     any_of(flags, {SEL_WEEKLY_GROUP, SEL_WEEKLY_SECTOR}),
                     rpt_group_file_path(1, kGroupControl), RPT_FAMILY_GROUP);
}

// Currency comes from the market log's own test and not from a control file, so this calls
// daily_step directly.
int rpt_step_market_log(int code, int generate_all, DayNumber data_date, std::string_view flags) {
  return daily_step(code, generate_all, any_of(flags, {SEL_MARKET_LOG}),
                    [&] { return rpt_market_log_is_today(data_date) != 0; });
}

int rpt_step_portfolio(int code, int generate_all, DayNumber data_date, std::string_view flags) {
  return control_step(code, generate_all, data_date,
                      any_of(flags, {SEL_PORTFOLIO_FIRST, SEL_PORTFOLIO_FIRST + 1}),
                      pft_file_path(PFT_FILE_CONTROL), RPT_FAMILY_PORTFOLIO);
}

// The leading number is not the row index: it skips 4, so row 4 carries 5. The array size is fixed
// by kBatchSteps; removing a row without lowering it would leave a defaulted entry at the end.
const BatchStep kBatchStepTable[kBatchSteps] = {
    {0, rpt_step_daily_stock, "QRMMOD3.EXE", "0", "QRMMOD3C.EXE", "0", 0},
    {1, rpt_step_weekly_stock, "QRMMOD3.EXE", "1", "QRMMOD3C.EXE", "1", 0},
    {2, rpt_step_mutual_fund, "QRMMOD3F.EXE", "3", "QRMMOD3F.EXE", "2", 0},
    {3, rpt_step_daily_group, "QRMMOD3A.EXE", "4", "QRMMOD3A.EXE", "3", 1},
    {5, rpt_step_weekly_group, "QRMMOD3A.EXE", "6", "QRMMOD3A.EXE", "5", 1},
    {6, rpt_step_market_log, "QRMMOD3H.EXE", "7", "QRMMOD3H.EXE", "6", kNoListCheck},
    {7, rpt_step_portfolio, "QRMMOD6A.EXE", "8", "QRMMOD6A.EXE", "7", 2},
};

// Gives the first match, so 'b' in "abcb" is 1. Searching for '\0' gives -1, as the loop ends
// before comparing the terminator.
int txt_char_index(char c, const char* text) {
  for (int i = 0; text[i] != '\0'; ++i)
    if (text[i] == c) return i;
  return -1;
}
