// The pop-up list: a framed list of choices with hot keys.
#pragma once
#include "programs/groupmaint/menu_item.h"

// Shows the null-terminated list with its top frame row at `row`, runs the
// callback for each choice with the whole screen saved around it, and
// returns 0 when the user leaves it.
int menu_popup_list(MenuListEntry** list, int row, int column, MenuCallback callback);
