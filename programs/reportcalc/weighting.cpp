// Weights of the twelve raw columns and the star of extreme weights.
#include "programs/reportcalc/weighting.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "common/text_format.h"
#include "market/report_scaling.h"
#include "platform/tables/tables.h"
#include "programs/reportcalc/calc_routines.h"
#include "programs/reportcalc/stock_values.h"
#include "programs/stockreports/stock_report_tables.h"

namespace {

using R = ReportFieldRefs;

// True for empty text and for spaces alone. The weighting uses it to tell a weight still to be
// filled in from a mark set earlier.
bool blank(const TableFieldRef& ref) {
  return tbl_text(ref).find_first_not_of(' ') == std::string::npos;
}

// Pads on the left, so 50 in width 3 gives " 50". Longer text is returned uncut.
std::string right_aligned(long value, int width) {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string whole_percent(double weight) {
  char text[kPercentTextBytes];
  return txt_percent_text(1, static_cast<float>(weight * 0.01), text);
}

// The whole-percent text read back: "(12)" is -12.
bool reaches_star(const std::string& text) {
  const size_t open = text.find('(');
  const int value = open == std::string::npos ? std::atoi(text.c_str()) : -std::atoi(text.c_str() + open + 1);
  return value >= 95 || value <= -95;
}

// The size of one weight unit: 10 to 30 on a scale of 100 gives 0.2. Equal extremes give 0, which
// ends as weight 0.
double step_of(const double* maxima, const double* minima, int column, double scale) {
  return (maxima[column] - minima[column]) / scale;
}

}  // namespace

// Needs the extremes of the whole table, so it can run only after the last record is written. It
// walks the table once and fills only weight fields that are blank.
void rpt_compute_weighted_values(const double* maxima, const double* minima) {
  const R& f = rpt_stock_refs;
  struct Linear {
    TableFieldRef R::*value;
    TableFieldRef R::*weight;
    int column;
    double scale;
    int width;  // 0: the quotient as hundredths text
  };
  const Linear linear[] = {
      {&R::vt_dst_c, &R::vt_stwt, COL_DST, 100, 0},   {&R::vt_dlt_c, &R::vt_ltwt, COL_DLT, 100, 3},
      {&R::vt_va_c, &R::vt_vawt, COL_VA_C, 100, 0},   {&R::vt_obv_c, &R::vt_obvwt, COL_OBV_C, 100, 3},
  };
  // The order must follow the column numbers from COL_MAC up, because the loop below finds the
  // extremes by adding its index.
  const TableFieldRef R::*signed_values[4] = {&R::mac, &R::dmi, &R::pvi, &R::va};
  const TableFieldRef R::*signed_weights[4] = {&R::wt_mac, &R::wt_dmi, &R::wt_pvi, &R::wt_va};

  for (int moved = tbl_go_top(); moved == TBL_OK && !tbl_eof(); moved = tbl_skip(1)) {
    int stars = 0;
    double q = 0;
    for (const Linear& c : linear) {
      if (!blank(f.*c.weight)) continue;
      const int w = rpt_scale_clamp(tbl_number(f.*c.value), minima[c.column],
                                    step_of(maxima, minima, c.column, c.scale), c.scale, q);
      tbl_put_text(f.*c.weight, c.width ? right_aligned(w, c.width) : rpt_format_hundredths(q * 0.01));
    }
    // No signal stores 101, which lies outside the 0 to 99 scale of real weights. A signal without
    // a mark is scaled, and one with a mark is left as it is.
    if (blank(f.wal_sig)) {
      tbl_put_text(f.wal_pwt, "101");
    } else if (blank(f.wal_pwt)) {
      // Tests whether the text starts with "UP". The choice must match the column in which
      // write_record kept the value's extremes.
      const int column = tbl_text(f.wal_sig).rfind("UP", 0) == 0 ? COL_WAL_UP : COL_WAL_DN;
      rpt_scale_clamp(tbl_number(f.wal_wt), minima[column], step_of(maxima, minima, column, 99), 99,
                      q);
      tbl_put_text(f.wal_pwt, rpt_format_hundredths(q * 0.01));
    }
    if (blank(f.wt_rsr)) {
      rpt_scale_clamp(tbl_number(f.rsr), minima[COL_RSR], step_of(maxima, minima, COL_RSR, 99), 99,
                      q);
      const std::string text = whole_percent(q);
      tbl_put_text(f.wt_rsr, text);
      if (reaches_star(text)) ++stars;
    }
    for (int i = 0; i < 4; ++i) {
      if (!blank(f.*signed_weights[i])) continue;
      const int column = COL_MAC + i;
      const double v = tbl_number(f.*signed_values[i]);
      // Each side of zero has its own scale, so the largest gain weighs 99 and the deepest loss
      // -99 however unequal they are. With a minimum of -2, the value -1 gives a step of 2 / 99
      // and a weight of -49.5.
      const double step = v >= 0 ? maxima[column] / 99 : -minima[column] / 99;
      rpt_scale_clamp(std::fabs(v), 0, step, 99, q);
      const double weight = v >= 0 ? q : -q;
      const std::string text = whole_percent(weight);
      tbl_put_text(f.*signed_weights[i], text);
      if (reaches_star(text)) ++stars;
    }
    // The volatility weight is stored as a whole number and never adds to the stars.
    if (blank(f.wt_vol)) {
      const int w = rpt_scale_clamp(tbl_number(f.volty), minima[COL_VOLTY],
                                    step_of(maxima, minima, COL_VOLTY, 99), 99, q);
      tbl_put_text(f.wt_vol, right_aligned(w, 3));
    }
    // One star is stored however many weights reached 95 in size; only RSR and the four signed
    // columns can earn it.
    if (stars > 0) tbl_put_text(f.star, "*");
    if (tbl_write_record() != 0) break;
  }
}
