// The Process Scan File dialogs in process: the telephone update estimate
// and the Add New Tickers answers.
#include "programs/fundamentals/tests/fund_fixture.h"
#include "programs/fundamentals/update_dialogs.h"

namespace {

using UpdateDialogs = FundTest;

TEST_F(UpdateDialogs, Estimates) {
  const DayNumber back500 = 4784;  // Thursday 4 February 1993, 500 weekdays back
  // The seconds are checked first, then the text made from them. 229800 is 2 days of 86400 and
  // 57000 seconds over, which is 15:50:00. The text has two blanks before "1 day" and one before
  // "2 days". No tickers take no time.
  const struct {
    int tickers;
    DayNumber start;
    int baud, service;
    int32_t seconds;
    const char* text;
  } cases[] = {
      {40, back500, 2400, 5, 9120, "02:32:00."},   {40, back500, 9600, 5, 5700, "01:35:00."},
      {40, back500, 2400, 1, 13680, "03:48:00."},  {40, back500, 2400, 3, 9880, "02:44:40."},
      {40, back500, 9600, 2, 9120, "02:32:00."},   {40, back500, 2400, 2, 13680, "03:48:00."},
      {1000, back500, 2400, 5, 229800, "15:50:00 plus 2 days."},
      {500, back500, 2400, 5, 114840, "07:54:00 plus  1 day."},
      {0, back500, 2400, 5, 0, "00:00:00."},
  };
  for (const auto& c : cases) {
    const int32_t s = fund_update_seconds(c.tickers, c.start, kDataDate, c.baud, c.service);
    EXPECT_EQ(s, c.seconds) << c.tickers << " " << c.service;
    EXPECT_EQ(fund_estimate_text(s), c.text) << s;
  }
}

TEST_F(UpdateDialogs, AddNewTickers) {
  // The first Y asks for the tickers to be added and the digits give their start date, 02/04/93,
  // which is day 4784. Going on without adding returns 1 with add 0; N or ESC returns -1, and add
  // is 0 even where Y came before the ESC.
  const struct {
    const char* keys;
    bool settings;
    int result, add;
    DayNumber start;
  } cases[] = {
      {"Y 0 2 0 4 9 3 ENTER Y", true, 1, 1, 4784},
      {"ENTER Y", true, 1, 0, 0},
      {"ENTER N", true, -1, 0, 0},
      {"Y ESC", true, -1, 0, 0},
      // Without the settings: message 89, then 2400 baud and service 5.
      {"x Y 0 2 0 4 9 3 ENTER Y", false, 1, 1, 4784},
  };
  for (const auto& c : cases) {
    std::filesystem::remove("QRMCOMM.IDX");
    if (c.settings) {
      write_settings('3');
      std::string s = read_file("QRMCOMM.IDX");
      // The baud rate and the service are set to the same values that are used when the settings
      // file is absent, so both ways lead to the same estimate.
      s.replace(21, 4, "2400");
      s[246] = '5';
      write_file("QRMCOMM.IDX", s);
    }
    start(c.keys);
    DayNumber start_date = 0;
    // -1 is neither answer, so the dialog must set the flag itself, also when it is left by ESC.
    int add = -1;
    EXPECT_EQ(fund_add_tickers_dialog(40, start_date, add), c.result) << c.keys;
    EXPECT_EQ(add, c.add) << c.keys;
    EXPECT_EQ(start_date, c.start) << c.keys;
    EXPECT_EQ(page_with("Communication Settings") >= 0, !c.settings) << c.keys;
    if (c.add) {
      const std::vector<uint8_t>& last = g_pages.back();
      EXPECT_EQ(page_text(last, 4, 20, 38), "There are 40 tickers in your Scan File");
      EXPECT_EQ(page_text(last, 11, 29, 23), "Ticker start data date:");
      // This is the first case of the estimates above: 40 tickers from day 4784 at 2400 baud with
      // service 5 make 9120 seconds.
      EXPECT_EQ(page_text(last, 15, 19, 33), "could take at a minimum 02:32:00.");
    }
  }
}

}  // namespace
