// The small routines of the stock report computation: signal texts, the
// hundredths text, volatilities, moving-average crossings, the turn finder
// and the signal searches over a ticker's day ratings.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/report_criteria.h"
#include "analysis/rating_series.h"

// Last day index and the first day index any rating reads from.
constexpr int CALC_LAST_DAY = IND_DAYS - 1;  // 165
constexpr int CALC_FIRST_RATED_DAY = 4;
// The first day index with a moving average on it and on the day before.
constexpr int CALC_FIRST_MA_DAY = 21;

// Direction 1 gives "UP"; otherwise "DN" with the flag, else "DOWN".
const char* rpt_signal_text(int flag, int direction);

// value x 100 as "int.hh" right-aligned in 6 (hundredths rounded, carried).
std::string rpt_format_hundredths(double value);

// Over the last `days` slots: (highest high - lowest low) / lowest x 100.
double rpt_range_volatility(const IndicatorWork& w, int days);
// Standard deviation of the daily log returns over `days` slots, x 100.
double rpt_return_volatility(const IndicatorWork& w, int days);

// Crossing of the close over its average (day-indexed) at the last day:
// 1 up, -1 down, 0 none; an equal close the day before looks a day further back.
int rpt_ma_crossing(const float* close, const float* average);
// 1 when neither crossing test holds on any of the last n days.
int rpt_no_ma_crossing_within(const float* close, const float* average, int days);

// The up and down ratings of each day of one ticker, rated once on demand.
struct DayRatings {
  const IndicatorWork* work = nullptr;
  const StockRatingSeries* series = nullptr;
  float up[IND_DAYS] = {}, down[IND_DAYS] = {};
  bool done[IND_DAYS] = {};
  void reset(const IndicatorWork& w, const StockRatingSeries& r);
  void rate(int day, float& up_rating, float& down_rating);
};

// A peak (direction 2) or trough (1) of the average ratio confirmed on a day
// from d back over n days; 0 when none.
void rpt_find_turn(const StockRatingSeries& r, int day, int& direction, int look_back,
                   int& turn_day);

// Action List (weighted 0) or Weighted Action List (1) signal at the last day.
void rpt_find_action_signal(DayRatings& ratings, int weighted, int last_day, int rating_look_back,
                            int turn_look_back, int& direction, int& rating, int& opposing);

// Whether a day's ratings pass the Signal Review threshold; sets the
// direction (1 up first, then 2 down) when none is set.
int rpt_review_rating_holds(const ReportCriteria& criteria, float up, float down, int& direction);

struct ReviewSignal {
  int direction = 0;  // 0 none, 1 up, 2 down
  float rating = 0;
  int signal_day = -1, confirm_day = -1;
};
// The Signal Review over the last `days` days. Days without a close are
// never signal or confirmation days.
void rpt_find_review_signal(DayRatings& ratings, const ReportCriteria& criteria, int days,
                            ReviewSignal& out);

// The user report code with a three-digit ending moved to the front.
std::string rpt_fundamental_code(std::string_view urc);
