// The table layer on real files: records, orders, seeks, indexes, bad input.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>


#include "common/dialog_wait.h"
#include "common/memory.h"
#include "platform/tables/tables.h"
#include "platform/tables/tests/table_fixture.h"
#include "platform/tables/tests/table_test_env.h"
#include "testsupport/testsupport.h"

namespace {

// Drives the table layer through real files in a temporary directory and checks both what its
// calls return and what reaches the disk. A typical test creates the sample table, appends rows,
// builds or opens indexes, then moves by record number, skip or seek and compares the position.
// The layer keeps a current table, record and index order between calls, so the order of
// statements matters throughout. Several tests close the table, alter the file's bytes and open it
// again to see damage refused. The base fixture starts and stops the layer around each test and
// checks that its memory came back.
class Tables : public TableTestEnv {
 protected:
  std::string path(const std::string& name) { return name; }
  // The three rows of the rating order example.
  void rating_rows() {
    // The rating keys are "  4.50BBB", "  0.00AAA" and "  4.50ABC": two rows share a rating, so
    // the ticker has to settle their order.
    append_rows({{{"TICKER", "BBB"}, {"VT_UP", " 95.50"}, {"TS", "40"}, {"URC", "SP"}},
                 {{"TICKER", "AAA"}, {"VT_UP", "100.00"}, {"TS", "-10"}, {"URC", "SPX"}},
                 {{"TICKER", "ABC"}, {"VT_UP", " 95.50"}, {"TS", "40"}, {"BKOUT", "X"},
                  {"URC", "SP"}}});
  }
  // An error report waits for a key and each wait leaves one snapshot, so this counts the reports
  // shown since the test began.
  int report_count() { return static_cast<int>(reports().size()); }
};

// Reads through the file system, not the table layer, so it sees only what has already been
// written.
std::string bytes_at(const std::string& file, size_t offset, size_t n) {
  return read_file(file).substr(offset, n);
}

}  // namespace

TEST_F(Tables, CreateWriteCloseAndReadBack) {
  int t = create_sample_table(path("DQRMRPT.DBF"));
  ASSERT_GE(t, 0);
  // With no records there is nothing to stand on, so both ends report end of file.
  EXPECT_EQ(tbl_go_top(), TBL_EOF);
  EXPECT_EQ(tbl_go_bottom(), TBL_EOF);
  // These values test the limits: the ticker is cut to 8 characters, -0.000004 rounds to zero at
  // five decimals, and 123456789.00 needs 12 characters in a field of 10.
  append_rows({{{"TICKER", "AVERYLONGNAME"}, {"TS", "-0.000004"}, {"RISK", "123456789"}},
               {{"TICKER", "B"}, {"TS", "2.125"}, {"RPT_DATE", "20260304"}}});
  TableFieldRef intraday = tbl_field_ref("intraday");
  TableFieldRef ts = tbl_field_ref("TS");
  ASSERT_EQ(tbl_go(1), TBL_OK);
  EXPECT_EQ(tbl_put_logical(intraday, true), TBL_OK);
  EXPECT_EQ(tbl_skip(1), TBL_OK);  // the change goes to disk with the move
  std::string file = path("DQRMRPT.DBF");
  // The header is 289 bytes and a record 52, flag included. INTRADAY is the last byte of a record,
  // so record 1 has it at offset 289 + 52 - 1 = 340.
  int header = 32 + 32 * 8 + 1, record = 1 + 8 + 6 + 11 + 1 + 6 + 10 + 8 + 1;
  EXPECT_EQ(bytes_at(file, header + record - 1, 1), "T");
  // This change is still pending when the table closes; reading -7.5 back after the reopen shows
  // that closing writes it.
  EXPECT_EQ(tbl_put_number(ts, -7.5), TBL_OK);
  ASSERT_EQ(tbl_close(t), TBL_OK);

  std::string data = read_file(file);
  // 289 + 2 * 52 + 1 = 394 bytes, the last one being the end mark.
  ASSERT_EQ(data.size(), static_cast<size_t>(header + 2 * record + 1));
  EXPECT_EQ(static_cast<uint8_t>(data[0]), 0x03);
  EXPECT_EQ(static_cast<uint8_t>(data[1]), 126);  // 2026 - 1900
  EXPECT_EQ(data[2], 3);
  EXPECT_EQ(data[3], 4);
  EXPECT_EQ(data[4], 2);
  // The header length is stored low byte first: 289 is 0x21, 0x01.
  EXPECT_EQ(static_cast<uint8_t>(data[8]) | (static_cast<uint8_t>(data[9]) << 8), header);
  EXPECT_EQ(data[29], 1);
  EXPECT_EQ(data[header - 1], 0x0D);
  EXPECT_EQ(data.back(), 0x1A);

  t = tbl_open(path("dqrmrpt.dbf"));  // another case of the same name
  ASSERT_GE(t, 0);
  EXPECT_EQ(tbl_record_count(), 2);
  TableFieldRef ticker = tbl_field_ref("TICKER"), risk = tbl_field_ref("RISK");
  // The field references are looked up again because the earlier ones belong to the table that was
  // closed.
  ts = tbl_field_ref("TS");
  intraday = tbl_field_ref("INTRADAY");
  TableFieldRef date = tbl_field_ref("RPT_DATE");
  ASSERT_EQ(tbl_go_top(), TBL_OK);
  EXPECT_EQ(tbl_text(ticker), "AVERYLON");
  EXPECT_EQ(tbl_text(ts), "    0.00000");  // no minus on a rounded zero
  EXPECT_EQ(tbl_text(risk), "**********");
  EXPECT_TRUE(tbl_overflowed(risk));
  EXPECT_EQ(tbl_number(risk), 0);
  EXPECT_TRUE(tbl_logical(intraday));
  ASSERT_EQ(tbl_skip(1), TBL_OK);
  EXPECT_EQ(tbl_text(ticker), "B       ");
  EXPECT_DOUBLE_EQ(tbl_number(ts), -7.5);
  EXPECT_FALSE(tbl_overflowed(ts));
  EXPECT_EQ(tbl_date(date), "20260304");
  EXPECT_FALSE(tbl_logical(intraday));
  EXPECT_EQ(tbl_skip(1), TBL_EOF);
  // Past the end the record number is the count plus one, and fields read as blanks rather than as
  // the last record.
  EXPECT_EQ(tbl_recno(), 3);
  EXPECT_EQ(tbl_text(ticker), "        ");
  EXPECT_EQ(tbl_skip(-1), TBL_OK);
  EXPECT_EQ(tbl_recno(), 2);
  EXPECT_EQ(tbl_skip(-1), TBL_OK);
  // Stepping back from the first record reports the beginning of file but leaves the position on
  // record 1.
  EXPECT_EQ(tbl_skip(-1), TBL_BOF);
  EXPECT_EQ(tbl_recno(), 1);
}

TEST_F(Tables, LogicalReadsTYAndCreateReplacesAnyCase) {
  write_file(path("old.dbf"), "not a table at all, longer than thirty-two bytes......");
  ASSERT_GE(create_sample_table(path("OLD.DBF")), 0);
  append_rows({{{"INTRADAY", "t"}}, {{"INTRADAY", "y"}}, {{"INTRADAY", "Y"}},
               {{"INTRADAY", "N"}}, {{"INTRADAY", "?"}}});
  // The text comes back exactly as stored; only the logical reading below folds case and treats
  // other characters as false.
  EXPECT_EQ(list_order("INTRADAY"), (std::vector<std::string>{"t", "y", "Y", "N", "?"}));
  TableFieldRef l = tbl_field_ref("INTRADAY");
  std::vector<bool> read;
  for (int r = tbl_go_top(); r == TBL_OK; r = tbl_skip(1)) read.push_back(tbl_logical(l));
  EXPECT_EQ(read, (std::vector<bool>{true, true, true, false, false}));
  tbl_close_all();
  struct stat st;
  EXPECT_NE(stat(path("OLD.DBF").c_str(), &st), 0);  // the old file was replaced, not joined
  EXPECT_GE(tbl_open(path("old.dbf")), 0);
}

TEST_F(Tables, DeletedRecordsArePassedOverAndShortCountsCut) {
  ASSERT_GE(create_sample_table(path("T.DBF")), 0);
  append_rows({{{"TICKER", "A"}}, {{"TICKER", "B"}}, {{"TICKER", "C"}}});
  tbl_close_all();
  std::string data = read_file(path("T.DBF"));
  int header = 32 + 32 * 8 + 1, record = 52;
  // Offset 289 + 52 = 341 is the deletion flag of record 2.
  data[header + record] = '*';   // B deleted by another writer
  data[4] = 9;                   // a count beyond the records present
  // The file now has room for three whole records and 10 bytes of a fourth. The count must come
  // from (455 - 289) / 52 = 3, not from the 9 in the header.
  data.resize(header + 3 * record + 10);
  write_file(path("T.DBF"), data);
  ASSERT_GE(tbl_open(path("T.DBF")), 0);
  // Deleted records stay in the count and keep their numbers; only movement passes over them.
  EXPECT_EQ(tbl_record_count(), 3);
  EXPECT_EQ(list_order("TICKER"), (std::vector<std::string>{"A", "C"}));
  ASSERT_EQ(tbl_go_bottom(), TBL_OK);
  EXPECT_EQ(tbl_skip(-1), TBL_OK);
  EXPECT_EQ(tbl_recno(), 1);
  // An index order must hide the deleted record just as the natural order does.
  int ix = tbl_index_create(path("T"), "TICKER", 0, 0, nullptr);
  ASSERT_GE(ix, 0);
  tbl_index_select(ix);
  EXPECT_EQ(list_order("TICKER"), (std::vector<std::string>{"A", "C"}));
}

TEST_F(Tables, BadTablesFailToOpen) {
  ASSERT_GE(create_sample_table(path("GOOD.DBF")), 0);
  append_rows({{{"TICKER", "A"}}});
  tbl_close_all();
  const std::string good = read_file(path("GOOD.DBF"));
  // Each entry changes one byte of a good file, so a refusal can only come from that byte. For
  // example, 0x20 turns the header length from 289 into 288, which leaves no room for the
  // terminator after eight fields, and 0x33 makes the record 51 bytes while the widths add up to
  // 52.
  struct Damage {
    const char* what;
    size_t offset;
    char byte;
  } damages[] = {
      {"version", 0, 0x04},        {"header length", 8, 0x20},  {"record length", 10, 0x33},
      {"width 0", 32 + 16, 0},     {"unknown type", 32 + 11, 'M'}, {"no terminator", 32 * 9, 'X'},
  };
  for (const Damage& d : damages) {
    std::string data = good;
    data[d.offset] = d.byte;
    write_file(path("BAD.DBF"), data);
    EXPECT_LT(tbl_open(path("BAD.DBF")), 0) << d.what;
  }
  // 100 bytes end in the middle of the field descriptors.
  write_file(path("BAD.DBF"), good.substr(0, 100));
  EXPECT_LT(tbl_open(path("BAD.DBF")), 0) << "short header";
  write_file(path("BAD.DBF"), "");
  EXPECT_LT(tbl_open(path("BAD.DBF")), 0) << "empty";
  EXPECT_LT(tbl_open(path("MISSING.DBF")), 0);
  EXPECT_EQ(report_count(), 0);  // open fails silently
  std::string long_name = good;
  // A name may fill all 11 bytes, so the lookup cannot rely on a zero to end it.
  for (int i = 0; i < 11; ++i) long_name[32 + i] = 'Q';  // no zero byte in the name
  write_file(path("LONG.DBF"), long_name);
  ASSERT_GE(tbl_open(path("LONG.DBF")), 0);
  TableFieldRef ref = tbl_field_ref("QQQQQQQQQQQ");
  EXPECT_TRUE(tbl_ref_valid(ref));
}

TEST_F(Tables, IndexOrdersOfTheReportKeys) {
  ASSERT_GE(create_sample_table(path("R.DBF")), 0);
  rating_rows();
  // The extension is added when the name has none, as the stat call below confirms, while
  // SCORE.NDX is taken as given.
  int rating = tbl_index_create(path("RATING"), "STR(100-VAL(VT_UP),6,2)+TICKER", 1, 0, nullptr);
  int score = tbl_index_create(path("SCORE.NDX"), "STR(200-TS,10,5)+TICKER", 1, 0, nullptr);
  int breakout = tbl_index_create(path("BKOUT"), "BKOUT+TICKER", 1, 0, nullptr);
  ASSERT_GE(rating, 0);
  ASSERT_GE(score, 0);
  ASSERT_GE(breakout, 0);
  struct stat st;
  EXPECT_EQ(stat(path("RATING.NDX").c_str(), &st), 0);

  tbl_index_select(rating);
  EXPECT_EQ(list_order("TICKER"), (std::vector<std::string>{"AAA", "ABC", "BBB"}));
  tbl_index_select(score);
  // 200 - 40 gives 160 for ABC and BBB and 200 + 10 gives 210 for AAA, so higher scores come first
  // and ties go by ticker.
  EXPECT_EQ(list_order("TICKER"), (std::vector<std::string>{"ABC", "BBB", "AAA"}));
  tbl_index_select(breakout);
  // A seek text shorter than the key matches on its leading characters: "X" finds "XABC".
  EXPECT_EQ(tbl_seek("X"), TBL_OK);
  EXPECT_EQ(list_order("TICKER"), (std::vector<std::string>{"AAA", "BBB", "ABC"}));
  // The seek is repeated because list_order has moved the table to its end.
  EXPECT_EQ(tbl_seek("X"), TBL_OK);
  EXPECT_EQ(tbl_recno(), 3);
  EXPECT_EQ(tbl_skip(1), TBL_EOF);
  // No key is as large as "Y", so the table ends up past the last record, at 3 + 1 = 4.
  EXPECT_EQ(tbl_seek("Y"), TBL_EOF);
  EXPECT_EQ(tbl_recno(), 4);
  tbl_index_select(rating);
  EXPECT_EQ(tbl_seek("  4"), TBL_OK);
  EXPECT_EQ(tbl_recno(), 3);
  // No key begins with "  1"; the seek stops at the next larger key, "  4.50ABC", and says so with
  // TBL_AFTER.
  EXPECT_EQ(tbl_seek("  1"), TBL_AFTER);
  EXPECT_EQ(tbl_recno(), 3);
  EXPECT_EQ(tbl_go_bottom(), TBL_OK);
  EXPECT_EQ(tbl_recno(), 1);
  // -1 selects no index: records follow in the order they were appended, and a seek has no keys to
  // search.
  tbl_index_select(-1);
  EXPECT_EQ(list_order("TICKER"), (std::vector<std::string>{"BBB", "AAA", "ABC"}));
  EXPECT_EQ(tbl_seek("X"), TBL_ERR_STATE);
}

TEST_F(Tables, UniqueFiltersAndNumericKeys) {
  ASSERT_GE(create_sample_table(path("F.DBF")), 0);
  append_rows({{{"TICKER", "LOW"}, {"RISK", "1.5"}, {"URC", "SP"}},
               {{"TICKER", "HIGH1"}, {"RISK", "9.25"}, {"URC", "XX"}},
               {{"TICKER", "HIGH2"}, {"RISK", "9.25"}, {"URC", "SP"}},
               {{"TICKER", "MID"}, {"RISK", "-3"}, {"URC", "SP"}}});
  // Negating the number sorts high values first: -9.25, -9.25, -1.5, 3. The index is not unique,
  // so both equal keys stay, in record order.
  int risk = tbl_index_create(path("RISK"), "RISK * -1", 0, 0, nullptr);
  // A unique index keeps the first record of each key, so HIGH2 is dropped. As text "  1.50" and "
  // 9.25" precede " -3.00", because a blank sorts before a minus.
  int once = tbl_index_create(path("ONCE"), "STR(RISK,6,2)", 1, 0, nullptr);
  // Static, so the filter can reach it without a capture. The separate assignment renews it on
  // each run, since a static initialiser runs only once.
  static TableFieldRef urc;
  urc = tbl_field_ref("URC");
  // A filter returns 0 to take the record into the index and 1 to leave it out; HIGH1 goes because
  // its URC is XX.
  int sp = tbl_index_create(path("SP"), "TICKER", 1, 0,
                            [] { return tbl_text(urc) == "SP    " ? 0 : 1; });
  ASSERT_GE(risk, 0);
  ASSERT_GE(once, 0);
  ASSERT_GE(sp, 0);
  tbl_index_select(risk);
  EXPECT_EQ(list_order("TICKER"), (std::vector<std::string>{"HIGH1", "HIGH2", "LOW", "MID"}));
  tbl_index_select(once);
  EXPECT_EQ(list_order("TICKER"), (std::vector<std::string>{"LOW", "HIGH1", "MID"}));  // as text
  tbl_index_select(sp);
  EXPECT_EQ(list_order("TICKER"), (std::vector<std::string>{"HIGH2", "LOW", "MID"}));

  // Safety 1 refuses an existing file; safety 0 overwrites it.
  EXPECT_LT(tbl_index_create(path("RISK"), "TICKER", 0, 1, nullptr), 0);
  // The overwrite succeeds although the earlier index of this name has not been closed by the
  // test.
  EXPECT_GE(tbl_index_create(path("RISK"), "TICKER", 0, 0, nullptr), 0);
  EXPECT_LT(tbl_index_create(path("BAD"), "TICKER+RISK", 0, 0, nullptr), 0);
}

TEST_F(Tables, GoToARecordThenSkipInKeyOrder) {
  ASSERT_GE(create_sample_table(path("G.DBF")), 0);
  append_rows({{{"TICKER", "D"}, {"URC", "SP"}}, {{"TICKER", "B"}, {"URC", "SP"}},
               {{"TICKER", "C"}}, {{"TICKER", "A"}, {"URC", "SP"}}});
  static TableFieldRef urc;
  urc = tbl_field_ref("URC");
  int ix = tbl_index_create(path("G"), "TICKER", 1, 0,
                            [] { return tbl_text(urc) == "SP    " ? 0 : 1; });
  ASSERT_GE(ix, 0);
  tbl_index_select(ix);
  TableFieldRef ticker = tbl_field_ref("TICKER");
  // Going by record number does not lose the index order: the next skip starts from this record's
  // key. The index holds A, B and D.
  ASSERT_EQ(tbl_go(2), TBL_OK);  // B
  EXPECT_EQ(tbl_skip(1), TBL_OK);
  EXPECT_EQ(tbl_text(ticker)[0], 'D');
  ASSERT_EQ(tbl_go(3), TBL_OK);  // C, left out by the filter: moves on from after "C"
  EXPECT_EQ(tbl_text(ticker)[0], 'C');
  EXPECT_EQ(tbl_skip(1), TBL_OK);
  EXPECT_EQ(tbl_text(ticker)[0], 'D');
  ASSERT_EQ(tbl_go(3), TBL_OK);
  // Going back from C, which has no entry of its own, must land on B, the nearest smaller key.
  EXPECT_EQ(tbl_skip(-1), TBL_OK);
  EXPECT_EQ(tbl_text(ticker)[0], 'B');
  EXPECT_EQ(tbl_skip(1), TBL_OK);
  EXPECT_EQ(tbl_skip(1), TBL_EOF);
  EXPECT_EQ(tbl_recno(), 5);
  // From past the end, one step back returns to the last key in index order, which is record 1,
  // not record 4.
  EXPECT_EQ(tbl_skip(-1), TBL_OK);
  EXPECT_EQ(tbl_text(ticker)[0], 'D');
  ASSERT_EQ(tbl_go_top(), TBL_OK);
  EXPECT_EQ(tbl_text(ticker)[0], 'A');
  EXPECT_EQ(tbl_skip(-1), TBL_BOF);
  EXPECT_EQ(tbl_text(ticker)[0], 'A');
  // A number beyond the four records is treated as end of file, not as an error.
  EXPECT_EQ(tbl_go(9), TBL_EOF);
}

TEST_F(Tables, IndexedTablesRefuseChangesAndIndexesReopen) {
  ASSERT_GE(create_sample_table(path("I.DBF")), 0);
  rating_rows();
  int ix = tbl_index_create(path("I"), "STR(100-VAL(VT_UP),6,2)+TICKER", 1, 0, nullptr);
  ASSERT_GE(ix, 0);
  TableFieldRef ticker = tbl_field_ref("TICKER");
  // While an index is open, appending, changing a field and writing the record are all refused, so
  // the keys cannot fall out of step with the table.
  EXPECT_EQ(tbl_append_blank(), TBL_ERR_INDEXED);
  EXPECT_EQ(tbl_put_text(ticker, "ZZZ"), TBL_ERR_INDEXED);
  EXPECT_EQ(tbl_write_record(), TBL_ERR_INDEXED);
  EXPECT_EQ(tbl_index_rebuild(ix), TBL_OK);
  EXPECT_EQ(tbl_index_close(ix), TBL_OK);
  // Closing the index lifts the refusal. This adds record 4 without a key for it.
  EXPECT_EQ(tbl_append_blank(), TBL_OK);
  tbl_close_all();

  ASSERT_GE(tbl_open(path("I.DBF")), 0);
  ix = tbl_index_open(path("i"));  // ".NDX" added, name matched in any case
  ASSERT_GE(ix, 0);
  // The opened index is in force without a select. It lists three tickers because record 4 was
  // appended while it was closed and opening does not rebuild.
  EXPECT_EQ(list_order("TICKER"), (std::vector<std::string>{"AAA", "ABC", "BBB"}));
  EXPECT_EQ(tbl_seek("  4.50BBB"), TBL_OK);
  EXPECT_EQ(tbl_text(tbl_field_ref("TICKER")), "BBB     ");
}

TEST_F(Tables, DamagedIndexesFailToOpen) {
  ASSERT_GE(create_sample_table(path("N.DBF")), 0);
  for (int i = 0; i < 60; ++i) append_rows({{{"TICKER", numbered("T", 1000 + i)}}});
  ASSERT_GE(tbl_index_create(path("N"), "TICKER", 1, 0, nullptr), 0);
  const std::string good = read_file(path("N.NDX"));
  ASSERT_GT(good.size(), 3u * 512);  // a branch over several leaves
  // Writes four bytes, low byte first, so a damage entry can also change the bytes after the value
  // it is named for.
  auto set32 = [](std::string& d, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = static_cast<char>(v >> (8 * i));
  };
  // Block numbers count in units of 512 bytes, so root * 512 is where the root block starts. One
  // byte is enough for the number in a file this small.
  uint32_t root = static_cast<uint8_t>(good[0]);
  // The cycle makes the root its own first child, which would send a descent round for ever.
  // Record 61 is one past the 60 present. 0x5A is the letter Z, which puts the first key of block
  // 1 after the keys that follow it.
  struct Damage {
    const char* what;
    size_t offset;
    uint32_t value;
  } damages[] = {
      {"root past the end", 0, 99},           {"key length 0", 12, 0},
      {"key length above 100", 12, 101},      {"group length", 18, 24 + (12 << 16)},
      {"key type", 16, 1 + (12 << 16)},       {"child out of range", root * 512 + 4, 500},
      {"cycle", root * 512 + 4, root},        {"key count", 512, 200},
      {"record out of range", 512 + 8, 61},   {"order", 512 + 12, 0x5A5A5A5A},
  };
  for (const Damage& d : damages) {
    std::string data = good;
    set32(data, d.offset, d.value);
    write_file(path("BAD.NDX"), data);
    EXPECT_LT(tbl_index_open(path("BAD")), 0) << d.what;
  }
  std::string other = good;
  std::string expression = "TICKER+TICKER";
  // The expression is stored from byte 24 and ended by a zero. The new one gives a 16-byte key
  // while the header still states the 8 of TICKER; replacing an equal number of bytes keeps
  // everything behind it in place.
  other.replace(24, expression.size() + 1, expression + '\0');
  write_file(path("BAD.NDX"), other);
  EXPECT_LT(tbl_index_open(path("BAD")), 0) << "expression unlike the key";
  // The undamaged file still opens, so the refusals above come from the damage.
  EXPECT_GE(tbl_index_open(path("N")), 0);
}

TEST_F(Tables, MissingFieldsAreReportedAndHarmless) {
  ASSERT_GE(create_sample_table(path("M.DBF")), 0);
  append_rows({{{"TICKER", "A"}}});
  // The lookup itself raises the report. Later use of the invalid reference gives empty text or
  // zero and stays quiet, which is why one snapshot is expected below.
  TableFieldRef missing = tbl_field_ref("NOSUCH");
  EXPECT_FALSE(tbl_ref_valid(missing));
  EXPECT_EQ(tbl_text(missing), "");
  EXPECT_EQ(tbl_number(missing), 0);
  EXPECT_NE(tbl_put_text(missing, "x"), TBL_OK);
  std::vector<Snapshot> shots = reports();
  ASSERT_EQ(shots.size(), 1u);
  std::string screen = screen_text(shots[0]);
  EXPECT_NE(screen.find("f4ref()"), std::string::npos) << screen;
  EXPECT_NE(screen.find("NOSUCH"), std::string::npos) << screen;
}

TEST_F(Tables, WriteFailuresAreReportedAndSkipsStillMove) {
  ASSERT_GE(create_sample_table(path("W.DBF")), 0);
  append_rows({{{"TICKER", "A"}}, {{"TICKER", "B"}}});
  ASSERT_EQ(tbl_go_top(), TBL_OK);
  // The table's file descriptor now writes to a full disk.
  int table_fd = -1;
  // The descriptor is found through the process's own links in /proc, by the file name each one
  // points to; 0 to 2 are the standard streams.
  for (int fd = 3; fd < 1024 && table_fd < 0; ++fd) {
    char target[4096];
    ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target);
    if (n > 0 && std::string(target, n).ends_with("/W.DBF")) table_fd = fd;
  }
  ASSERT_GE(table_fd, 0);
  // Each write to /dev/full fails for lack of space while reads succeed, so moving between records
  // can still work.
  int full = open("/dev/full", O_RDWR);
  ASSERT_GE(full, 0);
  // The table's descriptor number now refers to the full device, and the layer goes on using it
  // unaware.
  ASSERT_EQ(dup2(full, table_fd), table_fd);
  close(full);
  TableFieldRef ticker = tbl_field_ref("TICKER");
  // The change only reaches the record in memory here, so it succeeds; the write comes with the
  // skip.
  ASSERT_EQ(tbl_put_text(ticker, "Z"), TBL_OK);
  // The failed write is returned, yet the table moves on to record 2, so a loop of skips cannot
  // get stuck.
  EXPECT_EQ(tbl_skip(1), TBL_ERR_WRITE);
  EXPECT_EQ(tbl_recno(), 2);
  // The lost change is not tried again: this skip simply reaches the end. The two reports come
  // from the first skip and the append.
  EXPECT_EQ(tbl_skip(1), TBL_EOF);
  EXPECT_EQ(tbl_append_blank(), TBL_ERR_WRITE);
  EXPECT_EQ(report_count(), 2);
}

TEST_F(Tables, ShutDownThenEveryCallFailsUntilInitialisedAgain) {
  ASSERT_GE(create_sample_table(path("S.DBF")), 0);
  rating_rows();
  int ix = tbl_index_create(path("S"), "TICKER", 1, 0, nullptr);
  ASSERT_GE(ix, 0);
  ASSERT_EQ(tbl_shutdown(), TBL_OK);
  // The base fixture took this count before starting the layer, so equality means shutdown
  // released what the layer had allocated, open table and index included.
  EXPECT_EQ(mem_outstanding(), outstanding);
  EXPECT_LT(tbl_open(path("S.DBF")), 0);
  EXPECT_LT(create_sample_table(path("S2.DBF")), 0);
  EXPECT_EQ(tbl_go_top(), TBL_ERR_STATE);
  EXPECT_EQ(tbl_skip(1), TBL_ERR_STATE);
  EXPECT_EQ(tbl_seek("A"), TBL_ERR_STATE);
  EXPECT_EQ(tbl_append_blank(), TBL_ERR_STATE);
  // The old index handle is refused too, as are the calls that need a current table.
  EXPECT_EQ(tbl_index_select(ix), TBL_ERR_STATE);
  EXPECT_EQ(tbl_close_all(), TBL_ERR_STATE);
  EXPECT_EQ(tbl_text(tbl_field_ref("TICKER")), "");
  // Starting again restores service, and the three records are still on disk although the test
  // never closed the table itself.
  ASSERT_EQ(tbl_init(1, 1, 20, 1000, 0), TBL_OK);
  EXPECT_GE(tbl_open(path("S.DBF")), 0);
  EXPECT_EQ(tbl_record_count(), 3);
}

TEST_F(Tables, UnreadableRecordInsideTheCountIsFatal) {
  ASSERT_GE(create_sample_table(path("X.DBF")), 0);
  append_rows({{{"TICKER", "A"}}, {{"TICKER", "B"}}});
  sys_batch_run = 1;
  // The block runs in a child process, so its exit does not end the test run. Cutting the file to
  // 289 + 60 bytes leaves 8 of record 2's 52 bytes, while the open table still counts two records;
  // reading it must end the program with code 1.
  EXPECT_EXIT(
      {
        truncate(path("X.DBF").c_str(), 32 + 32 * 8 + 1 + 60);
        tbl_go(2);
      },
      ::testing::ExitedWithCode(1), "");
  // The flag is global, so it is put back for the tests that follow in this process.
  sys_batch_run = 0;
}
