// What the Market Log takes from the report tables of the data day: the
// stock control table's signal percentages, the group control table's
// score and delta percentages, and a sector line's texts from the daily
// group report table.
#pragma once
#include <cstdint>

#include "common/day_numbers.h"
#include "programs/marketlog/market_log_file.h"

// part / whole as the header's whole percent, held to 0..100; -1 without
// a whole above 0.
int16_t mlog_share(double part, double whole);

// WAL and US percentages from the daily stock control table when it is of
// the data day; the header's four words stay -1 otherwise.
void mlog_stock_summary_pcts(DayNumber data_day, MarketLogHeader& header);
// Group score and delta percentages from the daily group control table's
// first record. 1 when the table is missing or not of the data day or its
// sector record has a TOTAL below 1 (no sector texts then), else 0.
int16_t mlog_group_summary_pcts(DayNumber data_day, MarketLogHeader& header);

// Opens the daily group report table on its ticker index: 0, or 1 with
// nothing left open.
int16_t mlog_open_group_report();
// With the table open: the line's texts from its group's row, when there is
// one (TS and DTS as whole percent, the five member texts as stored).
void mlog_fill_sector_texts(MarketLogSectorLine& line);
// TS and DTS in hundredths as the line's 4-column whole-percent text,
// "*****" when longer than its field holds.
std::string mlog_score_text(double value);
