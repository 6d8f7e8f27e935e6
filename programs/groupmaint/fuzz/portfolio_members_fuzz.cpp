// Position records from the input: the portfolio member build keeps at most
// 50 distinct tickers, each one that can name a file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "market/ticker_name.h"
#include "programs/groupmaint/group_members.h"
#include "programs/groupmaint/portfolio_groups.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<PositionRecord> positions;
  for (size_t at = 0; at < size; at += kPositionRecordBytes) {
    PositionRecord r;
    std::memcpy(r.bytes, data + at, std::min<size_t>(kPositionRecordBytes, size - at));
    positions.push_back(r);
  }
  PortfolioMembers m;
  grp_portfolio_members(positions, m);
  if (m.count < 0 || m.count > 50 || grp_member_count(m.members) != m.count) __builtin_trap();
  std::set<std::string> seen;
  for (int i = 0; i < m.count; ++i) {
    const std::string t = grp_member_at(m.members, i);
    if (!px_ticker_is_valid(t) || !seen.insert(t).second) __builtin_trap();
  }
  return 0;
}
