// The Market Log file's layouts: header words and doubles at their offsets,
// the lines' fields, the file length by line count and the reader's ends.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "programs/marketlog/market_log_file.h"

namespace {

// Words lie low byte first, so the byte at offset + 1 is shifted up and joined to the one before
// it. The cast brings back the sign: bytes FE FF give 0xFFFE, which reads as -2, and FF FF reads
// as -1.
int16_t word_at(const std::vector<uint8_t>& b, int offset) {
  return static_cast<int16_t>(b[offset] | b[offset + 1] << 8);
}

// The symbol must not be empty: the reader ends at a line whose first byte is zero, so a nameless
// line would be lost on the way back.
MarketLogSectorLine line_named(const std::string& symbol) {
  MarketLogSectorLine l;
  l.symbol = symbol;
  return l;
}

}  // namespace

TEST(MarketLogFile, HeaderFieldsAtTheirOffsets) {
  MarketLogHeader h;
  // The pointers stand in file order, word i at byte 2 * i, and the check loop below relies on
  // that. A reordered entry makes the test fail although the layout is unchanged.
  int16_t* words[] = {&h.data_day,    &h.intraday,   &h.rating_up,      &h.rating_down,
                      &h.signal_up,   &h.signal_down, &h.signal_age,    &h.wal_up,
                      &h.wal_down,    &h.us_up,      &h.us_down,        &h.score_up,
                      &h.score_down,  &h.delta_up,   &h.delta_down,     &h.line_count,
                      &h.macd_low_count, &h.macd_high_count, &h.access_count};
  // A different value in each word, 100 to 118, shows up two fields that have changed places.
  for (int i = 0; i < 19; ++i) *words[i] = static_cast<int16_t>(100 + i);
  // This replaces the 100 in word 0, which is why the loop over the words starts at 1 and the
  // first two bytes are checked by hand.
  h.data_day = -2;  // two's complement, not the coded form
  // The two arrays run in opposite directions, 0 to 5 and 5 to 0, so they differ at each index and
  // a swap cannot pass.
  for (int i = 0; i < 16; ++i) h.market_codes[i] = static_cast<int16_t>(i % 6), h.access_codes[i] = static_cast<int16_t>(5 - i % 6);
  h.djia_close = 3852.36, h.sp_close = 460.71, h.djia_change = -12.5, h.sp_change = 0.25;

  const std::vector<uint8_t> b = mlog_file_bytes(h, {});
  ASSERT_EQ(b.size(), 512u);
  EXPECT_EQ(b[0], 0xFE);
  EXPECT_EQ(b[1], 0xFF);
  for (int i = 1; i < 19; ++i) EXPECT_EQ(word_at(b, 2 * i), 100 + i) << i;
  // The 19 words end at byte 38. Market codes take 38 to 69, access codes 70 to 101, and the four
  // doubles 102 to 133.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(word_at(b, 38 + 2 * i), i % 6);
    EXPECT_EQ(word_at(b, 70 + 2 * i), 5 - i % 6);
  }
  const double doubles[] = {3852.36, 460.71, -12.5, 0.25};
  for (int i = 0; i < 4; ++i) {
    uint64_t bits = 0;
    // The lowest byte comes first in the file, so the bits are gathered from byte 7 down to byte
    // 0. The comparison is then exact, with no rounding allowance.
    for (int k = 7; k >= 0; --k) bits = bits << 8 | b[102 + 8 * i + k];
    EXPECT_EQ(std::bit_cast<double>(bits), doubles[i]) << i;
  }
  for (int i = 134; i < 512; ++i) ASSERT_EQ(b[i], 0) << i;

  MarketLogHeader back;
  // The vector goes in with a line already in it, to prove that the reader empties its output.
  std::vector<MarketLogSectorLine> lines{line_named("OLD")};
  EXPECT_EQ(mlog_parse_file(b, back, lines), 0);
  EXPECT_TRUE(lines.empty());
  // Writing the parsed header again and comparing whole blocks covers each field without naming
  // it.
  EXPECT_EQ(mlog_file_bytes(back, {}), b);
}

TEST(MarketLogFile, UnavailableValuesAreFfFf) {
  const std::vector<uint8_t> b = mlog_file_bytes(MarketLogHeader{}, {});
  // Bytes 0 to 29 are words 0 to 14, whose default is -1. The four counts from line_count on, at
  // bytes 30 to 37, start at 0 instead, as do the doubles.
  for (int i = 0; i < 30; ++i) EXPECT_EQ(b[i], 0xFF) << i;
  for (int i = 30; i < 38; ++i) EXPECT_EQ(b[i], 0) << i;
  for (int i = 38; i < 102; ++i) EXPECT_EQ(b[i], 0xFF) << i;
  for (int i = 102; i < 134; ++i) EXPECT_EQ(b[i], 0) << i;
}

TEST(MarketLogFile, LineFieldsCutToTheirWidths) {
  MarketLogSectorLine l;
  l.symbol = "ABCDEFGHIJKL";
  l.codes[0] = 0, l.codes[1] = 3, l.codes[2] = -1, l.codes[3] = 5;
  l.ts = "  46";
  l.dts = "1234567";
  l.texts[0] = " 12", l.texts[1] = "  7", l.texts[2] = "100", l.texts[3] = "ABCD", l.texts[4] = "";
  const std::vector<uint8_t> b = mlog_file_bytes(MarketLogHeader{}, {l});
  ASSERT_EQ(b.size(), 1024u);
  // A line takes 50 bytes: symbol at 0, the four codes at 10 to 17, ts at 18, dts at 24 and five
  // texts of 4 bytes from 30. Each text field keeps its last byte for a zero, so twelve letters in
  // the 10-byte symbol are cut to nine.
  const uint8_t* p = b.data() + 512;
  EXPECT_EQ(std::memcmp(p, "ABCDEFGHI\0", 10), 0);
  EXPECT_EQ(word_at(b, 522), 0);
  EXPECT_EQ(word_at(b, 524), 3);
  EXPECT_EQ(word_at(b, 526), -1);
  EXPECT_EQ(word_at(b, 528), 5);
  EXPECT_EQ(std::memcmp(p + 18, "  46\0\0", 6), 0);
  EXPECT_EQ(std::memcmp(p + 24, "12345\0", 6), 0);
  // The literal is split before 100 because an octal escape takes up to three digits, and \0100
  // would not be a zero byte followed by 100.
  EXPECT_EQ(std::memcmp(p + 30, " 12\0  7\0" "100\0ABC\0\0\0\0\0", 20), 0);

  MarketLogHeader h;
  std::vector<MarketLogSectorLine> lines;
  ASSERT_EQ(mlog_parse_file(b, h, lines), 0);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].symbol, "ABCDEFGHI");
  EXPECT_EQ(lines[0].codes[2], -1);
  EXPECT_EQ(lines[0].dts, "12345");
  EXPECT_EQ(lines[0].texts[3], "ABC");
  EXPECT_TRUE(lines[0].has_texts());
  EXPECT_FALSE(line_named("X").has_texts());
}

TEST(MarketLogFile, LengthByLineCount) {
  struct Case { int lines; size_t bytes; };
  // Ten lines of 50 bytes use 500 bytes of a 512-byte block, and a line is not split over two
  // blocks. So 51 lines need six blocks: 512 + 6 * 512 = 3584.
  for (Case c : {Case{0, 512}, Case{1, 1024}, Case{10, 1024}, Case{11, 1536}, Case{51, 3584}}) {
    std::vector<MarketLogSectorLine> lines(c.lines, line_named("G"));
    const std::vector<uint8_t> b = mlog_file_bytes(MarketLogHeader{}, lines);
    EXPECT_EQ(b.size(), c.bytes) << c.lines;
    if (c.lines == 11) {
      // The tenth line starts at 962. The eleventh starts at 1024, not at 1012, and the 12 bytes
      // between are zero filler.
      EXPECT_EQ(b[512 + 9 * 50], 'G');
      EXPECT_EQ(b[1024], 'G');
      for (int i = 500; i < 512; ++i) EXPECT_EQ(b[512 + i], 0);
    }
    MarketLogHeader h;
    std::vector<MarketLogSectorLine> back;
    ASSERT_EQ(mlog_parse_file(b, h, back), 0);
    EXPECT_EQ(static_cast<int>(back.size()), c.lines);
  }
}

TEST(MarketLogFile, ReaderEnds) {
  // The header's line_count stays 0 here and the reader still finds twelve lines, so the number
  // comes from the lines themselves and not from that word.
  std::vector<MarketLogSectorLine> twelve(12, line_named("G"));
  const std::vector<uint8_t> full = mlog_file_bytes(MarketLogHeader{}, twelve);
  struct Case { const char* what; std::vector<uint8_t> bytes; int result; size_t lines; };
  std::vector<uint8_t> trailing_zero_block = full;
  trailing_zero_block.resize(full.size() + 512, 0);
  std::vector<uint8_t> short_last = full;
  // The second line block keeps 300 bytes, enough for both of its lines, yet the expected count is
  // 10: a block that is not complete is dropped whole.
  short_last.resize(1024 + 300);
  std::vector<uint8_t> zero_inside = full;
  // This clears the first byte of the fourth line. Reading stops there with 3 lines, although
  // intact ones follow.
  zero_inside[512 + 3 * 50] = 0;
  // Six blocks have room for 60 lines, but the reader stops at 51.
  std::vector<uint8_t> no_zeros(512 + 6 * 512, 'Q');
  const Case cases[] = {
      {"empty", {}, 1, 0},
      {"short block 1", std::vector<uint8_t>(full.begin(), full.begin() + 511), 1, 0},
      {"whole", full, 0, 12},
      {"trailing zero block", trailing_zero_block, 0, 12},
      {"short last block", short_last, 0, 10},
      {"zero first byte", zero_inside, 0, 3},
      {"no zero anywhere", no_zeros, 0, 51},
  };
  for (const Case& c : cases) {
    MarketLogHeader h;
    std::vector<MarketLogSectorLine> lines;
    EXPECT_EQ(mlog_parse_file(c.bytes, h, lines), c.result) << c.what;
    EXPECT_EQ(lines.size(), c.lines) << c.what;
  }
  MarketLogHeader h;
  std::vector<MarketLogSectorLine> lines;
  mlog_parse_file(no_zeros, h, lines);
  // With no zero in the field the reader takes its full width, ten and four characters, and does
  // not run on into the next field.
  EXPECT_EQ(lines[0].symbol, "QQQQQQQQQQ");
  EXPECT_EQ(lines[0].texts[4], "QQQQ");
}
