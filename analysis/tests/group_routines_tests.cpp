// The routines the group, stock and fund computations share: the group
// rating's tables and rules, the base-100 relative strength, the close
// series loader and the breakout test over a generated working directory.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>

#include "analysis/close_series.h"
#include "analysis/group_rules.h"
#include "analysis/trendlines.h"
#include "common/market_calendar.h"
#include "market/history_series.h"
#include "market/params.h"
#include "market/price_history.h"
#include "market/report_settings.h"
#include "testsupport/testsupport.h"
#include "tools/sampledata/sample_data.h"

namespace fs = std::filesystem;

TEST(GroupRules, TableBoundaries) {
  struct Case {
    float v, s;
    RuleVote a, b;
  } cases[] = {
      {1, 1.0f, 7510, 7510}, {1, 0.5f, 6510, 6510},  {1, 0, 6010, 6010},    {1, -0.99f, 6010, 6010},
      {1, -1.0f, 5010, 5010}, {0, 1.0f, 6510, 5510}, {0, 0.01f, 5010, 5010}, {-1, 0, 1065, 1065},
      {-1, -1.0f, 1075, 1075},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(er_group_table_vote(c.v, c.s, false), c.a) << c.v << " " << c.s;
    EXPECT_EQ(er_group_table_vote(c.v, c.s, true), c.b) << c.v << " " << c.s;
  }
}

TEST(GroupRules, VolumeIndexStepsAndWeakTrend) {
  auto s = std::make_unique<IndicatorWork>();
  auto g = std::make_unique<GroupRatingSeries>();
  std::memset(s.get(), 0, sizeof *s);
  std::memset(g.get(), 0, sizeof *g);
  const int a = IND_SLOTS - 1;
  struct Case {
    float step;
    bool above;
    RuleVote vote;
  } cases[] = {{0.5f, true, 7510},  {0.2f, true, 6510},   {-0.2f, true, 6010}, {-0.5f, true, 5010},
               {0.5f, false, 1070}, {0.2f, false, 1060}, {-0.2f, false, 1070}, {-0.5f, false, 1080}};
  for (const Case& c : cases) {
    for (int i = 0; i < IND_SLOTS; ++i) {
      s->volume_rise[i] = 100.0f + c.step * static_cast<float>(i - a);
      s->volume_rise_avg[i] = c.above ? 50.0f : 150.0f;
    }
    RuleVote votes[GROUP_RULES] = {};
    er_group_rule_volume_index(*s, *g, a, votes);
    EXPECT_EQ(votes[4], c.vote) << c.step << " " << c.above;
  }
  for (auto [adx, di, vote] : {std::tuple{17.99f, 1.0f, 1510}, {17.99f, -1.0f, 1015},
                               {18.0f, 1.0f, 0}}) {
    s->adx[a] = adx;
    s->di_difference[a] = di;
    RuleVote votes[GROUP_RULES] = {};
    er_group_rule_weak_trend(*s, *g, a, votes);
    EXPECT_EQ(votes[5], vote) << adx;
  }
  // The mean of three identical days is the day's own combination.
  float up, neutral, down, up1, n1, d1;
  er_rate_group_day(*s, *g, IND_DAYS - 1, up, neutral, down);
  RuleVote votes[GROUP_RULES] = {};
  int16_t m[GROUP_RULES], o[GROUP_RULES], f[GROUP_RULES];
  rate_clear_votes(votes, m, o, GROUP_RULES);
  for (auto rule : {er_group_rule_macd, er_group_rule_money_flow, er_group_rule_dmi,
                    er_group_rule_obv, er_group_rule_volume_index, er_group_rule_weak_trend})
    rule(*s, *g, a, votes);
  rate_combine_votes(votes, up1, n1, d1, f, GROUP_RULES);
  EXPECT_NEAR(up + neutral + down, 1.0f, 1e-5);
  EXPECT_NE(up, up1);  // days 163 and 164 have no volume index: other votes
}

TEST(RelativeStrength, Base100) {
  float values[IND_SLOTS] = {}, index[IND_SLOTS] = {}, out[IND_DAYS];
  ind_relative_strength_base100(IND_SLOTS, values, index, out, 0);
  for (float v : out) EXPECT_EQ(v, 100.0f);
  for (int i = 200; i < IND_SLOTS; ++i) values[i] = 20.0f, index[i] = 10.0f;
  values[300] = 40.0f;
  index[310] = 0.0f;
  ind_relative_strength_base100(IND_SLOTS, values, index, out, 0);
  EXPECT_EQ(out[199 - 180], 100.0f);
  EXPECT_EQ(out[200 - 180], 100.0f);
  EXPECT_EQ(out[300 - 180], 200.0f);
  EXPECT_EQ(out[310 - 180], 100.0f);
  EXPECT_EQ(out[345 - 180], 100.0f);
}

namespace {

struct SharedRoutines : ::testing::Test {
  std::string home = fs::current_path();
  TempDir dir;
  std::string w = dir.file("W");
  void SetUp() override {
    reset_platform({{"ORV_KEYS", "x x x x"}, {"ORV_SCREEN", dir.file("screen.log")}});
    SampleOptions o;
    o.dir = w;
    o.stocks = 3;
    o.funds = 0;
    o.groups = 2;
    o.all_current = true;
    o.report_request = "YYYYYYYYYYYYNNNNNNNNNNNNNNN";
    std::string error;
    ASSERT_EQ(sd_generate(o, error), 0) << error;
    dt_holiday_year = 0;
    fs::current_path(w);
    prm_read_params(0);
  }
  void TearDown() override {
    dt_holiday_year = 0;
    fs::current_path(home);
  }
};

}  // namespace

TEST_F(SharedRoutines, CloseSeries) {
  float out[IND_SLOTS];
  std::fill(out, out + IND_SLOTS, 7.0f);
  EXPECT_EQ(px_load_close_series(IND_SLOTS, 0, 0, "NOSUCH", out), -1);
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[345], 0.0f);
  ASSERT_EQ(px_load_close_series(IND_SLOTS, 0, 0, "SPX", out), 0);
  PriceFile f;
  std::strcpy(f.ticker, "SPX");
  ASSERT_EQ(px_load_history(f, kSeriesDays, 0, 1), 0);
  for (int i = 0; i < IND_SLOTS; ++i) EXPECT_EQ(out[i], ind_series.close[i]) << i;

  // A missing market index symbol falls back to SPX.
  std::string name = "NOSUCH";
  ASSERT_EQ(rpt_settings_text(SETTINGS_MARKET_INDEX, 1, name), 0);
  float market[IND_SLOTS];
  ASSERT_EQ(px_load_close_series(IND_SLOTS, 0, 1, "", market), 0);
  EXPECT_EQ(market[345], out[345]);

  // Weekly: the week's last close, one slot a week.
  float weekly[IND_SLOTS];
  ASSERT_EQ(px_load_close_series(IND_SLOTS, 1, 0, "SPX", weekly), 0);
  EXPECT_EQ(weekly[345], out[345]);
  EXPECT_EQ(weekly[344], out[342]);  // the data week has 3 trading days

  // A data date before the first day.
  prm_params.data_date = 100;
  EXPECT_EQ(px_load_close_series(IND_SLOTS, 0, 0, "SPX", out), -2);
  EXPECT_EQ(out[345], 0.0f);
}

TEST_F(SharedRoutines, BreakoutReadsTheGroupsLines) {
  // A stock file named like the group, with a line the closes never meet.
  std::string group;
  for (const auto& e : fs::directory_iterator("GROUPS"))
    if (e.path().extension() == ".IDD") group = e.path().stem().string();
  ASSERT_FALSE(group.empty());
  PriceFile f;
  std::strncpy(f.ticker, group.c_str(), 8);
  ASSERT_EQ(px_load_history(f, kSeriesDays, 0, 1, PX_GROUP_ONLY), 0);
  auto s = std::make_unique<IndicatorWork>();
  ind_take_history(*s, ind_series);
  fs::copy_file("TICKERS/SPX.DTA", "TICKERS/" + group + ".DTA");
  TrendlineSet far;
  far.lines[0].first = {s->date[0], 0.01f};
  far.lines[0].second = {s->date[1], 0.01f};
  ASSERT_EQ(trl_write(far, group), 0);  // the stock file comes first

  // The group's own line through the last close: a crossing at the last step.
  TrendlineSet through;
  through.lines[0].first = {s->date[300], s->close[345]};
  through.lines[0].second = {s->date[301], s->close[345]};
  // Written through the group file only.
  fs::rename("TICKERS/" + group + ".DTA", "TICKERS/hidden");
  ASSERT_EQ(trl_write(through, group), 0);
  fs::rename("TICKERS/hidden", "TICKERS/" + group + ".DTA");

  EXPECT_EQ(trl_breakout_within(*s, group, 1, PX_GROUP), 1);
  EXPECT_EQ(trl_breakout_within(*s, group, 0, PX_GROUP), 0);
  EXPECT_EQ(trl_breakout_within(*s, group, 400, PX_STOCK), 0);
  // A line drawn from the last day tests no step.
  through.lines[0].first = {s->date[345], s->close[345]};
  through.lines[0].second = {static_cast<int16_t>(s->date[345] + 1), s->close[345]};
  fs::rename("TICKERS/" + group + ".DTA", "TICKERS/hidden");
  ASSERT_EQ(trl_write(through, group), 0);
  EXPECT_EQ(trl_breakout_within(*s, group, 400, PX_GROUP), 0);
}
