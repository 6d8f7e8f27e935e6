// Fundamental ranking: each ranked field's values ranked 0-999 within the
// population of its source (the master list 'D', the scan file 'F', the
// stocks below the master sector 'M', a sector 'S' or in a group 'G'), the
// weighted fundamental rating of every stock, the report codes made of
// them, and the tag list in rating order.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/day_numbers.h"
#include "programs/fundamentals/fund_fields.h"
#include "programs/fundamentals/scan_import.h"
#include "programs/fundamentals/tag_lists.h"

constexpr const char* kRankWorkFile = "ORVRANK.XXX";

// A field's population while it is ranked.
struct FieldStats {
  double lowest = 1e10, highest = -1e10;
  double weight = 0;  // normalised: weight / sum of the ranked weights
};

// The arguments and working state of one ranking run.
struct RankRun {
  FundFieldList* fields = nullptr;
  std::vector<FieldStats> stats;  // beside each field
  std::string scan_file_name;
  int scan = 0;                   // a scan file was processed: source 'F' too
  DayNumber effective_date = 0;
  std::string scan_directory;
  char service = 'T';
  std::string master_sector;
  int tag_list = 0;
  std::string tag_list_name;
  int tag_list_order = 1;         // 1 rating order
  int rating_codes = 0;           // ratings become report codes
  std::string rating_prefix;
  int rating_overwrite = 0;
  std::string code_field;         // this field's ranks become report codes
  std::string code_prefix;
  int code_overwrite = 0;
  StatusPlace place;
  int stop = 0;                   // out: stopped by ESC
};

// The ranking driver: the sources of the ranked fields in the order
// "MSGD" ("MSGDF" with a scan file), the ratings when a ranked field has a
// weight, then the tag list in rating order. 0 or more done, negative
// stopped or failed.
int fund_rank_fields(RankRun& run);

// Over the master list ('D'), the scan file's stocks ('F'), or the groups
// below a group of kind `kind` ('M' from the top): 1 done, -4 (scan file
// -1) stopped by ESC, -2 the scan file could not be read.
int fund_rank_master_list(RankRun& run);
int fund_rank_scan_stocks(RankRun& run);
int fund_rank_groups(RankRun& run, std::string_view symbol, char kind);

// One stock in one pass: lower-case letters collect the fields' lowest and
// highest values, an upper-case one (not 'X') stores ranks.
void fund_rank_stock(RankRun& run, std::string_view ticker, std::string_view letters);

// The rank of a value between the lowest and highest of its population:
// 999 - 999 (v - lo) / (hi - lo), 0 when hi = lo, turned over for
// direction 'D'; held to 0-999 and cut to its whole part. -1 for a value
// that is no finite number.
int fund_rank_value(double value, double highest, double lowest, char direction);

// The value of PRCE/BK-LQ and PRICE/EARN as price / value (0 for a value
// of 0), of DIV-YIELD (`yield`) as value / price, the price being the
// latest close. 0, or -1 the file does not open, -2 the data date lies
// before the first day, -3 no second day, -4 no positive close in 7 tries
// (never before the first day), -5 the last day is more than 7 days before
// the data date; then the value is 0. With `log` the failures are logged.
int fund_price_ratio(std::string_view ticker, double& value, int log, std::string_view field, int yield);
// 1 for the fields ranked through the price.
int fund_is_price_field(std::string_view name);

// Resets the stats of the ranked fields of a population of kind `kind`
// entered from a parent of kind `parent`, and the walk's status text. 1
// nothing to do, 2 two passes needed.
int fund_reset_source_stats(RankRun& run, char kind, char parent, std::string& status);

// The ratings of every active stock from its weighted ranks, spread over
// 0-999 (through ORVRANK.XXX, deleted on every return). 1, or -4 stopped.
int fund_rate_stocks(RankRun& run);
// The pairs of the rank work file: tickers of 1-8 characters that name a
// file, each with a finite raw rating; other lines are passed over.
struct RatedStock {
  std::string ticker;
  double raw;
};
std::vector<RatedStock> fund_read_rank_file();

// The weighted sum of the stock's ranks; -1 (and the rating -1 'N'
// stored) when it has no rank of a weighted field.
double fund_stock_raw_rating(RankRun& run, std::string_view ticker);
// Bytes 509-511 of block 2: the flag and the rating.
void fund_store_rating(std::string_view ticker, int rating, char flag);
// The prefix and the rank or rating as three digits at least into the
// stock's report code (master list and header), when it has none or
// `overwrite` is set. Nothing for a rank below 0.
void fund_store_report_code(std::string_view ticker, int rank, std::string_view prefix, int overwrite);

// 1 when a ranked field has a weight above 0.
int fund_has_weighted_field(const FundFieldList& fields);

// The stock's rating as stored (byte 509 'Y' and a block holding an entry
// of a listed field), else -1.
int fund_stock_rating(std::string_view ticker, const FundFieldList& fields);

// Writes the ring to the list, in ring order or (`sort`) by descending
// rating, at most 200 names with `limit`; the ring is emptied. 0 or the
// write error (the old list then stays).
int lst_write_tag_list(NameRing& ring, std::string_view path, int sort, const FundFieldList& fields, int limit,
                       const StatusPlace& place);
