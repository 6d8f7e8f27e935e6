// The Group/Sector List screen shared by the list editor and the
// reorganisation: its frame, headings and column-48 line, and the painter of
// one record's line.
#pragma once
#include <string_view>

#include "market/master_lists.h"

// Rows of the list area and the entry line.
constexpr int kListTop = 3, kListBottom = 17, kEntryRow = 21;
// Columns of the five fields and the dividing line.
constexpr int kSymbolColumn = 2, kNameColumn = 11, kTypeColumn = 53, kStatusColumn = 62,
              kDateColumn = 70, kDividerColumn = 48;

void grp_draw_list_screen();
// The divider's cell on a row of the list area.
void grp_draw_divider(int row);
// The five fields at their columns in the value colours, the first data
// date (a day number's decimal text) as a date text; the rest of the row's
// field cells blanked.
void grp_paint_fields(int row, std::string_view symbol, std::string_view name,
                      std::string_view type, std::string_view status, std::string_view first_date);
void grp_paint_record(int row, const GroupListRecord& record);
// The date text of a day number's decimal text; empty for an empty text.
std::string grp_date_text(std::string_view day_text);
