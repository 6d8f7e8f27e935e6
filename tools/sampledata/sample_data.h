// The sample-data generator: a complete working directory from a seed.
#pragma once
#include <cstdint>
#include <string>

struct SampleOptions {
  std::string dir;           // host path of the working directory to write
  uint64_t seed = 1;
  int stocks = 50, funds = 5, groups = 0, sectors = 0;
  int days = 400;            // weekdays of history up to the data date
  int end_year = 1995, end_month = 1, end_day = 5;
  bool all_current = false;  // no late or stale stocks
  bool mixed_formats = false;  // some stocks in formats F, 4, I and types F, O
  bool portfolios = false;     // PFT<account> position files for the ACCLIST accounts
  // The named test tickers LIN, ST7, ST8, INACT, FUND, NOFILE, UPX, DNX,
  // JUMP and TRL; weekly puts ST7 and ST8 13 and 14 days before the report date.
  bool named_tickers = false, named_weekly = false;
  // The named funds of the mutual fund report (sd_write_named_funds).
  bool named_funds = false;
  // GBRK and SBRK breaking down through their support line on the data
  // date, and the fund group MFND (also without funds).
  bool group_report_cases = false;
  // The fundamentals files, the master sector ZALL and the scan files in SCAN\.
  bool fundamentals = false;
  // Block 2 of every active stock (entries of the sample field list, an
  // effective date, a split on every third), user report codes, and with
  // the named tickers the group GNAM of INACT, FUND and NOFILE.
  bool fund_blocks = false;
  // With both: the ranking cases (sd_write_fundamentals with ranks).
  bool fund_ranks = false;
  std::string messages_dir;  // the built .MSG files; empty: none copied
  // The report request line; empty: no report directory files written.
  std::string report_request;
  // A directory for the whole report batch: at least one active fund, one
  // 'G' group and one sector with members, whatever the other counts, user
  // report codes, the master sector of 4 groups unless a size is given, and
  // every report requested unless a request is given.
  bool report_batch = false;
  std::string report_flags = "NNYNN";  // the five report options of QRMCOMM.IDX
  // ORVPARMS.IDX: printer type and the printer check option.
  std::string printer_type = "STD";
  bool printer_check = false;
  // Generated stocks get user report codes by sd_report_code (else blank).
  bool report_codes = false;
  // The group maintenance cases: a sector ZSS of the first two generated
  // sectors, a group GNPX holding NOPX (a stock without a price file), and
  // a group file ORPH.IDD without a group list record.
  bool group_cases = false;
  // Named tickers that give the crossover, status, signal review and
  // breakout reports lines, the breakouts over two screen pages.
  bool stock_report_cases = false;
  // The master sector ZALL of this many member groups (0: none); its second
  // and third groups inactive, the fourth ending 10 weekdays early.
  int master_sector = 0;
  // ACCESS.DAT computed from the stocks.
  bool access = false;
  // The data maintenance cases (tools/sampledata/sample_maint.h).
  bool maint_cases = false;
};

// The user report code of the n-th generated stock (from 0), in turn "SP",
// "SPX", "DJ", letters ending in three digits, and blank.
std::string sd_report_code(int stock);

// 0 when written; else 1 and the reason (a non-empty target is refused).
int sd_generate(const SampleOptions& options, std::string& error);

