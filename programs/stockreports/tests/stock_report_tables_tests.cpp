// The stock report table set: creation (old indexes gone, read by dbfread),
// the control record's date and ratio texts, and opening it per report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

#include "common/date_texts.h"
#include "market/report_bindings.h"
#include "market/report_dir.h"
#include "market/report_paths.h"
#include "platform/tables/tests/table_test_env.h"
#include "programs/stockreports/stock_report_tables.h"

namespace {

// Table sets are created on disk, closed, and then reopened through the report functions, checking
// results, open slots and what is left selected. write_set() makes the usual set, and tests that
// need a broken or empty one build it by hand or delete a file from it. SetUp() resets the report
// directory and the date order, which are shared by the whole process. Return values matter
// throughout: 0 is success, 1 is no data, and a file error is something else.
class StockTables : public TableTestEnv {
 protected:
  void SetUp() override {
    TableTestEnv::SetUp();
    rpt_set_report_dir("");
    dt_date_order = DateOrder{};
  }
  // A daily set of three records with the control record's counts, closed.
  void write_set(const char* date, int up, int down, int total, bool with_indexes = true) {
    int table = -1, control = -1;
    ASSERT_EQ(rpt_create_stock_tables(0, table, control), 0);
    // Creation leaves the control table selected, so this first record goes there; the stock
    // records need the tbl_select below.
    ASSERT_EQ(tbl_append_blank(), 0);
    tbl_put_date(rpt_summary_refs.rpt_date, date);
    tbl_put_number(rpt_summary_refs.wal_up, up);
    tbl_put_number(rpt_summary_refs.wal_dn, down);
    tbl_put_number(rpt_summary_refs.wal_tot, total);
    ASSERT_EQ(tbl_select(table), 0);
    // The tickers go in out of alphabetical order, so record order and ticker order can be told
    // apart later.
    for (const char* ticker : {"CCC", "AAA", "BBB"}) {
      ASSERT_EQ(tbl_append_blank(), 0);
      tbl_put_text(rpt_stock_refs.ticker, ticker);
    }
    // Each index is built over the filled table, in a file named for its type. Tests that read
    // only the control record leave them out.
    for (int type = 0; with_indexes && type < kStockIndexTypes; ++type) {
      ASSERT_GE(tbl_index_create(rpt_stock_file_path(0, type), kStockIndexExpressions[type], 0, 0,
                                 nullptr),
                0)
          << type;
    }
    // Closing everything here means that a table found open later was opened by the call under
    // test.
    ASSERT_EQ(tbl_close_all(), 0);
  }
  bool exists(const std::string& name) { return std::filesystem::exists(dir.file(name)); }
};

TEST_F(StockTables, CreateDeletesOldIndexesAndDbfreadReadsBoth) {
  // The old indexes are found whatever the case of their names, while the weekly set's index must
  // survive the making of a daily set.
  write_file(dir.file("dqrmrpt4.ndx"), "old order");
  write_file(dir.file("DQRMRPTG.NDX"), "old order");
  write_file(dir.file("WQRMRPT4.NDX"), "weekly set");
  int table = -1, control = -1;
  ASSERT_EQ(rpt_create_stock_tables(0, table, control), 0);
  EXPECT_TRUE(tbl_ref_valid(rpt_stock_refs.xo_ltdir));
  EXPECT_TRUE(tbl_ref_valid(rpt_summary_refs.u_dnloss));
  ASSERT_EQ(tbl_close_all(), 0);
  EXPECT_FALSE(exists("dqrmrpt4.ndx"));
  EXPECT_FALSE(exists("DQRMRPTG.NDX"));
  EXPECT_TRUE(exists("WQRMRPT4.NDX"));

  // The header lengths follow from the dBASE layout: 32 bytes, 32 for each field and one end mark,
  // so 56 fields give 1825 and 19 give 641. A mismatch exits with the table's name, which makes
  // the status nonzero.
  write_file(dir.file("check.py"),
             "import sys\nfrom dbfread import DBF\n"
             "for name, fields, head, rec in (('DQRMRPT.DBF', 56, 1825, 368),"
             " ('DCQRMRPT.DBF', 19, 641, 95)):\n"
             "    t = DBF(sys.argv[1] + '/' + name)\n"
             "    got = (len(t.fields), t.header.headerlen, t.header.recordlen)\n"
             "    if got != (fields, head, rec):\n"
             "        sys.exit(name)\n");
  EXPECT_EQ(std::system(("/usr/bin/python3 " + dir.file("check.py") + " " + dir.path).c_str()), 0);
}

TEST_F(StockTables, SummaryTexts) {
  struct Case {
    int up, down, total;
    const char* ratio;
  } cases[] = {
      {30, 10, 40, "Up - Down Signal Ratio  75 -  25"},
      {0, 0, 0, "Up - Down Signal Ratio - NO DATA"},
      {1, 2, 3, "Up - Down Signal Ratio  33 -  67"},
  };
  // The percentages are shares of the total, rounded: 1 of 3 is 33 and 2 of 3 is 67. A total of 0
  // gives the NO DATA text in place of a division.
  for (const Case& c : cases) {
    write_set("19950104", c.up, c.down, c.total, false);
    std::string date, ratio;
    ASSERT_EQ(rpt_read_stock_summary(1, 0, date, ratio), 0);
    EXPECT_EQ(date, "01/04/95");
    EXPECT_EQ(ratio, c.ratio);
    EXPECT_EQ(tbl_selected(), -1);
  }
}

TEST_F(StockTables, EmptyOrUndatedControlTableIsNoData) {
  // The marker text shows whether a call that finds no data leaves the caller's date alone.
  std::string date = "kept", ratio = "kept";
  EXPECT_EQ(rpt_read_stock_summary(1, 0, date, ratio), 1);  // no file

  int table = -1, control = -1;
  ASSERT_EQ(rpt_create_stock_tables(0, table, control), 0);
  ASSERT_EQ(tbl_close_all(), 0);
  // A control table without a record is no data, and its file is deleted as well.
  EXPECT_EQ(rpt_read_stock_summary(1, 0, date, ratio), 1);
  EXPECT_FALSE(exists("DCQRMRPT.DBF"));
  EXPECT_EQ(date, "kept");

  // Month 13, no date and February 30 are refused too, but here the control file has a record and
  // stays on disk.
  for (const char* bad : {"19951304", "", "19950230"}) {
    write_set(bad, 1, 1, 2, false);
    EXPECT_EQ(rpt_read_stock_summary(8, 0, date, ratio), 1) << bad;
    EXPECT_TRUE(exists("DCQRMRPT.DBF"));
    EXPECT_EQ(tbl_selected(), -1);
  }
}

TEST_F(StockTables, EachReportOpensItsIndexSlots) {
  write_set("19950104", 3, 1, 4);
  // The entry at 0 is a filler because reports count from 1. Reports 5 and 8 open no index.
  const std::set<int> expected[kStockReports + 1] = {
      {}, {0, 1, 2, 3, 4, 5, 6, 7}, {14}, {10, 11, 12}, {13}, {}, {8}, {9}, {}, {16}, {15}};
  for (int report = 1; report <= kStockReports; ++report) {
    int table = -1, indexes[kStockIndexTypes];
    std::string date, ratio;
    // Nothing is closed between rounds, so each open has to cope with the tables the previous
    // report left open.
    ASSERT_EQ(rpt_open_stock_report(0, report, table, indexes, date, ratio), 0) << report;
    std::set<int> open;
    for (int k = 0; k < kStockIndexTypes; ++k)
      if (indexes[k] >= 0) open.insert(k);
    EXPECT_EQ(open, expected[report]) << report;
    EXPECT_EQ(ratio, "Up - Down Signal Ratio  75 -  25");
    // Report 8 lives on the control record alone: no stock table is opened, and the 19 field table
    // stays selected.
    if (report == 8) {
      EXPECT_EQ(table, -1);
      EXPECT_EQ(tbl_field_count(), 19);
      EXPECT_EQ(tbl_number(rpt_summary_refs.wal_up), 3);
    } else {
      EXPECT_EQ(tbl_selected(), table);
      // Record 1 is CCC, the first one appended, so the stock table is handed over at its first
      // record and not at the first one of an index, which would be AAA in ticker order.
      EXPECT_EQ(tbl_recno(), 1) << report;
      EXPECT_EQ(tbl_text(rpt_stock_refs.ticker), "CCC     ");
    }
  }
  EXPECT_EQ(tbl_close_all(), 0);
}

TEST_F(StockTables, MissingIndexNamesItAndClosesEverything) {
  write_set("19950104", 3, 1, 4);
  // File names number the types with one character, letters from 10 on, so B is type 11, the
  // middle one of report 3's 10, 11 and 12.
  ASSERT_EQ(std::remove(dir.file("DQRMRPTB.NDX").c_str()), 0);
  int table = -1, indexes[kStockIndexTypes];
  std::string date, ratio;
  const int result = rpt_open_stock_report(0, 3, table, indexes, date, ratio);
  EXPECT_NE(result, 0);
  EXPECT_NE(result, 1);  // a file error, not missing data
  EXPECT_EQ(tbl_selected(), -1);
  EXPECT_EQ(tbl_close(0), TBL_ERR_STATE);
  // The array was not initialized by the caller, so the failing call itself has to set each slot
  // to -1.
  for (int slot : indexes) EXPECT_EQ(slot, -1);
  auto shots = reports();
  ASSERT_FALSE(shots.empty());
  EXPECT_NE(screen_text(shots.back()).find("FILE OPEN ERROR - DQRMRPTB.NDX"), std::string::npos)
      << screen_text(shots.back());
}

TEST_F(StockTables, EmptyTableIsNoData) {
  int table = -1, control = -1;
  ASSERT_EQ(rpt_create_stock_tables(0, table, control), 0);
  ASSERT_EQ(tbl_append_blank(), 0);
  // A valid date gets past the control check, so the result 1 comes from the stock table having no
  // records. Report 5 needs no index, so none has to exist.
  tbl_put_date(rpt_summary_refs.rpt_date, "19950104");
  ASSERT_EQ(tbl_close_all(), 0);
  int indexes[kStockIndexTypes];
  std::string date, ratio;
  EXPECT_EQ(rpt_open_stock_report(0, 5, table, indexes, date, ratio), 1);
  EXPECT_EQ(tbl_selected(), -1);
}

TEST(StockTableMarks, OutOfRangeMarkFitsItsField) {
  // The mark is four characters wide, and a field of three gets it shortened from the left.
  EXPECT_STREQ(rpt_out_of_range_mark(6), "  **");
  EXPECT_STREQ(rpt_out_of_range_mark(5), "  **");
  EXPECT_STREQ(rpt_out_of_range_mark(3), " **");
}

}  // namespace
