// The printed reports of the group list editor: the Group/Sector List and
// the Stock Exception List (stocks of the master ticker list in no group or
// sector), chosen from a pop-up list.
#pragma once
#include <cstdint>
#include <string>

#include "programs/groupmaint/menu_item.h"

constexpr int16_t GRP_PRINT_GROUP_LIST = 257, GRP_PRINT_EXCEPTIONS = 258, GRP_PRINT_BOTH = 259;
// Where the print choices open.
constexpr int kPrintChoiceRow = 13, kPrintChoiceColumn = 29;

// The pop-up list of the three choices (null-terminated).
MenuListEntry** grp_print_choices();
// The pop-up list's callback: the result of the last report.
int grp_print_choice(int16_t action, MenuListEntry* entry);

// On the group list open in slot 0: 0 printed; 1 not (printer not ready, or
// a list that cannot be opened).
int grp_print_group_list();
int grp_print_exceptions();

// Today's date in the user's order.
std::string grp_report_date();
