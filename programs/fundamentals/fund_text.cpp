// Two-decimal texts.
#include "programs/fundamentals/fund_text.h"

#include <cmath>
#include <cstdio>

// Splits the magnitude into whole part and hundredths and prints the sign apart; infinities, NaN
// and magnitudes from 1e15 up print as zero.
const char* txt_two_decimals(double value) {
  static char text[48];
  const bool negative = value < 0;
  double magnitude = std::fabs(value);
  if (!std::isfinite(magnitude) || magnitude >= 1e15) magnitude = 0;
  double whole = std::trunc(magnitude);
  long long hundredths = static_cast<long long>(std::trunc((magnitude - whole + 0.005) * 100.0));
  // For 12.996 the fraction gives 100 hundredths, carried to print "13.00".
  if (hundredths >= 100) {
    whole += 1;
    hundredths -= 100;
  }
  std::snprintf(text, sizeof text, "%s%.0f.%02lld", negative ? "-" : "", whole, hundredths);
  return text;
}
