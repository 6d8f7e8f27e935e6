// Functions the menu stand-in offers; grows as the programs land.
#include "standins/menu_table.h"

const MenuFunction kMenuFunctions[] = {
    {"commstart.EXE", 1296, "Communications: daily update"},
    {"commstart.EXE", 1312, "Communications: update without reports"},
    {"commstart.EXE", 1392, "Communications: weekly update"},
    {"commstart.EXE", 1440, "Communications: fundamentals update"},
    {"QRMMOD3C.EXE", 17, "Stock reports: compute the daily tables"},
    {"QRMMOD3C.EXE", 33, "Stock reports: compute the weekly tables"},
    {"QRMMOD3D.EXE", 17, "Index daily stock reports: Vantor Analysis"},
    {"QRMMOD3D.EXE", 33, "Index weekly stock reports: Vantor Analysis"},
    {"QRMMOD3D.EXE", 849, "Index daily ticker trendline breakout"},
    {"QRMMOD3A.EXE", 817, "Daily Group Analysis Report"},
    {"QRMMOD3A.EXE", 818, "Daily Sector Analysis Report"},
    {"QRMMOD3A.EXE", 833, "Weekly Group Analysis Report"},
    {"QRMMOD3A.EXE", 834, "Weekly Sector Analysis Report"},
    {"QRMMOD3A.EXE", 850, "Group Trendline Breakout Report"},
    {"QRMMOD3G.EXE", 880, "Index mutual fund report"},
    {"QRMMOD3B.EXE", 912, "Report batch: output the selected reports"},
    {"QRMMOD3H.EXE", 896, "Market Log"},
};

const int kMenuFunctionCount = sizeof kMenuFunctions / sizeof kMenuFunctions[0];
