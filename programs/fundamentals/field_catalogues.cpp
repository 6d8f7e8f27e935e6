// The field catalogues' tables and lookups.
#include "programs/fundamentals/field_catalogues.h"

// Holds the constant name tables of the fundamentals fields and the linear searches over them. A
// field name becomes a number by its place in a table. A place on the pick list becomes a
// ProSearch code through the group table, and that code is in turn an index into the ProSearch
// table. Nothing here changes at run time, so the lookups share no state and need no order of
// calls. Each of them returns 0 for no match, which works because both numberings start at 1.
const FundCatalogueEntry kBuiltinFields[kBuiltinFieldCount] = {
    {"MARKETBETA", "MarketBeta"}, {"BETA-DOWN", "Beta Down"},    {"BETA-UP", "Beta Up"},
    {"PRCE/BK-LQ", "Price/Book"}, {"CRATIO-LQ", "CR Last Qr"},   {"EPSCHG-LY", "EPSChgYear"},
    {"EPSCHGYTD", "EPSChgYTD"},   {"FREECASHFL", "CashFlow/sh"}, {"EPS-GROWTH", "EPS Growth"},
    {"EPSGRTHYRS", "EPSGrwthYrs"}, {"NI-GROWTH", "NetIncomeG"},  {"NIGRWTHYRS", "NIGrowthYrs"},
    {"INST-SHRS%", "InstShares"}, {"NET-PFT-MG", "Profit Mrg%"}, {"PRICE/EARN", "Price/Earns"},
    {"QRATIO-LQ", "QuickRatio"},  {"RETURN-EQ", "Return Eq."},   {"PRCE/SALES", "Price/Sales"},
    {"DEBT/ASSET", "Debt/Assets"}, {"DIV-YIELD", "Div-Yield"},
};

// The index is the code that a field's record carries, so an entry cannot be moved or removed
// without giving records already made another meaning. The empty pairs at 197 to 199 keep "QtEPS"
// at 200. Names have to stay distinct, because the search stops at the first match. Descriptions
// keep to 11 characters, which is as many as the field loads copy.
const FundCatalogueEntry kProSearchFields[kProSearchCodes + 1] = {
    {"", ""}, {"P/E", "P/E RATIO"}, {"%YLD", "% DIV YLD"}, {"1-Wk", "RelPerfm1wk"},
    {"6-Wk", "RelPerfm6wk"}, {"18-Wk", "RelPerf18wk"}, {"26-Wk", "RelPerf26wk"}, {"Price", "Stock Price"},
    {"McOsc", "McClellnOsc"}, {"Capzn", "MarketCapit"}, {"Vol/S", "Volume/Shre"}, {"AvgVl", "30dayAvgVol"},
    {"VL/30", "Vl/30dayRto"}, {"$/Bkv", "Price/Book"}, {"$/Cfl", "Prce/CashFl"}, {"$/Spd", "P/CapSpend"},
    {"$/Sls", "Price/Sales"}, {"5YrBv", "BookGrth5yr"}, {"5YrCf", "CashGrth5yr"}, {"5YrCs", "CapSendG5yr"},
    {"5YrSa", "SalesGth5yr"}, {"5YrEg", "EarnsGth5yr"}, {"5YrDv", "DivndGth5yr"}, {"150MA", "MovAvg150dy"},
    {"150Br", "MABrkOut150"}, {"Insdr", "InsiderTrdg"}, {"Optns", "ExerOptions"}, {"1-Dy", "RelPerfm1dy"},
    {"1-Yr", "RelPerfm1yr"}, {"3-Yr", "RelPerfm3yr"}, {"5-Yr", "RelPerfm5yr"}, {"1YrEg", "EarnGrth1yr"},
    {"3YrEg", "EarnGrth3yr"}, {"30MA", "MovAvg30day"}, {"30Brk", "MABrkOut30d"}, {"Earns", "Earns/Share"},
    {"5/30", "5/30dVolRat"}, {"%D/Eq", "Dbt/Equity"}, {"ROS", "ReturnSales"}, {"ROE", "ReturnEqity"},
    {"ROA", "ReturnAsset"}, {"Currt", "CurrRatio"}, {"Mc8dB", "MACDIBr8dy"}, {"RelPE", "RelativeP/E"},
    {"RelBk", "RelPrice/Bk"}, {"St30B", "StocBrk30dy"}, {"5yPEG", "5yrPEGrowth"}, {"1mEGC", "1moProjCF"},
    {"1yPEG", "FiscYrProjE"}, {"2yPEG", "NextYrProjE"}, {"ProPE", "ProjEarnNxY"}, {"Mc8dV", "MACDIVl8day"},
    {"Mc8dC", "MACDIHs8day"}, {"Mc12B", "MACDIBr12d"}, {"Mc12V", "MACDIVl12dy"}, {"Mc12C", "MACDIHs12dy"},
    {"Mc8wB", "MACDIBr8wk"}, {"Mc8wV", "MACDIVl8wk"}, {"Mc8wC", "MACDIHs8wk"}, {"St14B", "StocBrk14dy"},
    {"Sto9B", "StocBrk9day"}, {"St14V", "StocVal14dy"}, {"Sto9V", "StocVal9day"}, {"3-Wk", "RelPerfm3wk"},
    {"Mc8dD", "MACDIDl8day"}, {"Mc12D", "MACDIDl12dy"}, {"Mc8wD", "MACDIDlt8wk"}, {"#AnCF", "AnalCurrFYr"},
    {"#AnNF", "AnalNextFYr"}, {"#An5Y", "AnalNext5Yr"}, {"%Rnge", "%DailyRange"}, {"DRAvg", "%DRange/5dA"},
    {"W14dV", "WilderRSI14"}, {"W14dB", "WilderBr14d"}, {"W9dV", "WilderRSI5"}, {"W9dB", "WilderBr5dy"},
    {"St30V", "StocVal30dy"}, {"5-EaI", "EPSConst5yr"}, {"10EaI", "EPSConst10y"}, {"5-DvI", "DivConst5yr"},
    {"10DvI", "DivConst10y"}, {"C/IGr", "Co/Ind Grth"}, {"C/SGr", "Co/S&P Grth"}, {"GrRat", "CoGrthRatio"},
    {"Cash", "Cash/Price"}, {"Rturn", "Receiv/Turn"}, {"Iturn", "Invent/Turn"}, {"Aturn", "Assets/Turn"},
    {"ShInt", "ShortInter"}, {"#InsH", "#Insti Hold"}, {"%InsH", "%Insti Hold"}, {"Beta", "Beta"},
    {"Volat", "Volatility"}, {"Debt", "DebtSvc/EPS"}, {"#Shrs", "ShrsOutStan"}, {"3y$Gr", "PriceGth3yr"},
    {"3LDv", "LstSqrDv3yr"}, {"5y$Gr", "PriceGth5yr"}, {"5LDv", "LstSqrDv5yr"}, {"10$Gr", "PriceGth10y"},
    {"10LDv", "LstSqrDv10y"}, {"W9wV", "WilderRSI9w"}, {"W9wB", "WilderBr9wk"}, {"IntCv", "InterestCov"},
    {"x-Div", "x-Div Date"}, {"Range", "Daily Range"}, {"DRGap", "DlyRangeGap"}, {"1Dy%P", "Todays%POI"},
    {"1DyFG", "Todays%Gain"}, {"7Dy%P", "7day%POI"}, {"7DyFG", "7day%Gain"}, {"5Wk%P", "5week%POI"},
    {"5WkFG", "5week%Gain"}, {"4Mo%P", "4month%POI"}, {"4MoFG", "4month%Gain"}, {"1Yr%P", "1year%POI"},
    {"1YrFG", "1year%Gain"}, {"3Yr%P", "3year%POI"}, {"3YrFG", "3year%Gain"}, {"YrBrk", "Hi/LoBrk52w"},
    {"Exchg", "Exchange"}, {"Vel#1", "VelEarns#1"}, {"Vel#2", "VelEarns#2"}, {"Vel#3", "VelEarns#3"},
    {"Vel#4", "VelEarns#4"}, {"LQAcc", "AccelEarn#1"}, {"AvVel", "AvgEarnVel"}, {"LYrAc", "AccelEarn#2"},
    {"LYrCC", "CorrCoeffcn"}, {"ProV1", "ProjEnVel#1"}, {"ProV2", "ProjEnVel#2"}, {"St21B", "StocBrk21dy"},
    {"St21V", "StocVal21dy"}, {"15$GR", "PriceGth15y"}, {"15LDv", "LstSqrDv10y"}, {"MaxGr", "PriceGthMax"},
    {"MaxDv", "LstSqrDvMax"}, {"%cELt", "EPSChngLstQ"}, {"%cE-2", "EPSChg2Qrtr"}, {"%cE-3", "EPSChg3Qrtr"},
    {"%cE-4", "EPSChg4Qrtr"}, {"AvE%c", "AvgEPS%Chng"}, {"%cECu", "ProjEPS%Cur"}, {"%cENx", "ProjEPS%Nxt"},
    {"21Brk", "MABrkOut21d"}, {"21MA", "MovAvg21day"}, {"50Brk", "MABrkOut50d"}, {"50MA", "MovAvg50Day"},
    {"200Br", "MABrkOut200"}, {"200MA", "MovAvg200Dy"}, {"%Hi13", "%HiValue13w"}, {"%Hi26", "%HiValue26w"},
    {"%Hi52", "%HiValue52w"}, {"%Lo13", "%LoValue13w"}, {"%Lo26", "%LoValue26w"}, {"%Lo52", "%LoValue52w"},
    {"13Brk", "Hi/LoBrk13w"}, {"26Brk", "Hi/LoBrk26w"}, {"EPSRk", "EPS Rank"}, {"cEA13", "EPS%chg13wk"},
    {"cEA26", "EPS%chg26wk"}, {"cEA39", "EPS%chg39wk"}, {"cEA52", "EPS%chg52wk"}, {"ProRk", "ProjEPSRank"},
    {"$Rank", "Price Rank"}, {"c$-1", "PRankChg1wk"}, {"c$-3", "PRankChg3wk"}, {"c$-6", "PRankChg6wk"},
    {"c$13", "PRankCg13wk"}, {"GrpRk", "Group Rank"}, {"cGRP1", "GRankChg1wk"}, {"cGRP3", "GRankChg3wk"},
    {"cGRP6", "GRankChg6wk"}, {"cGP13", "GRankCg13wk"}, {"ERG", "ERG"}, {"cERG1", "ERG Chg 1wk"},
    {"cERG3", "ERG Chg 3wk"}, {"cERG6", "ERG Chg 6wk"}, {"cEG13", "ERG Chg 13w"}, {"AcDst", "Accum Distr"},
    {"cAD-1", "AcDisChng1w"}, {"cAD-3", "AcDisChng3w"}, {"cAD-6", "AcDisChng6w"}, {"cAD13", "AcDisChg13w"},
    {"10BP3", "10%BasPat3w"}, {"10BP6", "10%BasPat6w"}, {"10B13", "10%BasPt13w"}, {"10B26", "10%BasPt26w"},
    {"20BP3", "20%BasPat3w"}, {"20BP6", "20%BasPat6w"}, {"20B13", "20%BasPt13w"}, {"20B26", "20%BasPt26w"},
    {"30BP3", "30%BasOat3w"}, {"30BP6", "30%BasPat6w"}, {"30B13", "30%BasPt13w"}, {"30B26", "30%BasPt26w"},
    {"10/90", "10/90dVolRa"}, {"", ""}, {"", ""}, {"", ""},
    {"QtEPS", "EPSInc4Qtrs"}, {"QtRev", "REVInc4Qtrs"}, {"Mm12B", "MomtmBrk12d"}, {"Mm21B", "MomtmBrk21d"},
    {"Mm18B", "MomtmBrk18w"}, {"Mm12H", "MomtmHst12d"}, {"Mm21H", "MomtmHst21d"}, {"Mm18H", "MomtmHst18w"},
    {"Mm12D", "MomtmDlt12d"}, {"Mm21D", "MomtmDlt21d"}, {"Mm18D", "MomtmDlt18w"},
};

// Positions run on from group to group: the first holds 11 codes from position 1, so the second
// starts at 12. Adding or removing a code therefore shifts first_position in all groups after it;
// a gap would make a position return 0, and an overlap would hide the later code. Groups with a
// heading hold at most 11 codes, those without one up to 13. A heading row other than -1 puts a
// second group lower in the same column, as with "IV.    DEBT RISK" at row 13 under four earnings
// entries.
const ProSearchPickGroup kProSearchPickGroups[] = {
    {0, 1, false, "I.    VALUATION", -1, -1, {1, 43, 50, 13, 44, 14, 15, 16, 83, 81, 82}},
    {0, 12, true, "II.   PERFORMANCE", -1, -1, {7, 27, 3, 63, 4, 5, 6, 28, 29, 30, 2}},
    {1, 23, false, "II.   PERFORMANCE  (continued)", -1, -1, {22, 79, 80, 95, 97, 99, 133, 135, 96, 98, 100}},
    {1, 34, true, nullptr, -1, -1, {134, 136, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168}},
    {2, 47, false, "II.   PERFORMANCE  (continued)", -1, -1, {169, 170, 171, 172, 173, 174, 175, 176, 177, 178, 179}},
    {2, 58, true, nullptr, -1, -1, {180, 181, 182, 183}},
    {2, 62, true, "III.  EARNINGS", 11, -1, {35, 31, 32, 21, 48, 49}},
    {3, 68, false, "III.  EARNINGS     (continued)", -1, -1, {46, 47, 77, 78, 121, 122, 123, 124, 126, 125, 127}},
    {3, 79, true, nullptr, -1, -1, {128, 129, 130, 137, 138, 139, 140, 141, 142, 143, 200, 201, 20}},
    {4, 92, false, "III.  EARNINGS     (continued)", -1, -1, {18, 38, 40, 39}},
    {4, 96, false, "IV.    DEBT RISK", 13, -1, {41, 37, 103, 93}},
    {4, 100, true, "V.    BALANCE SHEET", -1, -1, {84, 86, 85, 87, 17, 19}},
    {4, 106, true, "VI.   VOLUME", 15, -1, {10, 11}},
    {5, 108, false, "VI.   VOLUME       (continued)", -1, -1, {12, 36, 196, 88}},
    {5, 112, false, "VII.  TECHNICAL", 13, -1, {145, 33, 147, 23}},
    {5, 116, true, nullptr, -1, -1, {149, 144, 34, 146, 24, 148, 42, 53, 56, 52, 55, 58, 51}},
    {6, 129, false, "VII.  TECHNICAL    (continued)", -1, -1, {54, 57, 64, 65, 66, 202, 203, 204, 205, 206, 207}},
    {6, 140, true, nullptr, -1, -1, {208, 209, 210, 60, 131, 59, 45, 62, 132, 61, 76, 75, 73}},
    {7, 153, false, "VII.  TECHNICAL    (continued)", -1, -1, {102, 74, 72, 101, 105, 70, 71, 106, 150, 151, 152}},
    {7, 164, true, nullptr, -1, -1, {153, 154, 155, 156, 157, 119, 184, 185, 186, 187, 188, 189, 190}},
    {8, 177, false, "VII.  TECHNICAL    (continued)", -1, -1, {191, 192, 193, 194, 195, 91, 92, 8}},
    {8, 185, true, "VIII. PERFORMANCE", -1, -1, {67, 68, 69, 89, 90, 94, 9, 25, 26, 104, 120}},
    {9, 196, false, "IX.   MACRO*WORLD FORECS", -1, -1, {107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117}},
    {9, 207, true, nullptr, -1, 8, {118}},
};

// The count is taken from the table itself, so a new group needs no second edit. It is exported
// because the header declares the array without a size, and sizeof cannot be used on it elsewhere.
const int kProSearchPickGroupCount =
    static_cast<int>(sizeof kProSearchPickGroups / sizeof kProSearchPickGroups[0]);

// Compares the whole name, case included, so "beta-up" is not found. An empty name gives 0 without
// a check of its own, since no built-in entry has an empty name.
int fund_builtin_field_number(std::string_view name) {
  // The table starts at 0 and the numbers at 1: "BETA-DOWN" is at [1] and gives 2.
  for (int i = 0; i < kBuiltinFieldCount; ++i)
    if (name == kBuiltinFields[i].name) return i + 1;
  return 0;
}

int fund_prosearch_code(std::string_view name) {
  // Needed because codes 197 to 199 have empty names: without this line an empty name would match
  // there and return 197 as if it were a real field.
  if (name.empty()) return 0;
  // Starts at 1 and includes kProSearchCodes itself, because the table has one entry more than
  // there are codes.
  for (int c = 1; c <= kProSearchCodes; ++c)
    if (name == kProSearchFields[c].name) return c;
  return 0;
}

// Goes through the groups and works out the position of each code from its group's first_position.
// Position 48 is met in the group that starts at 47, with i = 1, and gives code 170. The codes
// follow the printed layout, so a position says nothing about the code's size.
int fund_prosearch_code_at(int position) {
  for (int g = 0; g < kProSearchPickGroupCount; ++g) {
    const ProSearchPickGroup& group = kProSearchPickGroups[g];
    // A short group ends at its first 0, which the initialiser leaves in the unused places. A
    // group of 13 codes has no 0 at its end, so the limit on i is what stops the loop there.
    for (int i = 0; i < 13 && group.codes[i]; ++i)
      if (group.first_position + i == position) return group.codes[i];
  }
  // Reached for positions outside the list, such as 0 or 208. Callers can test the result as a
  // truth value, since no pick-list entry has code 0.
  return 0;
}
