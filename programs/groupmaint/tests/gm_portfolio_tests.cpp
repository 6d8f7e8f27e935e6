// Portfolio groups from account and position files: the group file made or
// kept, its members and first day, the share weights, and names from the
// outside program's files that cannot name a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "programs/groupmaint/portfolio_groups.h"
#include "programs/groupmaint/tests/gm_fixture.h"
#include "testsupport/testsupport.h"

namespace fs = std::filesystem;

namespace {

using gm::flat;
using gm::kJan3;
using gm::kJan4;

// Builds account and position files as the portfolio code reads them, computes the portfolio
// groups and checks the group file made for each account. position() packs one raw record and
// account() stores the account with its numbered positions; the tests then look at the members,
// first day and index in the file named $ plus the account number. The last test calls
// grp_portfolio_members alone, for trimming, duplicates and the limit of fifty.
PositionRecord position(char kind, const std::string& symbol, uint16_t shares, DayNumber date,
                        char letter = 'L') {
  PositionRecord r;
  std::span<uint8_t> b(r.bytes, kPositionRecordBytes);
  blk_put_coded16(b, 2, date);
  r.bytes[4] = static_cast<uint8_t>(letter);
  r.bytes[6] = static_cast<uint8_t>(kind);
  // At most nine bytes, 10 to 18, so that a long symbol cannot run into the shares at 19.
  std::memcpy(r.bytes + 10, symbol.data(), std::min<size_t>(symbol.size(), 9));
  blk_put_u16(b, 19, shares);
  return r;
}

struct Portfolio : gm::Workdir {
  void account(const std::string& number, const std::string& name,
               const std::vector<PositionRecord>& positions) {
    AccountRecord a{};
    std::strncpy(a.account, number.c_str(), 5);
    std::strncpy(a.name, name.c_str(), 25);
    char path[KF_TEXT_SIZE] = {};
    std::strncpy(path, ml_account_list_path().c_str(), KF_MAX_KEY);
    ASSERT_EQ(ml_call(1, 0, 'O', path, a), 0);
    char key[KF_TEXT_SIZE] = {};
    std::strncpy(key, number.c_str(), KF_MAX_KEY);
    ASSERT_GT(ml_call(1, 0, 'S', key, a), 0);
    ml_call(1, 0, 'C', nullptr, a);
    const std::string file = "PFT" + number;
    // strncpy fills the rest with NULs, so nothing of the longer account list path remains behind
    // the short name.
    std::strncpy(path, file.c_str(), KF_MAX_KEY);
    ASSERT_EQ(kf_call(2, 0, 'O', path, 0, nullptr, nullptr, nullptr, 0), 0);
    // Positions are keyed 1, 2, 3 and so on. A second call for the same account starts at 1 again,
    // so it has to repeat the positions that should stay.
    int n = 0;
    for (const PositionRecord& p : positions)
      ASSERT_GT(pft_store_position(2, p, std::to_string(++n).c_str()), 0);
    kf_call(2, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0);
  }
  std::set<std::string> files() {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path)) out.insert(e.path().filename());
    return out;
  }
};

TEST_F(Portfolio, GroupFileFromStockPositions) {
  stock("AAA", kJan3, {flat(kJan3, 10), flat(kJan4, 11)});
  account("00001", "Test Acct",
          {position('S', "AAA", 100, kJan3), position('E', "AAAAE", 5, kJan3 - 20)});
  ASSERT_EQ(grp_compute_all_portfolios(0, GRP_RECOMPUTE, 0, 0), 0);
  const std::string b = bytes("$00001.IDD");
  ASSERT_GE(b.size(), 1056u);
  EXPECT_EQ(b.substr(0, 5), "00001");
  EXPECT_EQ(b.substr(5, 9), "Test Acct");
  EXPECT_EQ(b.substr(40, 2), "PA");
  EXPECT_EQ(header_members("$00001.IDD"), std::vector<std::string>{"AAA"});
  // The option position is twenty days older, yet it neither becomes a member nor moves the first
  // day back from Jan 3.
  EXPECT_EQ(word("$00001.IDD", 47), kJan3);
  EXPECT_EQ(word("$00001.IDD", 49), kJan4);
  EXPECT_NEAR(group_day("$00001", kJan4).close, 110.0, 0.005);
}

TEST_F(Portfolio, OnlyOptionPositionsGiveNoMember) {
  account("00002", "Options", {position('E', "AAAAE", 5, kJan3)});
  ASSERT_EQ(grp_compute_all_portfolios(0, GRP_RECOMPUTE, 0, 0), 0);
  EXPECT_EQ(header_members("$00002.IDD"), std::vector<std::string>{});
  // With no stock position to date it from, the file starts at the current day, Jan 4.
  EXPECT_EQ(word("$00002.IDD", 47), kJan4);
  EXPECT_EQ(word("$00002.IDD", 49), kJan4);
}

TEST_F(Portfolio, AnEarlierPositionMakesTheFileAnew) {
  const auto days = gm::trading_days(kJan4, 5);
  std::vector<gm::Bar> bars;
  for (DayNumber d : days) bars.push_back(flat(d, 10));
  stock("AAA", days[0], bars);
  stock("BBB", days[0], bars);
  account("00003", "Moves", {position('S', "AAA", 10, days[3])});
  ASSERT_EQ(grp_compute_portfolio(0, 2, "00003", "Moves", GRP_RECOMPUTE, 0, 0), 0);
  EXPECT_EQ(word("$00003.IDD", 47), days[3]);
  account("00003", "Moves", {position('S', "AAA", 10, days[3]), position('S', "BBB", 5, days[1])});
  // Although this is only an update, the first day has to move from days[3] back to days[1],
  // because the existing file has no records for the days before its start.
  ASSERT_EQ(grp_compute_portfolio(0, 2, "00003", "Moves", GRP_UPDATE, 0, 0), 0);
  EXPECT_EQ(word("$00003.IDD", 47), days[1]);
  EXPECT_EQ(header_members("$00003.IDD"), (std::vector<std::string>{"AAA", "BBB"}));
  EXPECT_EQ(word("$00003.IDD", 49), kJan4);
}

TEST_F(Portfolio, NamesThatCannotNameAFileTouchNothing) {
  stock("AAA", kJan3, {flat(kJan3, 10), flat(kJan4, 11)});
  account("00004", "Fine", {position('S', "../AAA", 100, kJan3)});
  // Taken after the stock and account files are written, so any further name would come from the
  // refused calls.
  const auto before = files();
  for (const char* bad : {"../x", "a/b", "*", ""})
    EXPECT_EQ(grp_compute_portfolio(0, 2, bad, "Bad", GRP_RECOMPUTE, 0, 0), 0) << bad;
  EXPECT_EQ(files(), before);
  // A refused position ticker is a member without a price file.
  ASSERT_EQ(grp_compute_portfolio(0, 2, "00004", "Fine", GRP_RECOMPUTE, 0, 0), 0);
  EXPECT_EQ(header_members("$00004.IDD"), std::vector<std::string>{});
  // The refused ticker does not date the file either: its position is from Jan 3, but the file
  // starts on Jan 4.
  EXPECT_EQ(word("$00004.IDD", 47), kJan4);
}

TEST(PortfolioMembers, DistinctTickersUpToFifty) {
  std::vector<PositionRecord> positions;
  // The 55 positions name 52 tickers, T0 to T51, with T0 to T2 twice. The first fifty are kept in
  // order; T50 and T51 set over_limit.
  for (int i = 0; i < 55; ++i)
    positions.push_back(position('S', numbered("T", i % 52), 10, static_cast<DayNumber>(5000 + i)));
  positions.push_back(position('S', " PAD  ", 1, 4000));
  positions.push_back(position('I', "EARLY", 1, 3000));
  PortfolioMembers m;
  grp_portfolio_members(positions, m);
  EXPECT_EQ(m.count, 50);
  EXPECT_TRUE(m.over_limit);
  // PAD arrives when the list is full, but its date still counts. The date 3000 does not, because
  // that position is of kind I.
  EXPECT_EQ(m.earliest, 4000);
  EXPECT_EQ(grp_member_at(m.members, 0), "T0");
  EXPECT_EQ(grp_member_at(m.members, 49), "T49");
  // The same result object is used again, so the count, the earliest date and over_limit must all
  // start afresh. Blanks around a ticker are trimmed; one with a blank inside or a control
  // character is dropped together with its date.
  grp_portfolio_members({position('S', "PAD ", 1, 4000), position('S', "A B", 1, 3000),
                         position('S', "A\x01", 1, 3000)},
                        m);
  EXPECT_EQ(m.count, 1);
  EXPECT_EQ(grp_member_at(m.members, 0), "PAD");
  EXPECT_EQ(m.earliest, 4000);
  EXPECT_FALSE(m.over_limit);
}

}  // namespace
