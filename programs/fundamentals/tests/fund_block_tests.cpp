// The fundamentals block: its split record, the reader's limits and split
// adjustment, the writer's merge and modes, and the files it touches.
#include <optional>
#include <cmath>
#include <limits>

#include "programs/fundamentals/fund_block.h"
#include "programs/fundamentals/tests/fund_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using FundBlock = FundTest;

// Bytes go through unsigned char so that one of 0x80 or more prints as two digits rather than a
// sign-extended int. The four-byte buffer just holds a space, two digits and the terminator.
std::string hex(const std::string& bytes) {
  std::string out;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%s%02X", out.empty() ? "" : " ", c);
    out += b;
  }
  return out;
}

// The defaults make an unranked entry: rank -1 with two blanks, which a stored block shows as FF
// FF 20 20.
FundamentalEntry entry(const std::string& name, float value, int16_t rank = -1, char source = ' ',
                       char order = ' ') {
  FundamentalEntry e;
  e.set_name(name);
  e.value = value;
  e.rank = rank;
  e.rank_source = source;
  e.rank_order = order;
  return e;
}

// Block 2 of the entries, the date and the split, with a count word.
std::string block_of(const FundEntryList& entries, DayNumber effective, SplitRecord split, int count = -1) {
  FundamentalsBlock b;
  // A negative count means the true number of entries. Any other value goes into the count word as
  // given, so a test can make it disagree with the list, such as 30 over 24 entries.
  b.count = static_cast<uint16_t>(count < 0 ? entries.size() : count);
  b.effective_date = effective;
  b.entries = entries;
  b.split = split;
  uint8_t bytes[kBlockBytes];
  fund_block_encode(b, bytes);
  return std::string(reinterpret_cast<char*>(bytes), kBlockBytes);
}

// "F01", "F02" ...
std::string numbered(int i) {
  char name[12];
  std::snprintf(name, sizeof name, "F%02d", i);
  return name;
}

FundField field(const std::string& name, int order, char rank_flag = 'Y', int column = -1,
                std::optional<float> value = std::nullopt) {
  FundField f;
  // At most ten characters are copied and no terminator, so the name relies on the record's bytes
  // being zero beforehand.
  std::memcpy(f.record.name, name.data(), std::min<size_t>(name.size(), 10));
  f.record.display_order = static_cast<int16_t>(order);
  f.record.rank_flag = rank_flag;
  f.scan_column = column;
  f.has_value = value.has_value();
  f.current_value = value.value_or(0);
  return f;
}

// The handle starts at 0 and not -1, so a test that finds -1 knows the reader has set it.
struct Read {
  int rc = 0;
  FundEntryList entries;
  DayNumber effective = 0, split_date = 0;
  double factor = 0;
  int handle = 0;
};
// With keep_open set, a successful read leaves the file open and its handle in the result, ready
// for fund_write_block. After a failed read the handle is -1 either way.
Read read_block(const std::string& ticker, int keep_open = 0) {
  Read r;
  r.rc = fund_read_block(ticker, r.entries, r.effective, r.handle, keep_open, r.split_date, r.factor);
  return r;
}

// Price files are runs of 512-byte blocks, so block 2 lies at offsets 512 to 1023. put returns the
// whole image it wrote, which lets a test compare every byte outside block 2 later.
struct FundBlockFile : FundBlock {
  // T/<ticker>.DTA of `blocks` blocks (block 1 and 3 on patterned) with the block 2.
  std::string put(const std::string& ticker, const std::string& block2, int blocks = 5) {
    std::string image = price_file(ticker, 'S', 'D', 5000, 5400, {}, blocks);
    // The pattern steps by 7 and so takes all 256 byte values before repeating; a stray write or a
    // small shift past block 2 shows up in a comparison.
    for (size_t i = 1024; i < image.size(); ++i) image[i] = static_cast<char>(i * 7);
    // The block passed in must be exactly 512 bytes, otherwise the file changes length and the
    // later blocks move.
    image.replace(512, 512, block2);
    write_file("T/" + ticker + ".DTA", image);
    return image;
  }
  std::string block2(const std::string& ticker) { return read_file("T/" + ticker + ".DTA").substr(512, 512); }
  bool dialog_shown() { return !parse_snapshots(read_file("screen.log")).empty(); }
};

// The split record is the date at 503, the whole part of the factor at 505 and its fraction in
// ten-thousandths at 507, all low byte first. So 1.5 gives 01 00 and 5000, which is 88 13. A
// factor too large is held at 65535 with no fraction; negative, NaN and infinite ones store zeros.
TEST_F(FundBlockFile, SplitRecordBytes) {
  const struct {
    double factor;
    const char* bytes;  // 505-508
    double read_back;
  } cases[] = {
      {1.5, "01 00 88 13", 1.5},
      {0.3333, "00 00 05 0D", 0.3333},
      {0.5, "00 00 88 13", 0.5},
      {2.0, "02 00 00 00", 2.0},
      {1e9, "FF FF 00 00", 65535.0},
      {-0.5, "00 00 00 00", 0.0},
      {std::numeric_limits<double>::quiet_NaN(), "00 00 00 00", 0.0},
      {std::numeric_limits<double>::infinity(), "00 00 00 00", 0.0},
  };
  for (const auto& c : cases) {
    start();
    // The block starts as all FF, so each zero found afterwards was written by the call and not
    // left over.
    put("ABC", std::string(512, '\xFF'));
    // Mode 1 stores nothing but the split record.
    FundEntryList entries{entry("P/E", 1)};
    int handle = -1;
    fund_write_block(1, "ABC", 1, 0, entries, {}, 5000, handle, 0, 5450, c.factor);
    const std::string b = block2("ABC");
    // 4A 15 is 0x154A, day 5450, the split date passed in.
    EXPECT_EQ(hex(b.substr(503, 2)), "4A 15") << c.factor;
    EXPECT_EQ(hex(b.substr(505, 4)), c.bytes) << c.factor;
    // The 503 bytes before the split record and the 3 after it make 506 zeros: neither the P/E
    // entry nor the effective date 5000 was stored.
    EXPECT_EQ(b.substr(0, 503) + b.substr(509), std::string(506, '\0')) << c.factor;
    const Read r = read_block("ABC");
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.split_date, 5450);
    EXPECT_NEAR(r.factor, c.read_back, 1e-9) << c.factor;
    EXPECT_TRUE(r.entries.empty());
  }
}

TEST_F(FundBlockFile, ReaderTakesAtMost24Entries) {
  FundEntryList many;
  for (int i = 1; i <= 24; ++i) many.push_back(entry(numbered(i), static_cast<float>(i)));
  // The count word claims 30 although 24 entries fit: 4 header bytes and 24 times 20 end at 484,
  // while the split record starts at 503.
  std::string b = block_of(many, 5000, {}, 30);
  // A 25th entry as a DOS program wrote it, over the split date.
  b.replace(484, 12, "DOS25TH\0\0\0\0\0", 12);
  // A name of 12 characters has no terminator.
  b.replace(4, 12, "TWELVECHARSX");
  put("ABC", b);
  Read r = read_block("ABC");
  ASSERT_EQ(r.rc, 0);
  ASSERT_EQ(r.entries.size(), 24u);
  EXPECT_EQ(r.entries[0].field_name(), "TWELVECHARSX");
  EXPECT_EQ(r.entries[23].field_name(), "F24");
  EXPECT_EQ(r.handle, -1);

  // A count below the number of entries present wins: the reader stops there even though 24 filled
  // entries follow.
  for (const int count : {0, 3}) {
    put("ABC", block_of(many, 5000, {}, count));
    EXPECT_EQ(read_block("ABC").entries.size(), static_cast<size_t>(count));
  }
}

// A value is multiplied by the factor when its field is one of the per-share names, matched by
// exact case, and its effective date is before a positive split date. 20 with factor 0.5 reads as
// 10, but stays 20 when both dates are 5450. A zero factor changes nothing, and 3e38 times 2 would
// overflow a float, so the value is kept.
TEST_F(FundBlockFile, PerShareValuesFollowTheSplit) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    float value;
    DayNumber effective, split;
    double factor;
    float expected;
  } cases[] = {
      {"PRICE/EARN", 20, 5400, 5450, 0.5, 10},   {"PRICE/EARN", 20, 5450, 5450, 0.5, 20},
      {"PRICE/EARN", 20, 5400, 5450, 0, 20},     {"PRCE/SALES", 20, 5400, 5450, 0.5, 20},
      {"PRCE/BK-LQ", 20, 5400, 5450, 0.5, 10},   {"FREECASHFL", 20, 5400, 5450, 0.5, 10},
      {"DIV-YIELD", 20, 5400, 5450, 2, 40},      {"price/earn", 20, 5400, 5450, 0.5, 20},
      {"PRICE/EARN", 20, 5400, 0, 0.5, 20},      {"PRICE/EARN", 20, 5400, -5, 0.5, 20},
      {"PRICE/EARN", 20, -3, 5450, 0.5, 10},     {"PRICE/EARN", 3e38f, 5400, 5450, 2, 3e38f},
      {"PRICE/EARN", inf, 5400, 5450, 0.5, inf}, {"PRICE/EARN", -inf, 5400, 5450, 0.5, -inf},
  };
  for (const auto& c : cases) {
    // The P/E entry in front is no adjusted field; its 7 must come through each case unchanged.
    const std::string b =
        block_of({entry("P/E", 7), entry(c.name, c.value)}, c.effective, {c.split, c.factor});
    put("ABC", b);
    const Read r = read_block("ABC");
    ASSERT_EQ(r.rc, 0) << c.name;
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[1].value, c.expected) << c.name << " " << c.effective << " " << c.split;
    EXPECT_EQ(r.entries[0].value, 7);
    EXPECT_EQ(r.effective, c.effective);
    EXPECT_EQ(block2("ABC"), b) << "the reader changes nothing";
  }
  // NaN never equals itself, so it cannot sit in the table above and needs its own check.
  put("ABC", block_of({entry("PRICE/EARN", nan)}, 5400, {5450, 0.5}));
  EXPECT_TRUE(std::isnan(read_block("ABC").entries[0].value));
}

TEST_F(FundBlockFile, TwentyFiveFieldsStoreTwentyFour) {
  // Day 5450 with factor 0 and 5000 ten-thousandths, or 0.5. The length is given because the bytes
  // include zeros, which would otherwise end the string.
  const std::string split("\x4A\x15\x00\x00\x88\x13", 6);
  std::string start_block(512, '\0');
  start_block.replace(503, 6, split.data(), 6);
  put("ABC", start_block);
  FundFieldList fields;
  for (int i = 1; i <= 25; ++i) fields.push_back(field(numbered(i), i, 'Y', 0, static_cast<float>(i)));
  fund_block_new_run();
  // Twice from an empty list, then merged into the 24 read back.
  for (int pass = 0; pass < 3; ++pass) {
    // The file is kept open here and the same handle goes to the writer, which closes it and sets
    // it to -1. The split date and factor read are handed back too, as the writer stores what it
    // is given.
    Read r = read_block("ABC", 1);
    ASSERT_EQ(r.rc, 0);
    if (pass < 2)
      r.entries.clear();
    else
      ASSERT_EQ(r.entries.size(), 24u);
    fund_write_block(0, "ABC", 0, 0, r.entries, fields, 5400, r.handle, 1, r.split_date, r.factor);
    EXPECT_EQ(r.handle, -1);
    const std::string b = block2("ABC");
    EXPECT_EQ(b.substr(503, 6), split) << pass;
    // 18 00 is the count 24 and 18 15 is 0x1518, the effective day 5400.
    EXPECT_EQ(hex(b.substr(0, 4)), "18 00 18 15") << pass;
    for (int i = 0; i < 24; ++i) {
      // Each entry takes 20 bytes after the 4-byte header: name 12, value 4, rank 2, then rank
      // source and rank order. Entry 23 starts at 464 and ends just before 484.
      const int at = 4 + 20 * i;
      const std::string name = numbered(i + 1);
      EXPECT_EQ(b.substr(at, 12), name + std::string(12 - name.size(), '\0')) << pass << " " << i;
      float value;
      std::memcpy(&value, b.data() + at + 12, 4);
      EXPECT_EQ(value, i + 1);
      EXPECT_EQ(hex(b.substr(at + 16, 4)), "FF FF 20 20");
    }
    EXPECT_EQ(b.substr(484, 19), std::string(19, '\0'));
    EXPECT_EQ(b.substr(509, 3), std::string(3, '\0'));
  }
  // F25 is left out on all three passes but reported once, so the message is not repeated for each
  // write.
  EXPECT_EQ(log_lines(), (Lines{"ABC - F25 not stored: a block holds 24 fields"}));
}

TEST_F(FundBlockFile, MergeKeepsTheFieldListsOrderAndRanks) {
  FundFieldList fields = {field("P/E", 1, 'Y', 0, 7.5f), field("PRICE/EARN", 2, 'N'), field("EPS-GROWTH", 0),
                          field("DIV-YIELD", 3, 'Y')};
  FundEntryList entries = {entry("EPS-GROWTH", 1, 500, 'M', 'D'), entry("DIV-YIELD", 2, 300, 'D', 'A'),
                           entry("PRICE/EARN", 3, 10, 'D', 'A'), entry("GONE", 4, 1, 'F', 'D'),
                           entry("P/E", 9, 900, 'S', 'D')};
  // Five entries go in. EPS-GROWTH has display order 0 and GONE has no field, which leaves 3, now
  // in the order of the field list.
  EXPECT_EQ(fund_merge_entries(fields, entries), 3);
  ASSERT_EQ(entries.size(), 3u);
  // P/E takes its new value unranked; a field no longer ranked loses its
  // rank; a ranked field keeps it; no display number and no field drop out.
  EXPECT_EQ(entries[0].field_name(), "P/E");
  EXPECT_EQ(entries[0].value, 7.5f);
  EXPECT_EQ(entries[0].rank, -1);
  EXPECT_EQ(entries[0].rank_source, ' ');
  EXPECT_EQ(entries[1].field_name(), "PRICE/EARN");
  EXPECT_EQ(entries[1].value, 3);
  EXPECT_EQ(entries[1].rank, -1);
  EXPECT_EQ(entries[1].rank_order, ' ');
  EXPECT_EQ(entries[2].field_name(), "DIV-YIELD");
  EXPECT_EQ(entries[2].rank, 300);
  EXPECT_EQ(entries[2].rank_source, 'D');

  FundamentalEntry none = entry("NONE", 1);
  // A name missing from the field list gives -1, not an index.
  EXPECT_EQ(fund_field_order(none, fields), -1);

  FundEntryList thirty(30, entry("X", 1));
  // This cut allows 25 entries, one more than a block stores; the writer applies the limit of 24
  // itself.
  EXPECT_EQ(fund_cut_entries(thirty), 25);
  EXPECT_EQ(thirty.size(), 25u);

  // From an empty list only the fields with a column and a value.
  put("ABC", std::string(512, '\0'));
  FundFieldList scanned = {field("A", 4, 'Y', 0, 1), field("B", 3, 'Y', -1, 2), field("C", 2, 'Y', 2, std::nullopt),
                           field("D", 1, 'Y', 1, 3)};
  // B has no column and C no value, so both are skipped. A and D are stored in list order although
  // their display orders are 4 and 1.
  FundEntryList empty;
  int handle = -1;
  fund_write_block(0, "ABC", 0, 0, empty, scanned, 5400, handle, 0, 0, 0);
  Read r = read_block("ABC");
  ASSERT_EQ(r.entries.size(), 2u);
  EXPECT_EQ(r.entries[0].field_name(), "A");
  EXPECT_EQ(r.entries[1].field_name(), "D");
  EXPECT_EQ(r.entries[1].value, 3);

  // Mode 2 stores the list as it is; the count never exceeds what it holds.
  const struct {
    int count, count_flag;
    size_t stored;
  } counts[] = {{3, 0, 3}, {1, 1, 1}, {1, 0, 1}, {9, 1, 3}, {-4, 1, 0}};
  for (const auto& c : counts) {
    FundEntryList three = {entry("Z", 1, 5, 'G', 'A'), entry("Y", 2), entry("X", 3)};
    fund_write_block(c.count, "ABC", 2, c.count_flag, three, {}, 5400, handle, 0, 0, 0);
    const std::string b = block2("ABC");
    EXPECT_EQ(static_cast<size_t>(b[0]), c.stored) << c.count;
    // From the first unused entry up to the split record at 503 all is zero. With one entry stored
    // that is 479 bytes from offset 24, so no old entries remain behind a smaller count.
    EXPECT_EQ(b.substr(4 + 20 * c.stored, 499 - 20 * c.stored), std::string(499 - 20 * c.stored, '\0'));
    r = read_block("ABC");
    ASSERT_EQ(r.entries.size(), c.stored);
    if (c.stored) {
      EXPECT_EQ(r.entries[0].rank, 5);
    }
  }
}

TEST_F(FundBlockFile, FilesTouchedAndRefused) {
  // Device names take "XX"; CON.DTA itself is never touched.
  const std::string con = put("CONXX", block_of({entry("P/E", 1)}, 5400, {}));
  // This fill would read as a count of 0x3333 and give 24 entries, so the single entry expected
  // below can only come from CONXX.DTA.
  const std::string plain = put("CON", std::string(512, '\x33'));
  for (const char* ticker : {"CON", "con"}) {
    const Read r = read_block(ticker);
    ASSERT_EQ(r.rc, 0) << ticker;
    EXPECT_EQ(r.entries.size(), 1u) << ticker;
  }
  FundEntryList two = {entry("A", 1), entry("B", 2)};
  int handle = -1;
  fund_write_block(2, "con", 2, 0, two, {}, 5400, handle, 0, 0, 0);
  EXPECT_EQ(read_block("CON").entries.size(), 2u);
  EXPECT_EQ(read_file("T/CON.DTA"), plain);

  // On a 40-block file only block 2 changes; nothing is ever grown or made.
  const std::string big = put("BIG", std::string(512, '\x44'), 40);
  fund_write_block(2, "BIG", 2, 0, two, {}, 5400, handle, 0, 0, 0);
  const std::string after = read_file("T/BIG.DTA");
  ASSERT_EQ(after.size(), big.size());
  EXPECT_EQ(after.substr(0, 512), big.substr(0, 512));
  EXPECT_EQ(after.substr(1024), big.substr(1024));
  // Two entries fill 44 bytes: the 4-byte header and twice 20.
  EXPECT_EQ(after.substr(512, 44), block_of(two, 5400, {}).substr(0, 44));

  // 700 bytes hold block 1 but only part of block 2, which ends at 1024. Such a file gives -1,
  // while a missing file or a name that is refused gives -2.
  const std::string short_file = std::string(700, '\x55');
  write_file("T/SHORT.DTA", short_file);
  const struct {
    const char* ticker;
    int keep_open;
    int rc;
  } reads[] = {{"NONE", 0, -2}, {"NONE", 1, -2},  {"../BIG", 0, -2},
               {"B*", 0, -2},   {"SHORT", 0, -1}, {"SHORT", 1, -1}};
  for (const auto& c : reads) {
    start();
    const Read r = read_block(c.ticker, c.keep_open);
    EXPECT_EQ(r.rc, c.rc) << c.ticker;
    EXPECT_EQ(r.handle, -1) << c.ticker;
    EXPECT_TRUE(r.entries.empty());
    EXPECT_FALSE(dialog_shown()) << c.ticker;
  }
  EXPECT_EQ(read_file("T/SHORT.DTA"), short_file);

  start();
  for (const char* ticker : {"NONE", "../BIG", "A/B"}) {
    handle = -1;
    fund_write_block(2, ticker, 2, 0, two, {}, 5400, handle, 0, 0, 0);
  }
  handle = -1;
  // The keep-open argument promises an open file but the handle is -1. The writer logs this and
  // does not open the file itself.
  fund_write_block(2, "BIG", 2, 0, two, {}, 5400, handle, 1, 0, 0);
  EXPECT_EQ(log_lines(), (Lines{"NONE - cannot open file", "../BIG - cannot open file",
                                "A/B - cannot open file", "BIG  file is supposed to be open"}));
  EXPECT_FALSE(std::filesystem::exists("T/NONE.DTA"));
  // This is where "../BIG" would have led from the T directory.
  EXPECT_FALSE(std::filesystem::exists("BIG.DTA"));
  EXPECT_EQ(read_file("T/BIG.DTA"), after);
  EXPECT_FALSE(dialog_shown());
}

}  // namespace
