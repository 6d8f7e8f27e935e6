// Scaling of computed values onto the weighted columns.
#pragma once
#include <cstdint>

// quotient = (value - base) / step; result trunc(quotient + 0.5) held to
// 0 .. trunc(limit). A step of 0 gives 0 and quotient 0; NaN gives 0.
int16_t rpt_scale_clamp(double value, double base, double step, double limit, double& quotient);
