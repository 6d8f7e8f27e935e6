// The pop-up list: a framed list of choices with hot keys.
#pragma once
#include "programs/groupmaint/menu_item.h"

// Shows the null-terminated list with its top frame row at `row` (moved up
// when its bottom frame would pass row 24), runs the callback for each
// choice with the whole screen saved around it, and returns 0 when the user
// leaves it. Left and Right close it.
int menu_popup_list(MenuListEntry** list, int row, int column, MenuCallback callback);
// The same for a bar's pull-down list: Left and Right also leave the keys
// that move the bar on and open the neighbouring item's list.
int menu_popup_list_of_bar(MenuListEntry** list, int row, int column, MenuCallback callback);
