// The weighting pass: each raw column placed between its in-range extremes.
#pragma once

// Runs over the selected stock report table (field references bound).
void rpt_compute_weighted_values(const double* maxima, const double* minima);
