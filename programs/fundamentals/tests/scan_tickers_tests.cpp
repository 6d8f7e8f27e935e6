// Scan-file tickers: normalising, the match against the master list, the
// walk over both file forms and adding tickers to the list.
#include <fstream>

#include "common/block_file.h"
#include "programs/fundamentals/scan_tickers.h"
#include "programs/fundamentals/tests/fund_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using ScanTickers = FundTest;

// A refused line must return 0 and leave both strings empty, while an accepted one may still be
// logged: "XYZ-" loses its dash, gives XYZ with result 1 and leaves a line saying so.
TEST_F(ScanTickers, NormalisingRefusesWhatCannotNameOneStock) {
  // An empty file is enough here. With T/DEF-T present, C.DEF becomes DEF-T; C.ABC has no such
  // file beside it and becomes ABC@. Both get the exchange TO, so removing this line would change
  // the DEF case.
  write_file("T/DEF-T", "");
  const struct {
    const char* line;
    // Zero-based place where the ticker starts. Column 2 of "  IBM 12" gives IBM, and the text
    // stops at the next blank. Column 9 of "AB" lies past the end of the line and must be refused
    // as an empty name, not read.
    int column;
    int valid;
    const char* ticker;
    const char* exchange;
    const char* logged;  // "" none
  } cases[] = {
      {"C.ABC  rest", 0, 1, "ABC@", "TO", ""},
      {"C.DEF", 0, 1, "DEF-T", "TO", ""},
      {"BRK.A", 0, 1, "BRK-A", "", ""},
      {"  IBM 12", 2, 1, "IBM", "", ""},
      {"XYZ-\n", 0, 1, "XYZ", "", "F ->  XYZ-  not a valid ticker. Converted to XYZ"},
      {".ABC", 0, 0, "", "", "F - .ABC not a valid stock ticker - ignored"},
      {"ZZZZ", 0, 0, "", "", "F - ZZZZ not a valid ticker - ignored"},
      {"ABCDEFGHIJ", 0, 0, "", "", "F - ABCDEFGHIJ not a valid ticker - ignored"},
      {"ABCDEFGH", 0, 0, "", "", "F - ABCDEFGH not a valid ticker - ignored"},
      {"ABCDEFG", 0, 1, "ABCDEFG", "", ""},
      {"A/B", 0, 0, "", "", "F - A/B not a valid ticker - ignored"},
      {"A\\B", 0, 0, "", "", "F - A\\B not a valid ticker - ignored"},
      {"A*", 0, 0, "", "", "F - A* not a valid ticker - ignored"},
      {"C.", 0, 0, "", "", "F - C. not a valid ticker - ignored"},
      {"C./X", 0, 0, "", "", "F - C./X not a valid ticker - ignored"},
      {"   \n", 0, 0, "", "", "F -  not a valid ticker - ignored"},
      {"AB", 9, 0, "", "", "F -  not a valid ticker - ignored"},
  };
  for (const auto& c : cases) {
    start();
    // Both outputs start with text in them, so a refusal that left its arguments untouched would
    // fail the two comparisons with "".
    std::string ticker = "old", exchange = "old";
    EXPECT_EQ(fund_normalise_ticker(c.line, c.column, ticker, exchange, "F"), c.valid) << c.line;
    EXPECT_EQ(ticker, c.ticker) << c.line;
    EXPECT_EQ(exchange, c.exchange) << c.line;
    // An empty expected text means no log lines at all, which is not the same as one empty line.
    EXPECT_EQ(log_lines(), *c.logged ? Lines{c.logged} : Lines{}) << c.line;
    // The log is removed after each case so that the next comparison sees the lines of its own
    // call and no earlier ones.
    std::filesystem::remove(kErrorLogName);
  }
}

// Three outcomes are kept apart: a listed active stock is accepted, a listed entry of another type
// or status is refused with "not active", and an unlisted ticker depends on the flags of the walk.
// IDX has status A but type I, and still gets the "not active" line.
TEST_F(ScanTickers, MatchTakesActiveStocksAndLogsTheRest) {
  open_list();
  list_stock("ACT");
  list_stock("OFF", 'S', 'I');
  list_stock("IDX", 'I', 'A');
  const struct {
    const char* line;
    // The three NEW cases show how the flags combine. With both 0 the ticker is counted and passed
    // over without a log line; with act alone it is also logged as ignored; with both set it is
    // accepted, its company name is collected and nothing is logged. The not_found count rises in
    // each of them.
    int act, collect;
    int result;
    const char* ticker;
    int logged, not_found;
    const char* name;
    const char* log;
  } cases[] = {
      {" >  ACT     - Act Corp", 0, 0, 1, "ACT", 0, 0, "", ""},
      {" >  OFF     - Off Corp", 0, 0, 0, "OFF", 1, 0, "", "F - OFF not active - ignored"},
      {" >  IDX     - Index", 0, 0, 0, "IDX", 1, 0, "", "F - IDX not active - ignored"},
      {" >  NEW     - New Corp  Ltd", 0, 0, 0, "NEW", 0, 1, "", ""},
      {" >  NEW     - New Corp  Ltd", 1, 0, 0, "NEW", 1, 1, "", "F - NEW not in Master Ticker List - ignored"},
      {" >  NEW     - New Corp  Ltd", 1, 1, 1, "NEW", 0, 1, "New Corp", ""},
      // The '>' must stand after the first character; one alone names nothing.
      {">ACT", 1, 0, 0, "", 0, 0, "", ""},
      {" >", 1, 0, 0, "", 1, 0, "", "F -  not a valid ticker - ignored"},
      {"no mark", 1, 0, 0, "", 0, 0, "", ""},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(kErrorLogName);
    ScanWalk w;
    w.file_name = "F";
    w.act_on_missing = c.act;
    w.collect_name = c.collect;
    w.ticker_row = 20;
    w.centred = 1;
    std::string ticker, exchange;
    // Starting at -1 proves that the call sets the flag itself, to 0 as well as to 1.
    int logged = -1;
    EXPECT_EQ(fund_match_scan_ticker(w, c.line, 0, ticker, logged, exchange), c.result) << c.line;
    EXPECT_EQ(ticker, c.ticker) << c.line;
    EXPECT_EQ(logged, c.logged) << c.line;
    EXPECT_EQ(w.not_found, c.not_found) << c.line;
    EXPECT_EQ(w.company_name, c.name) << c.line;
    EXPECT_EQ(log_lines(), *c.log ? Lines{c.log} : Lines{}) << c.line;
  }
  // The accepted ticker stands centred on column 38 of the ticker row.
  EXPECT_EQ(text_at(current_page(), 20, 37, 3), "ACT");
}

// The report code is held twice, in the master list record and at offset 48 of the data file. The
// test plants RC123 in both places and expects one call to clear both, together with block 2.
TEST_F(ScanTickers, MatchClearsFundamentalsAndCodesOfTheFile) {
  open_list();
  list_stock("ACT");
  TickerListRecord r{};
  char key[KF_TEXT_SIZE] = "ACT";
  // The record is fetched before it is changed and stored, so that the other fields of ACT stay as
  // list_stock made them.
  ASSERT_GT(ml_call(kFundListSlot, 0, 'G', key, r), 0);
  std::strcpy(r.report_code, "RC123");
  ASSERT_GT(ml_call(kFundListSlot, 0, 'S', key, r), 0);
  std::string image = read_file("T/ACT.DTA");
  image.replace(48, 5, "RC123");
  // Block 2 is filled with FF, so a byte that was cleared can be told from one that was left
  // alone.
  image.replace(512, 512, std::string(512, '\xFF'));
  write_file("T/ACT.DTA", image);

  ScanWalk w;
  w.file_name = "F";
  w.clear_items = w.clear_codes = 1;
  w.clear_items_letter = w.clear_codes_letter = 'F';
  std::string ticker, exchange;
  int logged = 0;
  ASSERT_EQ(fund_match_scan_ticker(w, "  > ACT", 0, ticker, logged, exchange), 1);
  image = read_file("T/ACT.DTA");
  EXPECT_EQ(image.substr(48, 6), std::string(6, '\0'));
  // Block 2 falls into three runs: 502 bytes from 512 are zeroed, 7 bytes from 1014 are kept and
  // the 3 from 1021 are zeroed. 502 + 7 + 3 makes the full 512, so no byte goes unchecked.
  EXPECT_EQ(image.substr(512, 502), std::string(502, '\0'));
  EXPECT_EQ(image.substr(1014, 7), std::string(7, '\xFF'));
  EXPECT_EQ(image.substr(1021, 3), std::string(3, '\0'));
  // Reading the record again replaces the local copy, which still holds RC123, with what the list
  // now stores.
  ASSERT_GT(ml_call(kFundListSlot, 0, 'G', key, r), 0);
  EXPECT_STREQ(r.report_code, "");
}

// An import file of the stocks, in the line ends given; its data ends at
// the first short line after a stock.
std::string import_file(const std::string& end, const Lines& tickers, const std::string& tail = "") {
  // The title is followed by two line ends, so a blank line stands between it and the column
  // headings.
  std::string text = "ORV FUNDAMENTAL IMPORT FILE  BASE DATA UPDATED 01/05/95" + end + end;
  text += "TICKER  DATE      P/E       %YLD" + end;
  for (const std::string& t : tickers) {
    // The ticker is padded to 8 characters, which puts the date at column 8, P/E at 18 and %YLD at
    // 28, under their headings. The size is tested first because 8 - t.size() is unsigned and
    // would wrap to a huge count for a ten-letter ticker.
    std::string line = t + std::string(t.size() < 8 ? 8 - t.size() : 0, ' ') + "01/05/95  12.30     1.20";
    text += line + end;
  }
  return text + tail;
}

struct WalkResult {
  int result = 0;
  int not_found = 0, none_found = 0;
  Lines log;
};

// The same six stocks are walked with CR LF, LF and CR line ends and must give the same result,
// count and log. MISS is the one ticker counted as not found; OFF and the overlong name are logged
// without being counted.
TEST_F(ScanTickers, ImportFileLineEndsAndEnds) {
  open_list();
  for (const char* t : {"AAA", "BBB", "CCC"}) list_stock(t);
  list_stock("OFF", 'S', 'I');
  const Lines stocks = {"AAA", "OFF", "MISS", "BBB", "ABCDEFGHIJ", "CCC"};
  // The ten-letter ABCDEFGHIJ is logged as ABCDEFGH, because the ticker column of this file form
  // is 8 characters wide.
  const Lines logged = {"ORVFUND.DAT - OFF not active - ignored",
                        "ORVFUND.DAT - MISS not in Master Ticker List - ignored",
                        "ORVFUND.DAT - ABCDEFGH not a valid ticker - ignored"};
  const Lines none = {"DATA FILE ORVFUND.DAT has no stocks in your Master Ticker List."};
  // In the fourth case DDD follows a 0x1A byte. It is not in the list, so reading past that byte
  // would raise the count to 2 and add a log line. The byte is a literal of its own because a hex
  // escape would swallow the following D's as digits. Lines of 12 and 13 characters are too short
  // to count as stocks, while one of 19 is taken.
  const struct {
    std::string file;
    int result;
    int not_found;
    Lines log;
  } cases[] = {
      {import_file("\r\n", stocks), 0, 1, logged},
      {import_file("\n", stocks), 0, 1, logged},
      {import_file("\r", stocks), 0, 1, logged},
      {import_file("\r\n", stocks, "\x1A" "DDD     01/05/95  12.30     1.20\r\n"), 0, 1, logged},
      // A short line after a stock ends the data.
      {import_file("\r\n", {"AAA"}, "short\r\nBBB     01/05/95  12.30\r\n"), 0, 0, {}},
      // Short lines before any stock are passed over.
      {import_file("\r\n", {}, "AAA\r\n\r\nBBB     01/05/95  1\r\n"), 0, 0, {}},
      {import_file("\r\n", {}, "AAA 01/05/95\r\n1234567890123\r\n"), -2, 0, none},
      {import_file("\r\n", {"MISS"}), -2, 1, {"ORVFUND.DAT - MISS not in Master Ticker List - ignored", none[0]}},
      {"no heading\r\nAAA     01/05/95  12.30     1.20\r\n", -2, 0, {}},
  };
  std::filesystem::create_directory("SCAN");
  for (const auto& c : cases) {
    std::filesystem::remove(kErrorLogName);
    write_file("SCAN/ORVFUND.DAT", c.file);
    ScanWalk w;
    // The '@' service selects the import file form; the ProSearch cases leave this field at its
    // default.
    w.service = '@';
    w.act_on_missing = 1;
    w.scan_path = "SCAN\\";
    w.file_name = "ORVFUND.DAT";
    w.status_row = 22;
    EXPECT_EQ(fund_collect_scan_tickers(w), c.result) << c.file;
    EXPECT_EQ(w.not_found, c.not_found) << c.file;
    // The expected flag is worked out from the expected log: it is set when the "no stocks" line
    // stands there, alone or after the line for MISS. A file without its heading also gives -2,
    // but leaves the flag clear and the log empty.
    EXPECT_EQ(w.none_found, c.log == none || (c.log.size() == 2 && c.log[1] == none[0])) << c.file;
    EXPECT_EQ(log_lines(), c.log) << c.file;
  }
}

TEST_F(ScanTickers, ProSearchReportNeedsItsMarks) {
  open_list();
  list_stock("AAA");
  // The walk needs both the title and the row of asterisks. If either is absent the result is -2
  // with an empty log; with both present but no '>' line it is also -2, but the "no stocks" line
  // is logged. That line tells an empty report from a file of another kind.
  const std::string head = "Telescan Prosearch Report\r\n\r\n******\r\n";
  const Lines none = {"DATA FILE R.TXT has no stocks in your Master Ticker List."};
  const struct {
    std::string file;
    std::string keys;
    int result;
    Lines log;
  } cases[] = {
      {head + " >  AAA     - A Corp\r\n P/E  =   12.3  %YLD =    1.2\r\n\r\n", "", 0, {}},
      {head + " P/E  =   12.3  %YLD =    1.2\r\n >  AAA     - A Corp\r\n", "", 0, {}},
      {head + " no stock mark here at all\r\n P/E  =   12.3  %YLD =    1.2\r\n", "", -2, none},
      {"Telescan Prosearch Report\r\n >  AAA     - A Corp\r\n", "", -2, {}},
      {"no heading\r\n******\r\n >  AAA     - A Corp\r\n", "", -2, {}},
      {head + " >  AAA     - A Corp\r\n", "!ESC", -1, {}},
  };
  for (const auto& c : cases) {
    // The last case supplies an ESC, which must end the walk with -1 although the file holds a
    // listed stock.
    start(c.keys);
    open_list();
    std::filesystem::remove(kErrorLogName);
    write_file("R.TXT", c.file);
    ScanWalk w;
    w.act_on_missing = 1;
    w.file_name = "R.TXT";
    EXPECT_EQ(fund_collect_scan_tickers(w), c.result) << c.file;
    EXPECT_EQ(log_lines(), c.log) << c.file;
  }
  // A missing file: the file error dialog, -2.
  start();
  open_list();
  ScanWalk w;
  w.file_name = "NONE.TXT";
  EXPECT_EQ(fund_collect_scan_tickers(w), -2);
  EXPECT_TRUE(shown("NONE.TXT"));
  w.file_name = "..\\UP.TXT";
  EXPECT_EQ(fund_collect_scan_tickers(w), -2);
}

// The record handed in carries option texts left over from earlier use. They must not reach the
// list: of the caller's data, the stored record takes the ticker, exchange, date and name given as
// arguments.
TEST_F(ScanTickers, AddedTickerTakesOnlyItsOwnFields) {
  open_list();
  TickerListRecord r{};
  std::strcpy(r.option_base, "OPT");
  std::strcpy(r.option_setting1, "SETTING1");
  std::strcpy(r.option_chars, "XY");
  ASSERT_EQ(fund_add_master_ticker(r, "NEWT", "NY", 5000, "NEW CORP"), 0);
  const std::string dat = read_file("T/TICLIST.DAT");
  const size_t at = dat.find("NEWT");
  ASSERT_NE(at, std::string::npos);
  // One list record is 94 bytes. The checks below walk through it by offset: ticker at 0, name at
  // 8, exchange at 46, report code at 48, the start day as text at 56, and from 64 to the end the
  // option fields, which must be zero.
  const std::string rec = dat.substr(at, 94);
  EXPECT_EQ(rec.substr(0, 8), std::string("NEWT\0\0\0\0", 8));
  EXPECT_EQ(rec.substr(8, 10), std::string("NEW CORP\0\0", 10));
  EXPECT_EQ(rec.substr(43, 5), "SFFNY");
  EXPECT_EQ(rec.substr(48, 6), std::string(6, '\0'));
  EXPECT_EQ(rec.substr(54, 2), "NA");
  EXPECT_EQ(rec.substr(56, 8), std::string("5000\0\0\0\0", 8));
  EXPECT_EQ(rec.substr(64, 30), std::string(30, '\0'));
  const std::string file = read_file("T/NEWT.DTA");
  // A new data file is five blocks of 512 bytes, and its header repeats the fields of the list
  // record.
  ASSERT_EQ(file.size(), 2560u);
  EXPECT_EQ(file.substr(43, 5), "SFFNY");
  EXPECT_EQ(file.substr(64, 3), std::string(3, '\0'));
  EXPECT_EQ(file.substr(67, 5), "ZORVZ");
  // The start day again, this time in binary: 0x1388 is 5000, stored low byte first as 88 13,
  // three times in a row.
  EXPECT_EQ(file.substr(72, 6), "\x88\x13\x88\x13\x88\x13");

  // An existing file is kept; the record is stored; a refused ticker adds nothing.
  write_stock("OLD");
  const std::string old = read_file("T/OLD.DTA");
  ASSERT_EQ(fund_add_master_ticker(r, "OLD", "AM", 5000, "OLD CORP"), 0);
  EXPECT_EQ(read_file("T/OLD.DTA"), old);
  char key[KF_TEXT_SIZE] = "OLD";
  // r still holds what the test put in it, so the record is fetched by key to check the exchange
  // that was stored.
  ASSERT_GT(ml_call(kFundListSlot, 0, 'G', key, r), 0);
  EXPECT_STREQ(r.exchange, "AM");
  EXPECT_EQ(fund_add_master_ticker(r, "A/B", "NY", 5000, "X"), -1);

  // The scan form shows the ticker and logs the outcome.
  ScanWalk w;
  w.file_name = "R.TXT";
  int logged = 0;
  EXPECT_EQ(fund_add_scan_ticker(w, "OC", "SCAN1", logged, 5000, "Scan One"), 0);
  EXPECT_EQ(fund_add_scan_ticker(w, "OC", "A/B", logged, 5000, "Bad"), -1);
  EXPECT_EQ(logged, 1);
  // The outer parentheses are needed: the preprocessor does not treat braces as grouping and would
  // split the macro's arguments at the comma inside Lines{...}.
  EXPECT_EQ(log_lines(), (Lines{"R.TXT - SCAN1 added to Master Ticker List",
                                "R.TXT - A/B unable to add to Master Ticker List"}));
}

TEST(ScanColumns, CompanyNameHeadingNameAndExchange) {
  // The search for the dash begins at start. In these lines column 11 is the blank before the dash
  // at 12. The name ends at a run of two blanks, which drops NYSE, or at the line end, and is cut
  // to 35 characters. A start past the end of the line gives an empty name.
  const struct {
    const char* line;
    int start;
    const char* name;
  } names[] = {
      {" >  ABC     - ABC Industries Inc  NYSE", 11, "ABC Industries Inc"},
      {" >  BRK-A   - Berkshire\n", 11, "Berkshire"},
      {" >  BRK-A   no dash", 11, ""},
      {" - X", 40, ""},
      {"-", 0, ""},
      {" >  A       - 0123456789012345678901234567890123456789", 11,
       "01234567890123456789012345678901234"},
  };
  for (const auto& c : names) EXPECT_EQ(fund_scan_company_name(c.line, c.start), c.name) << c.line;

  // The column means two things. For service T it is the place of the '=', the name is read from
  // the five characters before it and the same column is returned. For '@' it is the start of a
  // ten-character column and the next one is returned, so 18 gives 28, even when the line is
  // shorter than that.
  const struct {
    const char* heading;
    int column;
    char service;
    const char* name;
    int next;
  } headings[] = {
      {"P/E  =  12.3 5YrEg=   4.5", 5, 'T', "P/E", 5},
      {"P/E  =  12.3 5YrEg=   4.5", 18, 'T', "5YrEg", 18},
      {"     =  1.0", 5, 'T', "", 5},
      {"PE=1", 2, 'T', "PE", 2},
      {"TICKER  DATE      P/E       %YLD\n", 18, '@', "P/E", 28},
      {"TICKER  DATE      P/E       %YLD\n", 28, '@', "%YLD", 38},
      {"TICKER  DATE      LONGNAMEOFIT", 18, '@', "LONGNAMEOF", 28},
      {"short", 40, '@', "", 50},
  };
  for (const auto& c : headings) {
    std::string name = "old";
    EXPECT_EQ(fund_heading_field_name(name, c.column, c.heading, c.service), c.next) << c.heading;
    EXPECT_EQ(name, c.name) << c.heading;
  }

  // The text is replaced in place. Leading blanks do not matter, and whatever is not 1, 2 or 3
  // becomes XX, the empty text included.
  const struct {
    const char* code;
    const char* exchange;
  } codes[] = {{"1", "NY"}, {"  2", "AM"}, {"3", "OC"}, {"4", "XX"}, {"", "XX"}, {"N", "XX"}};
  for (const auto& c : codes) {
    std::string text = c.code;
    fund_exchange_code(text);
    EXPECT_EQ(text, c.exchange) << c.code;
  }
}

}  // namespace
