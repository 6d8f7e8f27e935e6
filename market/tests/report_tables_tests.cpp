// Report table names, field lists, bindings and the report index keys.
#include <gtest/gtest.h>

#include "common/memory.h"
#include "market/report_bindings.h"
#include "market/report_dir.h"
#include "market/report_fields.h"
#include "market/report_paths.h"
#include "market/tests/fixture/report_fixture.h"
#include "platform/tables/tables.h"
#include "platform/tables/tests/table_test_env.h"

namespace {

// Checks the report tables at three levels: the file names, the bytes of the table headers and
// index files, and the field references and cursor moves on top of them. The fixture adds the
// report directory to the table test environment, and write_report_set supplies the sample tables.
// Sizes are read straight from the files with le16, so they do not depend on the table code
// reading its own output correctly. Bindings and indexes act on the table opened last, which is
// why each open comes directly before them.
class ReportTables : public TableTestEnv {
 protected:
  void SetUp() override {
    TableTestEnv::SetUp();
    rpt_set_report_dir("");
  }
};

// Low byte first. The casts matter where char is signed: the 641 tested below is 0x0281, and its
// low byte 0x81 would otherwise be extended to a negative number.
int le16(const std::string& data, size_t at) {
  return static_cast<uint8_t>(data[at]) | (static_cast<uint8_t>(data[at + 1]) << 8);
}

}  // namespace

TEST(ReportPaths, GroupAndStockNames) {
  rpt_set_report_dir("C:\\RPT\\");
  struct Case {
    bool stock;
    int weekly, type;
    const char* path;
  } cases[] = {
      {false, 0, 1, "C:\\RPT\\DQRMGRPT.DBF"}, {false, 0, 2, "C:\\RPT\\DCGRPT.DBF"},
      {false, 1, 3, "C:\\RPT\\WQRMGRPT.NDX"}, {false, 0, 4, "C:\\RPT\\QRMGTRB.NDX"},
      {false, 1, 4, "C:\\RPT\\QRMGTRB.NDX"},  {false, 1, 5, "C:\\RPT\\QRMMLOG.NDX"},
      {false, 0, 0, "C:\\RPT\\D"},            {false, 1, 6, "C:\\RPT\\"},
      {true, 1, 3, "C:\\RPT\\WQRMRPTI"},      {true, 0, 0, "C:\\RPT\\DQRMRPT0"},
      {true, 0, 16, "C:\\RPT\\DQRMRPTG"},     {true, 0, 17, "C:\\RPT\\DQRMRPT.DBF"},
      {true, 1, 18, "C:\\RPT\\WCQRMRPT.DBF"}, {true, 0, 19, "C:\\RPT\\DQRMRC.IDX"},
      {true, 0, 25, "C:\\RPT\\D"},            {true, 1, -1, "C:\\RPT\\W"},
  };
  for (const Case& c : cases) {
    std::string path = c.stock ? rpt_stock_file_path(c.weekly, c.type)
                               : rpt_group_file_path(c.weekly, c.type);
    EXPECT_EQ(path, c.path) << c.stock << " " << c.weekly << " " << c.type;
  }
  // The directory is shared by the whole program, so it is put back for the tests that follow.
  rpt_set_report_dir("");
}

TEST_F(ReportTables, SixTablesHaveTheirLengthsAndNames) {
  ASSERT_EQ(write_report_set(5), 0);
  struct Case {
    const char* file;
    int header, record;
    const FieldSpec* fields;
    int count;
    const char *first, *last;
  } cases[] = {
      {"DQRMRPT.DBF", 1825, 368, kStockReportFields, 56, "TICKER", "XO_LTDIR"},
      {"DCQRMRPT.DBF", 641, 95, kStockSummaryFields, 19, "RPT_DATE", "U_DNLOSS"},
      {"DQRMGRPT.DBF", 833, 173, kGroupReportFields, 25, "TICKER", "BKOUT"},
      {"DCGRPT.DBF", 321, 45, kGroupSummaryFields, 9, "RPT_DATE", "TOTAL"},
      {"QRMMRPT.DBF", 609, 135, kFundReportFields, 18, "MTICKER", "GRADE5"},
      {"CMRPT.DBF", 97, 10, kFundSummaryFields, 2, "RPT_DATE", "INTRADAY"},
  };
  for (const Case& c : cases) {
    std::string data = read_file(dir.file(c.file));
    ASSERT_GT(data.size(), 12u) << c.file;
    // A dBASE header takes 32 bytes, 32 more per field and one end byte: 56 fields give 32 + 56 *
    // 32 + 1 = 1825. A field added to a list changes this number and the record length.
    EXPECT_EQ(le16(data, 8), c.header) << c.file;
    EXPECT_EQ(le16(data, 10), c.record) << c.file;
    EXPECT_STREQ(c.fields[0].name, c.first);
    EXPECT_STREQ(c.fields[c.count - 1].name, c.last);
  }
}

TEST_F(ReportTables, BindingReportsEachMissingFieldAndGoesOn) {
  // Room for the nine summary fields less the one left out.
  FieldSpec lacking[8];
  int n = 0;
  for (const FieldSpec& f : kGroupSummaryFields)
    if (std::string(f.name) != "TS_DN") lacking[n++] = f;
  ASSERT_GE(rpt_create_table("DCGRPT.DBF", lacking, n), 0);
  tbl_append_blank();
  EXPECT_EQ(rpt_bind_group_summary_fields(), 1);
  const GroupSummaryFieldRefs& r = rpt_group_summary_refs;
  const TableFieldRef* all[] = {&r.rpt_date, &r.intraday, &r.ts_up,   &r.ts_dn,  &r.dts_up,
                                &r.dts_dn,   &r.adts_up,  &r.adts_dn, &r.total};
  int valid = 0;
  for (const TableFieldRef* ref : all) valid += tbl_ref_valid(*ref);
  EXPECT_EQ(valid, 8);
  EXPECT_FALSE(tbl_ref_valid(r.ts_dn));
  // The unbound field reads as 0 and refuses to be written, while its neighbours go on working.
  EXPECT_EQ(tbl_number(r.ts_dn), 0);
  EXPECT_NE(tbl_put_number(r.ts_dn, 5), 0);
  EXPECT_EQ(tbl_put_number(r.total, 5), 0);
  EXPECT_TRUE(tbl_ref_valid(rpt_control_date_ref));
  std::vector<Snapshot> shots = reports();
  ASSERT_EQ(shots.size(), 1u);
  std::string screen = screen_text(shots[0]);
  EXPECT_NE(screen.find("f4ref()"), std::string::npos) << screen;
  EXPECT_NE(screen.find("TS_DN"), std::string::npos) << screen;

  ASSERT_EQ(write_report_set(3), 0);
  ASSERT_GE(tbl_open("DQRMGRPT.DBF"), 0);
  EXPECT_EQ(rpt_bind_group_fields(), 0);
  ASSERT_GE(tbl_open("DCQRMRPT.DBF"), 0);
  EXPECT_EQ(rpt_bind_summary_fields(), 0);
  EXPECT_EQ(tbl_go_top(), 0);
  EXPECT_EQ(tbl_date(rpt_control_date_ref), "20260202");
  EXPECT_TRUE(tbl_logical(rpt_summary_refs.intraday));
  // Still the one report from the incomplete table: binding the two complete ones added none.
  EXPECT_EQ(reports().size(), 1u);
}

TEST_F(ReportTables, EveryReportKeyBuildsAndAnswers) {
  // This many records are needed to make every index outgrow a single block, which the root check
  // below relies on.
  ASSERT_EQ(write_report_set(10000), 0);
  ASSERT_GE(tbl_open(rpt_stock_file_path(0, 17)), 0);
  int handles[17];
  for (const StockIndexKey& key : kStockIndexKeys) {
    int ix = tbl_index_create(rpt_stock_file_path(0, key.type), key.expression, 1, 0, nullptr);
    ASSERT_GE(ix, 0) << key.expression;
    handles[key.type] = ix;
    std::string data = read_file(dir.file(rpt_stock_file_path(0, key.type) + ".NDX"));
    EXPECT_EQ(le16(data, 12), key.length) << key.expression;
    uint32_t root = static_cast<uint8_t>(data[0]) | (static_cast<uint8_t>(data[1]) << 8);
    // In an index block the first entry starts at byte 4 with the number of its child block. A
    // leaf has 0 there, so a nonzero value means the root is a branch.
    EXPECT_NE(data[root * 512 + 4] | data[root * 512 + 5], 0) << "a branch root";
  }
  TableFieldRef ticker = tbl_field_ref("TICKER"), pwt = tbl_field_ref("WAL_PWT");
  tbl_index_select(handles[8]);  // weighted strength descending from "100"
  EXPECT_EQ(tbl_seek("100"), TBL_OK);
  // The key is 200 less the strength, so rising keys run from the strongest down.
  double previous = 200 - tbl_number(pwt);
  EXPECT_GE(previous, 100);
  ASSERT_EQ(tbl_skip(1), TBL_OK);
  EXPECT_GE(200 - tbl_number(pwt), previous);
  EXPECT_EQ(tbl_seek("201"), TBL_EOF);
  // No key matches, so the cursor stops on the next higher one.
  EXPECT_EQ(tbl_seek("150.555"), TBL_AFTER);
  EXPECT_GE(200 - tbl_number(pwt), 150.55 - 1e-9);
  ASSERT_EQ(tbl_go_bottom(), TBL_OK);
  int32_t last = tbl_recno();
  std::string last_ticker = tbl_text(ticker);
  EXPECT_EQ(tbl_skip(1), TBL_EOF);
  // Past the end the record number is one more than the 10000 records, and one step back returns
  // to the last key.
  EXPECT_EQ(tbl_recno(), 10001);
  EXPECT_EQ(tbl_skip(-1), TBL_OK);
  EXPECT_EQ(tbl_recno(), last);
  ASSERT_EQ(tbl_go_top(), TBL_OK);
  ASSERT_EQ(tbl_skip(1), TBL_OK);
  int32_t second = tbl_recno();
  ASSERT_EQ(tbl_skip(1), TBL_OK);
  int32_t third = tbl_recno();
  // Going to a record by number must also move the index position, or the next skip would not
  // reach the third key.
  ASSERT_EQ(tbl_go(second), TBL_OK);
  ASSERT_EQ(tbl_skip(1), TBL_OK);
  EXPECT_EQ(tbl_recno(), third);
  tbl_close_all();

  struct Other {
    std::string table;
    const char* expression;
    int unique;
  } others[] = {
      {"DQRMGRPT.DBF", "STR(200-TS,10,5)+TICKER", 1},
      {"DQRMGRPT.DBF", "BKOUT+TICKER", 1},
      {"DQRMGRPT.DBF", "TICKER", 1},
      {"QRMMRPT.DBF", "RISK * -1", 0},
  };
  for (const Other& o : others) {
    ASSERT_GE(tbl_open(o.table), 0);
    // The same index name is used in each pass, so creating it must replace the file from the pass
    // before.
    EXPECT_GE(tbl_index_create("OTHER", o.expression, o.unique, 0, nullptr), 0) << o.expression;
    tbl_close_all();
  }
}
