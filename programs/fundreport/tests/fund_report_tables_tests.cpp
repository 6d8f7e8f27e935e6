// Mutual fund report tables: creation, the RISK index, the report date and
// opening for a report.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include "market/report_dir.h"
#include "platform/tables/tests/table_test_env.h"
#include "programs/fundreport/fund_report_tables.h"
#include "testsupport/testsupport.h"

namespace {

// Runs the table functions with an empty report directory, so their files get bare names and land
// in the test's own directory, where dir.file() finds them.
class FundTables : public TableTestEnv {
 protected:
  void SetUp() override {
    TableTestEnv::SetUp();
    rpt_set_report_dir("");
  }
  // Creates the pair with the funds' RISK values and the control date
  // (no control record when the date is empty); closes everything.
  void write_tables(const std::vector<double>& risks, const std::string& date) {
    // The field references are used right after creation without a bind call, so
    // rpt_create_fund_tables must leave them bound for both tables.
    int table = -1, control = -1;
    ASSERT_EQ(rpt_create_fund_tables(table, control), 0);
    tbl_select(table);
    int n = 0;
    for (double risk : risks) {
      tbl_append_blank();
      // Tickers are F1, F2 and so on in the order of the risks, so a test can tell from the ticker
      // which value a record holds.
      tbl_put_text(rpt_fund_refs.mticker, numbered("F", ++n));
      tbl_put_number(rpt_fund_refs.risk, risk);
    }
    tbl_select(control);
    if (!date.empty()) {
      tbl_append_blank();
      tbl_put_date(rpt_fund_summary_refs.rpt_date, date);
      tbl_put_logical(rpt_fund_summary_refs.intraday, false);
    }
    // Closed so that the functions under test open the files themselves. No index is built here; a
    // test that needs one makes it.
    ASSERT_EQ(tbl_close_all(), 0);
  }
  bool exists(const std::string& name) {
    struct stat st;
    return stat(dir.file(name).c_str(), &st) == 0;
  }
};

// Reads a 16-bit number stored low byte first. The casts matter where char is signed: the byte
// 0x87 must count as 135, not as a negative number.
int le16(const std::string& data, size_t at) {
  return static_cast<uint8_t>(data[at]) | (static_cast<uint8_t>(data[at + 1]) << 8);
}

}  // namespace

// Types 1 to 3 select the fund table, the control table and the index; numbers just outside that
// range give an empty path.
TEST(FundPaths, ThreeTypes) {
  rpt_set_report_dir("C:\\RPT\\");
  EXPECT_EQ(rpt_fund_file_path(1), "C:\\RPT\\QRMMRPT.DBF");
  EXPECT_EQ(rpt_fund_file_path(2), "C:\\RPT\\CMRPT.DBF");
  EXPECT_EQ(rpt_fund_file_path(3), "C:\\RPT\\QRMMRPT.NDX");
  EXPECT_EQ(rpt_fund_file_path(0), "");
  EXPECT_EQ(rpt_fund_file_path(4), "");
  // The directory is a global setting, so it is put back for the tests that follow.
  rpt_set_report_dir("");
}

TEST_F(FundTables, CreatesBothTablesAndBindsEveryField) {
  int table = -1, control = -1;
  ASSERT_EQ(rpt_create_fund_tables(table, control), 0);
  tbl_select(table);
  EXPECT_EQ(rpt_bind_fund_fields(), 0);
  tbl_select(control);
  EXPECT_EQ(rpt_bind_fund_control_fields(), 0);
  // Closed before the raw bytes are read, so that nothing written is still held back.
  ASSERT_EQ(tbl_close_all(), 0);
  const std::string fund = read_file(dir.file("QRMMRPT.DBF"));
  const std::string summary = read_file(dir.file("CMRPT.DBF"));
  ASSERT_GE(fund.size(), 32u);
  ASSERT_GE(summary.size(), 32u);
  // A dBASE header takes 32 bytes, 32 more for each field and one end byte, and its length is
  // stored at offset 8. Eighteen fields give 33 + 18 * 32 = 609.
  EXPECT_EQ((le16(fund, 8) - 33) / 32, 18);
  // Offset 10 holds the record length. For the control table below it is 10: the deletion mark,
  // eight characters of date and one logical.
  EXPECT_EQ(le16(fund, 10), 135);
  // The first field descriptor follows the 32-byte header and begins with the field's name.
  EXPECT_EQ(fund.substr(32, 7), "MTICKER");
  EXPECT_EQ((le16(summary, 8) - 33) / 32, 2);
  EXPECT_EQ(le16(summary, 10), 10);
  EXPECT_EQ(summary.substr(32, 8), "RPT_DATE");

  // The distribution's dBASE reader opens both.
  const std::string script =
      "from dbfread import DBF\n"
      "for n in ('QRMMRPT.DBF', 'CMRPT.DBF'):\n"
      "    t = DBF(n)\n"
      "    print(n, len(t.fields), t.header.recordlen, len(list(t)))\n";
  write_file(dir.file("check.py"), script);
  const std::string command = "cd '" + dir.path + "' && /usr/bin/python3 check.py > read.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read_file(dir.file("read.txt"));
  EXPECT_EQ(read_file(dir.file("read.txt")), "QRMMRPT.DBF 18 135 0\nCMRPT.DBF 2 10 0\n");
}

TEST_F(FundTables, CreateFailureShowsTheDialog) {
  // A directory under the table's name makes the creation fail. The handle starts at 0, so the
  // check for a negative value shows that it was set.
  mkdir(dir.file("QRMMRPT.DBF").c_str(), 0755);
  int table = 0, control = 0;
  EXPECT_EQ(rpt_create_fund_tables(table, control), -1);
  EXPECT_LT(table, 0);
  ASSERT_FALSE(reports().empty());
}

// Highest risk first, with the two equal values 1.2 in record order: F1 before F5. The -999.99 of
// a fund without a risk comes last.
TEST_F(FundTables, IndexKeepsEqualRisksHighestFirst) {
  write_tables({1.2, -999.99, 5.0, -0.3, 1.2}, "19960315");
  const int table = tbl_open("QRMMRPT.DBF");
  ASSERT_GE(table, 0);
  ASSERT_EQ(rpt_index_fund_report(table), 0);
  // Building the index does not serve the walk below by itself; it is opened here to put the
  // records in its order.
  ASSERT_GE(tbl_index_open("QRMMRPT.NDX"), 0);
  // The table was opened again by hand, so the field references have to be bound to it before
  // tbl_text.
  rpt_bind_fund_fields();
  std::vector<std::string> order;
  for (int r = tbl_go_top(); r == TBL_OK && !tbl_eof(); r = tbl_skip(1))
    order.push_back(tbl_text(rpt_fund_refs.mticker).substr(0, 2));
  EXPECT_EQ(order, (std::vector<std::string>{"F3", "F1", "F5", "F4", "F2"}));
}

TEST_F(FundTables, ReportDate) {
  std::string date = "unchanged";
  EXPECT_EQ(rpt_fund_report_date(date), 1);  // no control table
  // An empty date creates the control table without a record. The function then answers 1, deletes
  // that table and leaves the caller's date alone.
  write_tables({1.0}, "");
  EXPECT_EQ(rpt_fund_report_date(date), 1);
  EXPECT_FALSE(exists("CMRPT.DBF"));
  EXPECT_EQ(date, "unchanged");
  write_tables({1.0}, "19960315");
  EXPECT_EQ(rpt_fund_report_date(date), 0);
  EXPECT_EQ(date, "03/15/96");
  // Handle 0 being refused shows that nothing was left open.
  EXPECT_EQ(tbl_select(0), TBL_ERR_STATE);  // the control table is closed again
}

// Opening needs the index, at least one fund and the control record's date. When something is
// missing the answer is 1, and the tables it had opened are closed again.
TEST_F(FundTables, OpenNeedsTableRecordsAndIndex) {
  std::string date;
  write_tables({2.5, 1.0}, "19960315");
  EXPECT_EQ(rpt_open_fund_tables(date), 1);  // no index yet
  EXPECT_EQ(tbl_selected(), -1);
  for (int handle = 0; handle < 4; ++handle) EXPECT_EQ(tbl_select(handle), TBL_ERR_STATE);

  const int table = tbl_open("QRMMRPT.DBF");
  ASSERT_EQ(rpt_index_fund_report(table), 0);
  tbl_close_all();
  ASSERT_EQ(rpt_open_fund_tables(date), 0);
  EXPECT_EQ(date, "03/15/96");
  // After a successful open the index is in force and the table stands on its first entry.
  EXPECT_EQ(tbl_text(rpt_fund_refs.mticker).substr(0, 2), "F1");  // RISK 2.5 first
  tbl_close_all();

  // The control record is present this time, so it is the lack of funds that makes the open fail.
  write_tables({}, "19960315");
  EXPECT_EQ(rpt_open_fund_tables(date), 1);  // an empty table is stale
  EXPECT_EQ(tbl_selected(), -1);
}
