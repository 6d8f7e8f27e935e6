// Portfolio report tables: paths, field lists, bindings, creation, indexes,
// opening and the control record.
#include "programs/batchdriver/portfolio_tables.h"

#include <vector>

#include "common/date_texts.h"
#include "common/file_error.h"
#include "market/report_bindings.h"
#include "market/report_dir.h"
#include "market/report_index_build.h"
#include "market/report_table_date.h"
#include "platform/files.h"

// Defines the layout of the three portfolio tables and does the work on them: creating, indexing,
// opening and reading. Field lists and member lists run in parallel, and binding walks both to
// fill global references, which hold for the table selected at that moment. Data is reached in a
// fixed order: build the path, open or create, bind, then read through the references. The table
// layer must already be running, and several functions close every open table, not just their own.
const FieldSpec kPortfolioAccountFields[kPortfolioAccountFieldCount] = {
    {"ACCOUNT", 'C', 5, 0, 0},   {"NAME", 'C', 20, 0, 0},    {"BROKER", 'C', 20, 0, 0},
    {"TOT_COST", 'N', 12, 2, 0}, {"TOT_PFT", 'N', 12, 2, 0},
};

// A field added or moved here needs the same change in kTransactionMembers, because binding pairs
// the two by position.
const FieldSpec kPortfolioTransactionFields[kPortfolioTransactionFieldCount] = {
    {"TRX_ACCT", 'C', 5, 0, 0},  {"TRANS", 'C', 5, 0, 0},     {"TICKER", 'C', 8, 0, 0},
    {"OWNER", 'C', 8, 0, 0},     {"ISSUE", 'C', 1, 0, 0},     {"TDATE", 'C', 8, 0, 0},
    {"B_S", 'C', 1, 0, 0},       {"QTY", 'N', 5, 0, 0},       {"TPRICE", 'N', 12, 4, 0},
    {"CU_PRICE", 'N', 12, 4, 0}, {"STOP_PR", 'N', 12, 4, 0},  {"DSP_TYPE", 'C', 1, 0, 0},
    {"COST", 'N', 12, 2, 0},     {"PROFIT", 'N', 12, 2, 0},   {"ROI", 'N', 6, 0, 0},
    {"AROI", 'N', 6, 0, 0},      {"STP_TYPE", 'C', 1, 0, 0},  {"SELL", 'C', 1, 0, 0},
    {"ACTION", 'C', 2, 0, 0},
};

const FieldSpec kPortfolioSummaryFields[kPortfolioSummaryFieldCount] = {
    {"RPT_DATE", 'D', 8, 0, 0},
    {"INTRADAY", 'L', 1, 0, 0},
    {"PFT_COST", 'N', 14, 2, 0},
    {"PFT_PFT", 'N', 14, 2, 0},
};

// Filled by the binding functions below; they must be bound again after another table of the same
// layout is opened.
PortfolioAccountFieldRefs pft_account_refs;
PortfolioTransactionFieldRefs pft_transaction_refs;
PortfolioSummaryFieldRefs pft_control_refs;

namespace {

// Each reference takes the field of the same position in the table's list.
template <typename Refs, size_t N>
int bind_in_list_order(Refs& refs, TableFieldRef Refs::*const (&members)[N],
                       const FieldSpec (&fields)[N]) {
  // A missing name is counted and the loop goes on, so the remaining fields are still bound. Both
  // arrays share N, so lists of different lengths do not compile, but two swapped entries of one
  // list would.
  int misses = 0;
  for (size_t i = 0; i < N; ++i) {
    refs.*members[i] = tbl_field_ref(fields[i].name);
    if (!tbl_ref_valid(refs.*members[i])) ++misses;
  }
  return misses;
}

using A = PortfolioAccountFieldRefs;
TableFieldRef A::*const kAccountMembers[kPortfolioAccountFieldCount] = {
    &A::account, &A::name, &A::broker, &A::tot_cost, &A::tot_pft};

using X = PortfolioTransactionFieldRefs;
// Same order as kPortfolioTransactionFields: the eighth entry, qty, takes the eighth name, QTY.
TableFieldRef X::*const kTransactionMembers[kPortfolioTransactionFieldCount] = {
    &X::trx_acct, &X::trans,  &X::ticker,   &X::owner,    &X::issue, &X::tdate,
    &X::b_s,      &X::qty,    &X::tprice,   &X::cu_price, &X::stop_pr, &X::dsp_type,
    &X::cost,     &X::profit, &X::roi,      &X::aroi,     &X::stp_type, &X::sell,
    &X::action};

using S = PortfolioSummaryFieldRefs;
TableFieldRef S::*const kSummaryMembers[kPortfolioSummaryFieldCount] = {
    &S::rpt_date, &S::intraday, &S::pft_cost, &S::pft_pft};

// The kind selects the index file's name through pft_file_path; the expression and the unique flag
// go to the table layer as they are.
struct IndexDef {
  int kind;
  const char* expression;
  int unique;
};
const IndexDef kAccountIndex = {PFT_FILE_ACCOUNT_INDEX, "ACCOUNT", 1};
// Keys are fixed-width fields joined together: SELL, TRX_ACCT and TRANS make 1 + 5 + 5 = 11
// characters. The last two keys leave out TRANS, so several transactions of one account in one
// ticker produce the same key; these two carry the unique flag.
const IndexDef kTransactionIndexes[] = {
    {PFT_FILE_TRANSACTION_INDEX, "TRX_ACCT+TRANS", 0},
    {PFT_FILE_SELL_INDEX, "SELL+TRX_ACCT+TRANS", 0},
    {PFT_FILE_OWNER_INDEX, "OWNER+TRX_ACCT+TICKER", 1},
    {PFT_FILE_TICKER_INDEX, "TICKER+TRX_ACCT", 1},
};

// A search that fails counts as a missing file.
bool file_exists(const std::string& path) {
  std::vector<DosFileInfo> found;
  return plat_find_files(path, 0, found) == 0 && !found.empty();
}

// The handle is stored even when creation fails, and binding runs only on a table that was
// created.
int16_t create_table(int kind, const FieldSpec* fields, int count, int& handle,
                     int (*bind)()) {
  const std::string path = pft_file_path(kind);
  handle = rpt_create_table(path, fields, count);
  const int16_t result = ferr_check_negative_handle(handle, path);
  if (result == 0) bind();
  return result;
}

// No table is named here: the index is built over the one selected, so the caller opens it first.
int16_t make_index(const IndexDef& def) {
  const std::string path = pft_file_path(def.kind);
  return rpt_make_index(tbl_index_create(path, def.expression, def.unique, 0, nullptr), path);
}

// Opens a table for the reports at its first record, bound: 0; 1 when the
// file is missing or holds no record; else the error (a file that exists
// but does not open is a file error, shown).
int16_t open_table(int kind, int& handle, int (*bind)()) {
  const std::string path = pft_file_path(kind);
  handle = tbl_open(path);
  // Missing data is an ordinary result of 1, without a file error; only a file that is there but
  // will not open goes to the error check.
  if (handle < 0) return file_exists(path) ? ferr_check_negative_handle(handle, path) : 1;
  const int moved = tbl_go_top();
  // The table is still open on this return and the next; pft_open_files closes it.
  if (moved == TBL_EOF) return 1;
  if (moved != TBL_OK) return static_cast<int16_t>(moved);
  bind();
  return 0;
}

}  // namespace

std::string pft_file_path(int kind) {
  // Indexed by the PFT_FILE_ constants, so the order must match them: kind 5 gives QRMPFTS.NDX.
  static const char* const kNames[] = {"QRMPFTH.DBF", "QRMPFTX.DBF", "CQRMPFT.DBF",
                                       "QRMPFTH.NDX", "QRMPFTX.NDX", "QRMPFTS.NDX",
                                       "QRMPFTO.NDX", "QRMPFTT.NDX"};
  if (kind < PFT_FILE_ACCOUNTS || kind > PFT_FILE_TICKER_INDEX) return rpt_report_dir();
  return rpt_report_dir() + kNames[kind];
}

int pft_bind_account_fields() {
  return bind_in_list_order(pft_account_refs, kAccountMembers, kPortfolioAccountFields);
}

int pft_bind_transaction_fields() {
  return bind_in_list_order(pft_transaction_refs, kTransactionMembers,
                            kPortfolioTransactionFields);
}

int pft_bind_control_fields() {
  const int misses = bind_in_list_order(pft_control_refs, kSummaryMembers, kPortfolioSummaryFields);
  // The currency tests read any family through these two shared references, so they must follow
  // the portfolio table here.
  rpt_control_date_ref = pft_control_refs.rpt_date;
  rpt_control_intraday_ref = pft_control_refs.intraday;
  return misses;
}

int16_t pft_create_files(int& accounts, int& transactions, int& control) {
  // A table never reached after a failure keeps handle -1. Tables created before the failure stay
  // open, and the caller has to close them.
  accounts = transactions = control = -1;
  int16_t result = create_table(PFT_FILE_ACCOUNTS, kPortfolioAccountFields,
                                kPortfolioAccountFieldCount, accounts, pft_bind_account_fields);
  if (result == 0)
    result = create_table(PFT_FILE_TRANSACTIONS, kPortfolioTransactionFields,
                          kPortfolioTransactionFieldCount, transactions,
                          pft_bind_transaction_fields);
  if (result == 0)
    result = create_table(PFT_FILE_CONTROL, kPortfolioSummaryFields, kPortfolioSummaryFieldCount,
                          control, pft_bind_control_fields);
  return result;
}

int16_t pft_build_indexes() {
  std::string path = pft_file_path(PFT_FILE_ACCOUNTS);
  int16_t result = ferr_check_negative_handle(tbl_open(path), path);
  if (result == 0) result = make_index(kAccountIndex);
  // Runs even after a failure, and its own error counts only when nothing failed earlier. It also
  // leaves the transactions as the only open table for the indexes that follow.
  int closed = tbl_close_all();
  if (result == 0) result = static_cast<int16_t>(closed);
  if (result != 0) return result;

  path = pft_file_path(PFT_FILE_TRANSACTIONS);
  result = ferr_check_negative_handle(tbl_open(path), path);
  for (const IndexDef& def : kTransactionIndexes) {
    // The first failure skips the remaining indexes but still reaches the close below.
    if (result != 0) break;
    result = make_index(def);
  }
  closed = tbl_close_all();
  return result != 0 ? result : static_cast<int16_t>(closed);
}

int16_t pft_open_files(int& accounts, int& transactions) {
  accounts = transactions = -1;
  // Closes whatever the caller had open as well, so earlier handles are no longer usable after
  // this call.
  int16_t result = static_cast<int16_t>(tbl_close_all());
  if (result != 0) return result;
  // The control table is only looked for, not opened; without it the other two count as missing
  // data.
  if (!file_exists(pft_file_path(PFT_FILE_CONTROL))) return 1;
  result = open_table(PFT_FILE_ACCOUNTS, accounts, pft_bind_account_fields);
  if (result == 0) result = open_table(PFT_FILE_TRANSACTIONS, transactions,
                                       pft_bind_transaction_fields);
  if (result != 0) {
    // A failure on the second table also gives up the first, so the caller gets both handles or
    // neither.
    tbl_close_all();
    accounts = transactions = -1;
  }
  return result;
}

int16_t pft_read_control(std::string& date_text, double& total_cost, double& total_gain) {
  const std::string path = pft_file_path(PFT_FILE_CONTROL);
  const int control = rpt_open_control_table(path);
  if (control < 0) return 1;
  // Must follow the open, since the names are looked up on the selected table.
  pft_bind_control_fields();
  const std::string date = tbl_date(pft_control_refs.rpt_date);
  // The portfolio program outside writes this table: its date may be anything.
  if (!rpt_valid_table_date(date)) {
    tbl_close(control);
    return 1;
  }
  // The three outputs are written only from here on, so a result of 1 leaves the caller's values
  // as they were. The totals are read before the close.
  date_text = dt_serial_to_text(dt_layout_text_to_serial(4, date));
  total_cost = tbl_number(pft_control_refs.pft_cost);
  total_gain = tbl_number(pft_control_refs.pft_pft);
  tbl_close(control);
  return 0;
}
