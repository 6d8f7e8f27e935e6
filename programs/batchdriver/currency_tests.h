// The report batch's currency tests: whether a family's control table, or
// the Market Log file, holds the trading day the batch runs for.
#pragma once
#include <string>

#include "common/day_numbers.h"

// Families of control tables, each read through its own field binding.
constexpr int RPT_FAMILY_STOCK = 0;
constexpr int RPT_FAMILY_FUND = 1;
constexpr int RPT_FAMILY_GROUP = 2;
constexpr int RPT_FAMILY_PORTFOLIO = 3;

// 1 when the control table's report date is the expected data day (or the
// trading day before it while the market is open), else 0. A missing,
// empty (deleted), unreadable or intraday table, or an invalid date, is 0.
// The table layer must be initialised.
int rpt_control_is_today(DayNumber data_date, const std::string& path, int family);
// 1 when the report date lies in the current weekly window, else 0; sets
// `last_day` to 1 when the expected data day is the last trading day of its
// week (the date must then be that day; the intraday mark is not consulted).
int rpt_control_in_week(DayNumber data_date, int& last_day, const std::string& path, int family);
// 1 when MARKET.LOG in the report directory holds the expected data day and
// no intraday mark, else 0.
int rpt_market_log_is_today(DayNumber data_date);
