// Portfolio report tables: names, creation read back by dBASE readers, the
// five indexes, opening for the reports and the control record.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "market/report_bindings.h"
#include "market/report_dir.h"
#include "platform/tables/tests/table_test_env.h"
#include "programs/batchdriver/portfolio_tables.h"

namespace {

// Exercises the portfolio tables through real files in the fixture's directory. Most tests first
// call write_tables, which creates, fills and closes the three tables, and then let the functions
// under test open them again by name. The table layer keeps one selected table and a set of open
// handles that all tests share, so the helpers close what they open and nothing_open checks that
// the tested code did too. Failures are provoked by removing a file, damaging it or putting a
// directory in its place, and are judged by the return code and the list of error reports.
struct Trade {
  const char *account, *trans, *ticker, *owner, *sell;
};

class PortfolioTables : public TableTestEnv {
 protected:
  // The report directory is a setting shared by the whole process, so it is set again here and
  // does not depend on which test ran before.
  void SetUp() override {
    TableTestEnv::SetUp();
    rpt_set_report_dir("");
  }
  // Creates the three tables with these records (no control record for an
  // empty date) and closes everything.
  void write_tables(const std::vector<const char*>& accounts, const std::vector<Trade>& trades,
                    const std::string& date = "19960315") {
    int acc = -1, trx = -1, ctl = -1;
    // A failed ASSERT inside a helper returns from the helper alone; the calling test goes on with
    // whatever files exist. The field references used below need no bind call, because creation
    // leaves them bound.
    ASSERT_EQ(pft_create_files(acc, trx, ctl), 0);
    tbl_select(acc);
    for (const char* account : accounts) {
      tbl_append_blank();
      tbl_put_text(pft_account_refs.account, account);
    }
    tbl_select(trx);
    for (const Trade& t : trades) {
      tbl_append_blank();
      tbl_put_text(pft_transaction_refs.trx_acct, t.account);
      tbl_put_text(pft_transaction_refs.trans, t.trans);
      tbl_put_text(pft_transaction_refs.ticker, t.ticker);
      tbl_put_text(pft_transaction_refs.owner, t.owner);
      tbl_put_text(pft_transaction_refs.sell, t.sell);
    }
    tbl_select(ctl);
    if (!date.empty()) {
      tbl_append_blank();
      tbl_put_date(pft_control_refs.rpt_date, date);
      tbl_put_logical(pft_control_refs.intraday, true);
      tbl_put_number(pft_control_refs.pft_cost, 12345.67);
      tbl_put_number(pft_control_refs.pft_pft, -250.5);
    }
    // The functions under test open the files themselves, and nothing_open would see a handle left
    // over from here.
    ASSERT_EQ(tbl_close_all(), 0);
  }
  // stat also succeeds for a directory, so a name blocked with mkdir counts as existing.
  bool exists(const std::string& name) {
    struct stat st;
    return stat(dir.file(name).c_str(), &st) == 0;
  }
  // Probes handles 0 to 3 by selecting them; TBL_ERR_STATE is the answer for a handle that is not
  // open. A probe that succeeds changes the selected table.
  bool nothing_open() {
    for (int handle = 0; handle < 4; ++handle)
      if (tbl_select(handle) != TBL_ERR_STATE) return false;
    return true;
  }
  // The record numbers of the table in the order of one of its indexes.
  std::vector<int32_t> order_of(int table_kind, int index_kind) {
    // A table or index that does not open gives an empty list, which fails against the non-empty
    // lists expected by the callers. Records whose repeated key was left out of the index do not
    // appear.
    std::vector<int32_t> order;
    if (tbl_open(pft_file_path(table_kind)) < 0) return order;
    if (tbl_index_open(pft_file_path(index_kind)) >= 0)
      for (int r = tbl_go_top(); r == TBL_OK && !tbl_eof(); r = tbl_skip(1))
        order.push_back(tbl_recno());
    tbl_close_all();
    return order;
  }
};

// Low byte first. The casts stop a byte of 128 or more from being extended as a negative char:
// 0x81 0x02 gives 129 + 512 = 641, the header length of a table with 19 fields.
int le16(const std::string& data, size_t at) {
  return static_cast<uint8_t>(data[at]) | (static_cast<uint8_t>(data[at + 1]) << 8);
}

// TRX_ACCT+TRANS repeats (3, 4); OWNER+TRX_ACCT+TICKER and TICKER+TRX_ACCT
// repeat (2, 4).
const std::vector<Trade> kTrades = {
    {"A2", "T1", "IBM", "JOE", "N"},
    {"A1", "T2", "IBM", "ANN", "Y"},
    {"A1", "T1", "MSFT", "ANN", "N"},
    {"A1", "T1", "IBM", "ANN", "N"},
};

}  // namespace

TEST(PortfolioPaths, EveryKind) {
  rpt_set_report_dir("C:\\RPT\\");
  const char* const expected[] = {
      "C:\\RPT\\QRMPFTH.DBF", "C:\\RPT\\QRMPFTX.DBF", "C:\\RPT\\CQRMPFT.DBF",
      "C:\\RPT\\QRMPFTH.NDX", "C:\\RPT\\QRMPFTX.NDX", "C:\\RPT\\QRMPFTS.NDX",
      "C:\\RPT\\QRMPFTO.NDX", "C:\\RPT\\QRMPFTT.NDX",
  };
  for (int kind = 0; kind < 8; ++kind) EXPECT_EQ(pft_file_path(kind), expected[kind]) << kind;
  // Kinds run from 0 to 7; a number on either side of that range gives the directory without a
  // file name.
  EXPECT_EQ(pft_file_path(-1), "C:\\RPT\\");
  EXPECT_EQ(pft_file_path(8), "C:\\RPT\\");
  // This test runs without the fixture, so it puts the shared directory setting back itself.
  rpt_set_report_dir("");
}

TEST_F(PortfolioTables, CreatesThreeTablesThatDbfreadReads) {
  int acc = -1, trx = -1, ctl = -1;
  ASSERT_EQ(pft_create_files(acc, trx, ctl), 0);
  ASSERT_GE(acc, 0);
  ASSERT_GE(trx, 0);
  ASSERT_GE(ctl, 0);
  // The table created last stays selected, which is why the control fields can be bound at once
  // while the other two tables must be selected first.
  EXPECT_EQ(tbl_selected(), ctl);
  EXPECT_EQ(pft_bind_control_fields(), 0);
  // The report bindings hold their own references to the control fields; binding must point them
  // at the same table and field.
  EXPECT_EQ(rpt_control_date_ref.table, pft_control_refs.rpt_date.table);
  EXPECT_EQ(rpt_control_intraday_ref.field, pft_control_refs.intraday.field);
  tbl_select(acc);
  EXPECT_EQ(pft_bind_account_fields(), 0);
  tbl_select(trx);
  EXPECT_EQ(pft_bind_transaction_fields(), 0);
  ASSERT_EQ(tbl_close_all(), 0);
  write_tables({"A1"}, {kTrades[0]});

  struct Case {
    const char* file;
    int fields, record;
    const char *first, *last;
  } cases[] = {
      {"QRMPFTH.DBF", 5, 70, "ACCOUNT", "TOT_PFT"},
      {"QRMPFTX.DBF", 19, 119, "TRX_ACCT", "ACTION"},
      {"CQRMPFT.DBF", 4, 38, "RPT_DATE", "PFT_PFT"},
  };
  for (const Case& c : cases) {
    const std::string data = read_file(dir.file(c.file));
    // Makes sure that all field descriptors are present before the header is indexed and cut with
    // substr.
    ASSERT_GT(data.size(), 32u * (c.fields + 1)) << c.file;
    // A dBASE header is 32 bytes, then 32 for each field, then one terminator byte: 5 fields give
    // 193. The last descriptor therefore starts at 32 x fields, and c_str() cuts the zero padding
    // off the 11-byte name.
    EXPECT_EQ(le16(data, 8), 32 * c.fields + 33) << c.file;
    EXPECT_EQ(le16(data, 10), c.record) << c.file;
    EXPECT_EQ(data.substr(32, 11).c_str(), std::string(c.first)) << c.file;
    EXPECT_EQ(data.substr(32 * c.fields, 11).c_str(), std::string(c.last)) << c.file;
  }

  const std::string script =
      "from dbfread import DBF\n"
      "for n in ('QRMPFTH.DBF', 'QRMPFTX.DBF', 'CQRMPFT.DBF'):\n"
      "    t = DBF(n)\n"
      "    print(n, [(f.name, f.type, f.length, f.decimal_count) for f in t.fields][3:5])\n"
      "    print(list(list(t)[0].values())[:4])\n";
  write_file(dir.file("check.py"), script);
  // The script opens the tables by bare name, so it must run inside the directory. Its error
  // output goes to the same file, which the assertion below prints when the command fails.
  const std::string command = "cd '" + dir.path + "' && /usr/bin/python3 check.py > read.txt 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << read_file(dir.file("read.txt"));
  EXPECT_EQ(read_file(dir.file("read.txt")),
            "QRMPFTH.DBF [('TOT_COST', 'N', 12, 2), ('TOT_PFT', 'N', 12, 2)]\n"
            "['A1', '', '', None]\n"
            "QRMPFTX.DBF [('OWNER', 'C', 8, 0), ('ISSUE', 'C', 1, 0)]\n"
            "['A2', 'T1', 'IBM', 'JOE']\n"
            "CQRMPFT.DBF [('PFT_PFT', 'N', 14, 2)]\n"
            "[datetime.date(1996, 3, 15), True, 12345.67, -250.5]\n");
}

TEST_F(PortfolioTables, CreateStopsAtTheFirstFailure) {
  // A directory with the name of the second table makes its creation fail after the first has
  // succeeded.
  mkdir(dir.file("QRMPFTX.DBF").c_str(), 0755);
  // The last two handles start at 0 so that a negative value afterwards proves that the function
  // set them.
  int acc = -1, trx = 0, ctl = 0;
  EXPECT_EQ(pft_create_files(acc, trx, ctl), -1);
  EXPECT_GE(acc, 0);
  EXPECT_LT(trx, 0);
  EXPECT_LT(ctl, 0);
  EXPECT_FALSE(exists("CQRMPFT.DBF"));
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(screen_text(reports()[0]).find("QRMPFTX.DBF"), std::string::npos);
}

TEST_F(PortfolioTables, IndexesKeepOrDropRepeatedKeys) {
  write_tables({"A2", "A1", "A2"}, kTrades);
  ASSERT_EQ(pft_build_indexes(), 0);
  EXPECT_TRUE(nothing_open());
  // Expected record numbers in key order. The accounts A2, A1, A2 give 2, 1 because the repeat in
  // record 3 is dropped. The transaction index keeps both 3 and 4, while the owner and ticker
  // indexes keep record 2 and drop its repeat, record 4.
  struct Case {
    int table, index;
    std::vector<int32_t> records;
  } cases[] = {
      {PFT_FILE_ACCOUNTS, PFT_FILE_ACCOUNT_INDEX, {2, 1}},
      {PFT_FILE_TRANSACTIONS, PFT_FILE_TRANSACTION_INDEX, {3, 4, 2, 1}},
      {PFT_FILE_TRANSACTIONS, PFT_FILE_SELL_INDEX, {3, 4, 1, 2}},
      {PFT_FILE_TRANSACTIONS, PFT_FILE_OWNER_INDEX, {2, 3, 1}},
      {PFT_FILE_TRANSACTIONS, PFT_FILE_TICKER_INDEX, {2, 1, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(order_of(c.table, c.index), c.records) << c.index;
  EXPECT_TRUE(reports().empty());
}

TEST_F(PortfolioTables, IndexBuildStopsAtTheFirstFailure) {
  EXPECT_EQ(pft_build_indexes(), -1);  // no account table
  ASSERT_EQ(reports().size(), 1u);
  EXPECT_NE(screen_text(reports()[0]).find("QRMPFTH.DBF"), std::string::npos);
  EXPECT_FALSE(exists("QRMPFTH.NDX"));

  write_tables({"A1"}, kTrades);
  // Blocks the third index: the two built before it stay on disk and the two after it are not
  // started.
  mkdir(dir.file("QRMPFTS.NDX").c_str(), 0755);
  EXPECT_NE(pft_build_indexes(), 0);
  EXPECT_TRUE(nothing_open());
  // The report from the first half of the test is still in the list, so the new one is looked for
  // at the end.
  ASSERT_GT(reports().size(), 1u);
  EXPECT_NE(screen_text(reports().back()).find("QRMPFTS.NDX"), std::string::npos);
  EXPECT_TRUE(exists("QRMPFTH.NDX"));
  EXPECT_TRUE(exists("QRMPFTX.NDX"));
  EXPECT_FALSE(exists("QRMPFTO.NDX"));
  EXPECT_FALSE(exists("QRMPFTT.NDX"));
}

TEST_F(PortfolioTables, OpenNeedsControlAndRecordsInBothTables) {
  int acc = 0, trx = 0;
  EXPECT_EQ(pft_open_files(acc, trx), 1);  // nothing there

  write_tables({"A1"}, kTrades);
  ASSERT_EQ(pft_open_files(acc, trx), 0);
  EXPECT_EQ(tbl_selected(), trx);
  // Record 1 belongs to JOE, so the table stands in stored order; texts come back padded to the
  // field width.
  EXPECT_EQ(tbl_recno(), 1);
  EXPECT_EQ(tbl_text(pft_transaction_refs.owner), "JOE     ");
  tbl_select(acc);
  EXPECT_EQ(tbl_text(pft_account_refs.account), "A1   ");
  tbl_close_all();

  struct Case {
    std::vector<const char*> accounts;
    std::vector<Trade> trades;
    std::string date;
    const char* removed;
  } cases[] = {
      {{"A1"}, kTrades, "", "CQRMPFT.DBF"},  // no control table
      {{"A1"}, kTrades, "19960315", "QRMPFTH.DBF"},
      {{}, kTrades, "19960315", nullptr},  // the account table is there but empty
      {{"A1"}, {}, "19960315", nullptr},
      {{"A1"}, kTrades, "19960315", "QRMPFTX.DBF"},
  };
  for (const Case& c : cases) {
    write_tables(c.accounts, c.trades, c.date);
    if (c.removed) std::remove(dir.file(c.removed).c_str());
    // Reset to 0 in each round so that the negative handles checked below come from this call.
    acc = trx = 0;
    EXPECT_EQ(pft_open_files(acc, trx), 1) << c.accounts.size() << c.trades.size() << c.removed;
    EXPECT_TRUE(nothing_open());
    EXPECT_LT(acc, 0);
    EXPECT_LT(trx, 0);
  }
  // Missing or empty tables mean there is nothing to report on, result 1, and are not reported as
  // file errors.
  EXPECT_TRUE(reports().empty());

  write_tables({"A1"}, kTrades);
  write_file(dir.file("QRMPFTH.DBF"), std::string(40, 'x'));
  EXPECT_EQ(pft_open_files(acc, trx), -1);  // there but unreadable: a file error
  EXPECT_TRUE(nothing_open());
  EXPECT_EQ(reports().size(), 1u);
}

TEST_F(PortfolioTables, ControlRecord) {
  std::string date = "unchanged";
  double cost = -1, gain = -1;
  EXPECT_EQ(pft_read_control(date, cost, gain), 1);  // no table

  write_tables({"A1"}, kTrades, "");
  EXPECT_EQ(pft_read_control(date, cost, gain), 1);
  EXPECT_FALSE(exists("CQRMPFT.DBF"));  // the empty one is deleted

  // Month 13 and day 40 make the date invalid: the result is 1, but unlike the empty table this
  // one is kept.
  write_tables({"A1"}, kTrades, "19961340");
  EXPECT_EQ(pft_read_control(date, cost, gain), 1);
  EXPECT_TRUE(exists("CQRMPFT.DBF"));
  EXPECT_EQ(date, "unchanged");
  EXPECT_TRUE(nothing_open());

  write_tables({"A1"}, kTrades, "19960315");
  EXPECT_EQ(pft_read_control(date, cost, gain), 0);
  EXPECT_EQ(date, "03/15/96");
  EXPECT_DOUBLE_EQ(cost, 12345.67);
  EXPECT_DOUBLE_EQ(gain, -250.5);
  EXPECT_TRUE(nothing_open());
}
