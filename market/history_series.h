// The 346-weekday arrays that the history loads fill and the indicator
// library reads: a ticker's prices and volumes, and the market's series.
#pragma once
#include <cstdint>

#include "common/day_numbers.h"

constexpr int kSeriesDays = 346;
// Slots from here on feed the plot ranges.
constexpr int kPlotFirstSlot = 200;

struct PlotRange {
  float lower = 0, upper = 0, scale = 0;
  uint32_t largest_volume = 0;  // of the same slots
};

enum MarketIndex { MKT_DJIA = 0, MKT_SP500 = 1, MKT_NYSE = 2, kMarketIndices = 3 };

struct IndicatorSeries {
  // Oldest first, newest at n - 1; a day without data has zeros.
  float open[kSeriesDays], high[kSeriesDays], low[kSeriesDays], close[kSeriesDays];
  uint32_t volume[kSeriesDays];
  DayNumber date[kSeriesDays];
  PlotRange plot;

  // Market history.
  DayNumber market_date[kSeriesDays];
  float index_open[kMarketIndices][kSeriesDays], index_high[kMarketIndices][kSeriesDays],
      index_low[kMarketIndices][kSeriesDays], index_close[kMarketIndices][kSeriesDays];
  PlotRange index_plot[kMarketIndices];
  int16_t counts[6][kSeriesDays];
  uint32_t volume1[kSeriesDays], volume2[kSeriesDays], volume3[kSeriesDays],
      volume_total[kSeriesDays], market_volume[kSeriesDays];
};
extern IndicatorSeries ind_series;

// Height of the small indicator plots: the first value of the selected
// indicator parameter set (18 for set 0, the start-up set). The ranges get
// a scale only when it is above 0.
extern float ind_plot_height;

// The calendar week of a day (weekday index / 5, rounded down also before 1980).
long ind_calendar_week(DayNumber day);

// The plot range of a history: margin min((high - low) / 10 + 0.5, 4.99);
// a lowest low never set (1.0e10) gives the lower bound 0.
void ind_set_plot_range(PlotRange& range, float lowest_low, float highest_high);
