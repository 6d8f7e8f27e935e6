// The portfolio report tables: accounts, transactions and the control
// record that the portfolio program writes in the report directory, their
// five indexes, field lists and references, and creating, indexing,
// opening and reading them.
#pragma once
#include <cstdint>
#include <string>

#include "market/report_fields.h"
#include "platform/tables/tables.h"

constexpr int PFT_FILE_ACCOUNTS = 0;           // QRMPFTH.DBF
constexpr int PFT_FILE_TRANSACTIONS = 1;       // QRMPFTX.DBF
constexpr int PFT_FILE_CONTROL = 2;            // CQRMPFT.DBF
constexpr int PFT_FILE_ACCOUNT_INDEX = 3;      // QRMPFTH.NDX
constexpr int PFT_FILE_TRANSACTION_INDEX = 4;  // QRMPFTX.NDX
constexpr int PFT_FILE_SELL_INDEX = 5;         // QRMPFTS.NDX
constexpr int PFT_FILE_OWNER_INDEX = 6;        // QRMPFTO.NDX
constexpr int PFT_FILE_TICKER_INDEX = 7;       // QRMPFTT.NDX

// The report directory followed by the file of kind 0-7; another kind gives
// the bare directory.
std::string pft_file_path(int kind);

constexpr int kPortfolioAccountFieldCount = 5;
constexpr int kPortfolioTransactionFieldCount = 19;
constexpr int kPortfolioSummaryFieldCount = 4;
extern const FieldSpec kPortfolioAccountFields[kPortfolioAccountFieldCount];
extern const FieldSpec kPortfolioTransactionFields[kPortfolioTransactionFieldCount];
extern const FieldSpec kPortfolioSummaryFields[kPortfolioSummaryFieldCount];

struct PortfolioAccountFieldRefs {
  TableFieldRef account, name, broker, tot_cost, tot_pft;
};
struct PortfolioTransactionFieldRefs {
  TableFieldRef trx_acct, trans, ticker, owner, issue, tdate, b_s, qty, tprice, cu_price,
      stop_pr, dsp_type, cost, profit, roi, aroi, stp_type, sell, action;
};
struct PortfolioSummaryFieldRefs {
  TableFieldRef rpt_date, intraday, pft_cost, pft_pft;
};
extern PortfolioAccountFieldRefs pft_account_refs;
extern PortfolioTransactionFieldRefs pft_transaction_refs;
extern PortfolioSummaryFieldRefs pft_control_refs;

// Look the fields up on the selected table; the number of names it lacks.
// The control binding also sets the shared RPT_DATE and INTRADAY references.
int pft_bind_account_fields();
int pft_bind_transaction_fields();
int pft_bind_control_fields();

// Creates (replacing) the three tables in the order accounts, transactions,
// control, binding each; 0 or the first failing check's result.
int16_t pft_create_files(int& accounts, int& transactions, int& control);
// Builds the account index and the four transaction indexes; every table is
// closed afterwards. 0 or the first error.
int16_t pft_build_indexes();
// Opens both tables at their first records, bound: 0; 1 when the data are
// missing (no control table, a missing or empty table); or a database
// error. Every table is closed on a result other than 0.
int16_t pft_open_files(int& accounts, int& transactions);
// The control record: its date in the user's order and the two totals; 0,
// or 1 when the table is missing, unreadable, empty (then deleted) or its
// date is not a valid one. The table is closed again.
int16_t pft_read_control(std::string& date_text, double& total_cost, double& total_gain);
