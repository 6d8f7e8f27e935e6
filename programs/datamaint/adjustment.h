// Price history adjustment for stock splits and mutual fund distributions:
// the factors, the rewrite of the days and trendline points up to the
// effective date, the split record of block 2 and the distribution mark,
// and the readers of both. The rewrite works on a whole file in memory, so
// the file on disk is the old one or the adjusted one, never a part.
#pragma once
#include <cstdint>

#include "analysis/trendlines.h"
#include "common/day_numbers.h"
#include "market/price_history.h"
#include "programs/datamaint/price_image.h"

// The event code of a split; any other code is a distribution.
constexpr int EV_STOCK_SPLIT = 505;

// A scaled price, volume, point or the recorded factor that its field
// cannot hold: the factor is refused and nothing changes.
constexpr int PX_ADJUST_NO_FIT = -3;

// Bytes of the four prices of a day record, 0 when the security type is not
// 'M'; the records per block and the record size.
int px_day_record_size(char security_type, char price_format, int& per_block, int& record_size);

// f = high / (high + amount) of the last trading day at or before the
// effective date whose close is above 0 (the stored high, also of a fund);
// 1.0 when there is none.
double px_distribution_factor(const PriceImage& image, DayNumber effective, double amount);

// Scales the trading days from the first day up to the effective date (not
// past the last day): before it prices x f, volume / f (a fund's high and
// volume kept), points of those days with a price above 0 x f; on the date
// the open alone (x f when it equals the day before's close as stored, or
// no day before was rewritten; a fund's open becomes its close). Each day's
// date is shown at (row, column) unless row < 0. `changed` gets bit p for
// each point p scaled. 0, or PX_ADJUST_NO_FIT with the image part done.
int px_scale_history(PriceImage& image, int row, int column, DayNumber effective, double factor,
                     TrendlineSet& points, uint8_t& changed);

// The split record at block 2 bytes 503-508: 0, or 1 when the image holds
// no whole block 2 (nothing written; the outputs -1 and -1.0 when reading).
int px_record_split(PriceImage& image, DayNumber date, double factor);
int px_read_split(const PriceImage& image, DayNumber& date, double& factor);

// Funds (type 'M') only, their volumes read as stored: the distribution mark
// (volume = trunc(amount x 1000)) on the day's record: 0; -1 for another
// type or a day the image has no record of; PX_ADJUST_NO_FIT.
int px_record_distribution(PriceImage& image, DayNumber day, double amount);
// From the day on (weekends and holidays skipped), the first record with a
// volume: its day, amount = volume x 0.001, factor = high / (high + amount).
// 0 found; -1 none up to the last day, or not a fund.
int px_find_distribution(const PriceImage& image, DayNumber from, DayNumber& day, double& amount,
                         double& factor);
// Zeroes every mark from the day to the end day (within the file). 0; -1
// not a fund.
int px_clear_distributions(PriceImage& image, DayNumber from, DayNumber to);

// The whole event on an image: the days and points, then the split record
// (a split) or the mark (a distribution of a fund). Status mode 0 shows the
// dates at (11, 26), -1 at (10, 24), others nowhere. 0; PX_ADJUST_NO_FIT;
// 1 for a header or (a split) block 2 the image does not hold whole. On a
// result other than 0 the image stays as it was.
int px_adjust_image(PriceImage& image, int event, int status_mode, DayNumber effective,
                    double factor, double amount);

// The event on the open stock file: read whole, the handle closed, adjusted
// in memory and put in place in one replace. 0; PX_ADJUST_NO_FIT (nothing
// written); 1 after a read error or for a short block (the read error
// dialog); or the replace's error after its dialog. The file stays as it
// was on every result but 0.
int px_apply_adjustment(int event, int status_mode, PriceFile& file, DayNumber effective,
                        double factor, double amount);
