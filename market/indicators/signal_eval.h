// Least-squares slopes, the direction code of two values, the evaluators that
// turn a series at a day into a direction code and votes, the built-in
// indicator parameter sets and the 3-byte hundredths decoder.
#pragma once
#include <cstdint>

struct IndicatorWork;

// Slope of the n values ending at index b (x[0] .. x[b - 1] when b < n).
float ind_regression_slope(int n, int b, const float* x);
float ind_regression_slope_int(int n, int b, const int16_t* x);

// Code 1 to 6 of a value and its change, remapped by the previous code.
int ind_direction_code(int value, int change, int previous_code);

int ind_eval_trend(int a, const float* series);
int ind_eval_slope(int a, const float* series);
int ind_eval_slope_n(int a, int n, const float* series, float low_bound, float high_bound);
int ind_eval_crossing(int a, int& out_state, const float* series, const float* signal);
// The market's double average X and its average Y (full-length, index a).
int ind_eval_fixed_pair(const IndicatorWork& s, int a);
int ind_eval_float_series(int a, int data_flag, const float* series, int& up, int& down);
int ind_eval_int_series(int a, int data_flag, const int16_t* series, int& up, int& down);
// P - Q beyond +-10 votes 3; otherwise the 5-day slope of R votes 1.
int ind_eval_int_pair(int a, const int16_t* p, const int16_t* q, const int16_t* r, int& up,
                      int& down);

// Mode 0 to 3: writes the set's five values and returns the fifth; above 3
// returns 3 - mode and writes nothing; a negative mode gives -1.
int ind_param_set(int mode, float out_values[5]);

// The 24-bit unsigned little-endian value at the offset, in hundredths.
float ind_decode_value24(const uint8_t* buffer, int offset);
