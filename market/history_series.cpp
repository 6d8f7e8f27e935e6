// The loaded history arrays and their plot ranges.
#include "market/history_series.h"

#include <algorithm>

// Holds the one global history and turns its price extremes into a padded plot range and scale.
IndicatorSeries ind_series;
float ind_plot_height = 18.0f;

long ind_calendar_week(DayNumber day) {
  long w = dt_weekday_index(day);
  // Plain division would put w = -1 in week 0; here -((4 + 1) / 5) gives -1.
  return w >= 0 ? w / 5 : -((4 - w) / 5);
}

void ind_set_plot_range(PlotRange& range, float lowest_low, float highest_high) {
  if (lowest_low >= 1.0e10f) lowest_low = 0;
  float margin = std::min((highest_high - lowest_low) * 0.1f + 0.5f, 4.99f);
  range.lower = lowest_low;
  range.upper = highest_high + margin;
  if (ind_plot_height > 0) range.scale = (range.upper - range.lower) / ind_plot_height;
}
