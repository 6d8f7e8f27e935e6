// Weighted column scaling.
#include "market/report_scaling.h"

#include <cmath>

int16_t rpt_scale_clamp(double value, double base, double step, double limit, double& quotient) {
  if (step == 0) {
    quotient = 0;
    return 0;
  }
  quotient = (value - base) / step;
  double top = std::trunc(limit);
  double r = quotient + 0.5;
  // Held in floating point first, so no conversion is out of range.
  if (std::isnan(r) || std::isnan(top)) return 0;
  if (top < 0) top = 0;
  if (top > 32767) top = 32767;
  r = std::trunc(r);
  if (r < 0) r = 0;
  if (r > top) r = top;
  return static_cast<int16_t>(r);
}
