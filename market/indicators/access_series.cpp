// Access Index series: difference average, day votes and oscillators.
#include "market/indicators/access_series.h"

#include "market/indicators/indicator_math.h"
#include "market/indicators/signal_eval.h"

// Smooths signals over rows: one average follows the difference of two series, while the two
// oscillators turn each row's votes into up - down and smooth that twice. Rows must be taken in
// ascending order, since each average builds on an earlier one. After a row without data the
// difference average resumes from its last value, but the oscillators resume from the stored 0.
void ind_access_diff_ema(int n, int rows, const int16_t* flag, const int16_t* a,
                         const int16_t* b, float* out) {
  if (rows < 1) return;
  for (int r = 0; r < rows; ++r) out[r] = 0.0f;
  if (n < 1) return;
  float k = ind_ema_factor(n);
  float avg = static_cast<float>(a[0] - b[0]);
  out[0] = avg;
  for (int r = 1; r < rows; ++r) {
    if (flag[r] <= 0) continue;
    avg = ind_ema_step(avg, static_cast<float>(a[r] - b[r]), k);
    out[r] = avg;
  }
}

void ind_access_day_votes(int row, const AccessVoteInputs& in, int& up, int& down) {
  int u = 0, d = 0;
  ind_eval_float_series(row, 1, in.float_series, u, d);
  for (const int16_t* series : in.int_series) ind_eval_int_series(row, 1, series, u, d);
  ind_eval_int_pair(row, in.p, in.q, in.r, u, d);
  // All 45 points give 45 * 2.2222 + 0.5 = 100.499, cut to 100.
  up = ind_cut_int(u * 2.2222 + 0.5);
  down = ind_cut_int(d * 2.2222 + 0.5);
}

void ind_access_oscillators(int first_n, int second_n, int rows, const int16_t* flag,
                            const AccessVoteInputs& in, float* out_a, float* out_b) {
  for (int r = 0; r < rows; ++r) out_a[r] = out_b[r] = 0.0f;
  if (first_n < 1 || second_n < 1) return;
  float ka = ind_ema_factor(first_n), kb = ind_ema_factor(second_n);
  // Row 4 still holds the 0 stored above, so both averages start from 0.
  for (int r = 5; r < rows; ++r) {
    if (flag[r] <= 0) continue;
    int up = 0, down = 0;
    ind_access_day_votes(r, in, up, down);
    out_a[r] = ind_ema_step(out_a[r - 1], static_cast<float>(up - down), ka);
    out_b[r] = ind_ema_step(out_b[r - 1], out_a[r], kb);
  }
}
