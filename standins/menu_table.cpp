// Functions the menu stand-in offers; grows as the programs land.
#include "standins/menu_table.h"

// Feeds the menu, which draws each row's title and code and starts the chosen row's program with
// the words T and the code. The menu selects by array index, so the order here is the order on
// screen. Rows may name the same program, which then has only the code to tell them apart:
// QRMMOD3.EXE takes 17 for the daily Vantor report and 17 + 16 = 33 for the weekly one. Titles
// over 44 characters would push the code column out of line.
const MenuFunction kMenuFunctions[] = {
    {"commstart.EXE", 1296, "Communications: daily update"},
    {"commstart.EXE", 1312, "Communications: update without reports"},
    {"commstart.EXE", 1392, "Communications: weekly update"},
    {"commstart.EXE", 1440, "Communications: fundamentals update"},
    {"QRMMOD3C.EXE", 17, "Stock reports: compute the daily tables"},
    {"QRMMOD3C.EXE", 33, "Stock reports: compute the weekly tables"},
    {"QRMMOD3.EXE", 17, "Daily Vantor Analysis Report"},
    {"QRMMOD3.EXE", 18, "Daily Volatility Report"},
    {"QRMMOD3.EXE", 19, "Daily Moving Average Crossover Report"},
    {"QRMMOD3.EXE", 20, "Daily Moving Average Status Report"},
    {"QRMMOD3.EXE", 21, "Daily Action List"},
    {"QRMMOD3.EXE", 22, "Daily Weighted Action List"},
    {"QRMMOD3.EXE", 23, "Daily Signal Review Report"},
    {"QRMMOD3.EXE", 24, "Daily Signal Effectiveness Review Report"},
    {"QRMMOD3.EXE", 25, "Daily Fundamental Analysis Report"},
    {"QRMMOD3.EXE", 33, "Weekly Vantor Analysis Report"},
    {"QRMMOD3.EXE", 34, "Weekly Volatility Report"},
    {"QRMMOD3.EXE", 35, "Weekly Moving Average Crossover Report"},
    {"QRMMOD3.EXE", 36, "Weekly Moving Average Status Report"},
    {"QRMMOD3.EXE", 37, "Weekly Action List"},
    {"QRMMOD3.EXE", 38, "Weekly Weighted Action List"},
    {"QRMMOD3.EXE", 39, "Weekly Signal Review Report"},
    {"QRMMOD3.EXE", 40, "Weekly Signal Effectiveness Review Report"},
    {"QRMMOD3.EXE", 41, "Weekly Fundamental Analysis Report"},
    {"QRMMOD3.EXE", 849, "Daily Ticker Trendline Breakout Report"},
    {"QRMMOD3A.EXE", 817, "Daily Group Analysis Report"},
    {"QRMMOD3A.EXE", 818, "Daily Sector Analysis Report"},
    {"QRMMOD3A.EXE", 833, "Weekly Group Analysis Report"},
    {"QRMMOD3A.EXE", 834, "Weekly Sector Analysis Report"},
    {"QRMMOD3A.EXE", 850, "Group Trendline Breakout Report"},
    {"QRMMOD3F.EXE", 880, "Mutual Fund Report"},
    {"QRMMOD3B.EXE", 912, "Report batch: output the selected reports"},
};

// Counted here because the header declares the array without a size, so sizeof would not work
// there. A new row needs no other edit.
const int kMenuFunctionCount = sizeof kMenuFunctions / sizeof kMenuFunctions[0];
