// Field references of the report tables, bound by name on the selected
// table after each open or create and kept for the whole program.
#pragma once
#include "platform/tables/tables.h"

struct GroupSummaryFieldRefs {
  TableFieldRef rpt_date, intraday, ts_up, ts_dn, dts_up, dts_dn, adts_up, adts_dn, total;
};

struct GroupReportFieldRefs {
  TableFieldRef ticker, name, type, rsr, mac, dmi, pvi, va, wt_rsr, wt_mac, wt_dmi, wt_pvi, wt_va,
      ts, dts, up_vr, down_vr, number, pup_vr, pdown_vr, mdosc, dirmov, mfosc, star, bkout;
};

struct StockSummaryFieldRefs {
  TableFieldRef rpt_date, intraday, wal_up, wal_dn, wal_tot, db_size, tot_sig, c_up, c_upgain,
      c_uploss, c_dn, c_dngain, c_dnloss, u_up, u_upgain, u_uploss, u_dn, u_dngain, u_dnloss;
};

extern GroupSummaryFieldRefs rpt_group_summary_refs;
extern GroupReportFieldRefs rpt_group_refs;
extern StockSummaryFieldRefs rpt_summary_refs;
// RPT_DATE and INTRADAY of whichever control table was bound last, so that
// the currency tests read every report family alike.
extern TableFieldRef rpt_control_date_ref;
extern TableFieldRef rpt_control_intraday_ref;

// Each looks up its fields in list order and returns how many the
// selected table lacks (each miss shows the table layer's report).
int rpt_bind_group_summary_fields();
int rpt_bind_group_fields();
int rpt_bind_summary_fields();
