// Number texts of the fundamentals programs.
#pragma once

// The value with two decimals, truncated after adding half a hundredth to
// the fraction ("12.50" for 12.499, "-0.00" for -0.001), in one static
// buffer that the next call overwrites.
const char* txt_two_decimals(double value);
