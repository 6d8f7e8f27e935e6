// Group and sector index computation over small fixtures: the stored index
// days byte for byte, member marks and status letters with their log lines,
// the ratio cases, volumes, empty days, reloads and sector cycles.
#include <gtest/gtest.h>

#include <cmath>

#include "programs/groupmaint/group_compute.h"
#include "programs/groupmaint/group_days.h"
#include "programs/groupmaint/tests/gm_fixture.h"
#include "testsupport/testsupport.h"

namespace {

using gm::Bar;
using gm::flat;
using gm::kJan3;
using gm::kJan4;

// Computes group and sector indexes from small hand-made price files and compares the stored days,
// member marks, status letters and log lines with values worked out by hand. Most tests write
// stocks and groups through the fixture, run grp_compute_one or grp_compute_all, and read the
// group file back. Others call grp_index_day and grp_accumulate_days directly with values that are
// awkward to bring about through files. An index starts at 100 and moves by the average of its
// members' price ratios.
std::string hex(const std::string& bytes, size_t from, size_t n) {
  std::string out;
  // Exactly enough for a blank, two hex digits and the closing NUL.
  char b[4];
  for (size_t i = from; i < from + n && i < bytes.size(); ++i) {
    // Without the cast a byte from 80 up could be a negative char and print as eight digits.
    std::snprintf(b, sizeof b, "%s%02X", out.empty() ? "" : " ",
                  static_cast<unsigned char>(bytes[i]));
    out += b;
  }
  return out;
}

struct GroupIndex : gm::Workdir {
  // On Jan 4 the ratios to the previous close are 1.0, 1.15, 1.0 and 1.1 for AAA (open, high, low,
  // close) and 1.0, 1.0, 0.95 and 1.0 for BBB.
  void two_member_group() {
    stock("AAA", kJan3, {flat(kJan3, 10), {kJan4, 10, 11.5, 10, 11, 1000}});
    stock("BBB", kJan3, {flat(kJan3, 20, 3000), {kJan4, 20, 20, 19, 20, 3000}});
    group("G1", 'G', kJan3, {"AAA", "BBB"});
  }
};

TEST_F(GroupIndex, TwoMembersStoredByteForByte) {
  two_member_group();
  ASSERT_EQ(grp_compute_one(0, "G1", GRP_RECOMPUTE, 0, 0), 0);
  const std::string b = bytes("G1.IDD");
  // Day records follow the 1024-byte header, 16 bytes each. The first day has no earlier close, so
  // all four prices are 100; the volume is (1000 + 3000) / 2 = 2000, stored as D0 07 with the low
  // byte first.
  EXPECT_EQ(hex(b, 1024, 16), "64 00 00 64 00 00 64 00 00 64 00 00 D0 07 00 00");
  // The averaged ratios give open 100, high 107.5, low 97.5 and close 105.
  EXPECT_EQ(hex(b, 1040, 16), "64 00 17 6B 00 27 61 00 3C 69 00 00 D0 07 00 00");
  // 156B hex is 5483, Jan 4: the last day stored.
  EXPECT_EQ(hex(b, 49, 2), "6B 15");
  EXPECT_EQ(word("G1.IDD", 51), kJan3);
  // An update of a file that is up to date recomputes nothing new.
  ASSERT_EQ(grp_compute_one(0, "G1", GRP_UPDATE, 0, 0), 0);
  EXPECT_EQ(hex(bytes("G1.IDD"), 1024, 32), hex(b, 1024, 32));
  EXPECT_EQ(log(), "");
}

TEST_F(GroupIndex, MissingMemberIsMarkedAndComesBack) {
  two_member_group();
  // Only the price file goes; the list record and the group header still name BBB in capitals, and
  // the run has to mark it in both.
  std::remove(dir.file("BBB.DTA").c_str());
  ASSERT_EQ(grp_compute_all(0, GRP_RECOMPUTE, 0, 0), 0);
  EXPECT_EQ(members_of(record("G1").members), (std::vector<std::string>{"AAA", "bbb"}));
  EXPECT_EQ(header_members("G1.IDD"), (std::vector<std::string>{"AAA", "bbb"}));
  EXPECT_NE(log().find("Update Group:  BBB 01/04/95 Does not exist - deactivated from G1"),
            std::string::npos) << log();
  stock("BBB", kJan3, {flat(kJan3, 20), flat(kJan4, 20)});
  ASSERT_EQ(grp_compute_all(0, GRP_RECOMPUTE, 0, 0), 0);
  EXPECT_EQ(members_of(record("G1").members), (std::vector<std::string>{"AAA", "BBB"}));
  EXPECT_EQ(header_members("G1.IDD"), (std::vector<std::string>{"AAA", "BBB"}));
  EXPECT_NE(log().find("Update Group:  BBB 01/04/95 Exists - reactivated from G1"),
            std::string::npos) << log();
  EXPECT_EQ(record("G1").status[0], 'A');
}

TEST_F(GroupIndex, StatusFollowsMembersAndData) {
  // No member has a file: no data, the group is deactivated; one without
  // members is deactivated too; data again reactivates it.
  group("G2", 'G', kJan3, {"NOPX"});
  group("G3", 'G', kJan3, {});
  ASSERT_EQ(grp_compute_all(0, GRP_RECOMPUTE, 0, 0), 0);
  EXPECT_EQ(record("G2").status[0], 'I');
  // Byte 41 of the group file repeats the status of the list record, so both have to change
  // together.
  EXPECT_EQ(bytes("G2.IDD")[41], 'I');
  EXPECT_EQ(record("G3").status[0], 'I');
  EXPECT_EQ(bytes("G3.IDD")[41], 'I');
  // The member stays in the list in small letters, which lets the later run find its new price
  // file and take it up again.
  EXPECT_EQ(members_of(record("G2").members), std::vector<std::string>{"nopx"});
  EXPECT_NE(log().find("Update Group:  G2 01/04/95 No members - deactivated"), std::string::npos);
  EXPECT_NE(log().find("Update Group:  G3 01/04/95 No members - deactivated"), std::string::npos);
  stock("NOPX", kJan3, {flat(kJan3, 5), flat(kJan4, 5)});
  ASSERT_EQ(grp_compute_all(0, GRP_RECOMPUTE, 0, 0), 0);
  EXPECT_EQ(record("G2").status[0], 'A');
  EXPECT_EQ(bytes("G2.IDD")[41], 'A');
  EXPECT_NE(log().find("Update Group:  G2 01/04/95 Members reactivated"), std::string::npos);
}

struct IndexCase {
  const char* name;
  std::vector<std::vector<Bar>> members;  // each member from its first bar's day
  DayNumber day;
  double close;
  uint32_t volume;
};

// The first case averages 1.1, 1.0 and 0.9 to 1.0, so the index stays at 100. In the second the
// new member counts as 1.0 beside 10/10. In the third 11/10 and 22/20 are both 1.1, giving 110.
TEST_F(GroupIndex, RatioCases) {
  const auto days = gm::trading_days(kJan4, 3);
  const std::vector<IndexCase> cases = {
      {"closes 10 20 40 then 11 20 36 keep the index",
       {{flat(kJan3, 10), flat(kJan4, 11)}, {flat(kJan3, 20), flat(kJan4, 20)},
        {flat(kJan3, 40), flat(kJan4, 36)}},
       kJan4, 100.0, 1000},
      {"a member starting mid-range adds 1.0",
       {{flat(days[0], 10), flat(days[1], 10), flat(days[2], 11)},
        {flat(days[1], 20), flat(days[2], 20)}},
       days[1], 100.0, 1000},
      {"then both move",
       {{flat(days[0], 10), flat(days[1], 10), flat(days[2], 11)},
        {flat(days[1], 20), flat(days[2], 22)}},
       days[2], 110.0, 1000},
  };
  for (const IndexCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> names;
    for (size_t i = 0; i < c.members.size(); ++i) {
      const std::string t = numbered("M", i);
      // Each case reuses the names from M0 up, so its price files replace those of the case
      // before.
      stock(t, c.members[i].front().day, c.members[i]);
      names.push_back(t);
    }
    group("GX", 'G', days[0], names);
    ASSERT_EQ(grp_compute_one(0, "GX", GRP_RECOMPUTE, 0, 0), 0);
    const PriceDay d = group_day("GX", c.day);
    EXPECT_NEAR(d.close, c.close, 0.005);
    EXPECT_EQ(d.volume, c.volume);
  }
}

// Fifty volumes of 100,000,000 add up to 5,000,000,000, past the 32-bit limit of 4,294,967,295. A
// 32-bit sum would wrap to 705,032,704 and give an average of about 14 million.
TEST_F(GroupIndex, VolumesAverageInSixtyFourBits) {
  std::vector<std::string> names;
  for (int i = 0; i < 50; ++i) {
    const std::string t = numbered("V", i);
    stock(t, kJan3, {flat(kJan3, 10, 100000000), flat(kJan4, 10, 100000000)});
    names.push_back(t);
  }
  group("GV", 'G', kJan3, names);
  ASSERT_EQ(grp_compute_one(0, "GV", GRP_RECOMPUTE, 0, 0), 0);
  EXPECT_EQ(group_day("GV", kJan4).volume, 100000000u);
  // The stored average saturates.
  GroupDayNode node;
  node.day = kJan4;
  // With weight 1 the sum of 200,000,000,000 is not divided down, so the average itself exceeds 32
  // bits and has to stop at the largest value.
  node.weight = 1;
  node.close_sum = node.open_sum = node.high_sum = node.low_sum = 1;
  node.volume_sum = 50ull * 4000000000ull;
  PriceDay out;
  ASSERT_TRUE(grp_index_day(100, node, out));
  EXPECT_EQ(out.volume, 4294967295u);
}

TEST_F(GroupIndex, EmptyCurrentDayDoesNotAdvanceTheFile) {
  // The members' files reach the current day, but its records hold no data.
  stock("AAA", kJan3, {flat(kJan3, 10), {kJan4, 0, 0, 0, 0, 0}});
  stock("BBB", kJan3, {flat(kJan3, 20), {kJan4, 0, 0, 0, 0, 0}});
  group("G1", 'G', kJan3, {"AAA", "BBB"});
  ASSERT_EQ(grp_compute_one(0, "G1", GRP_RECOMPUTE, 0, 0), 0);
  const PriceDay d = group_day("G1", kJan4);
  EXPECT_EQ(d.close, 0);
  EXPECT_EQ(d.open, 0);
  EXPECT_EQ(d.volume, 0u);
  // The last day stays at Jan 3 although a record for Jan 4 exists: 1056 bytes are the header and
  // two days of 16 bytes.
  EXPECT_EQ(word("G1.IDD", 49), kJan3);
  EXPECT_GE(bytes("G1.IDD").size(), 1056u);  // the zero record is written
}

TEST_F(GroupIndex, IndexDayRefusesValuesThatAreNoPrices) {
  struct Case {
    double previous, close_sum;
    uint32_t weight;
    bool data;
  } cases[] = {
      {100, 2.1, 2, true}, {100, 0, 0, false},           // no member
      {100, -0.5, 1, false},                             // a short beyond a ratio of 2
      {100, std::nan(""), 1, false}, {1e308, 1e10, 1, false},  // not finite
  };
  // The accepted case is 2.1 / 2 = 1.05 on 100. A close sum of -0.5 would give a negative price,
  // and 1e308 times 1e10 overflows to infinity.
  for (const Case& c : cases) {
    GroupDayNode node;
    node.weight = c.weight;
    node.close_sum = c.close_sum;
    // Sums equal to the weight make these three ratios 1, so the close alone decides the result.
    node.open_sum = node.high_sum = node.low_sum = c.weight;
    PriceDay out;
    EXPECT_EQ(grp_index_day(c.previous, node, out), c.data) << c.close_sum;
    if (!c.data) {
      EXPECT_EQ(out.close, 0);
    }
  }
}

TEST_F(GroupIndex, ReloadWithoutMemberDataEnds) {
  const auto days = gm::trading_days(kJan4, 30);
  std::vector<Bar> late;
  // AAA starts at days[20], which leaves the group's first twenty days without any member data.
  for (size_t i = 20; i < days.size(); ++i) late.push_back(flat(days[i], 10));
  stock("AAA", days[20], late);
  group("G1", 'G', days[0], {"AAA"});
  ASSERT_EQ(grp_compute_one(0, "G1", GRP_RECOMPUTE, 0, 0), 0);
  // Only the day records are compared; the header is left out.
  const std::string before = bytes("G1.IDD").substr(1024);
  // The members hold nothing in the range: no day is stored and the run ends.
  EXPECT_EQ(grp_compute_one(0, "G1", GRP_RELOAD, days[2], days[10]), 0);
  EXPECT_EQ(bytes("G1.IDD").substr(1024), before);
  // A reload within the data rewrites those days only.
  EXPECT_EQ(grp_compute_one(0, "G1", GRP_RELOAD, days[22], days[25]), 0);
  EXPECT_NEAR(group_day("G1", days[25]).close, 100.0, 0.005);
  // A reload that ends at days[25] must not pull the last day back from Jan 4.
  EXPECT_EQ(word("G1.IDD", 49), kJan4);
}

TEST_F(GroupIndex, SectorCyclesEndAndComputeEachOnce) {
  // BAD's day of Jan 4 has its high under the close: one log line for each
  // computation of G1.
  stock("AAA", kJan3, {flat(kJan3, 10), flat(kJan4, 11)});
  stock("BAD", kJan3, {flat(kJan3, 10), {kJan4, 10, 9, 9, 10, 100}});
  group("G1", 'G', kJan3, {"AAA", "BAD"});
  group("S1", 'S', kJan3, {"G1", "S2"});
  group("S2", 'S', kJan3, {"S1", "G1"});
  group("S3", 'S', kJan3, {"S3", "G1"});
  ASSERT_EQ(grp_compute_all(0, GRP_RECOMPUTE, 0, 0), 0);
  const std::string l = log();
  // G1 is in the list itself and is a member of all three sectors, so a single log line shows that
  // it was computed once and not again for each sector.
  size_t lines = 0;
  for (size_t at = l.find("Check price data"); at != std::string::npos;
       at = l.find("Check price data", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << l;
  EXPECT_NE(l.find("Update Group:  BAD 01/04/95 Check price data for validity"), std::string::npos);
  // BAD's day is left out, so G1 moves by AAA alone, 11/10, to 110, and the sectors built on it
  // reach the same value.
  for (const char* s : {"G1", "S1", "S2", "S3"}) {
    SCOPED_TRACE(s);
    EXPECT_EQ(word(std::string(s) + ".IDD", 49), kJan4);
    EXPECT_NEAR(group_day(s, kJan4).close, s[0] == 'G' ? 110.0 : 110.0, 0.01);
  }
  // One sector alone runs through the cycle too.
  EXPECT_EQ(grp_compute_one(0, "S2", GRP_RECOMPUTE, 0, 0), 0);
  EXPECT_NEAR(group_day("S2", kJan4).close, 110.0, 0.01);
}

TEST(GroupDays, AccumulationWeighsPositionsAndSkipsBadDays) {
  GroupRun run;
  run.current = kJan4;
  run.log_lines = 0;
  const auto days = gm::trading_days(kJan4, 4);
  std::map<DayNumber, PriceDay> data;
  // Open and low equal the close, so the high alone decides whether a day is valid.
  auto put = [&](int i, double c, double h) {
    PriceDay d;
    d.open = d.low = c;
    d.close = c;
    d.high = h;
    d.volume = 10;
    data[days[i]] = d;
  };
  put(0, 10, 10);
  put(1, 12, 11);  // high below the close: not valid
  put(2, 12, 12);
  put(3, 6, 6);
  MemberDayReader read = [&](DayNumber day, PriceDay& out) {
    auto it = data.find(day);
    // A day without data comes back empty with status 0, not as an error.
    out = it == data.end() ? PriceDay{} : it->second;
    return 0;
  };
  struct Case {
    MemberWeight weight;
    double sums[4];
    uint32_t weights[4];
  } cases[] = {
      {MemberWeight{}, {1.0, 0, 1.2, 0.5}, {1, 0, 1, 1}},
      {MemberWeight{100, true, false, days[2]}, {0, 0, 100.0, 50.0}, {0, 0, 100, 100}},
      {MemberWeight{10, true, true, days[0]}, {10.0, 0, 8.0, 15.0}, {10, 0, 10, 10}},
      {MemberWeight{0, true, false, days[0]}, {0, 0, 0, 0}, {0, 0, 0, 0}},
  };
  // Day 1 is skipped, so day 2 is measured against day 0: 12/10 = 1.2, then 6/12 = 0.5. The second
  // case counts from days[2], where its ratio restarts at 1.0, times 100 shares. The third is
  // short and uses 2 minus the ratio: 10 * (2 - 1.2) = 8 and 10 * (2 - 0.5) = 15. Zero shares add
  // neither sum nor weight.
  for (const Case& c : cases) {
    GroupDayList list;
    // The list has to hold a node for each day beforehand, and a new one is made for each case
    // because the sums add up in place.
    for (DayNumber d : days) list.push_back(GroupDayNode{0, 0, 0, 0, 0, d, 0});
    bool had = false;
    DayNumber latest = 0;
    ASSERT_EQ(grp_accumulate_days(run, c.weight, "M", 'G', days[0], days[3], list, read, had, latest), 0);
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(list[i].close_sum, c.sums[i], 1e-9) << c.weight.shares << " day " << i;
      EXPECT_EQ(list[i].weight, c.weights[i]) << c.weight.shares << " day " << i;
    }
    EXPECT_EQ(had, c.weights[3] > 0);
    // The latest day is reported even for zero shares, where had stays false.
    EXPECT_EQ(latest, days[3]);
  }
}

}  // namespace
