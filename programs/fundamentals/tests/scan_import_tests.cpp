// The scan-file import: value texts, both formats into block 2, hostile
// files, additions, the group and the tag list it leaves.
#include <filesystem>

#include "platform/files.h"
#include "programs/fundamentals/scan_dates.h"
#include "programs/fundamentals/scan_import.h"
#include "programs/fundamentals/tests/fund_test_data.h"

namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;

// Runs the scan-file import and its helpers on small files written by each test, then checks the
// bytes of the stock, group and tag files, the error log and the message pages. A test fills the
// field list, puts stocks on the ticker list, writes a file into SCAN and passes a request to the
// import. Requests point at the fixture's field list, so a change to it reaches requests already
// built. The ticker limit and the early stop are set by free functions outside the fixture, so the
// teardown puts them back for the next test.
struct ScanImportTest : FundTest {
  FundFieldList fields;
  void SetUp() override {
    FundTest::SetUp();
    std::filesystem::create_directory("SCAN");
    open_list();
  }
  void TearDown() override {
    fund_test_set_ticker_limit(32767);
    fund_test_stop_after_stocks(-1);
    FundTest::TearDown();
  }
  ScanImport request(const std::string& file, char service, DayNumber date = 5500) {
    ScanImport q;
    q.fields = &fields;
    q.effective_date = date;
    q.scan_directory = "SCAN\\";
    q.scan_file_name = file;
    q.service = service;
    return q;
  }
  // The files of the ticker and group directories with their bytes.
  std::map<std::string, std::string> data_files() const {
    // Keys look like "T/ABC.DTA" or "./OUT.DTA". The screen log and the error log are left out
    // because a run may write them without touching any data.
    std::map<std::string, std::string> out;
    for (const char* d : {"T", "G", "."})
      for (const auto& e : std::filesystem::directory_iterator(d))
        if (e.is_regular_file() && e.path().filename() != "screen.log" && e.path().filename() != kErrorLogName)
          out[std::string(d) + "/" + e.path().filename().string()] = read_file(e.path().string());
    return out;
  }
  void make_group_list() {
    // The path is a std::string because kf_call takes a writable buffer. Slot 1 is given back with
    // 'C' after the open, so the import finds the list on disk and the slot free.
    std::string path = "G\\GRPLIST";
    ASSERT_EQ(kf_call(1, 0, 'O', path.data(), 0, nullptr, nullptr, nullptr, 0), 0);
    char none[KF_TEXT_SIZE] = {};
    kf_call(1, 0, 'C', none, 0, nullptr, nullptr, nullptr, 0);
  }
};

TEST_F(ScanImportTest, ValueTexts) {
  // Import values are rounded to two decimals, so -1.235 becomes -1.24. Texts that are no number
  // count as 0, while an empty text or one beyond the float range, such as 1e39, gives no value at
  // all.
  const struct {
    std::string line;
    int column;
    std::optional<float> import_value;
  } import_cases[] = {
      {"x -1.235", 2, -1.24f}, {"x 12.344", 2, 12.34f},  {"x 0.005", 2, 0.01f}, {"x N/A", 2, 0.0f},
      {"x NM", 2, 0.0f},       {"x nan", 2, 0.0f},       {"x inf", 2, 0.0f},    {"x 0x1F", 2, 0.0f},
      {"x ", 2, std::nullopt}, {"x 5-3", 2, -53.0f},     {"x 1e39", 2, std::nullopt},
      // The '-' moves to the front: -1e50.
      {"x 1e-50", 2, std::nullopt}, {"x 1234567890", 2, 1234567890.0f},
      // The column at or past the line's end reads nothing.
      {"x", 5, std::nullopt}, {"x\n", 1, std::nullopt},
  };
  for (const auto& c : import_cases) {
    // No case in either table expects -7, so a call that reports a value without storing one fails
    // the comparison.
    float v = -7;
    const bool has = fund_import_value(fund_import_value_text(c.line, c.column), v);
    EXPECT_EQ(has, c.import_value.has_value()) << c.line;
    if (has && c.import_value) {
      EXPECT_FLOAT_EQ(v, *c.import_value) << c.line;
    }
  }
  // The report rules differ from the import rules: an empty text is 0 instead of no value, and the
  // '-' stays in place, so 1e-50 underflows to 0. Blanks inside the number drop out, which turns
  // "1.2 3" into 1.23. The 5 passed below is the length of both labels and so the index of the
  // '='.
  const struct {
    std::string line;
    std::optional<float> value;
  } report_cases[] = {
      {"EPS-G=   12.5", 12.5f}, {"PE-RA=    N/M", 0.0f}, {"PE-RA=    N/A", 0.0f}, {"PE-RA=", 0.0f},
      {"PE-RA=  1.2 3", 1.23f}, {"PE-RA=   1e39", std::nullopt}, {"PE-RA=    nan", 0.0f},
      {"PE-RA=  1e-50", 0.0f},  {"PE-RA=   0x1F", 0.0f},
  };
  for (const auto& c : report_cases) {
    float v = -7;
    const bool has = fund_report_value(fund_report_value_text(c.line, 5), v);
    EXPECT_EQ(has, c.value.has_value()) << c.line;
    if (has && c.value) {
      EXPECT_FLOAT_EQ(v, *c.value) << c.line;
    }
  }
}

TEST_F(ScanImportTest, ImportFileValuesIntoBlock2) {
  fields = {fund_field("EPS-GROWTH", 1), fund_field("PE", 2)};
  for (const char* t : {"ABC", "DEF", "GHI"}) list_stock(t);
  const std::string heading = "TICKER DATE       EPS-GROWTH  PE";
  const std::string abc = "ABC    03/15/95   -1.235      N/A";
  const SplitRecord split{5000, 0.5};
  // The whole import runs once for each line ending, and the blocks are reset first so that the
  // second round can't pass on the results of the first.
  for (const std::string end : {"\r\n", "\n"}) {
    for (const char* t : {"ABC", "DEF", "GHI"}) put_block2(t, fund_block_bytes({}, 0, split));
    // DEF: a short line after a long one; two dates. GHI: a line of
    // another date than its block replaces the old entries.
    put_block2("GHI", fund_block_bytes({fund_entry("PE", 9)}, 5400, split));
    // Values are found by the column of their heading: EPS-GROWTH starts at 18 and PE at 30. The
    // GHI line is blank from 15 to 29, so it yields a PE value only.
    write_file("SCAN/ORVFUND.DAT", "ORV IMPORT  03/15/95 BASE DATA UPDATED" + end + heading + end + abc + end +
                                       "DEF    03/14/95   7.5" + end + "DEF    03/16/95   1.0         2.0" + end +
                                       "GHI    03/13/95               3.0" + end + "END" + end +
                                       "ZZZ    03/15/95   1.0" + end);
    ScanImport q = request("ORVFUND.DAT", '@');
    ASSERT_EQ(fund_import_scan_file(q), 0) << end.size();
    // The block starts with the entry count 2 and the day number, low byte first: B1 15 is 0x15B1,
    // or 5553, for 03/15/95. Two entries of 20 bytes follow, each with a zero-padded name of 12
    // bytes, a 4-byte float and 4 closing bytes. 52 B8 9E BF is -1.24, and the N/A of PE is stored
    // as 0.
    EXPECT_EQ(hex(block2("ABC").substr(0, 44)),
              "02 00 B1 15 45 50 53 2D 47 52 4F 57 54 48 00 00 52 B8 9E BF FF FF 20 20 "
              "50 45 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FF FF 20 20");
    EXPECT_EQ(block2("ABC").substr(44, 459), std::string(459, '\0'));
    // The six bytes at 503 are the split record put there before the import; new entries must not
    // wipe it out.
    EXPECT_EQ(block2("ABC").substr(503, 9), fund_block_bytes({}, 0, split).substr(503, 6) + std::string(3, '\0'));
    const FundamentalsBlock def = read_block2("DEF");
    EXPECT_EQ(def.effective_date, 5552);  // the first line's date
    ASSERT_EQ(def.entries.size(), 2u);
    // The second DEF line replaces the 7.5 of the first, although the block keeps the date of the
    // first.
    EXPECT_FLOAT_EQ(def.entries[0].value, 1.0f);
    EXPECT_FLOAT_EQ(def.entries[1].value, 2.0f);
    const FundamentalsBlock ghi = read_block2("GHI");
    // Day 5551 is 03/13/95. It is later than the block's 5400, and the old PE of 9 is gone.
    EXPECT_EQ(ghi.effective_date, 5551);
    ASSERT_EQ(ghi.entries.size(), 1u);
    EXPECT_FLOAT_EQ(ghi.entries[0].value, 3.0f);
    EXPECT_EQ(ghi.split.date, 5000);
  }
}

TEST_F(ScanImportTest, ReportBlocksIntoBlock2) {
  fields = {fund_field("EPS-G", 1), fund_field("PE-RA", 2)};
  for (const char* t : {"ABC", "XYZ", "GHI"}) list_stock(t);
  list_stock("OFF", 'S', 'I');
  write_file("SCAN/R.TXT",
             "Telescan Prosearch Report   03/15/95\r\n******\r\n"
             " >  ABC     - Abc Corp\r\n EPS-G=   12.5  Exchg=      1\r\n PE-RA=    N/M\r\n"
             " >  OFF     - Off Corp\r\n EPS-G=    1.0  Exchg=      1\r\n PE-RA=    2.0\r\n"
             " >  XYZ     - Xyz Corp\r\n EPS-G=    3.0  Exchg=      2\r\n"
             // A stock line of 14 characters, its end included, ends the data.
             " >  END   - x\r\n >  GHI     - Ghi Corp\r\n EPS-G=    4.0  Exchg=      2\r\n");
  ScanImport q = request("R.TXT", 'T');
  ASSERT_EQ(fund_import_scan_file(q), 0);
  // 7C 15 is 0x157C, or 5500: a report block takes the effective date of the request, not the
  // 03/15/95 in the report heading. 00 00 48 41 is 12.5, and N/M is stored as 0.
  EXPECT_EQ(hex(block2("ABC").substr(0, 44)),
            "02 00 7C 15 45 50 53 2D 47 00 00 00 00 00 00 00 00 00 48 41 FF FF 20 20 "
            "50 45 2D 52 41 00 00 00 00 00 00 00 00 00 00 00 FF FF 20 20");
  const FundamentalsBlock xyz = read_block2("XYZ");
  // The XYZ block has no PE-RA line, so no entry is made for it; this differs from N/M, which
  // makes an entry of 0.
  ASSERT_EQ(xyz.entries.size(), 1u);
  EXPECT_EQ(xyz.entries[0].field_name(), "EPS-G");
  // GHI is on the list like ABC, so its empty block shows that reading stopped before its stock
  // line.
  EXPECT_EQ(block2("GHI"), std::string(512, '\0'));
  EXPECT_EQ(block2("OFF"), std::string(512, '\0'));
  EXPECT_EQ(log_lines(), (Lines{"R.TXT - OFF not active - ignored"}));
}

TEST_F(ScanImportTest, HostileReportTouchesOnlyValidTickers) {
  fields = {fund_field("EPS-G", 1)};
  list_stock("ABCDEFG");
  // This file lies beside the T directory, where a ticker taken as part of a path could reach it.
  write_file("OUT.DTA", "outside");
  const std::string name(2000, 'N');
  // The s suffix makes the joined literals a std::string with its full length; without it the text
  // would end at the first \0 of the NUL line.
  write_file("SCAN/H.TXT", "Prosearch\r\n"
                           " >  NEW     - New Corp\r\n EPS-G=    1.0  Exchg=      1\r\n"
                           " >  A/B     - x\r\n EPS-G=    1.0  Exchg=      1\r\n"
                           " >  ..X     - x\r\n EPS-G=    1.0  Exchg=      1\r\n"
                           " >  *       - x\r\n EPS-G=    1.0  Exchg=      1\r\n"
                           " >  \x1b[2J   - x\r\n EPS-G=    1.0  Exchg=      1\r\n"
                           " >\r\n >            \r\n"
                           " >  ABCDEFGH - x\r\n EPS-G=    9.0  Exchg=      1\r\n"
                           " >  LONG    - " + name + "\r\n EPS-G=    2.0  Exchg=      3\r\n"
                           " >  NUL\0\0    - x\r\n EPS-G=    1.0  Exchg=      1\r\n"s
                           " >  BIG     - x\r\n" + std::string(100000, '=') + "\r\n EPS-G=    1.0  Exchg=      1\r\n"
                           " >  ABCDEFG - x\r\n EPS-G=    5.0  Exchg=      1\r\n");
  const auto before = data_files();
  ScanImport q = request("H.TXT", 'T');
  q.add = 1;
  q.start_date = 5000;
  // Any result from -2 up is accepted, because the test is about which files change and not about
  // how the import ends.
  EXPECT_GE(fund_import_scan_file(q), -2);
  const auto after = data_files();
  // New files may appear for these three tickers only. The loop allows them but doesn't demand
  // them; LONG is demanded further down.
  for (const auto& [path, bytes] : after) {
    if (!before.count(path)) {
      EXPECT_TRUE(path == "T/NEW.DTA" || path == "T/LONG.DTA" || path == "T/BIG.DTA") << path;
    }
  }
  EXPECT_EQ(after.at("./OUT.DTA"), "outside");
  // Every earlier file must keep its bytes, apart from the ticker list and the one stock that gets
  // a value. A deleted file fails too, since at() throws on a missing key.
  for (const auto& [path, bytes] : before) {
    if (path.rfind("T/TICLIST", 0) != 0 && path != "T/ABCDEFG.DTA") {
      EXPECT_EQ(after.at(path), bytes) << path;
    }
  }
  // ABCDEFGH is refused, never cut into ABCDEFG.
  ASSERT_EQ(read_block2("ABCDEFG").entries.size(), 1u);
  EXPECT_FLOAT_EQ(read_block2("ABCDEFG").entries[0].value, 5.0f);
  const std::string header = read_file("T/LONG.DTA").substr(0, 512);
  // The name of 2000 letters is cut to the 35 bytes from 8 to 42, and the 'S' at 43 shows that it
  // did not run into the next field.
  EXPECT_EQ(header.substr(8, 35), std::string(35, 'N'));
  EXPECT_EQ(header[43], 'S');
  EXPECT_EQ(read_file("T/LONG.DTA").size(), 2560u);
  TickerListRecord r{};
  char key[KF_TEXT_SIZE] = "LONG";
  ASSERT_GT(ml_call(kFundListSlot, 0, 'G', key, r), 0);
  // The exchange comes from the Exchg item of the stock's block, where 3 stands for OC.
  EXPECT_STREQ(r.exchange, "OC");
}

TEST_F(ScanImportTest, AdditionsStopAtTheListLimit) {
  fields = {fund_field("EPS-G", 1)};
  std::string report = "Prosearch\r\n";
  for (int i = 1; i <= 8; ++i)
    report += " >  NEW" + std::to_string(i) + "    - New Corp\r\n EPS-G=    1.0  Exchg=      1\r\n";
  write_file("SCAN/N.TXT", report);
  // With room for five, NEW1 to NEW5 go in and NEW6 to NEW8 are refused. A refusal is logged and
  // leaves no stock file, but the import carries on and still returns 0.
  fund_test_set_ticker_limit(5);
  ScanImport q = request("N.TXT", 'T');
  q.add = 1;
  q.start_date = 5000;
  ASSERT_EQ(fund_import_scan_file(q), 0);
  Lines expected;
  for (int i = 1; i <= 8; ++i)
    expected.push_back("N.TXT - NEW" + std::to_string(i) +
                       (i <= 5 ? " added to Master Ticker List" : " unable to add to Master Ticker List"));
  EXPECT_EQ(log_lines(), expected);
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(std::filesystem::exists(stock_path("NEW" + std::to_string(i))), i <= 5);

  // Adding needs the exchange item.
  write_file("SCAN/N.TXT", "Prosearch\r\n >  NEW9    - x\r\n EPS-G=    1.0\r\n");
  q = request("N.TXT", 'T');
  q.add = 1;
  // A missing exchange item gives -2 and a page, whereas the full list above still gave 0.
  EXPECT_EQ(fund_import_scan_file(q), -2);
  EXPECT_GE(page_with("Tickers Not Added"), 0);
}

TEST_F(ScanImportTest, GroupAndTagListOfTheAccepted) {
  fields = {fund_field("PE", 1)};
  std::string file = "BASE DATA UPDATED 03/15/95\r\nTICKER DATE       PE\r\n";
  Lines tickers;
  // Counting down makes the file order differ from the sorted order, which lets the checks below
  // tell the two apart.
  for (int i = 60; i >= 1; --i) {
    tickers.push_back(numbered("S", i));
    list_stock(tickers.back());
    // The ticker is padded to 7 characters so that the date and the value start at columns 7 and
    // 18, under their headings.
    file += tickers.back() + std::string(7 - tickers.back().size(), ' ') + "03/15/95   1.0\r\n";
  }
  write_file("SCAN/ORVFUND.DAT", file);
  make_group_list();
  write_file("T/TAG.LST", "OLD\r\n");
  write_group("SCANG", 'G', 'A', {"OLD"});
  const std::string old_group = read_file("G/SCANG.IDD");
  // Each run asks for both a tag list and a group, so one call shows what happens to the two
  // outputs. Mode 0 replaces the tag list and mode 1 rebuilds it around the old one.
  auto run = [&](int mode) {
    ScanImport q = request("ORVFUND.DAT", '@');
    q.tag_list = q.group = 1;
    q.tag_list_name = "TAG";
    q.tag_list_mode = mode;
    q.group_ticker = "SCANG";
    q.group_first_date = 5000;
    q.group_description = "Scan group";
    return fund_import_scan_file(q);
  };

  // Stopped after the second stock, a failed list write, no group list:
  // the old files stay.
  fund_test_stop_after_stocks(2);
  // An import that is stopped returns -1 and must leave both outputs alone, even though two stocks
  // were already taken.
  EXPECT_EQ(run(0), -1);
  fund_test_stop_after_stocks(-1);
  EXPECT_EQ(read_file("T/TAG.LST"), "OLD\r\n");
  EXPECT_EQ(read_file("G/SCANG.IDD"), old_group);
  std::filesystem::rename("G/GRPLIST.DAT", "G/GRPLIST.OFF");
  // Now both outputs fail at once: the tag list can't be renamed into place and the group list is
  // absent. The import still returns 0, so a caller can't tell from the result that they were not
  // written.
  plat_test_fail_replace(ReplaceFault::rename);
  EXPECT_EQ(run(0), 0);
  plat_test_fail_replace(ReplaceFault::none);
  EXPECT_EQ(read_file("T/TAG.LST"), "OLD\r\n");
  EXPECT_EQ(read_file("G/SCANG.IDD"), old_group);
  EXPECT_GE(page_with("Group/Sector List"), 0);
  std::filesystem::rename("G/GRPLIST.OFF", "G/GRPLIST.DAT");

  // The log check below expects exactly three lines, so those of the earlier runs have to go
  // first.
  std::filesystem::remove(kErrorLogName);
  ASSERT_EQ(run(0), 0);
  std::string lst;
  for (const std::string& t : tickers) lst += t + "\r\n";
  EXPECT_EQ(read_file("T/TAG.LST"), lst);
  // The group takes the first 50 tickers in file order, S60 down to S11, and only then sorts them.
  // Sorting first would pick a different 50. The tag list keeps all 60 in file order.
  Lines sorted(tickers.begin(), tickers.begin() + 50);
  std::sort(sorted.begin(), sorted.end());
  GroupListRecord g{};
  char key[KF_TEXT_SIZE] = "SCANG";
  std::string path = "G\\GRPLIST";
  ASSERT_EQ(kf_call(1, 0, 'O', path.data(), 0, nullptr, nullptr, nullptr, 0), 0);
  ASSERT_GT(ml_call(1, 0, 'G', key, g), 0);
  EXPECT_STREQ(g.type, "G");
  EXPECT_STREQ(g.status, "A");
  EXPECT_STREQ(g.name, "Scan group");
  EXPECT_STREQ(g.first_date, "5000");
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ml_group_member(g, i), sorted[static_cast<size_t>(i)]);
  const std::string idd = read_file("G/SCANG.IDD");
  // The 400 member bytes of the list record stand unchanged at offset 90 of the group file, which
  // is 8 bytes for each of the 50 tickers.
  EXPECT_EQ(idd.substr(90, 400), std::string(g.members, 400));
  EXPECT_EQ(log_lines(), (Lines{"ORVFUND.DAT - created group limited to first 50 tickers.",
                                "Group SCANG created from Scan File ORVFUND.DAT.",
                                "Group SCANG should be computed manually or after next Data Base Update."}));

  // The old group file cannot go aside: the old record and file stay.
  const std::string group_before = read_file("G/SCANG.IDD");
  // The name needed to set the old group file aside is occupied. The scan file now holds only S7,
  // so a replaced group would start with S7 instead of S11.
  write_file("G/SCANG.ID~", "taken");
  write_file("SCAN/ORVFUND.DAT", "BASE DATA UPDATED 03/15/95\r\nTICKER DATE       PE\r\nS7     03/15/95   1.0\r\n");
  ASSERT_EQ(run(0), 0);
  EXPECT_GE(page_with("Group Not Created"), 0);
  EXPECT_EQ(read_file("G/SCANG.IDD"), group_before);
  ASSERT_EQ(kf_call(1, 0, 'O', path.data(), 0, nullptr, nullptr, nullptr, 0), 0);
  ASSERT_GT(ml_call(1, 0, 'G', key, g), 0);
  EXPECT_EQ(ml_group_member(g, 0), sorted[0]);
  std::filesystem::remove("G/SCANG.ID~");

  // Rebuilding puts the old list's tickers with data files behind the new.
  write_file("T/TAG.LST", "OLD\r\nS1\r\nXX\r\n");
  write_stock("XX");
  write_file("SCAN/ORVFUND.DAT", "BASE DATA UPDATED 03/15/95\r\nTICKER DATE       PE\r\nS5     03/15/95   1.0\r\n");
  // S5 from the scan comes first, then S1 and XX in their old order. OLD has no data file and
  // drops out.
  ASSERT_EQ(run(1), 0);
  EXPECT_EQ(read_file("T/TAG.LST"), "S5\r\nS1\r\nXX\r\n");
}

TEST_F(ScanImportTest, NoFieldOfTheListInTheFile) {
  fields = {fund_field("NOPE", 1)};
  list_stock("ABC");
  write_file("SCAN/ORVFUND.DAT", "BASE DATA UPDATED 03/15/95\r\nTICKER DATE       PE\r\nABC    03/15/95   1.0\r\n");
  ScanImport q = request("ORVFUND.DAT", '@');
  // With no field to read, an import file ends in -1 and a page.
  EXPECT_EQ(fund_import_scan_file(q), -1);
  EXPECT_GE(page_with("No Fields in File"), 0);

  // A report asked for a tag list offers to go on without values.
  write_file("SCAN/R.TXT", "Prosearch\r\n >  ABC     - x\r\n PE-RA=    1.0\r\n");
  for (const char* keys : {"ENTER", "Y ENTER"}) {
    // The program is started again with new keys for each answer, so open files are closed first
    // and the ticker list is opened anew.
    kf_close_all();
    start(keys);
    open_list();
    std::filesystem::remove("T/TAG.LST");
    q = request("R.TXT", 'T');
    q.tag_list = 1;
    q.tag_list_name = "TAG";
    // ENTER alone declines and returns -1 without a tag list; Y goes on and writes it. In neither
    // case does the stock's block change.
    EXPECT_EQ(fund_import_scan_file(q), keys[0] == 'Y' ? 0 : -1) << keys;
    EXPECT_GE(page_with("No Fields in Fundamental Fields List"), 0);
    EXPECT_EQ(std::filesystem::exists("T/TAG.LST"), keys[0] == 'Y') << keys;
    EXPECT_EQ(block2("ABC"), std::string(512, '\0'));
  }
}

TEST_F(ScanImportTest, ScanFileDates) {
  // A report date may stand in the heading or in a later line, and the heading wins. Of a range,
  // the end date counts: 01/02/94 - 12/15/94 gives 5463. An import file is searched in its first
  // line only, where an impossible date is passed over for the next one. Day 1 is 01/01/80, so
  // 1/1/70 has no day number.
  const struct {
    char service;
    std::string text;
    int result;
    DayNumber date;
    const char* message;
  } cases[] = {
      {'T', "Prosearch\r\nRun  1/02/95\r\n", 1, 5481, ""},
      {'T', "Prosearch\r\n12/15/94\r\n", 1, 5463, ""},
      {'T', "Prosearch\r\nReport of 01/02/94 - 12/15/94\r\n", 1, 5463, ""},
      {'T', "Telescan Prosearch Report  12/15/94\r\n01/02/94\r\n", 1, 5463, ""},
      {'T', "Prosearch\r\nno date\r\n", 74, 0, "No Scan Date"},
      {'T', "Prosearch\r\n13/01/95\r\n", 74, 0, "No Scan Date"},
      {'T', "Prosearch\r\n/1/95\r\n", 74, 0, "No Scan Date"},
      {'T', "Prosearch\r\n02/30/95\r\n", 74, 0, "No Scan Date"},
      {'T', "Prosearch\r\n1/1/70\r\n", 74, 0, "No Scan Date"},
      {'T', "Prosearch\r\n01/02/96\r\n", 75, 0, "Scan Date After Today"},
      {'T', "03/15/95\r\n", 74, 0, "No Scan Date"},
      {'@', "ORV FILE 12/15/94 BASE DATA UPDATED\r\n", 1, 5463, ""},
      {'@', "BASE DATA UPDATED 1/2/95\n", 1, 5481, ""},
      {'@', "BASE DATA UPDATED 13/01/95 1/2/95\n", 1, 5481, ""},
      {'@', "BASE DATA UPDATED\r\n12/15/94\r\n", 74, 0, "No Scan Date"},
  };
  for (const auto& c : cases) {
    start();
    write_file("SCAN/D.TXT", c.text);
    DayNumber date = 0;
    const int rc = fund_scan_file_date("D.TXT", date, "SCAN\\", c.service);
    // The call returns -1 for both 74 and 75, so only the message on the page tells the two
    // refusals apart.
    EXPECT_EQ(rc, c.result == 1 ? 1 : -1) << c.text;
    // After a refusal the date must still be 0, so no half-read date reaches the caller.
    EXPECT_EQ(date, c.date) << c.text;
    if (*c.message) {
      EXPECT_GE(page_with(c.message), 0) << c.text;
    }
  }
  DayNumber date = 0;
  // A file that doesn't exist gives the same -1 as a file without a usable date.
  EXPECT_EQ(fund_scan_file_date("NONE.TXT", date, "SCAN\\", 'T'), -1);
}

}  // namespace
