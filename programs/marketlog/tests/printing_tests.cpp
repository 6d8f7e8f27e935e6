// The printed forms read back from the printer file: the blank copies on a
// LaserJet, the filled form's values and marks at their columns, the sector
// pages, the ready check given up, ESC, and file texts that cannot act as
// printer commands.
#include <gtest/gtest.h>

#include "common/printer.h"
#include "platform/printer.h"
#include "programs/marketlog/printing.h"
#include "programs/marketlog/tests/log_fixture.h"

using namespace mlog_test;

namespace {

// The blank form has underscores where the values would be. The line is matched whole, CR LF
// included, and counted once for each copy.
const std::string kBlankDateLine =
    "    Date ___-___-___  MTWTF   Time ___:___ PA ( ) DJIA ______.___  SP _____.___\r\n";
// These bytes are expected in exactly this order straight after the reset, and just for the HPL
// printer type; the STD form goes from the reset to its text.
const std::string kLaserJetSetup =
    "\x1b&l0O\x1b(8U\x1b(s0P\x1b(s10H\x1b(s12V\x1b(s0S\x1b(s0B\x1b(s3T\x1b&l8C\x1b&l6D\x1b&k12H";

// The search goes on one character after each hit, so overlapping matches are counted too.
int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The printed lines (CR LF ends; form feeds kept as lines of their own).
std::vector<std::string> printed_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : bytes) {
    if (c == '\n') {
      // Just the CR directly before the LF is dropped; any other CR stays in the line and would
      // show in a comparison.
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(cur);
      cur.clear();
    } else if (c == '\f') {
      // A form feed closes the line in progress: "ab\fcd\n" gives "ab", "\f" and "cd".
      if (!cur.empty()) lines.push_back(cur);
      lines.push_back("\f");
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  // Bytes after the last line end are kept as a line of their own, so a missing CR LF does not
  // hide text.
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

// The result points into the caller's vector, so that vector must outlive it and stay unchanged.
// The first match wins, and null means no line starts this way, which is why callers assert before
// they use it.
const std::string* line_starting(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.compare(0, text.size(), text) == 0) return &l;
  return nullptr;
}

struct Printing : LogDir {
  std::string printer() const { return w + "/printer.out"; }
  void SetUp() override { generate(); }
  // The environment must be in place before the printer type is set and the form printed, and the
  // printer is reset before the caller reads the file back.
  int16_t print(int blank, const MarketLogHeader& h, const std::vector<MarketLogSectorLine>& lines,
                const std::string& keys, const std::string& type = "STD") {
    start({{"ORV_KEYS", keys}, {"ORV_PRINTER", printer()}});
    prn_set_printer_type(type);
    const int16_t result = mlog_print(blank, h, lines);
    plat_printer_reset();
    return result;
  }
};

}  // namespace

TEST_F(Printing, BlankCopiesOnALaserJet) {
  ASSERT_EQ(print(1, full_header(), lines_with_texts(3), "3 ENTER", "HPL"), 0);
  const std::string bytes = read_file(printer());
  EXPECT_EQ(bytes.substr(0, 2 + kLaserJetSetup.size()), "\x1b@" + kLaserJetSetup);
  EXPECT_EQ(count_of(bytes, kBlankDateLine), 3);
  // The literal is split because E is a hex digit and would be taken into the \x1b escape.
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "\f\x1b" "E");
  const auto lines = printed_lines(bytes);
  // Three copies with three sector lines each give three form feeds, one for each copy.
  EXPECT_EQ(count_of(bytes, "\f"), 3);
  const std::string* plot = line_starting(lines, "                  MARKET PLOT");
  ASSERT_TRUE(plot);
  EXPECT_EQ(plot->substr(71, 4), "____");
  const std::string* sector = line_starting(lines, "    G0 ");
  ASSERT_TRUE(sector);
  EXPECT_EQ(sector->substr(11, 28), "( )( )( )( )( )( )( )( )( ) ");
  EXPECT_EQ(sector->substr(39, 40), "_____ _____ ___ ___ ___ ___ ___ ________");
  EXPECT_EQ(line_starting(lines, "      totals")->substr(20, 8), "__ __ __");
  // The full header carries 60-40, so finding it here would mean that a value had reached the
  // blank form.
  EXPECT_EQ(bytes.find("60-40"), std::string::npos);

  const auto shots = parse_snapshots(read_file(w + "/screen.log"));
  // The prompt waits twice, before the 3 and before ENTER. The second snapshot therefore shows the
  // 3 already typed, just after the question.
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(cp437_row(shots[0].rows[12]).substr(19, 37), "How many copies do you want to print?");
  EXPECT_EQ(cp437_row(shots[1].rows[12]).substr(57, 1), "3");
}

TEST_F(Printing, FilledFormValuesMarksAndSectorPages) {
  MarketLogHeader h = full_header();
  h.macd_low_count = 12, h.macd_high_count = 13;
  std::vector<MarketLogSectorLine> lines = lines_with_texts(25);
  // A form feed in a symbol must come out as a question mark, so the line prints as A?B and no
  // page is ejected.
  lines[1].symbol = "A\x0c" "B";
  // This text would be an escape sequence if it were sent on unchanged. The count of escapes below
  // allows for the reset and nothing more.
  lines[2].texts[4] = "\x1b" "E";
  ASSERT_EQ(print(0, h, lines, ""), 0);
  const std::string bytes = read_file(printer());
  EXPECT_EQ(bytes.substr(0, 3), "\x1b@ ");
  const auto printed = printed_lines(bytes);
  const std::string* wal = line_starting(printed, "    WAL");
  ASSERT_TRUE(wal);
  EXPECT_EQ(wal->substr(9, 5), "60-40");
  EXPECT_EQ(wal->substr(56, 7), "50+ 50-");
  const std::string* date = line_starting(printed, "    Date 01/04/95");
  ASSERT_TRUE(date);
  EXPECT_EQ(date->substr(19, 9), "WEDNESDAY");
  EXPECT_EQ(date->substr(55, 10), "   3852.36");
  EXPECT_EQ(date->substr(70, 9), "   460.71");
  const std::string* macd = line_starting(printed, "    Macdi");
  ASSERT_TRUE(macd);
  // The boxes are five columns apart from 16 on, so market code 3 puts its mark at 16 + 3 * 5 =
  // 31. Access code 0 is in the first box of its grid, at 56.
  EXPECT_EQ(macd->substr(31, 1), "+");
  EXPECT_EQ(macd->substr(56, 1), "X");
  EXPECT_EQ(macd->substr(15, 23), "( )  ( )  ( )  (+)  ( )");
  EXPECT_EQ(count_of(bytes, "SECTOR ROTATION - Page 1"), 1);
  EXPECT_EQ(count_of(bytes, "SECTOR ROTATION - Page 2"), 1);
  const std::string* sector = line_starting(printed, "    G0 ");
  ASSERT_TRUE(sector);
  EXPECT_EQ(sector->substr(11, 27), "(+)(X)( )(-)( )( )(+)( )( )");
  EXPECT_EQ(sector->substr(39, 40), "  46   (12)  50  50  50  50  50 ________");
  EXPECT_NE(bytes.find("    A?B"), std::string::npos);
  EXPECT_EQ(count_of(bytes, "\x1b"), 1) << "no escape but the reset";
  const std::string* totals = line_starting(printed, "      totals");
  ASSERT_TRUE(totals);
  // Each count is set right in three columns, which is why 12 begins with a space.
  EXPECT_EQ(totals->substr(19, 9), " 12    13");
  // The page break after 21 lines, the form's own at its end.
  EXPECT_EQ(count_of(bytes, "\f"), 2);
  // With 25 lines the first page takes 21 and the second 4, so one break falls between them and
  // the other ends the form.
  EXPECT_EQ(bytes.back(), '\f');
}

TEST_F(Printing, GivenUpOrStopped) {
  // Zero blank copies: the reset and nothing else.
  ASSERT_EQ(print(1, full_header(), {}, "0 ENTER"), 0);
  EXPECT_EQ(read_file(printer()), "\x1b@");
  // The fixture is taken down by hand so that start() can be called again within one test. The
  // framework calls TearDown once more at the end, so it has to stand being repeated.
  TearDown();
  // The file is removed so that the next case cannot pass on bytes left by this one.
  std::filesystem::remove(printer());

  // ESC typed ahead: the page is ejected after the reset.
  EXPECT_EQ(print(0, full_header(), {}, "!ESC"), 1);
  EXPECT_EQ(read_file(printer()), "\x1b@\f");
  TearDown();
  std::filesystem::remove(printer());

  // The ready check given up: nothing printed.
  start({{"ORV_KEYS", "n"}, {"ORV_PRINTER", printer()}});
  // The check is off unless this parameter is set. The scripted status byte then makes it fail,
  // and the n key gives up.
  prm_params.printer_check = 1;
  const uint8_t off[] = {0x28};
  plat_printer_script_status(off, 1);
  EXPECT_EQ(mlog_print(0, full_header(), lines_with_texts(2)), 1);
  plat_printer_reset();
  // Either no file or an empty one is accepted, since opening the printer may create it before
  // anything is sent.
  EXPECT_FALSE(std::filesystem::exists(printer()) && !read_file(printer()).empty());
}
