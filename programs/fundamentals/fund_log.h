// The fundamentals programs' lines in the error log.
#pragma once
#include <string_view>

constexpr int kFundLogSource = 12;

// Appends the line under "Fundamentals:  ", without ticker, dated with the
// data date; the log writer's result.
int fund_log(std::string_view message);
