// The scan walk over a generated directory's ProSearch report and import
// file: every active stock matched, the rest logged.
#include <algorithm>

#include "tools/sampledata/sample_data.h"
#include "tools/sampledata/sample_fundamentals.h"
#include "programs/fundamentals/tests/fund_fixture.h"

namespace {

// Generates a small sample directory, makes it the working directory, and opens its master ticker
// list for the tests. The test runs the scan walk over the ProSearch report and the import file in
// turn, compares each error log with a list built from the ticker records, then adds a ticker that
// the walks had missed.
struct SampleWalk : FundTest {
  std::string w = dir.file("W");
  void SetUp() override {
    FundTest::SetUp();
    SampleOptions o;
    o.dir = w;
    o.stocks = 30;
    o.funds = 2;
    o.groups = 3;
    o.sectors = 2;
    o.named_tickers = true;
    o.fundamentals = true;
    std::string error;
    ASSERT_EQ(sd_generate(o, error), 0) << error;
    std::filesystem::current_path(w);
    start();
    prm_read_params(0);
    char path[KF_TEXT_SIZE] = {};
    std::strncpy(path, ml_ticker_list_path().c_str(), KF_TEXT_SIZE - 1);
    ASSERT_EQ(kf_call(kFundListSlot, 0, 'O', path, 0, nullptr, nullptr, nullptr, 0), 0);
  }
  std::vector<std::string> walk_log(char service, const char* file, int& not_found) {
    // Each walk starts without a log, so the lines returned belong to this file alone.
    std::filesystem::remove(kErrorLogName);
    ScanWalk walk;
    walk.service = service;
    walk.act_on_missing = 1;
    walk.scan_path = "SCAN\\";
    walk.file_name = file;
    EXPECT_EQ(fund_collect_scan_tickers(walk), 0) << file;
    not_found = walk.not_found;
    return log_lines(w);
  }
};

TEST_F(SampleWalk, EveryActiveStockOfBothFilesMatches) {
  // The stocks of the list that are not active, in list order.
  std::vector<std::string> inactive;
  TickerListRecord r{};
  char key[KF_TEXT_SIZE] = {};
  // 'F' fetches the first record and 'N' the next; a result of zero or less ends the loop.
  for (int found = ml_call(kFundListSlot, 0, 'F', key, r); found > 0;
       found = ml_call(kFundListSlot, 0, 'N', key, r))
    if (r.type[0] == 'S' && r.status[0] != 'A') inactive.push_back(r.ticker);
  ASSERT_NE(std::find(inactive.begin(), inactive.end(), "INACT"), inactive.end());

  for (auto [service, file] : {std::pair{'T', kSampleProSearchReport}, std::pair{'@', kSampleImportFile}}) {
    int not_found = 0;
    std::vector<std::string> lines = walk_log(service, file, not_found);
    const std::string f = file;
    std::vector<std::string> expected;
    for (const std::string& t : inactive) expected.push_back(f + " - " + t + " not active - ignored");
    // These three and XYZ, which is looked up after its conversion from XYZ-, make the not_found
    // count of 4. Tickers refused as invalid are logged but not counted.
    for (const char* t : {"NOSUCH", "ABC@", "BRK-A"})
      expected.push_back(f + " - " + t + " not in Master Ticker List - ignored");
    expected.push_back(f + " - .ABC not a valid stock ticker - ignored");
    expected.push_back(f + " - ZZZZ not a valid ticker - ignored");
    expected.push_back(f + " ->  XYZ-  not a valid ticker. Converted to XYZ");
    expected.push_back(f + " - XYZ not in Master Ticker List - ignored");
    // The same overlong ticker is logged with 8 characters from the import file and with 10 from
    // the report.
    expected.push_back(f + (service == '@' ? " - ABCDEFGH" : " - ABCDEFGHIJ") + " not a valid ticker - ignored");
    expected.push_back(f + " - A/B not a valid ticker - ignored");
    // Sorting both sides drops the order of the log but still catches a missing, extra or repeated
    // line.
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected) << file;
    EXPECT_EQ(not_found, 4) << file;
  }

  // The missing ones added to the list get their price file.
  ASSERT_FALSE(std::filesystem::exists("TICKERS/NOSUCH.DTA"));
  ASSERT_EQ(fund_add_master_ticker(r, "NOSUCH", "NY", kDataDate, "No Such Company"), 0);
  EXPECT_EQ(std::filesystem::file_size("TICKERS/NOSUCH.DTA"), 2560u);
}

}  // namespace
