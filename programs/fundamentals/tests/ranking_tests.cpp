// Fundamental ranking: the rank formula, the populations, price ratios,
// ratings with their report codes and work file, and sorted tag lists.
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "programs/fundamentals/fund_ranking.h"
#include "programs/fundamentals/tests/fund_test_data.h"
#include "programs/fundamentals/ticker_data.h"

namespace {

using Lines = std::vector<std::string>;

// Gives small sets of stocks known fundamentals, runs the ranking, rating and tag list functions
// on them, and reads the results back from block 2, the report codes, the error log and the
// written list. A test fills the shared field list first, then makes its stocks, then takes a run
// from run_of(). The master ticker list stays open in its slot throughout, since both the helpers
// and the code under test work through it.
struct Ranking : FundTest {
  FundFieldList fields;
  void SetUp() override {
    FundTest::SetUp();
    open_list();
  }
  // Sizes the statistics to the field list and points at it, so the fields must be final before
  // this is called.
  RankRun run_of() {
    RankRun run;
    run.fields = &fields;
    run.effective_date = 5400;
    run.stats.assign(fields.size(), FieldStats{});
    return run;
  }
  // A listed stock with the block's entries (and a close of 10 on the
  // data date).
  void stock(const std::string& ticker, const FundEntryList& entries, SplitRecord split = {}, DayNumber date = 5400,
             DayNumber last = kDataDate) {
    // Writes the list record alone, since the price file needs its own prices; block 2 goes in
    // last because it is patched into that file.
    list_stock(ticker, 'S', 'A', true);
    write_file(stock_path(ticker), price_file(ticker, 'S', 'D', 5000, last, {{last, prices(10, 10, 10, 10, 1)}}));
    put_block2(ticker, fund_block_bytes(entries, date, split));
  }
  std::vector<int> ranks(const Lines& tickers, size_t entry = 0) {
    std::vector<int> out;
    for (const std::string& t : tickers) {
      const FundamentalsBlock b = read_block2(t);
      // -9 marks a missing entry, apart from -1 for one that has no rank.
      out.push_back(b.entries.size() > entry ? b.entries[entry].rank : -9);
    }
    return out;
  }
  // The code is kept twice, in the master list and in bytes 48-53 of the price file; this also
  // checks that both agree.
  std::string report_code(const std::string& ticker) {
    TickerListRecord r{};
    char key[KF_TEXT_SIZE] = {};
    std::strncpy(key, ticker.c_str(), 8);
    EXPECT_GT(ml_call(kFundListSlot, 0, 'G', key, r), 0);
    const std::string header = read_file(stock_path(ticker)).substr(48, 6);
    EXPECT_EQ(std::string(r.report_code), header.substr(0, header.find('\0'))) << ticker;
    return r.report_code;
  }
};

// A rank is the value's place between lowest and highest on 0 to 999, cut down to a whole number:
// 20 between 10 and 30 is half of 999, so 499. 'A' turns the scale round, values outside the range
// get the nearest end, and NaN gives -1.
TEST_F(Ranking, RankFormula) {
  const double nan = std::nan("");
  const struct {
    double value, highest, lowest;
    char direction;
    int rank;
  } cases[] = {
      {10, 30, 10, 'D', 0},     {20, 30, 10, 'D', 499},  {30, 30, 10, 'D', 999}, {10, 30, 10, 'A', 999},
      {20, 30, 10, 'A', 499},   {30, 30, 10, 'A', 0},    {5, 5, 5, 'A', 0},      {5, 5, 5, 'D', 999},
      {nan, 30, 10, 'D', -1},   {40, 30, 10, 'A', 0},    {0, 30, 10, 'D', 0},
      {1, INFINITY, 0, 'D', 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(fund_rank_value(c.value, c.highest, c.lowest, c.direction), c.rank) << c.value << c.direction;
}

TEST_F(Ranking, MasterListRanksAndTheirCodes) {
  for (char direction : {'D', 'A'}) {
    fields = {fund_field("EPS-GROWTH", 1, 'Y', 'D', direction), fund_field("PE", 2, 'Y', 'D', direction)};
    stock("AAA", {fund_entry("EPS-GROWTH", 10), fund_entry("PE", 3)});
    stock("BBB", {fund_entry("EPS-GROWTH", 20)});
    stock("CCC", {fund_entry("EPS-GROWTH", 30), fund_entry("PE", 3)});
    stock("NAN", {fund_entry("EPS-GROWTH", std::nanf("")), fund_entry("PE", 3)});
    stock("NONE", {fund_entry("OTHER", 1)});
    list_stock("OFF", 'S', 'I');
    // An inactive stock with a huge value: if it counted, 30 would no longer be the highest and
    // CCC would miss 999.
    put_block2("OFF", fund_block_bytes({fund_entry("EPS-GROWTH", 1000)}, 5400));
    std::filesystem::remove(kErrorLogName);
    RankRun run = run_of();
    run.code_field = "EPS-GROWTH";
    run.code_prefix = "E";
    ASSERT_EQ(fund_rank_fields(run), 0);
    const Lines tickers = {"AAA", "BBB", "CCC", "NAN"};
    EXPECT_EQ(ranks(tickers), direction == 'D' ? (std::vector<int>{0, 499, 999, -1}) : (std::vector<int>{999, 499, 0, -1}));
    // Equal values: 'D' ranks 999, 'A' 0.
    EXPECT_EQ(read_block2("AAA").entries[1].rank, direction == 'D' ? 999 : 0);
    const FundamentalsBlock aaa = read_block2("AAA");
    EXPECT_EQ(aaa.entries[0].rank_source, 'D');
    EXPECT_EQ(aaa.entries[0].rank_order, direction);
    EXPECT_EQ(read_block2("NAN").entries[0].rank_source, ' ');
    EXPECT_EQ(read_block2("OFF").entries[0].rank, -1);
    // The code is the prefix and the rank in three digits, so rank 0 gives E000. A stock without a
    // rank gets no code.
    EXPECT_EQ(report_code("AAA"), direction == 'D' ? "E000" : "E999");
    EXPECT_EQ(report_code("NAN"), "");
    EXPECT_EQ(log_lines(), (Lines{"BBB - no fundamentals for PE.  Not ranked.", "NONE - has no fundamental information."}));
    // The list lies in T, so it is closed before the directory goes. The second direction then
    // starts without ranks or codes of the first.
    kf_close_all();
    std::filesystem::remove_all("T");
    std::filesystem::create_directory("T");
    open_list();
  }
}

TEST_F(Ranking, PriceRatios) {
  // The split on day 5450 halves per-share values of earlier blocks. SPLIT, dated 5400, has 2.0
  // turned into 1.0 and a ratio of 10 / 1.0 = 10; AFTER, dated on the split day, keeps 2.0 and
  // gets 5.
  const SplitRecord split{5450, 0.5};
  stock("SPLIT", {fund_entry("PRICE/EARN", 2.0f)}, split, 5400);
  stock("AFTER", {fund_entry("PRICE/EARN", 2.0f)}, split, 5450);
  // Its prices end eight days before the data date, which gives -5 rather than a ratio from an old
  // close.
  stock("STALE", {}, {}, 5400, kDataDate - 8);
  write_file(stock_path("ZERO"), price_file("ZERO", 'S', 'D', kDataDate - 1, kDataDate, {}));
  write_file(stock_path("LATE"), price_file("LATE", 'S', 'D', kDataDate + 1, kDataDate + 5, {}));
  write_file(stock_path("ONE"), price_file("ONE", 'S', 'D', kDataDate, kDataDate, {}));
  // The last close above 0 within 7 tries, weekends passed over.
  write_file(stock_path("OLDER"), price_file("OLDER", 'S', 'D', 5000, kDataDate,
                                             {{kDataDate - 6, prices(4, 4, 4, 4, 1)}}));
  const std::string zero_before = read_file(stock_path("ZERO"));
  // Reads the value through fund_read_block(), which has applied the split, instead of decoding
  // the block directly.
  auto per_share = [](const std::string& ticker) {
    FundEntryList entries;
    DayNumber date = 0, split_date = 0;
    double factor = 0;
    int handle = -1;
    fund_read_block(ticker, entries, date, handle, 0, split_date, factor);
    return static_cast<double>(entries.at(0).value);
  };
  const struct {
    std::string ticker;
    double value;
    // 1 divides the value by the price, 0.5 / 10 = 0.05; 0 divides the price by the value, where a
    // value of 0 gives 0 instead of a division by zero.
    int yield;
    int rc;
    double ratio;
  } cases[] = {
      {"SPLIT", per_share("SPLIT"), 0, 0, 10.0}, {"AFTER", per_share("AFTER"), 0, 0, 5.0},
      {"SPLIT", 0.5, 1, 0, 0.05},                {"SPLIT", 0.0, 0, 0, 0.0},
      {"STALE", 2.0, 0, -5, 0.0},                {"ZERO", 2.0, 0, -4, 0.0},
      {"LATE", 2.0, 0, -2, 0.0},                 {"ONE", 2.0, 0, -3, 0.0},
      {"NONE", 2.0, 0, -1, 0.0},                 {"OLDER", 2.0, 0, 0, 2.0},
  };
  for (const auto& c : cases) {
    double v = c.value;
    // The value is passed in and replaced by the ratio; with a negative result it becomes 0.
    EXPECT_EQ(fund_price_ratio(c.ticker, v, 1, "PRICE/EARN", c.yield), c.rc) << c.ticker;
    EXPECT_DOUBLE_EQ(v, c.ratio) << c.ticker;
  }
  EXPECT_EQ(read_file(stock_path("ZERO")), zero_before);
  EXPECT_EQ(log_lines(), (Lines{"STALE - no recent price data to compute PRICE/EARN rank.",
                                "ZERO - no recent price data to compute PRICE/EARN rank.",
                                "LATE - no recent price data to compute PRICE/EARN rank.",
                                "ONE - no recent price data to compute PRICE/EARN rank.",
                                "NONE - unable to open file"}));

  // Ranked, the stale stock gets no rank and says why once.
  fields = {fund_field("PRICE/EARN", 1, 'Y', 'D', 'D')};
  put_block2("STALE", fund_block_bytes({fund_entry("PRICE/EARN", 2.0f)}, 5400));
  std::filesystem::remove(kErrorLogName);
  RankRun run = run_of();
  ASSERT_EQ(fund_rank_fields(run), 0);
  // Bytes 20-23 are the first entry's rank -1 and its blank source and order.
  EXPECT_EQ(hex(block2("STALE").substr(20, 4)), "FF FF 20 20");
  // 10.0 and 5.0 among them, the stale one counted as 0.0.
  EXPECT_EQ(read_block2("SPLIT").entries[0].rank, 999);
  // The range runs from 0 to 10, so 5 gives half of 999, cut to 499. With the stale stock left
  // out, 5 would be the lowest and rank 0.
  EXPECT_EQ(read_block2("AFTER").entries[0].rank, 499);
  EXPECT_FLOAT_EQ(read_block2("SPLIT").entries[0].value, 2.0f);  // stored as it was
  EXPECT_EQ(log_lines(), (Lines{"STALE - no recent price data to compute PRICE/EARN rank."}));
}

TEST_F(Ranking, RatingsAndTheirCodes) {
  // The last argument is the weight. B is equal in HIGH and LOW, so A decides between them.
  // UNRANKED has a rank just in C, whose weight is 0, and so gets no rating.
  fields = {fund_field("A", 1, 'Y', 'D', 'D', 3), fund_field("B", 2, 'Y', 'D', 'D', 1), fund_field("C", 3, 'Y', 'D')};
  auto blocks = [&] {
    stock("HIGH", {fund_entry("A", 0, 800, 'D', 'D'), fund_entry("B", 0, 400, 'D', 'D')});
    stock("LOW", {fund_entry("A", 0, 0, 'D', 'D'), fund_entry("B", 0, 400, 'D', 'D')});
    stock("UNRANKED", {fund_entry("A", 0, -1), fund_entry("C", 0, 500, 'D', 'D')});
  };
  for (int overwrite : {0, 1}) {
    blocks();
    TickerListRecord r{};
    char key[KF_TEXT_SIZE] = "LOW";
    ASSERT_GT(ml_call(kFundListSlot, 0, 'G', key, r), 0);
    // Gives LOW a code of its own in the list and in the price file header, so that the overwrite
    // setting has something to keep or replace.
    std::strcpy(r.report_code, "OWN");
    ASSERT_GT(ml_call(kFundListSlot, 0, 'S', key, r), 0);
    ASSERT_EQ(px_update_stock_header(fund_record_header_texts(r)), 0);
    // A link in the work file's place is never written through.
    write_file("elsewhere", "kept");
    std::filesystem::create_symlink("elsewhere", kRankWorkFile);
    RankRun run = run_of();
    run.rating_codes = 1;
    run.rating_prefix = "FR";
    run.rating_overwrite = overwrite;
    ASSERT_EQ(fund_rate_stocks(run), 1);
    // Byte 509 is 'Y' or 'N' for rated, followed by the rating with its low byte first: E7 03 is
    // 999, FF FF is -1.
    EXPECT_EQ(hex(block2("HIGH").substr(509, 3)), "59 E7 03");
    EXPECT_EQ(hex(block2("LOW").substr(509, 3)), "59 00 00");
    EXPECT_EQ(hex(block2("UNRANKED").substr(509, 3)), "4E FF FF");
    EXPECT_EQ(report_code("HIGH"), "FR999");
    EXPECT_EQ(report_code("LOW"), overwrite ? "FR000" : "OWN");
    EXPECT_EQ(report_code("UNRANKED"), "");
    // Looks at the link itself rather than its target, so a link left behind would be noticed.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(kRankWorkFile)));
    EXPECT_EQ(read_file("elsewhere"), "kept");
  }

  // Stopped with ESC: nothing rated further and no work file left.
  blocks();
  start("!ESC Y");
  open_list();
  RankRun run = run_of();
  EXPECT_EQ(fund_rate_stocks(run), -4);
  // blocks() rewrote the stocks, so zeros here mean the stopped run stored no rating.
  EXPECT_EQ(hex(block2("HIGH").substr(509, 3)), "00 00 00");
  EXPECT_FALSE(std::filesystem::exists(kRankWorkFile));
}

// Source 'M' ranks over everything under the master sector, 'S' within each sector and 'G' within
// each group.
TEST_F(Ranking, MasterSectorWalk) {
  fields = {fund_field("M", 1, 'Y', 'M', 'D'), fund_field("S", 2, 'Y', 'S', 'D'), fund_field("G", 3, 'Y', 'G', 'D')};
  // Sector S1: G1 (A1 10, A2 20) and G2 (A3 30, A4 40); S2: G3 (B1 10,
  // B2 25) and G4 (B3 35, B4 40).
  const std::map<std::string, float> values = {{"A1", 10}, {"A2", 20}, {"A3", 30}, {"A4", 40},
                                               {"B1", 10}, {"B2", 25}, {"B3", 35}, {"B4", 40}};
  auto build = [&](bool cycle) {
    for (const auto& [t, v] : values) stock(t, {fund_entry("M", v), fund_entry("S", v), fund_entry("G", v)});
    write_group("M1", 'S', 'A', {"S1", "S2"});
    // In the second round the sectors name each other and S2 also names itself. The same ranks are
    // expected, so the walk has to end and must not depend on such loops.
    write_group("S1", 'S', 'A', cycle ? Lines{"S2", "G1", "G2"} : Lines{"G1", "G2"});
    write_group("S2", 'S', 'A', cycle ? Lines{"S1", "G3", "G4", "S2"} : Lines{"G3", "G4"});
    write_group("G1", 'G', 'A', {"A1", "A2"});
    write_group("G2", 'G', 'A', {"A3", "A4"});
    write_group("G3", 'G', 'A', {"B1", "B2"});
    write_group("G4", 'G', 'A', {"B3", "B4", "OFF"});
  };
  const Lines stocks = {"A1", "A2", "A3", "A4", "B1", "B2", "B3", "B4"};
  for (bool cycle : {false, true}) {
    build(cycle);
    RankRun run = run_of();
    run.master_sector = "M1";
    ASSERT_EQ(fund_rank_fields(run), 0) << cycle;
    // Over all eight 10..40; in S1 10..40 and in S2 10..40; in each group
    // its two stocks.
    EXPECT_EQ(ranks(stocks, 0), (std::vector<int>{0, 333, 666, 999, 0, 499, 832, 999})) << cycle;
    // Between 10 and 40, 25 is half way and gives 499, and 35 is 25/30 of 999, cut to 832.
    EXPECT_EQ(ranks(stocks, 1), (std::vector<int>{0, 333, 666, 999, 0, 499, 832, 999})) << cycle;
    EXPECT_EQ(ranks(stocks, 2), (std::vector<int>{0, 999, 0, 999, 0, 999, 0, 999})) << cycle;
    EXPECT_EQ(read_block2("A1").entries[1].rank_source, 'S');
  }

  // Without a master sector only the other sources rank.
  fields.push_back(fund_field("D", 4, 'Y', 'D', 'D'));
  for (const auto& [t, v] : values)
    put_block2(t, fund_block_bytes({fund_entry("S", v), fund_entry("D", v)}, 5400));
  std::filesystem::remove(kErrorLogName);
  RankRun run = run_of();
  ASSERT_EQ(fund_rank_fields(run), 0);
  // The sector-based entry stays at -1, while the field ranked over the master list still gets 0
  // and 999. The missing sector is logged once though three fields need it, and the run still
  // returns 0.
  EXPECT_EQ(ranks({"A1", "A4"}, 0), (std::vector<int>{-1, -1}));
  EXPECT_EQ(ranks({"A1", "A4"}, 1), (std::vector<int>{0, 999}));
  EXPECT_EQ(log_lines(), (Lines{"No Master Sector entered in Fundamental Parameters."}));
  EXPECT_GE(page_with("No Master Sector"), 0);
}

TEST_F(Ranking, TagListInRatingOrder) {
  fields = {fund_field("A", 1, 'Y', 'D', 'D', 1)};
  auto rated = [&](const std::string& ticker, int rating) {
    write_stock(ticker);
    std::string b = fund_block_bytes({fund_entry("A", 1, 1)}, 5400);
    // A negative rating leaves the rated flag and the rating bytes unset.
    if (rating >= 0) {
      b[509] = 'Y';
      b[510] = static_cast<char>(rating & 0xFF);
      b[511] = static_cast<char>(rating >> 8);
    }
    put_block2(ticker, b);
  };
  NameRing ring;
  // 45 must come before 5, which holds for numbers but not for text; the unrated stock goes last.
  for (auto [t, r] : std::vector<std::pair<std::string, int>>{{"R5", 5}, {"R45", 45}, {"NONE", -1}}) {
    rated(t, r);
    lst_ring_add_name(ring, t);
  }
  ASSERT_EQ(lst_write_tag_list(ring, "T\\TAG.LST", 1, fields, 1, StatusPlace{}), 0);
  EXPECT_EQ(read_file("T/TAG.LST"), "R45\r\nR5\r\nNONE\r\n");
  EXPECT_TRUE(ring.nodes.empty());

  std::vector<int> ratings;
  for (int i = 0; i < 250; ++i) {
    // 37 and 997 share no factor, so the 250 ratings are all different and the expected order has
    // no ties.
    ratings.push_back((i * 37) % 997);
    rated(numbered("S", i), ratings.back());
    lst_ring_add_name(ring, numbered("S", i));
  }
  ASSERT_EQ(lst_write_tag_list(ring, "T\\TAG.LST", 1, fields, 1, StatusPlace{}), 0);
  std::vector<int> sorted = ratings;
  std::sort(sorted.rbegin(), sorted.rend());
  const std::string text = read_file("T/TAG.LST");
  std::vector<int> written;
  // Turns each listed name back into its index by dropping the leading letter, then looks up its
  // rating.
  for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
    written.push_back(ratings[static_cast<size_t>(std::stoi(text.substr(at + 1, end - at - 1)))]);
  // The list stops at 200 names, so the 50 lowest ratings are missing.
  EXPECT_EQ(written, std::vector<int>(sorted.begin(), sorted.begin() + 200));
}

}  // namespace
