// Functions the menu stand-in offers; grows as the programs land.
#include "standins/menu_table.h"

const MenuFunction kMenuFunctions[] = {
    {"commstart.EXE", 1296, "Communications: daily update"},
    {"commstart.EXE", 1312, "Communications: update without reports"},
    {"commstart.EXE", 1392, "Communications: weekly update"},
    {"commstart.EXE", 1440, "Communications: fundamentals update"},
    {"QRMMOD3C.EXE", 17, "Stock reports: compute the daily tables"},
    {"QRMMOD3C.EXE", 33, "Stock reports: compute the weekly tables"},
};

const int kMenuFunctionCount = sizeof kMenuFunctions / sizeof kMenuFunctions[0];
