// Binding the report tables' fields by name.
#include "market/report_bindings.h"

// Looks up the report tables' fields by name and stores the references in program-wide structures.
// Each table has a list pairing a field name with the member that receives its reference, and one
// template walks whichever list it is given. The table must be selected before its bind function
// is called. The two control tables also publish their date and intraday fields through a shared
// pair, which follows the latest of those binds.
GroupSummaryFieldRefs rpt_group_summary_refs;
GroupReportFieldRefs rpt_group_refs;
StockSummaryFieldRefs rpt_summary_refs;
TableFieldRef rpt_control_date_ref;
TableFieldRef rpt_control_intraday_ref;

namespace {
// Holds a pointer to member, so a list names a place in the structure type and not in one
// particular object.
template <typename Refs>
struct Binding {
  const char* name;
  TableFieldRef Refs::*ref;
};

template <typename Refs, size_t N>
int bind_all(Refs& refs, const Binding<Refs> (&list)[N]) {
  int misses = 0;
  for (const Binding<Refs>& b : list) {
    // The reference is stored even when the lookup misses, so a stale one from an earlier table
    // cannot survive; the caller has to heed the count of misses.
    refs.*b.ref = tbl_field_ref(b.name);
    if (!tbl_ref_valid(refs.*b.ref)) ++misses;
  }
  return misses;
}

using GS = GroupSummaryFieldRefs;
const Binding<GS> kGroupSummary[] = {
    {"RPT_DATE", &GS::rpt_date}, {"INTRADAY", &GS::intraday}, {"TS_UP", &GS::ts_up},
    {"TS_DN", &GS::ts_dn},       {"DTS_UP", &GS::dts_up},     {"DTS_DN", &GS::dts_dn},
    {"ADTS_UP", &GS::adts_up},   {"ADTS_DN", &GS::adts_dn},   {"TOTAL", &GS::total},
};

using GR = GroupReportFieldRefs;
const Binding<GR> kGroupReport[] = {
    {"TICKER", &GR::ticker},   {"NAME", &GR::name},         {"TYPE", &GR::type},
    {"RSR", &GR::rsr},         {"MAC", &GR::mac},           {"DMI", &GR::dmi},
    {"PVI", &GR::pvi},         {"VA", &GR::va},             {"WT_RSR", &GR::wt_rsr},
    {"WT_MAC", &GR::wt_mac},   {"WT_DMI", &GR::wt_dmi},     {"WT_PVI", &GR::wt_pvi},
    {"WT_VA", &GR::wt_va},     {"TS", &GR::ts},             {"DTS", &GR::dts},
    {"UP_VR", &GR::up_vr},     {"DOWN_VR", &GR::down_vr},   {"NUMBER", &GR::number},
    {"PUP_VR", &GR::pup_vr},   {"PDOWN_VR", &GR::pdown_vr}, {"MDOSC", &GR::mdosc},
    {"DIRMOV", &GR::dirmov},   {"MFOSC", &GR::mfosc},       {"STAR", &GR::star},
    {"BKOUT", &GR::bkout},
};

using SS = StockSummaryFieldRefs;
const Binding<SS> kStockSummary[] = {
    {"RPT_DATE", &SS::rpt_date}, {"INTRADAY", &SS::intraday}, {"WAL_UP", &SS::wal_up},
    {"WAL_DN", &SS::wal_dn},     {"WAL_TOT", &SS::wal_tot},   {"DB_SIZE", &SS::db_size},
    {"TOT_SIG", &SS::tot_sig},   {"C_UP", &SS::c_up},         {"C_UPGAIN", &SS::c_upgain},
    {"C_UPLOSS", &SS::c_uploss}, {"C_DN", &SS::c_dn},         {"C_DNGAIN", &SS::c_dngain},
    {"C_DNLOSS", &SS::c_dnloss}, {"U_UP", &SS::u_up},         {"U_UPGAIN", &SS::u_upgain},
    {"U_UPLOSS", &SS::u_uploss}, {"U_DN", &SS::u_dn},         {"U_DNGAIN", &SS::u_dngain},
    {"U_DNLOSS", &SS::u_dnloss},
};
}  // namespace

int rpt_bind_group_summary_fields() {
  int misses = bind_all(rpt_group_summary_refs, kGroupSummary);
  // Copied after the binding, because these are separate values that would otherwise keep the
  // references of the table bound before.
  rpt_control_date_ref = rpt_group_summary_refs.rpt_date;
  rpt_control_intraday_ref = rpt_group_summary_refs.intraday;
  return misses;
}

// Leaves the shared control references alone, so they still point at the control table bound last.
int rpt_bind_group_fields() { return bind_all(rpt_group_refs, kGroupReport); }

int rpt_bind_summary_fields() {
  int misses = bind_all(rpt_summary_refs, kStockSummary);
  rpt_control_date_ref = rpt_summary_refs.rpt_date;
  rpt_control_intraday_ref = rpt_summary_refs.intraday;
  return misses;
}
