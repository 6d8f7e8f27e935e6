// The bar menu: a framed line of items, each opening a pop-up list or
// running an action.
#pragma once
#include <cstdint>

#include "programs/groupmaint/menu_item.h"

constexpr int16_t MENU_BAR_END = 0, MENU_BAR_LIST = 1, MENU_BAR_ACTION = 2;

struct MenuBarItem {
  int16_t kind = MENU_BAR_END;
  const char* text = "";
  // The pop-up list; for an action item, its first entry holds the action.
  MenuListEntry** list = nullptr;
  int16_t help = 0;
  int16_t row = 0, column = 0, width = 0;  // filled in when drawn
};

// 1, or 2 once a bar with a two-line item has been drawn.
extern int menu_bar_lines;

// Shows the bar in a box from (row, column) to column 79; 0 on ESC.
int menu_bar(MenuBarItem* items, int row, int column, const char* title, MenuCallback callback);
