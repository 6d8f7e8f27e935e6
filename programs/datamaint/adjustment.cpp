// Split and distribution adjustment of a price history held in memory.
#include "programs/datamaint/adjustment.h"

#include <cmath>
#include <cstring>
#include <string>

#include "common/block_file.h"
#include "common/date_texts.h"
#include "common/file_error.h"
#include "common/market_calendar.h"
#include "market/params.h"
#include "market/price_day.h"
#include "market/ticker_name.h"
#include "programs/fundamentals/fund_block.h"
#include "programs/groupmaint/gm_screen.h"

namespace {

// Adjusts a stored price history for a split or a fund distribution. px_apply_adjustment reads the
// file into an image, closes it, has px_adjust_image change the image and then replaces the file.
// px_adjust_image works on a copy: px_scale_history rewrites the days and trendline points, the
// changed points go back into block 1, and the split record or the distribution mark is added
// last. The remaining functions compute a distribution's factor and find, read or clear what was
// recorded.
constexpr double kMaxWhole16 = 65535.0;
constexpr double kMaxWhole32 = 4294967295.0;
constexpr double kMaxPoint = 16777215.0;  // hundredths in 24 bits

bool trading(long d) { return dt_market_weekday(static_cast<DayNumber>(d)) <= 4; }

// A fund's records are read as stored: its high and its mark are real.
char read_type(const PriceImage& image) {
  return image.security_type == 'M' ? 'S' : image.security_type;
}

// Without a record the result is false and `out` holds a default day; px_find_distribution relies
// on that and ignores the result.
bool decode(const PriceImage& image, DayNumber day, PriceDay& out) {
  out = PriceDay{};
  const uint8_t* record = px_image_record(image, day);
  if (record) px_decode_day(record, read_type(image), image.price_format, out);
  return record != nullptr;
}

// The offset is the record size less 4, so a fund's distribution mark is the last four bytes of
// its day record.
int volume_offset(const PriceImage& image) {
  int per_block = 0, size = 0;
  return px_day_record_size('M', image.price_format, per_block, size);
}

// The fraction is not counted against the limit: 65535.9 fits a 16-bit whole part, 65536 does not.
bool price_fits(double x, char format) {
  if (!std::isfinite(x) || x < 0) return false;
  return std::trunc(x) <= (format == 'I' ? kMaxWhole32 : kMaxWhole16);
}

bool prices_fit(const PriceDay& d, char format) {
  return price_fits(d.open, format) && price_fits(d.high, format) &&
         price_fits(d.low, format) && price_fits(d.close, format);
}

// The price as blk_put_value24 stores it, unclamped.
bool point_fits(float price) {
  const double hundredths = (static_cast<double>(price) + 0.005) * 100.0;
  // Comparing with the limit plus one lets 16777215.5 pass, whose whole part still fits in 24
  // bits.
  return std::isfinite(hundredths) && hundredths < kMaxPoint + 1.0;
}

TrendPoint& point(TrendlineSet& set, int p) {
  return p % 2 == 0 ? set.lines[p / 2].first : set.lines[p / 2].second;
}

void show_day(int row, int column, DayNumber day) {
  if (row >= 0) gm_value(row, column, dt_serial_to_text(day));
}

}  // namespace

int px_day_record_size(char security_type, char price_format, int& per_block, int& record_size) {
  record_size = px_record_size(security_type, price_format);
  per_block = kBlockBytes / record_size;
  if (security_type != 'M') return 0;
  return px_record_size('M', price_format) - 4;
}

double px_distribution_factor(const PriceImage& image, DayNumber effective, double amount) {
  long d = effective;
  while (d > image.first_day && !trading(d)) --d;
  for (;;) {
    if (d < image.first_day) return 1.0;
    PriceDay day;
    if (!decode(image, static_cast<DayNumber>(d), day)) return 1.0;
    // With a high of 10 and an amount of 0.5 the factor is 10 / 10.5, about 0.952. Days without a
    // close are passed over by stepping back to the trading day before.
    if (day.close > 0) return day.high / (day.high + amount);
    do --d;
    while (d >= image.first_day && !trading(d));
  }
}

int px_scale_history(PriceImage& image, int row, int column, DayNumber effective, double factor,
                     TrendlineSet& points, uint8_t& changed) {
  changed = 0;
  const bool fund = image.security_type == 'M';
  const int size = px_image_record_size(image);
  const long last = std::min<long>(effective, image.last_day);
  bool rewritten = false;
  double previous_close = 0;
  for (long d = image.first_day; d <= last; ++d) {
    if (!trading(d)) continue;
    const DayNumber day = static_cast<DayNumber>(d);
    show_day(row, column, day);
    uint8_t* record = px_image_record(image, day);
    PriceDay p;
    if (record) px_decode_day(record, read_type(image), image.price_format, p);
    PriceDay scaled = p;
    bool write = false;
    if (day < effective) {
      // Kept unscaled, because the open on the effective date is compared with the close as it was
      // stored.
      previous_close = p.close;
      rewritten = true;
      scaled.open = p.open * factor;
      scaled.low = p.low * factor;
      scaled.close = p.close * factor;
      if (!fund) {
        scaled.high = p.high * factor;
        const double volume = std::trunc(p.volume / factor);
        // Written as a negated range test so that NaN is refused too. A volume of 3,000,000,000 at
        // factor 0.5 would become 6,000,000,000, more than 32 bits hold.
        if (!(volume >= 0 && volume <= kMaxWhole32)) return PX_ADJUST_NO_FIT;
        scaled.volume = static_cast<uint32_t>(volume);
      }
      for (int i = 0; i < 8; ++i) {
        TrendPoint& pt = point(points, i);
        // Points are matched by date inside the day loop, so one dated on a day that is not a
        // trading day keeps its price.
        if (pt.day != day || !(pt.price > 0)) continue;
        const float price = static_cast<float>(pt.price * factor);
        if (!point_fits(price)) return PX_ADJUST_NO_FIT;
        pt.price = price;
        changed |= static_cast<uint8_t>(1u << i);
      }
      write = true;
    } else if (fund) {
      scaled.open = p.close;
      write = scaled.open != p.open;
    } else if (!rewritten || p.open == previous_close) {
      // A carried-over open on the split day.
      scaled.open = p.open * factor;
      write = true;
    }
    // A day without a record has nothing to rewrite, but its trendline points have been scaled
    // above.
    if (!write || !record) continue;
    // Earlier days may already be rewritten when this refuses, so the caller must pass an image it
    // can throw away.
    if (!prices_fit(scaled, image.price_format)) return PX_ADJUST_NO_FIT;
    uint8_t encoded[32];
    // Encoding starts from the stored bytes, so whatever px_encode_day leaves alone is copied back
    // unchanged.
    std::memcpy(encoded, record, size);
    // A fund's volume bytes (its marks) stay as they are.
    px_encode_day(encoded, image.security_type, image.price_format, scaled);
    std::memcpy(record, encoded, size);
  }
  return 0;
}

int px_record_split(PriceImage& image, DayNumber date, double factor) {
  std::span<uint8_t> block = px_image_block(image, 2);
  if (block.empty()) return 1;
  fund_split_encode(block, SplitRecord{date, factor});
  return 0;
}

int px_read_split(const PriceImage& image, DayNumber& date, double& factor) {
  date = -1;
  factor = -1.0;
  const size_t at = kBlockBytes;
  if (image.bytes.size() < at + kBlockBytes) return 1;
  const SplitRecord split = fund_split_decode(std::span<const uint8_t>(image.bytes.data() + at, kBlockBytes));
  date = split.date;
  factor = split.factor;
  return 0;
}

int px_record_distribution(PriceImage& image, DayNumber day, double amount) {
  if (image.security_type != 'M') return -1;
  uint8_t* record = px_image_record(image, day);
  if (!record) return -1;
  // Thousandths, cut to a whole number: 0.25 is stored as 250 and px_find_distribution turns it
  // back into 0.25.
  const double volume = std::trunc(amount * 1000.0);
  if (!(volume >= 0 && volume <= kMaxWhole32)) return PX_ADJUST_NO_FIT;
  const int at = volume_offset(image);
  blk_put_u32(std::span<uint8_t>(record, at + 4), at, static_cast<uint32_t>(volume));
  return 0;
}

int px_find_distribution(const PriceImage& image, DayNumber from, DayNumber& day, double& amount,
                         double& factor) {
  if (image.security_type != 'M') return -1;
  for (long d = from; d <= image.last_day; ++d) {
    if (!trading(d)) continue;
    PriceDay p;
    decode(image, static_cast<DayNumber>(d), p);
    if (p.volume == 0 && p.open_interest == 0) continue;
    day = static_cast<DayNumber>(d);
    amount = p.volume * 0.001;
    factor = p.high / (p.high + amount);
    return 0;
  }
  return -1;
}

int px_clear_distributions(PriceImage& image, DayNumber from, DayNumber to) {
  if (image.security_type != 'M') return -1;
  const int at = volume_offset(image);
  const long first = std::max<long>(from, image.first_day);
  const long last = std::min<long>(to, image.last_day);
  for (long d = first; d <= last; ++d) {
    if (!trading(d)) continue;
    uint8_t* record = px_image_record(image, static_cast<DayNumber>(d));
    // Clears the four bytes of the mark; the prices of the day stay.
    if (record) std::memset(record + at, 0, 4);
  }
  return 0;
}

int px_adjust_image(PriceImage& image, int event, int status_mode, DayNumber effective,
                    double factor, double amount) {
  if (image.bytes.size() < static_cast<size_t>(kBlockBytes)) return 1;
  const bool split = event == EV_STOCK_SPLIT;
  // Checked before any work, which is why the result of px_record_split further down can be
  // ignored.
  if (split && image.bytes.size() < 2u * kBlockBytes) return 1;
  // The negated test also refuses NaN.
  if (!(factor > 0) || !std::isfinite(factor)) return PX_ADJUST_NO_FIT;
  if (split && std::trunc(factor) > kMaxWhole16) return PX_ADJUST_NO_FIT;
  const int row = status_mode == 0 ? 11 : status_mode == -1 ? 10 : -1;
  const int column = status_mode == 0 ? 26 : 24;
  // Every value is computed on a copy: a refusal leaves the image as it was.
  PriceImage work = image;
  // A view into the copy, so encoding the points below changes `work` and not the caller's image.
  std::span<uint8_t> block1 = px_image_block(work, 1);
  TrendlineSet points;
  trl_decode_points(0, block1, {}, points);
  uint8_t changed = 0;
  if (int rc = px_scale_history(work, row, column, effective, factor, points, changed)) return rc;
  for (int p = 0; p < 8; ++p)
    if (changed & (1u << p)) trl_encode_point(0, points, p, block1, {});
  // A distribution on a day without a record returns -1, which is accepted: the prices stay
  // adjusted and no mark is written. A mark too large for its field refuses the whole event.
  if (split) px_record_split(work, effective, factor);
  else if (work.security_type == 'M' && px_record_distribution(work, effective, amount) == PX_ADJUST_NO_FIT)
    return PX_ADJUST_NO_FIT;
  image = std::move(work);
  return 0;
}

int px_apply_adjustment(int event, int status_mode, PriceFile& file, DayNumber effective,
                        double factor, double amount) {
  PriceImage image;
  const int read = px_read_image(file, image);
  // Closed before the result is tested, so the handle is released after a failed read as well and
  // is not open when the file is replaced.
  px_close(file, 0, 0);
  if (read) return read;
  int rc = px_adjust_image(image, event, status_mode, effective, factor, amount);
  if (rc == 1) {
    ferr_show_dialog(FERR_READ, std::string("FILE READ ERROR - ") + file.ticker);
    return 1;
  }
  if (rc) return rc;
  return px_replace_image(px_file_name(prm_directory(DIR_TICKER), file.ticker, ".DTA"), image);
}
