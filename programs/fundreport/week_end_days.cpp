// Week-end trading days.
#include "programs/fundreport/week_end_days.h"

#include <algorithm>

#include "common/market_calendar.h"

namespace {

// Finds the wanted Friday by plain calendar arithmetic, with Monday as 0, then steps back a day at
// a time past days the market calendar puts above 4.
constexpr int kFriday = 4, kThursday = 3;

// Keeps a sum made in long inside the DayNumber range before it is narrowed.
DayNumber held(long day) {
  return static_cast<DayNumber>(std::clamp<long>(day, kDayNumberMin, kDayNumberMax));
}

bool trading(long day) { return dt_market_weekday(held(day)) <= kFriday; }

// Back over weekend days and holidays; a week holds at most a few.
DayNumber back_to_trading(long day) {
  for (int guard = 0; guard < 14 && day > kDayNumberMin && !trading(day); ++guard) --day;
  return held(day);
}

}  // namespace

DayNumber dt_week_end_trading_day(DayNumber day) {
  const int w = dt_weekday(day);
  if (w == kFriday && trading(day)) return day;
  long d = day;
  if (w < kFriday) d += kFriday - w;
  else if (w > kFriday) d += 11 - w;
  else d += 7;
  return back_to_trading(d);
}

DayNumber dt_previous_week_end_trading_day(DayNumber day) {
  const int w = dt_weekday(day);
  if (w == kThursday && !trading(static_cast<long>(day) + 1)) return day;
  long d = day;
  // Monday to Thursday go back w + 3 days: a Wednesday, 2, goes back 5 to the Friday before.
  if (w < kFriday) d -= w + 3;
  else if (w > kFriday) d += kFriday - w;
  return back_to_trading(d);
}
