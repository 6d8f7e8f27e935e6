// The seven steps of the report batch: their tests (0 nothing to do, 1
// output only, 2 recompute), programs, stages and resume values.
#pragma once
#include <string_view>

#include "common/day_numbers.h"

constexpr int STEP_NOTHING = 0;
constexpr int STEP_OUTPUT = 1;
constexpr int STEP_RECOMPUTE = 2;

using StepTest = int (*)(int code, int generate_all, DayNumber data_date, std::string_view flags);

int rpt_step_daily_stock(int code, int generate_all, DayNumber data_date, std::string_view flags);
int rpt_step_weekly_stock(int code, int generate_all, DayNumber data_date, std::string_view flags);
int rpt_step_mutual_fund(int code, int generate_all, DayNumber data_date, std::string_view flags);
int rpt_step_daily_group(int code, int generate_all, DayNumber data_date, std::string_view flags);
int rpt_step_weekly_group(int code, int generate_all, DayNumber data_date, std::string_view flags);
int rpt_step_market_log(int code, int generate_all, DayNumber data_date, std::string_view flags);
int rpt_step_portfolio(int code, int generate_all, DayNumber data_date, std::string_view flags);

constexpr int kBatchSteps = 7;
constexpr int kNoListCheck = -1;

struct BatchStep {
  int resume_value;     // the value a program resumes the driver with for this step
  StepTest test;
  const char* output_program;
  const char* output_stage;
  const char* recompute_program;
  const char* recompute_stage;
  int list_check;       // rpt_check_master_lists type when stale, or kNoListCheck
};

// Steps 1-7 in order.
extern const BatchStep kBatchStepTable[kBatchSteps];

// Position of the first `c` in the text, -1 when absent.
int txt_char_index(char c, const char* text);
