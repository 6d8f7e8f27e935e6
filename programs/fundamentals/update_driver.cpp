// The fundamentals update driver.
#include "programs/fundamentals/update_driver.h"

#include <cstring>
#include <string>

#include "common/dialog_wait.h"
#include "common/message_pager.h"
#include "market/keyed_file.h"
#include "market/params.h"
#include "programs/fundamentals/fund_log.h"
#include "programs/fundamentals/fund_ranking.h"
#include "programs/fundamentals/ticker_data.h"
#include "programs/fundamentals/update_dialogs.h"

namespace {

// Stops at the first zero byte or at the field's size, so a record field with no terminator is
// read no further than its end.
std::string text_of(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

}  // namespace

int fund_count_ranked_fields(const FundFieldList& fields, int interactive) {
  bool scan = false, other = false;
  for (const FundField& f : fields) {
    // Sorts the ranked fields into two flags; nothing is counted, and the result is 1 or 0.
    if (f.record.rank_flag != 'Y') continue;
    (f.record.rank_source == 'F' ? scan : other) = true;
  }
  // Both kinds give message 104, scan file fields alone 105 and no ranked field 85. Fields ranked
  // only from other sources show nothing.
  if (interactive) {
    if (scan)
      msg_show(other ? 104 : 105);
    else if (!other)
      msg_show(85);
  } else if (scan) {
    fund_log("You have a fundmental field(s) ranked by Scan File.");
    fund_log("To ReRank this field run the Process Scan File function.");
  }
  // Fields ranked by scan file alone give 0, the same as no ranked field.
  return other ? 1 : 0;
}

int fund_update_driver(int& stop, FundFieldList& fields, DayNumber effective_date, const FundParamsRecord& params,
                       std::string_view scan_name, int scan, const StatusPlace& place) {
  stop = 0;
  RankRun rank;
  // The first field with a prefix supplies the code settings and later ones are ignored. If there
  // is none, rank keeps its initial values.
  for (const FundField& f : fields)
    if (f.record.urc_prefix[0] != 0) {
      rank.code_field = text_of(f.record.name, sizeof f.record.name);
      rank.code_prefix = text_of(f.record.urc_prefix, sizeof f.record.urc_prefix);
      rank.code_overwrite = f.record.overwrite == 'Y';
      break;
    }
  if (!fund_open_list(kFundListSlot, DIR_TICKER, "TICLIST")) {
    msg_show(34);
    if (sys_batch_run) fund_log(" Unable to open the Master Ticker List.");
    return -3;
  }
  const std::string scan_path = text_of(params.scan_path, sizeof params.scan_path);
  const std::string name(scan_name);
  int result = 0;
  if (scan) {
    ScanWalk walk;
    walk.scan_path = scan_path;
    walk.file_name = name;
    walk.service = params.service;
    walk.ticker_row = place.ticker_row;
    walk.ticker_column = place.ticker_column;
    walk.status_row = place.status_row;
    walk.status_column = place.status_column;
    walk.centred = place.centred;
    // -2 counts nothing: the import finds out and says so itself.
    result = fund_collect_scan_tickers(walk) == -1 ? -1 : 0;
    // Declared ahead of the dialog, which writes the start date and the add flag straight into it.
    ScanImport q;
    // The dialog is skipped when no ticker was missing or the service is '@'; the import then runs
    // with the initial start date and add flag. Declining it gives -1, which skips both the import
    // and the ranking.
    if (result == 0 && walk.not_found > 0 && params.service != '@')
      result = fund_add_tickers_dialog(walk.not_found, q.start_date, q.add) < 0 ? -1 : 0;
    if (result == 0) {
      // The import and the ranking get the same list, so a change the import makes to it is there
      // for the ranking.
      q.fields = &fields;
      q.effective_date = effective_date;
      q.scan_directory = scan_path;
      q.scan_file_name = name;
      q.service = params.service;
      q.tag_list = params.tag_list_flag == 1;
      q.tag_list_name = text_of(params.tag_list_name, sizeof params.tag_list_name);
      q.tag_list_mode = params.tag_list_mode;
      q.group = params.group_flag == 1;
      q.group_ticker = text_of(params.group_ticker, sizeof params.group_ticker);
      q.group_first_date = params.group_first_date;
      q.group_description = text_of(params.group_description, sizeof params.group_description);
      q.place = place;
      result = fund_import_scan_file(q);
      // The message does not alter the result: -2 still skips the ranking and goes back to the
      // caller.
      if (result == -2) msg_show(33);
    }
    // Only -1 from this stage sets stop; other negative results leave it 0.
    stop = result == -1;
  }
  // Without a scan the result is still 0, so control comes straight here.
  if (result == 0) {
    rank.fields = &fields;
    rank.scan_file_name = name;
    rank.scan = scan;
    rank.effective_date = effective_date;
    rank.scan_directory = scan_path;
    rank.service = params.service;
    rank.master_sector = text_of(params.master_sector, sizeof params.master_sector);
    rank.tag_list = params.tag_list_flag == 1;
    rank.tag_list_name = text_of(params.tag_list_name, sizeof params.tag_list_name);
    rank.tag_list_order = params.tag_list_order;
    rank.rating_codes = params.urc_flag == 1;
    rank.rating_prefix = text_of(params.urc_prefix, sizeof params.urc_prefix);
    rank.rating_overwrite = params.overwrite_flag == 1;
    rank.place = place;
    const int rc = fund_rank_fields(rank);
    // A result of zero or more from the ranking is returned as 0, and rank.stop is passed on only
    // with a negative one.
    if (rc < 0) {
      result = rc;
      stop = rank.stop;
    }
  }
  // Each path after a successful open ends here, so the list's slot is closed after a stop or an
  // error too. The -3 return skips this because the list did not open.
  char none[KF_TEXT_SIZE] = {};
  kf_call(kFundListSlot, 0, 'C', none, 0, nullptr, nullptr, nullptr, 0);
  return result;
}
