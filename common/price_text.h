// The price text parser of the entry screens: a whole number with decimals
// ("12.5") or with a fraction of 32nds or coarser ("12 1/2").
#pragma once
#include <string_view>

// Errors: 1 invalid character, 2 whole part above 9999, 3 incomplete
// fraction, 4 invalid fraction. On an error the message is shown centred on
// row 24 (blanked in the prompt colours) and the value is 0.0; else error 0.
void txt_parse_price(double& value, std::string_view text, int& error);
