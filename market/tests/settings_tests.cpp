// System parameters and communication settings.
#include <fcntl.h>

#include "common/date_texts.h"
#include "common/printer.h"
#include "common/screen_colors.h"
#include "market/comm_settings.h"
#include "market/report_dir.h"
#include "market/tests/market_fixture.h"

namespace {

// Feeds hand-built 512-byte settings blocks to the parameter and communication readers and checks
// the values, fallbacks and dialogs that result. The block builders overwrite fields in place at
// fixed offsets, so the length stays 512 unless a test cuts it to imitate a short file. Tests then
// write the block under its file name, call the reader and look at the globals it filled or the
// values it returned. The clock cases set their own time first, because the expected days depend
// on it.
std::string params_block(const std::vector<std::pair<int, std::string>>& fields, size_t size = 512) {
  std::string b(512, '\0');
  for (const auto& [at, text] : fields) b.replace(at, text.size(), text);
  return b.substr(0, size);
}

// Each time is padded with NULs to its five-byte field, so neither text may be longer than five
// characters.
std::string comm_block(const std::string& open = "09:30", const std::string& close = "16:00") {
  std::string b(512, '\0');
  b.replace(34, 5, open + std::string(5 - open.size(), '\0'));
  b.replace(39, 5, close + std::string(5 - close.size(), '\0'));
  b.replace(372, 5, "NNYNY");
  b[5] = '3';
  b.replace(21, 4, "0042");
  b[246] = '2';
  return b;
}

}  // namespace

using ParamsTest = MarketTest;

TEST_F(ParamsTest, ReadsDirectoriesOrderAndColours) {
  // Thirty characters fill the field from 35 to 64 with no terminator, right up against PORT at
  // 65, so the reader must stop by length.
  std::string dir30(30, 'D');
  // The date is a little-endian word: 0x6C + 0x15 * 256 = 108 + 5376 = 5484. The third byte is the
  // display mode.
  std::string b = params_block({{0, std::string("\x6C\x15\x03", 3)},
                                {5, "MARKET"},
                                {35, dir30},
                                {65, "PORT\\"},
                                {155, "C:\\ORV\\RPT"},
                                {185, "DMY."},
                                {192, "HPL"},
                                {195, "y"},
                                {200, std::string("\x2F\x0F", 2)}});
  b[201] = static_cast<char>(0xFF);  // a background masked to 0-7
  write_file("orvparms.idx", b);
  prm_read_params(0);
  EXPECT_EQ(prm_params.data_date, 5484);
  EXPECT_STREQ(prm_directory(DIR_MARKET), "MARKET\\");
  EXPECT_EQ(std::string(prm_directory(DIR_TICKER)), dir30 + "\\");
  EXPECT_STREQ(prm_directory(DIR_POSITION), "PORT\\");
  EXPECT_STREQ(prm_directory(DIR_GROUP), "");  // the working directory, never "\"
  EXPECT_EQ(rpt_report_dir(), "C:\\ORV\\RPT\\");
  EXPECT_STREQ(prm_params.printer_type, "HPL");
  EXPECT_TRUE(prn_is_laserjet());
  EXPECT_EQ(prm_params.printer_check, 1);
  EXPECT_STREQ(dt_serial_to_text(5484), "05.01.95");
  // The low four bits of 0x2F give 15.
  EXPECT_EQ(scr_color(0), 15);
  EXPECT_EQ(scr_color(1), 7);
  EXPECT_EQ(display_mode, 3);
  EXPECT_EQ(g_capture.waits, 0);
}

TEST_F(ParamsTest, BadFieldsFallBackToSafeValues) {
  // The block ends at 190, before the printer type at 192. The literal is split after \x01 because
  // B would otherwise be taken as another hex digit.
  write_file("ORVPARMS.IDX", params_block({{2, "\x13"}, {5, "A\x01" "B"}, {185, "DDY\x07"}}, 190));
  prm_read_params(0);
  EXPECT_EQ(display_mode, 3);
  EXPECT_STREQ(prm_directory(DIR_MARKET), "");
  // DDY names the day twice and no month, so the whole order falls back, and the control character
  // after it is refused as separator.
  EXPECT_EQ(std::string(dt_date_order.fields, 3), "MDY");
  EXPECT_EQ(dt_date_order.separator, '/');
  EXPECT_EQ(prm_params.data_date, 0);
}

TEST_F(ParamsTest, MissingFileShowsTheOpenDialogAndKeepsDefaults) {
  prm_read_params(0);
  EXPECT_EQ(g_capture.waits, 1);
  EXPECT_NE(row(8).find("FILE OPEN ERROR - ORVPARMS.IDX"), std::string::npos);
  EXPECT_NE(row(10).find("File or path name not found."), std::string::npos);
  EXPECT_EQ(prm_params.data_date, 0);
  EXPECT_STREQ(prm_directory(DIR_TICKER), "");
}

TEST_F(ParamsTest, TodayIsTheLastTradingDay) {
  struct Case { const char* clock; DayNumber day; };
  // Day 1 is 1980-01-01, which makes 1995-01-05 day 5484. Saturday 1995-01-07 is 5486 and goes
  // back to Friday, 5485; New Year's Day 2025 is 16438 and goes back to 16437.
  const Case cases[] = {{"1995-01-05 10:00:00", 5484},
                        {"1995-01-07 10:00:00", 5485},   // Saturday
                        {"2000-01-01 10:00:00", 7305},   // Saturday, no holiday that year
                        {"2025-01-01 10:00:00", 16437}}; // New Year's Day
  for (const Case& c : cases) {
    start(c.clock);
    EXPECT_EQ(prm_today_weekday(), c.day) << c.clock;
  }
}

using CommSettingsTest = MarketTest;

TEST_F(CommSettingsTest, ExpectedDataDayByTheClock) {
  // Null hours mean that the case writes no settings file of its own.
  struct Case { const char* clock; DayNumber data_date; const char* open; const char* close;
                DayNumber expected, previous; int intraday; };
  // The opening minute counts as intraday and the closing minute does not: 09:30:00 gives 1,
  // 16:00:00 gives 0. Before the opening the day before is expected, 5483 instead of 5484. In the
  // last case the previous day skips the holiday 16438.
  const Case cases[] = {
      {"1995-01-05 09:29:59", 5484, nullptr, nullptr, 5483, 5482, 0},
      {"1995-01-05 09:30:00", 5484, nullptr, nullptr, 5484, 5483, 1},
      {"1995-01-05 16:00:00", 5484, nullptr, nullptr, 5484, 5483, 0},
      {"1995-01-05 14:59:59", 5484, "10:00", "15:00", 5484, 5483, 1},
      {"1995-01-05 15:00:00", 5484, "10:00", "15:00", 5484, 5483, 0},
      {"1995-01-05 09:45:00", 5484, "9:30", "16:0", 5484, 5483, 1},
      {"1995-01-05 09:45:00", 5484, "25:00", "xx", 5484, 5483, 1},  // defaults
      {"1995-01-07 12:00:00", 5486, nullptr, nullptr, 5485, 5484, 0},
      {"1995-01-05 12:00:00", 5483, nullptr, nullptr, 5483, 5482, 0},
      {"2025-01-02 12:00:00", 16439, nullptr, nullptr, 16439, 16437, 1},
  };
  for (const Case& c : cases) {
    start(c.clock);
    if (c.open) write_file("QRMCOMM.IDX", comm_block(c.open, c.close));
    DayNumber expected = 0, previous = 0;
    // Neither 0 nor 1, so a call that leaves it unset fails the comparison.
    int intraday = -1;
    cfg_expected_data_day(c.data_date, expected, previous, intraday);
    EXPECT_EQ(expected, c.expected) << c.clock << " " << (c.open ? c.open : "");
    EXPECT_EQ(previous, c.previous) << c.clock;
    EXPECT_EQ(intraday, c.intraday) << c.clock;
  }
}

TEST_F(CommSettingsTest, ShortOrMissingFileGivesDefaultsQuietly) {
  char flags[6];
  cfg_read_report_flags(flags);
  EXPECT_STREQ(flags, "NNNNN");
  // One byte short of a full block, which counts as no settings at all.
  write_file("QRMCOMM.IDX", comm_block().substr(0, 511));
  cfg_read_report_flags(flags);
  EXPECT_STREQ(flags, "NNNNN");
  DayNumber e, p;
  int intraday;
  cfg_expected_data_day(5484, e, p, intraday);
  EXPECT_EQ(intraday, 1);  // 10:00 between 09:30 and 16:00
  // Values no field holds, to show that a failed read leaves the caller's numbers alone.
  int d5 = -7, d246 = -7, n21 = -7;
  EXPECT_EQ(cfg_fund_settings(0, d5, d246, n21), -1);
  EXPECT_EQ(d5, -7);
  EXPECT_EQ(g_capture.waits, 0);
  // The full block takes effect on the next read, with no reset between.
  write_file("QRMCOMM.IDX", comm_block());
  cfg_read_report_flags(flags);
  EXPECT_STREQ(flags, "NNYNY");
}

TEST_F(CommSettingsTest, FundSettingsReadAndWriteOneByte) {
  std::string block = comm_block();
  write_file("QRMCOMM.IDX", block);
  int d5 = 0, d246 = 0, n21 = 0;
  EXPECT_EQ(cfg_fund_settings(0, d5, d246, n21), 0);
  EXPECT_EQ(d5, 3);
  EXPECT_EQ(d246, 2);
  EXPECT_EQ(n21, 42);
  // Out of range on purpose: 9 is stored as the digit 5.
  d246 = 9;
  EXPECT_EQ(cfg_fund_settings(1, d5, d246, n21), 0);
  std::string after = read_file("QRMCOMM.IDX");
  EXPECT_EQ(after[246], '5');
  // With that one byte put back the file must equal the original, which proves that no other byte
  // was written.
  after[246] = block[246];
  EXPECT_EQ(after, block);
  EXPECT_EQ(cfg_fund_settings(2, d5, d246, n21), -2);
  // Blank and non-digit fields.
  block[5] = ' ';
  // The fallbacks differ by field: the blank at 5 reads as 0, the letter at 246 as 5.
  block[246] = 'x';
  write_file("QRMCOMM.IDX", block);
  EXPECT_EQ(cfg_fund_settings(0, d5, d246, n21), 0);
  EXPECT_EQ(d5, 0);
  EXPECT_EQ(d246, 5);
}
