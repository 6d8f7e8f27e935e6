// Stock report index keys.
#include "programs/reindex/stock_index_keys.h"

namespace {
// Holds the key expressions by index type and hands one out after a range check. Subtracting from
// a constant makes an ascending index list high values first: VT_UP 80 gives " 20", ahead of " 45"
// for 55. TICKER ends each key and so settles ties. Types 0 and 2 share one expression, as do 1
// and 3.
const char* const kKeys[kStockIndexCount] = {
    "STR(100-VAL(VT_UP),3,0)+STR(999-VAL(SUBSTR(FURC,1,3)),3,0)+SUBSTR(FURC,4,3)+TICKER",
    "STR(100-VAL(VT_DN),3,0)+SUBSTR(FURC,1,3)+SUBSTR(FURC,4,3)+TICKER",
    "STR(100-VAL(VT_UP),3,0)+STR(999-VAL(SUBSTR(FURC,1,3)),3,0)+SUBSTR(FURC,4,3)+TICKER",
    "STR(100-VAL(VT_DN),3,0)+SUBSTR(FURC,1,3)+SUBSTR(FURC,4,3)+TICKER",
    "STR(100-VAL(VT_UP),6,2)+TICKER",
    "STR(100-VAL(VT_DN),6,2)+TICKER",
    "STR(100-VAL(VT_STWT),6,2)+TICKER",
    "VT_VAWT+TICKER",
    "STR(200-VAL(WAL_PWT),6,2)+TICKER",
    "S_DATE+STR(VAL(S_VR),6,2)+TICKER",
    "MV_ST+STR(200-TS,10,5)+TICKER",
    "MV_IT+STR(200-TS,10,5)+TICKER",
    "MV_LT+STR(200-TS,10,5)+TICKER",
    "MV_STAT+STR(200-TS,10,5)+TICKER",
    "STR(99 - VAL(WT_VOL),6,2)+TICKER",
    "BKOUT+TICKER",
    "STR(999-VAL(SUBSTR(FURC,1,3)),3,0)+SUBSTR(FURC,4,3)+TICKER",
};
}  // namespace

const char* rpt_stock_index_key(int type) {
  return type >= 0 && type < kStockIndexCount ? kKeys[type] : "";
}
