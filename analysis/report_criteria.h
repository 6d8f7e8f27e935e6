// The report criteria: 55 short texts (line counts, operators, thresholds,
// codes, periods) from the daily or weekly criteria file, or their defaults.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

constexpr int kCriteriaCount = 55;
constexpr int kCriterionSlotBytes = 15;  // 14 characters and a terminator

// Positions read as clamped look-backs.
constexpr int CRIT_GROUP_LOOKBACK = 48;
constexpr int CRIT_RISK_FREE_RATE = 53;
constexpr int CRIT_BREAKOUT_PERIOD = 54;

struct ReportCriteria {
  char* slot[kCriteriaCount] = {};
};

// Allocates the 55 zero-filled slots from the counting allocator (the fatal
// memory screen when one cannot be had) and frees them again.
void rpt_alloc_criteria(ReportCriteria& criteria);
void rpt_free_criteria(ReportCriteria& criteria);

const char* rpt_criterion_default(int position);
// The stored text of a criterion; "" for a slot not set or out of range.
const char* rpt_criterion_text(const ReportCriteria& criteria, int position);
void rpt_set_criterion(ReportCriteria& criteria, int position, std::string_view text);

// Sets the defaults, then reads the daily (0) or weekly (1) criteria file
// over them: 0 when read, 1 when it cannot be opened.
int16_t rpt_load_criteria(int weekly, ReportCriteria& criteria);
// The same from a named file.
int16_t rpt_load_criteria_file(std::string_view path, int weekly, ReportCriteria& criteria);

// 1 when `value operator threshold` holds ("GT", "GE", "LT", "LE", "EQ").
int16_t rpt_criterion_holds(std::string_view op, int16_t threshold, int16_t value);

// A criterion read as a number: optional sign and leading digits, saturated
// to 16 bits; the breakout period is held to 0..345, the group look-back to
// 0..162, since both index day arrays.
int16_t rpt_criterion_number(const ReportCriteria& criteria, int position);
// The heading of the breakout reports: "Breakout Period " and the period
// as stored, then " Days" when it is above 1, else " Day".
std::string rpt_breakout_period_text(const ReportCriteria& criteria);
// Leading-digit reading of any text, saturated to 16 bits (0 without digits).
int16_t rpt_number_text(std::string_view text);
// The risk-free rate: a plain decimal (sign, digits, one point, digits;
// blanks around); any other text reads as 0.
double rpt_criterion_real(const ReportCriteria& criteria, int position);
