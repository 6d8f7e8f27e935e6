// Column texts the report modules share: the name joined with its report
// code in one cell, the blank test of a field and the weight column.
#pragma once
#include <string>
#include <string_view>

#include "platform/tables/tables.h"

// Exactly `width` columns: the left text without trailing blanks (cut to
// width - 1 when longer than width), padded so that two blanks and the
// right text without trailing blanks end at the last column; the left text
// gives way when both do not fit, and an empty right text adds nothing.
std::string rpt_join_texts(std::string_view left, std::string_view right, int width);
// The same over two fields of the current record (the reports join NAME and
// URC).
std::string rpt_join_columns(const TableFieldRef& left, const TableFieldRef& right, int width);

// 1 when the field's text is empty once all blanks are removed, else 0.
int rpt_field_blank(const TableFieldRef& field);

// "**" when the text holds "**" (a weight that failed the range check),
// else the whole-percent text of its number times 0.01 in three columns.
std::string rpt_weight_text(std::string_view field_text);

// A rating field's text with the marks of the action lists (" **" above
// 97, " *" from `star_from` to 97).
std::string rpt_marked_rating(const TableFieldRef& field, int star_from);
