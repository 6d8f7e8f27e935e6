// Indicator series over the Access Index rows (one entry per row): the
// difference average, the day votes of 14 signals and the two oscillators.
// The caller names which Access series feed them.
#pragma once
#include <cstdint>

// The 14 signal series of the day votes, indexed by row: one float series,
// 13 integer series, then the pair P - Q with the slope series R.
struct AccessVoteInputs {
  const float* float_series = nullptr;
  const int16_t* int_series[13] = {};
  const int16_t* p = nullptr;
  const int16_t* q = nullptr;
  const int16_t* r = nullptr;
};

// out[0] = a[0] - b[0]; later rows with data (flag > 0) average a - b with
// the factor 2 / (n + 1); rows without data get 0.
void ind_access_diff_ema(int n, int rows, const int16_t* flag, const int16_t* a,
                         const int16_t* b, float* out);
// Up and down at the row as percentages of the 45 possible points.
void ind_access_day_votes(int row, const AccessVoteInputs& in, int& up, int& down);
// From row 5: A = EMA(first n) of up - down, B = EMA(second n) of A, each
// from the previous row's stored value; a row without data stores 0 in both.
void ind_access_oscillators(int first_n, int second_n, int rows, const int16_t* flag,
                            const AccessVoteInputs& in, float* out_a, float* out_b);
