// Fundamental ratings: the weighted ranks of each stock spread over 0-999
// through the rank work file, the rating bytes of block 2, report codes,
// and the tag list written in rating order.
#include <fcntl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/block_file.h"
#include "common/dialog_wait.h"
#include "common/dos_text.h"
#include "common/file_error.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "common/stop_confirm.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/ticker_name.h"
#include "platform/files.h"
#include "programs/fundamentals/fund_block.h"
#include "programs/fundamentals/fund_log.h"
#include "programs/fundamentals/fund_ranking.h"
#include "programs/fundamentals/scan_import.h"
#include "programs/fundamentals/ticker_data.h"

namespace {

// The length is bounded by the array, so a name that fills it without a terminating zero is still
// read correctly.
std::string_view name_of(const FundField& f) { return {f.record.name, strnlen(f.record.name, sizeof f.record.name)}; }
// Requiring a weight above 0 keeps the sum in fund_rate_stocks positive whenever one field counts.
bool weighted(const FundField& f) { return f.record.rank_flag == 'Y' && f.record.weight > 0; }

std::string stock_path(std::string_view ticker) { return px_file_name(prm_directory(DIR_TICKER), ticker, ".DTA"); }

// The raw value as the work file holds it ("%f").
double as_written(double raw, std::string& text) {
  char number[64];
  std::snprintf(number, sizeof number, "%f", raw);
  text = number;
  // The text is parsed back so that the lowest and highest values carry the same six-decimal
  // rounding as the values read from the file later; 12.3456789 counts as 12.345679.
  double back = 0;
  fund_decimal_value(text, back);
  return back;
}

// The work file in the working directory: made fresh, never through a link
// or over a file left behind, and gone whatever way the rating ends.
struct WorkFile {
  int fd = -1;
  bool open() {
    // O_EXCL refuses a name that already exists, so a leftover file has to go before the open.
    plat_delete(kRankWorkFile);
    fd = plat_open(kRankWorkFile, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    return fd >= 0;
  }
  ~WorkFile() {
    // fund_rate_stocks closes the file early and sets fd to -1, which prevents a second close
    // here; the delete still runs.
    if (fd >= 0) plat_close(fd);
    plat_delete(kRankWorkFile);
  }
};

}  // namespace

// Each line is a ticker, one blank and a number: "ABC 12.500000" gives ABC and 12.5. Malformed
// lines are skipped without ending the read, and a file that cannot be opened gives an empty list.
std::vector<RatedStock> fund_read_rank_file() {
  std::vector<RatedStock> out;
  std::FILE* f = plat_fopen(kRankWorkFile, "rb");
  if (!f) return out;
  for (std::string line; dos_read_line(f, line);) {
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    const std::string ticker = line.substr(0, blank);
    double raw = 0;
    // The ticker later becomes part of a file name, and a value that is not finite would spoil the
    // scaling and the conversion to int.
    if (ticker.size() > kTickerMaxLength || !px_ticker_is_valid(ticker) ||
        !fund_decimal_value(std::string_view(line).substr(blank + 1), raw) || !std::isfinite(raw))
      continue;
    out.push_back({ticker, raw});
  }
  std::fclose(f);
  return out;
}

// Reads the whole block, changes the flag and the two rating bytes after it, and writes the block
// back, so its other bytes stay as they were. A rating of -1 is stored as 65535; fund_stock_rating
// does not return it, because it asks for flag 'Y' first.
void fund_store_rating(std::string_view ticker, int rating, char flag) {
  const std::string name(ticker);
  const int fd = px_ticker_is_valid(ticker) ? plat_open(stock_path(ticker), O_RDWR) : -1;
  if (fd < 0) {
    fund_log(name + " - cannot open file");
    return;
  }
  uint8_t block[kBlockBytes];
  if (blk_read_block(fd, kFundBlock, block) != kBlockBytes) {
    fund_log(name + " - cannot read file");
  } else {
    block[kFundRatingOffset] = static_cast<uint8_t>(flag);
    blk_put_u16(std::span<uint8_t>(block, kBlockBytes), kFundRatingOffset + 1, static_cast<uint16_t>(rating));
    blk_write_block(fd, kFundBlock, block);
  }
  blk_close_file(fd);
}

// With overwrite 0 a code already present is kept. A ticker that fund_get_listed does not find is
// left alone.
void fund_store_report_code(std::string_view ticker, int rank, std::string_view prefix, int overwrite) {
  // A rank below 0 is no code ("FR0-1").
  if (rank < 0) return;
  char digits[16];
  // The rank is padded to three digits: prefix "FR" and rank 7 give "FR007".
  std::snprintf(digits, sizeof digits, "%03d", rank);
  const std::string code = std::string(prefix) + digits;
  TickerListRecord r{};
  if (!fund_get_listed(ticker, r)) return;
  if (!overwrite && r.report_code[0] != 0) return;
  // Clearing the whole field removes the tail of a longer old code, and copying at most size - 1
  // bytes keeps the final zero.
  std::memset(r.report_code, 0, sizeof r.report_code);
  std::memcpy(r.report_code, code.data(), std::min(code.size(), sizeof r.report_code - 1));
  char key[KF_TEXT_SIZE] = {};
  std::memcpy(key, ticker.data(), std::min<size_t>(ticker.size(), KF_MAX_KEY));
  ml_call(kFundListSlot, 0, 'S', key, r);
  px_update_stock_header(fund_record_header_texts(r));
}

// Adds rank times weight over the weighted fields, using the shares fund_rate_stocks has put in
// run.stats, which must line up with run.fields by index. Weights 3 and 1 become 0.75 and 0.25, so
// ranks 80 and 40 give 60 + 10 = 70. A field without a rank adds nothing and the other shares are
// not raised: without the second rank the result is 60. A real result cannot be negative, which
// leaves -1.0 free to mean no rating.
double fund_stock_raw_rating(RankRun& run, std::string_view ticker) {
  FundEntryList entries;
  DayNumber date = 0, split_date = 0;
  double factor = 0;
  int handle = -1;
  if (fund_read_block(ticker, entries, date, handle, 0, split_date, factor) != 0) return -1.0;
  const FundFieldList& fields = *run.fields;
  double raw = 0;
  bool any = false;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (!weighted(fields[i])) continue;
    for (const FundamentalEntry& e : entries)
      if (e.field_name() == name_of(fields[i]) && e.rank >= 0) {
        raw += e.rank * run.stats[i].weight;
        any = true;
        break;
      }
  }
  // A stock that was read but has no usable rank is marked 'N' at once, replacing any earlier
  // rating; one whose block could not be read returned above with nothing written.
  if (!any) {
    fund_store_rating(ticker, -1, 'N');
    return -1.0;
  }
  return raw;
}

// Works in two passes, since no rating can be scaled before the lowest and highest raw values of
// all stocks are known. The first pass writes raw values to the work file, the second reads them
// back and stores the ratings. A confirmed stop returns -4 before any scaled rating is stored,
// though 'N' marks already made remain. The result 1 covers both a finished run and a work file
// that could not be opened.
int fund_rate_stocks(RankRun& run) {
  const FundFieldList& fields = *run.fields;
  double sum = 0;
  for (const FundField& f : fields)
    if (weighted(f)) sum += f.record.weight;
  // The shares add up to 1; with no weighted field each share is 0 and the zero sum is never used
  // as a divisor.
  for (size_t i = 0; i < fields.size(); ++i) run.stats[i].weight = weighted(fields[i]) ? fields[i].record.weight / sum : 0;

  const StatusPlace& p = run.place;
  scr_blank_run(p.status_row, 20, 40);
  scr_write_at(p.status_row, 25, text_fg(), text_bg(), "Collecting rank information...");
  WorkFile work;
  if (!work.open()) {
    msg_show(88);
    if (sys_batch_run) fund_log("Unable to open a rank work file.");
    return 1;
  }
  double lowest = 0, highest = 0;
  bool any = false;
  std::string text;
  TickerListRecord r{};
  char key[KF_TEXT_SIZE] = {};
  for (int rc = ml_call(kFundListSlot, 0, 'F', key, r); rc > 0; rc = ml_call(kFundListSlot, 0, 'N', key, r)) {
    if (r.status[0] == 'A' && r.type[0] == 'S') {
      const std::string ticker(r.ticker, strnlen(r.ticker, sizeof r.ticker));
      const double raw = fund_stock_raw_rating(run, ticker);
      if (raw >= 0.0) {
        const double written = as_written(raw, text);
        // The first rated stock sets both limits; starting from 0 would pull the lowest value down
        // to 0.
        lowest = any ? std::min(lowest, written) : written;
        highest = any ? std::max(highest, written) : written;
        any = true;
        const std::string line = ticker + " " + text + "\n";
        plat_write_full(work.fd, line.data(), line.size());
      }
    }
    if (msg_confirm_stop()) return -4;
  }
  // Closed before fund_read_rank_file opens the same file by name.
  plat_close(work.fd);
  work.fd = -1;

  scr_blank_run(p.status_row, 20, 40);
  scr_write_at(p.status_row, 25, text_fg(), text_bg(), "Computing Fundamental Ratings...");
  for (const RatedStock& rated : fund_read_rank_file()) {
    // With limits 20 and 80, a raw value of 50 gives 999 * 30 / 60 = 499.5, cut to 499. When all
    // values are equal the division would be 0 / 0, so every stock gets 999.
    double quotient = highest == lowest ? 999.0 : 999.0 * (rated.raw - lowest) / (highest - lowest);
    const int rating = static_cast<int>(std::clamp(quotient, 0.0, 999.0));
    fund_store_rating(rated.ticker, rating, 'Y');
    if (run.rating_codes) fund_store_report_code(rated.ticker, rating, run.rating_prefix, run.rating_overwrite);
  }
  scr_blank_run(p.status_row, 20, 40);
  return 1;
}

// Returns the stored rating only if the block has a date, flag 'Y' and at least one entry named in
// the field list; otherwise -1, which sorts below every real rating.
int fund_stock_rating(std::string_view ticker, const FundFieldList& fields) {
  if (!px_ticker_is_valid(ticker)) return -1;
  const std::string path = stock_path(ticker);
  const int fd = plat_open(path, O_RDONLY);
  if (ferr_check_open_handle(fd, path, 1) != 0) return -1;
  uint8_t bytes[kBlockBytes];
  const bool whole = blk_read_block(fd, kFundBlock, bytes) == kBlockBytes;
  blk_close_file(fd);
  if (!whole) return -1;
  const FundamentalsBlock b = fund_block_decode(bytes);
  if (b.count == 0 || b.effective_date <= 0) return -1;
  for (const FundamentalEntry& e : b.entries)
    for (const FundField& f : fields)
      if (e.field_name() == name_of(f)) return b.rating_flag == 'Y' ? b.rating : -1;
  return -1;
}

// With sort 0 the ring order is kept. The limit argument is only a switch: any nonzero value cuts
// the list at kTagListLimit names.
int lst_write_tag_list(NameRing& ring, std::string_view path, int sort, const FundFieldList& fields, int limit,
                       const StatusPlace& place) {
  std::vector<NameRingNode>& nodes = ring.nodes;
  if (sort) {
    scr_blank_run(place.status_row, 20, 40);
    scr_write_at(place.status_row, 20, text_fg(), text_bg(), "Sorting taglist by fundamental rating...");
    std::vector<int> ratings;
    for (NameRingNode& n : nodes) {
      ratings.push_back(fund_stock_rating(n.name, fields));
      n.number = std::to_string(ratings.back());
    }
    // The exchange sort of the ring, as it always was: equal ratings never swap.
    for (size_t a = 0; a < nodes.size(); ++a)
      for (size_t b = a + 1; b < nodes.size(); ++b)
        if (ratings[b] > ratings[a]) {
          // Both arrays swap together, or ratings would no longer match their nodes. Equal ratings
          // can still change order around a higher one: A 5, B 5, C 9 ends as C, B, A, so a stable
          // sort would write a different list.
          std::swap(nodes[a], nodes[b]);
          std::swap(ratings[a], ratings[b]);
        }
    scr_blank_run(place.status_row, 20, 40);
  }
  std::vector<std::string> lines;
  for (const NameRingNode& n : nodes) {
    if (limit && lines.size() >= static_cast<size_t>(kTagListLimit)) break;
    lines.push_back(n.name);
  }
  // The names are already copied, so the caller gets an empty ring back whatever the write
  // returns.
  ring = NameRing{};
  return lst_write_lines(path, lines);
}
