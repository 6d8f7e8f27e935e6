// The steps of the ticker symbol change.
#include "programs/datamaint/symbol_change.h"

#include <cstring>

#include "common/dos_services.h"
#include "common/file_error.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "forms/account_reader.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/ticker_name.h"
#include "programs/datamaint/list_files.h"
#include "programs/datamaint/list_renames.h"
#include "programs/datamaint/option_files.h"
#include "programs/datamaint/tag_lists.h"
#include "programs/fundamentals/ticker_data.h"
#include "programs/groupmaint/gm_screen.h"

namespace {

// The step after which dm_run_change returns early. It returns before moving on, so the journal
// still names this step and a later run does it again.
int g_stop_after = 0;

// Filled or cut to 16 characters, so each text covers the last and an empty one clears the spot.
void status(std::string_view text) {
  std::string padded(text);
  padded.resize(16, ' ');
  gm_value(21, 58, padded);
}

// Zeroing the whole field removes the rest of a longer old text. At most size - 1 bytes are
// copied, so the last stays zero; a field of 9 takes 8 characters. The size must be at least 1.
void set_field(char* field, size_t size, std::string_view text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

// DOS gives code 5, access denied, for more than one cause, so the caller also tells whether the
// target exists. If it does, the dialog reports that, and otherwise a read-only file.
int file_class_of(int dos_error, bool target_exists) {
  switch (dos_error) {
    case 2:
    case 3: return FERR_NOT_FOUND;
    case 4: return FERR_TOO_MANY_FILES;
    case 5: return target_exists ? FERR_EXISTS : FERR_READ_ONLY;
    default: return FERR_WRITE;
  }
}

int key_get(char letter, const std::string& ticker, WholeTickerRecord& r) {
  char key[KF_TEXT_SIZE] = {};
  std::strncpy(key, ticker.c_str(), KF_MAX_KEY);
  return dm_ticker_call(kTickerSlot, letter, key, r);
}

void list_error() { ferr_show_dialog(FERR_WRITE, "FILE WRITE ERROR - TICLIST"); }

// The record under the new key, the old one removed.
bool move_record(const SymbolChange& c) {
  WholeTickerRecord r;
  // A repeated step may find the old record already gone. If the new one is there the move was
  // done before and counts as a success; only when both are absent is it an error.
  if (key_get('G', c.old_ticker, r) <= 0) {
    if (key_get('G', c.new_ticker, r) > 0) return true;
    msg_show(25);
    return false;
  }
  set_field(r.fields.ticker, sizeof r.fields.ticker, c.new_ticker);
  set_field(r.fields.name, sizeof r.fields.name, c.name);
  set_field(r.fields.exchange, sizeof r.fields.exchange, c.market);
  if (!c.old_base.empty()) set_field(r.fields.option_base, sizeof r.fields.option_base, c.new_base);
  set_field(r.fields.status, sizeof r.fields.status, "A");
  // The new record is stored before the old one is deleted. An interruption between the two leaves
  // both, and a repeat finds the old one and does the move again; the other order could lose the
  // record.
  if (key_get('S', c.new_ticker, r) <= 0 || key_get('D', c.old_ticker, r) <= 0) {
    list_error();
    return false;
  }
  return true;
}

// Reads under the new ticker, so it works only once STEP_LIST has moved the record.
bool record_of(const SymbolChange& c, TickerListRecord& out) {
  WholeTickerRecord r;
  if (key_get('G', c.new_ticker, r) <= 0) {
    msg_show(25);
    return false;
  }
  out = r.fields;
  return true;
}

std::string price_path(const std::string& ticker) {
  return px_file_name(prm_directory(DIR_TICKER), ticker, ".DTA");
}

bool header(const SymbolChange& c) {
  // A ticker without a price file has no header to bring up to date, so the step counts as done.
  if (!sys_file_exists(price_path(c.new_ticker))) return true;
  TickerListRecord r;
  return record_of(c, r) && px_update_stock_header(fund_record_header_texts(r)) == 0;
}

// <ticker>OPT.DAT and .IDX move together: the first goes back when the
// second cannot follow.
bool option_files(const SymbolChange& c) {
  const std::string from = ml_option_file_path(c.old_ticker), to = ml_option_file_path(c.new_ticker);
  // Noted before the renames, because a missing .DAT also passes the first one. Only a file that
  // was there to be moved may be moved back when the .IDX fails.
  const bool data_now = sys_file_exists(from + ".DAT");
  if (dm_rename_checked(from + ".DAT", to + ".DAT") != 0) return false;
  if (dm_rename_checked(from + ".IDX", to + ".IDX") == 0) return true;
  if (data_now) sys_rename_file(to + ".DAT", from + ".DAT");
  return false;
}

bool option_symbols(const SymbolChange& c) {
  if (!dm_base_changed(c.old_base, c.new_base)) return true;
  const int rc = dm_update_option_file(0, c.new_ticker, c.new_base, 0);
  // The results 0 and -1 both let the change go on; any other stops it at this step.
  return rc == 0 || rc == -1;
}

// An existing DO_ file of the new base is the old ticker's own (the base
// field allows no other): it stays, as a DOS rename would leave it.
bool option_base_file(const SymbolChange& c) {
  if (!dm_base_changed(c.old_base, c.new_base)) return true;
  const std::string from = pft_option_data_path(c.old_base), to = pft_option_data_path(c.new_base);
  if (sys_file_exists(to)) return true;
  return dm_rename_checked(from, to) == 0;
}

bool option_base_data(const SymbolChange& c) {
  TickerListRecord r;
  return record_of(c, r) && dm_write_option_base_file(r) == 0;
}

// Carries out one step and tells whether the next may follow. A step can be run again after an
// interruption, so each has to accept work already done. A ticker without an old option base
// passes the option steps untouched. The groups step also takes a negative result as success,
// unlike the tag lists and positions.
bool run_step(SymbolChange& c, int step) {
  const bool options = !c.old_base.empty();
  switch (step) {
    case STEP_LIST: return move_record(c);
    case STEP_PRICE_FILE: return dm_rename_checked(price_path(c.old_ticker), price_path(c.new_ticker)) == 0;
    case STEP_HEADER: return header(c);
    case STEP_HISTORY_FILE:
      if (!options) return true;
      status("Changing Options");
      return dm_rename_checked(pft_ticker_history_path(c.old_ticker),
                               pft_ticker_history_path(c.new_ticker)) == 0;
    case STEP_OPTION_FILES: return !options || option_files(c);
    case STEP_OPTION_SYMBOLS: return !options || option_symbols(c);
    case STEP_OPTION_BASE_FILE: return !options || option_base_file(c);
    case STEP_OPTION_BASE_DATA: return !options || option_base_data(c);
    case STEP_TAG_LISTS:
      status("Searching Tags");
      return dm_rename_in_tag_lists(c.old_ticker, c.new_ticker) == 0;
    case STEP_GROUPS:
      status("Searching Groups");
      return dm_rename_in_groups(c.old_ticker, c.new_ticker) <= 0;
    case STEP_POSITIONS:
      status("Ledgerwise");
      return dm_rename_in_positions(c.old_ticker, c.new_ticker, c.old_base, c.new_base) == 0;
    default: return true;
  }
}

}  // namespace

int dm_rename_checked(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return 0;
  // A missing source is a success: either the ticker never had such a file or an earlier run has
  // already renamed it. This is what lets the rename steps be repeated.
  if (!sys_file_exists(from)) return 0;
  const int rc = sys_rename_file(from, to);
  // Whether the target exists is asked only after the failure, to choose the right message for an
  // access error.
  if (rc) ferr_show_dialog(file_class_of(rc, sys_file_exists(to)), "FILE RENAME ERROR - " + to);
  return rc;
}

void dm_test_stop_after_step(int step) { g_stop_after = step; }

// Starts at the step already in change, so a partly done change can be taken up again. The journal
// is written before each step runs and names that step. A failure or an early stop leaves it in
// place, with change.step on the step to repeat, and it is deleted only after the last step.
int dm_run_change(SymbolChange& change) {
  status("Changing Ticker");
  if (dm_write_journal(change) != 0) return DM_CHANGE_FAILED;
  while (change.step < STEP_END) {
    if (!run_step(change, change.step)) return DM_CHANGE_FAILED;
    if (g_stop_after == change.step) return DM_CHANGE_STOPPED;
    ++change.step;
    // STEP_END is not written, since no work remains then and the journal is deleted just below.
    // If this write fails the run ends before the next step has begun.
    if (change.step < STEP_END && dm_write_journal(change) != 0) return DM_CHANGE_FAILED;
  }
  dm_delete_journal();
  status("");
  return DM_CHANGE_DONE;
}
