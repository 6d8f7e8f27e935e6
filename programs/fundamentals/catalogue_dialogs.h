// The field catalogues on the screen: the pick lists of the built-in and
// the ProSearch fields, the prompt for a ProSearch criteria code the table
// lacks, and the field name check of the field editor.
#pragma once
#include <string>
#include <string_view>

// The chosen field's number 1-20 with its name and description, or -1
// when left with ESC.
int fund_pick_builtin_field(std::string& name, std::string& description);

// The chosen pick-list position 1-207 with the name, description and the
// ProSearch code in decimal, or -1 when left with ESC.
int fund_pick_prosearch_field(std::string& name, std::string& description, std::string& code_text);

// The " Fundamental Field Not Recognized " window: 1 and the code typed
// (1-999), or 0 on ESC.
int fund_ask_criteria_code(std::string& code_text);

// 1 when the name is a built-in field or, for Telescan ('T'), a ProSearch
// field (the code text its code) or one the user gives a criteria code
// for; else 0, after message 92 for the other services. The code text
// starts as "0.00"; a name holding '|' or '^' is never known.
int fund_field_name_known(char service, std::string_view name, std::string& code_text);
