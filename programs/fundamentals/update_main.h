// QRMMODBC's entry: the command line, the request of the function code,
// and what starts after it (the menu, or in the unattended run the report
// batch through CQRM).
#pragma once

constexpr int FC_PROCESS_SCAN_FILE = 1715, FC_RERANK_FUND_TELEPHONE = 1717;
constexpr int FC_RANK_FUND_1718 = 1718, FC_RANK_FUND_1719 = 1719, FC_RANK_FUND_1720 = 1720,
              FC_RANK_FUND_1721 = 1721, FC_RANK_FUND_1722 = 1722;

// Mode 'T' or 'X' and a function code (fewer words, or another mode: the
// start-up line). Mode 'X' with more than three words is the unattended
// ranking after a telephone update (1721 when the fifth report option is
// 'Y', else 1722). 0 when nothing could be started after the request.
int fundamentals_update_main(int argc, char** argv);
