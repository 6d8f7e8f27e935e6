// The trend score line.
#include "programs/stockreports/trend_lines.h"

#include <vector>

#include "programs/stockreports/report_columns.h"
#include "programs/stockreports/report_screens.h"
#include "programs/stockreports/stock_report_tables.h"

// Turns the table's current record into a list of texts, each with its screen and paper column,
// and lets rpt_write_columns place them, so the caller must already stand on the record.
void rpt_write_trend_line(int print, int row, const TrendLineLayout& l,
                          const TableFieldRef* direction) {
  const ReportFieldRefs& f = rpt_stock_refs;
  const int s = l.star_screen, p = l.star_paper;
  const int name_width = print ? l.name_width_paper : l.name_width_screen;
  // With the star at 42 the trend score falls at 43, the weights at 48, 53, 58, 63 and 68, the
  // change at 73.
  std::vector<ColumnText> columns = {
      {tbl_text(f.ticker), 2, 5},
      {tbl_text(f.option), l.option_screen, l.option_paper},
      {rpt_join_columns(f.name, f.urc, name_width), l.name_screen, l.name_paper},
      {tbl_text(f.star), s, p},
      {rpt_scaled_percent(tbl_number(f.ts), 1), s + 1, p + 1},
      {tbl_text(f.wt_rsr), s + 6, p + 6},
      {tbl_text(f.wt_mac), s + 11, p + 11},
      {tbl_text(f.wt_dmi), s + 16, p + 16},
      {tbl_text(f.wt_pvi), s + 21, p + 21},
      {tbl_text(f.wt_va), s + 26, p + 26},
      {rpt_scaled_percent(tbl_number(f.dts), 1), s + 31, p + 31}};
  // Without a direction the layout's zero columns stay unused.
  if (direction) columns.push_back({tbl_text(*direction), l.direction_screen, l.direction_paper});
  rpt_write_columns(print, row, columns);
}
