// The three requests of the fundamentals update program: Process Scan
// File, Rerank Fundamental Telephone Data, and the ranking after a
// telephone update.
#pragma once

void fund_process_scan_screen();
void fund_rerank_screen();
void fund_ranking_after_update();
