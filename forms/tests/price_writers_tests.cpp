// Price-file writers: created files, day records where the readers find
// them, header updates and the relative-strength symbols.
#include "forms/price_writers.h"

#include <fcntl.h>

#include <filesystem>
#include <set>

#include "common/memory.h"
#include "market/history_series.h"
#include "market/tests/market_fixture.h"
#include "platform/files.h"
#include "tools/sampledata/sample_data.h"

namespace {

using PriceWriterTest = MarketTest;

// The arithmetic on weekdays counts from this day, so it has to be a Monday. In the file bytes it
// is 0x1569, stored low byte first as 69 15.
constexpr DayNumber kMonday = 5481;  // 2 Jan 1995

// Turns a count of weekdays into a calendar day: each full five become seven days and the rest are
// added. 40 gives 56 days on, 200 gives 280 and 3 gives 3. This holds when from is a Monday; from
// a later weekday the remainder could land on a weekend.
DayNumber weekdays_after(DayNumber from, int n) {
  return static_cast<DayNumber>(from + n / 5 * 7 + n % 5);
}

// Builds the 400-byte member list as 50 slots of 8 bytes, padded with NULs. Each replace swaps as
// many bytes as it inserts, so the length stays 400. A ticker of eight characters fills its slot
// without a terminator.
std::string members(std::initializer_list<const char*> tickers) {
  std::string list(400, '\0');
  int i = 0;
  for (const char* t : tickers) list.replace(8 * i++, std::strlen(t), t);
  return list;
}

// The list goes in as a bare pointer, so it must live as long as the result is used. A temporary
// list is fine inside a single call, where it lasts to the end of the full expression, but texts
// kept in a variable need a named list.
HeaderFieldTexts group_texts(const char* symbol, const std::string& list) {
  HeaderFieldTexts t;
  t.text[1] = symbol;
  t.text[2] = "Portfolio One";
  t.text[3] = "P";
  t.text[4] = "A";
  t.text[5] = "5481";
  t.text[7] = list.data();
  return t;
}

// The table holds fields 2 to 11, so field i sits at index i - 2. Its two null entries are fields
// 3 and 4, which the type and format arguments fill after the loop.
HeaderFieldTexts stock_texts(const char* ticker, const char* type, const char* format) {
  HeaderFieldTexts t;
  static const char* const rest[] = {"Intel Corp", nullptr, nullptr, "D", "NY", "URC1",
                                     "Y", "A", "OPTSET", "XYZ"};
  t.text[1] = ticker;
  for (int i = 2; i <= 11; ++i) t.text[i] = rest[i - 2];
  t.text[3] = type;
  t.text[4] = format;
  return t;
}

// The std::string comparison covers NUL bytes too, which a C string compare would stop at. A start
// past the end of the file throws, and a range that runs over the end comes back shorter.
std::string bytes(const std::string& file, size_t at, size_t n) { return file.substr(at, n); }

}  // namespace

// Days are 16-byte records, 32 to a block, and start at offset 1024, the third block. Weekday 40
// is 32 + 8, hence slot 8 of block 4; weekday 200 is 6 * 32 + 8, hence slot 8 of block 9. The '$'
// stays in the file name but is left out of the symbol in the header.
TEST_F(PriceWriterTest, GroupFileCreatedAndDaysWrittenWhereTheReaderFindsThem) {
  std::string list = members({"IBM", "INTC"});
  PriceFile file;
  ASSERT_EQ(px_create_group_file(file, group_texts("$ABC", list)), 0);
  std::string image = read_file("$ABC.IDD");
  ASSERT_EQ(image.size(), 5u * 512);
  EXPECT_EQ(bytes(image, 0, 5), std::string("ABC\0\0", 5));
  EXPECT_EQ(bytes(image, 5, 13), "Portfolio One");
  EXPECT_EQ(bytes(image, 40, 7), "PAZGRPZ");
  EXPECT_EQ(bytes(image, 47, 6), "\x69\x15\x69\x15\x69\x15");
  EXPECT_EQ(bytes(image, 90, 400), list);

  // 40 weekdays on: block 4 slot 8; 200 on: block 9 slot 8, the file grown.
  ASSERT_EQ(px_write_group_day(&file, 1, weekdays_after(kMonday, 40), prices(10, 11, 9, 10.5, 700)), 0);
  // Written without force, so the bytes are checked after the close has put out what is still held
  // in memory.
  ASSERT_EQ(px_write_group_day(&file, 0, weekdays_after(kMonday, 200), prices(20, 21, 19, 20.25, 900)), 0);
  EXPECT_EQ(file.last_day, weekdays_after(kMonday, 200));
  // Each written day moves the old last day into previous_last_day, so the two fields hold
  // weekdays 200 and 40.
  EXPECT_EQ(file.previous_last_day, weekdays_after(kMonday, 40));
  ASSERT_EQ(px_close(file, weekdays_after(kMonday, 200), 1), 0);
  image = read_file("$ABC.IDD");
  ASSERT_EQ(image.size(), 9u * 512);
  // Each price is a two-byte whole part and one byte of hundredths: 10.5 is 0A 00 32, as 0x32 is
  // 50. The volume follows in four bytes, 700 being 0x02BC. The explicit length 16 keeps the NULs
  // in the expected string.
  EXPECT_EQ(bytes(image, 3 * 512 + 128, 16), std::string("\x0A\0\0\x0B\0\0\x09\0\0\x0A\0\x32\xBC\x02\0\0", 16));
  // The close is the fourth price, 9 bytes into the record: 20 whole and 0x19, or 25, hundredths.
  EXPECT_EQ(bytes(image, 8 * 512 + 128 + 9, 3), std::string("\x14\0\x19", 3));

  PriceFile back;
  // px_open finds the file by the ticker in the structure, so it has to be set first.
  std::strcpy(back.ticker, "$ABC");
  ASSERT_EQ(px_open(back, 0), 0);
  EXPECT_EQ(back.last_day, weekdays_after(kMonday, 200));
  PriceDay d;
  ASSERT_EQ(px_read_day(1, &back, weekdays_after(kMonday, 200), d), 0);
  EXPECT_DOUBLE_EQ(d.close, 20.25);
  EXPECT_EQ(d.volume, 900u);
  px_close(back, 0, 0);
}

TEST_F(PriceWriterTest, CreatingOverAnExistingGroupFileEmptiesIt) {
  // Records left past block 5 would read as the new group's days.
  write_file("TECH.IDD", std::string(20 * 512, '\x55'));
  PriceFile file;
  ASSERT_EQ(px_create_group_file(file, group_texts("TECH", members({}))), 0);
  px_close(file, 0, 0);
  std::string image = read_file("TECH.IDD");
  ASSERT_EQ(image.size(), 5u * 512);
  EXPECT_EQ(bytes(image, 42, 5), "ZGRPZ");
  // Blocks 2 to 5 must be zero, with none of the 0x55 filling left where days will be read.
  EXPECT_EQ(image.substr(512), std::string(4 * 512, '\0'));
}

// A create that runs out of disk must remove a file it made or emptied, since what remains is no
// longer a usable price file. A stock create without truncate over an existing file did neither,
// so that file has to survive.
TEST_F(PriceWriterTest, FailedCreateLeavesNoFileWithoutItsMarker) {
  // The next open takes the lowest free descriptor.
  int probe = plat_open("PROBE", O_CREAT | O_RDWR, 0666);
  // Closing the probe frees its number for the create below, so the write limit can be set on a
  // descriptor before its file is opened. A descriptor left open in between would shift the
  // numbers and the limit would miss the file.
  plat_close(probe);
  struct Case {
    const char* name;
    const char* existing;  // nullptr: no file before
    int truncate;
    bool kept;  // a file the call did not make or empty stays
  } cases[] = {
      {"TECH.IDD", nullptr, 0, false},
      {"TECH.IDD", "old group", 0, false},
      {"INTC.DTA", nullptr, 0, false},
      {"INTC.DTA", "old stock", 1, false},
      {"INTC.DTA", "old stock", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.existing ? " over a file" : ""));
    // Drops what the case before left behind, so that a null existing really means no file.
    std::filesystem::remove(c.name);
    if (c.existing) write_file(c.name, c.existing);
    // 1000 bytes let the first 512-byte block through and stop the second, which would need 1024.
    plat_test_limit_writes(probe, 1000, 512);  // the disk fills within block 2
    PriceFile file;
    int rc = std::string(c.name) == "TECH.IDD"
                 ? px_create_group_file(file, group_texts("TECH", members({})))
                 : px_create_stock_file(c.truncate, file, "", kMonday, stock_texts("INTC", "S", "D"));
    plat_test_limit_writes(-1, 0, 0);
    // 28 is ENOSPC, passed through to the caller as the result.
    EXPECT_EQ(rc, 28);
    EXPECT_EQ(file.fd, -1);
    EXPECT_EQ(std::filesystem::exists(c.name), c.kept);
  }
  // The failing paths must give back their memory as well as the descriptor.
  EXPECT_EQ(mem_outstanding(), 0);
}

// The first day here is 5484, or 0x156C, and a new file without days holds it in all three header
// days. The eight old blocks must shrink to five, as the first argument asks for truncation.
TEST_F(PriceWriterTest, StockFileHeaderAndTruncation) {
  write_file("INTC.DTA", std::string(8 * 512, '\x55'));
  PriceFile file;
  ASSERT_EQ(px_create_stock_file(1, file, "", 5484, stock_texts("INTC", "S", "D")), 0);
  EXPECT_EQ(file.first_day, 5484);
  EXPECT_EQ(file.security_type, 'S');
  px_close(file, 0, 0);
  std::string image = read_file("INTC.DTA");
  ASSERT_EQ(image.size(), 5u * 512);
  EXPECT_EQ(bytes(image, 0, 18), std::string("INTC\0\0\0\0Intel Corp", 18));
  // Offsets 43 to 71 run without gaps: type, format, field 5, two bytes of field 6, six of field
  // 7, one each of fields 8 and 9, eight of field 10, three of field 11 and the five-byte marker.
  // Shorter texts are padded with NULs.
  EXPECT_EQ(bytes(image, 43, 29), std::string("SDDNYURC1\0\0YAOPTSET\0\0XYZZORVZ", 29));
  EXPECT_EQ(bytes(image, 72, 6), "\x6C\x15\x6C\x15\x6C\x15");

  PriceFile back;
  std::strcpy(back.ticker, "INTC");
  ASSERT_EQ(px_open(back, 0), 0);
  EXPECT_EQ(back.first_day, 5484);
  EXPECT_EQ(back.previous_last_day, 5484);
  px_close(back, 0, 0);
}

// The format decides how the fraction is stored. For 12.999, 'D' rounds 99.9 hundredths to 100
// (0x64) without carrying into the whole part, 'F' stores 31 (0x1F) and 'I' stores zero. Format
// '4' keeps ten-thousandths in two bytes: 12.5 gives 5000, or 0x1388.
TEST_F(PriceWriterTest, StockDayRecordsByFormat) {
  struct Case {
    const char* type;
    const char* format;
    double price;
    std::string stored;  // the open as written
  } cases[] = {
      {"S", "D", 12.999, std::string("\x0C\0\x64", 3)},
      {"S", "F", 12.999, std::string("\x0C\0\x1F", 3)},
      {"S", "4", 12.5, std::string("\x0C\0\x88\x13", 4)},
      {"O", "I", 12.999, std::string("\x0C\0\0\0", 4)},
      // A whole part above 65535 keeps the largest, without a fraction.
      {"S", "D", 70000.75, std::string("\xFF\xFF\0", 3)},
      {"S", "4", 70000.75, std::string("\xFF\xFF\0\0", 4)},
      {"S", "D", 65535.5, std::string("\xFF\xFF\x32", 3)},
      // The fraction in single precision, the rounding in double.
      {"S", "D", 12.005, std::string("\x0C\0\0", 3)},
      {"S", "4", 1234.5678, std::string("\xD2\x04\x2E\x16", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + c.format);
    // The create below does not truncate, so a file from the case before would keep its old
    // contents.
    std::filesystem::remove("INTC.DTA");
    PriceFile file;
    ASSERT_EQ(px_create_stock_file(0, file, "", kMonday, stock_texts("INTC", c.type, c.format)), 0);
    PriceDay p = prices(c.price, c.price, c.price, c.price, 4321);
    p.open_interest = 77;
    DayNumber day = weekdays_after(kMonday, 3);
    ASSERT_EQ(px_write_day(&file, 1, day, p), 0);
    ASSERT_EQ(px_close(file, day, 1), 0);
    int size = px_record_size(c.type[0], c.format[0]);
    std::string image = read_file("INTC.DTA");
    // Weekday 3 is in the first day block whatever the record size, so its offset is simply three
    // records past 1024.
    EXPECT_EQ(bytes(image, 1024 + 3 * size, c.stored.size()), c.stored);

    PriceFile back;
    std::strcpy(back.ticker, "INTC");
    ASSERT_EQ(px_open(back, 0), 0);
    EXPECT_EQ(back.last_day, day);
    PriceDay d;
    ASSERT_EQ(px_read_day(1, &back, day, d), 0);
    EXPECT_EQ(d.volume, 4321u);
    // Open interest has a place in type 'O' records; for the other types the 77 is dropped and
    // reads back as 0.
    EXPECT_EQ(d.open_interest, c.type[0] == 'O' ? 77u : 0u);
    px_close(back, 0, 0);
  }
}

TEST_F(PriceWriterTest, FundRecordsKeepTheirVolumeBytesAndCachedBlocksCollectRecords) {
  PriceFile file;
  ASSERT_EQ(px_create_stock_file(0, file, "", kMonday, stock_texts("FUND", "M", "D")), 0);
  // Volume bytes already in the block stay for type 'M'.
  uint8_t junk[4] = {1, 2, 3, 4};
  // Record numbers start at 1: (1024 + 12) / 4 + 1 is 260, and 259 records of 4 bytes end at 1036.
  // That is the volume of the first day, behind four 3-byte prices.
  ASSERT_EQ(blk_write_record(file.fd, static_cast<int16_t>((1024 + 12) / 4 + 1), 4, junk), 0);
  ASSERT_EQ(px_write_day(&file, 1, kMonday, prices(5, 5, 5, 5, 999)), 0);
  // This day shares the block of the one before and does not pass force, so both records must come
  // out together when the file is closed.
  ASSERT_EQ(px_write_day(&file, 0, kMonday + 1, prices(6, 6, 6, 6, 999)), 0);
  px_close(file, kMonday + 1, 1);
  std::string image = read_file("FUND.DTA");
  EXPECT_EQ(bytes(image, 1024 + 12, 4), "\x01\x02\x03\x04");
  EXPECT_EQ(image[1024], 5);
  EXPECT_EQ(image[1024 + 16], 6);
}

// Covers a day before the file's first day, a null file and names that are no plain ticker. The
// null file counts as nothing to do and gives 0, while the others give -1.
TEST_F(PriceWriterTest, RefusedDaysAndNamesWriteNothing) {
  PriceFile file;
  ASSERT_EQ(px_create_stock_file(0, file, "", kMonday, stock_texts("INTC", "S", "D")), 0);
  std::string before = read_file("INTC.DTA");
  // Three days before the Monday is a Friday, so this is refused for lying before the first day
  // and not as a weekend.
  EXPECT_EQ(px_write_day(&file, 1, kMonday - 3, prices(1, 1, 1, 1, 1)), -1);
  EXPECT_EQ(px_write_day(nullptr, 0, kMonday, prices(1, 1, 1, 1, 1)), 0);
  px_close(file, 0, 0);
  EXPECT_EQ(read_file("INTC.DTA"), before);

  // The directory has to exist, or "SUB/X" would fail for want of it even if the name were
  // accepted.
  std::filesystem::create_directories("SUB");
  for (const char* bad : {"../X", "SUB/X", "A.B", ""}) {
    SCOPED_TRACE(bad);
    PriceFile f;
    EXPECT_EQ(px_create_stock_file(0, f, "", kMonday, stock_texts(bad, "S", "D")), -1);
    EXPECT_EQ(px_create_group_file(f, group_texts(bad, members({}))), -1);
  }
  EXPECT_TRUE(std::filesystem::is_empty("SUB"));
  EXPECT_FALSE(std::filesystem::exists("X.DTA"));
}

TEST_F(PriceWriterTest, GroupHeaderUpdateKeepsDaysAndSymbols) {
  PriceFile file;
  ASSERT_EQ(px_create_group_file(file, group_texts("TECH", members({"IBM", "INTC"}))), 0);
  ASSERT_EQ(px_write_group_day(&file, 1, kMonday + 2, prices(1, 2, 1, 2, 3)), 0);
  px_close(file, kMonday + 2, 1);
  // Symbols and a day are written before the update, so there is something in the file that it
  // could wrongly clear.
  ASSERT_EQ(px_write_rs_symbols(0, "TECH", "SPX", "NYA"), 0);
  std::string before = read_file("TECH.IDD");

  std::string list = members({"AAPL"});
  HeaderFieldTexts t = group_texts("TECH", list);
  t.text[2] = "Tech";
  t.text[4] = "I";
  // The texts still carry 5481 in field 5, but the update must leave the header days as the day
  // writer set them.
  ASSERT_EQ(px_update_group_header(t), 0);
  std::string after = read_file("TECH.IDD");
  // "Tech" is followed by 31 NULs to fill the 35-byte name, so nothing of the longer "Portfolio
  // One" remains behind it.
  EXPECT_EQ(bytes(after, 5, 37), std::string("Tech", 4) + std::string(31, '\0') + "PI");
  EXPECT_EQ(bytes(after, 42, 48), bytes(before, 42, 48));  // marker, days, symbols
  EXPECT_EQ(bytes(after, 90, 400), list);
  EXPECT_EQ(after.substr(512), before.substr(512));

  HeaderFieldTexts missing = group_texts("NONE", list);
  EXPECT_NE(px_update_group_header(missing), 0);
  EXPECT_FALSE(std::filesystem::exists("NONE.IDD"));
}

// The first argument picks the symbols: 0 writes both, 1 the first and 2 the second, and the one
// not picked is ignored and may be null. Each has 8 bytes, at 80 and 88 in a stock file and at 53
// and 61 in a group file.
TEST_F(PriceWriterTest, RelativeStrengthSymbolsOneOrBoth) {
  PriceFile file;
  ASSERT_EQ(px_create_stock_file(0, file, "", kMonday, stock_texts("INTC", "S", "D")), 0);
  px_close(file, 0, 0);
  ASSERT_EQ(px_write_rs_symbols(0, "INTC", "LONGSYMB", "SPX"), 0);
  ASSERT_EQ(px_write_rs_symbols(2, "INTC", "IGNORED", "NYA"), 0);
  std::string image = read_file("INTC.DTA");
  EXPECT_EQ(bytes(image, 80, 16), std::string("LONGSYMBNYA\0\0\0\0\0", 16));
  ASSERT_EQ(px_write_rs_symbols(1, "INTC", "INDU", nullptr), 0);
  // "INDU" must clear the last four bytes of "LONGSYMB", which had filled its field without a
  // terminator.
  EXPECT_EQ(bytes(read_file("INTC.DTA"), 80, 16), std::string("INDU\0\0\0\0NYA\0\0\0\0\0", 16));

  PriceFile group;
  ASSERT_EQ(px_create_group_file(group, group_texts("TECH", members({}))), 0);
  px_close(group, 0, 0);
  ASSERT_EQ(px_write_rs_symbols(0, "TECH", "SPX", "NYA"), 0);
  EXPECT_EQ(bytes(read_file("TECH.IDD"), 53, 16), std::string("SPX\0\0\0\0\0NYA\0\0\0\0\0", 16));
  EXPECT_EQ(px_write_rs_symbols(0, "NONE", "SPX", "NYA"), -1);
}

// A refused or failed write must not move the last days, neither in the open structure nor in the
// header that the close writes. Otherwise readers would take a day for present that has no record.
TEST_F(PriceWriterTest, DaysRefusedOrFailedLeaveTheLastDays) {
  PriceFile file;
  ASSERT_EQ(px_create_stock_file(0, file, "", kMonday, stock_texts("INTC", "S", "D")), 0);
  ASSERT_EQ(px_write_day(&file, 1, kMonday + 1, prices(1, 1, 1, 1, 1)), 0);
  std::string before = read_file("INTC.DTA");
  // Saturday and Sunday would take the next Monday's slot.
  for (DayNumber weekend : {static_cast<DayNumber>(kMonday + 5), static_cast<DayNumber>(kMonday + 6)}) {
    EXPECT_EQ(px_write_day(&file, 0, weekend, prices(9, 9, 9, 9, 9)), -1) << weekend;
  }
  EXPECT_EQ(read_file("INTC.DTA"), before);

  plat_test_limit_writes(file.fd, 0, 512);  // a full disk
  EXPECT_EQ(px_write_day(&file, 0, kMonday + 7, prices(2, 2, 2, 2, 2)), 28);
  plat_test_limit_writes(-1, 0, 0);
  EXPECT_EQ(file.last_day, kMonday + 1);
  EXPECT_EQ(file.previous_last_day, kMonday);
  // The close is given the day that failed, yet the header must keep the last day really written.
  ASSERT_EQ(px_close(file, kMonday + 7, 1), 0);
  PriceFile back;
  std::strcpy(back.ticker, "INTC");
  ASSERT_EQ(px_open(back, 0), 0);
  EXPECT_EQ(back.last_day, kMonday + 1);
  px_close(back, 0, 0);
}

// A block cached under its descriptor alone would outlive the file, because the next open gets the
// same number. A's block, with a 7 in slot 0, would then be taken for B's and written into it.
TEST_F(PriceWriterTest, CachedBlockBelongsToTheOpenFile) {
  PriceFile a;
  ASSERT_EQ(px_create_stock_file(0, a, "", kMonday, stock_texts("AAA", "S", "D")), 0);
  ASSERT_EQ(px_write_day(&a, 1, kMonday, prices(7, 7, 7, 7, 7)), 0);
  const int fd = a.fd;
  ASSERT_EQ(px_close(a, kMonday, 1), 0);
  // B gets A's descriptor; its first write does not pass force.
  write_file("BBB.DTA", price_file("BBB", 'S', 'D', kMonday, kMonday, {}));
  PriceFile b;
  std::strcpy(b.ticker, "BBB");
  ASSERT_EQ(px_open(b, 0), 0);
  // Without the same descriptor the case would not arise, so this is a precondition and stops the
  // test.
  ASSERT_EQ(b.fd, fd);
  ASSERT_EQ(px_write_day(&b, 0, kMonday + 1, prices(5, 5, 5, 5, 5)), 0);
  // A read right after a write gives the new values.
  PriceDay d;
  // Loads the block before the day is written, so the unforced read below would give old values if
  // the write did not reach the read side.
  ASSERT_EQ(px_read_day(1, &b, kMonday + 2, d), 0);
  ASSERT_EQ(px_write_day(&b, 0, kMonday + 2, prices(6, 6, 6, 6, 6)), 0);
  ASSERT_EQ(px_read_day(0, &b, kMonday + 2, d), 0);
  EXPECT_DOUBLE_EQ(d.close, 6);
  px_close(b, kMonday + 2, 1);
  std::string block = bytes(read_file("BBB.DTA"), 1024, 512);
  std::string expected(512, '\0');
  expected.replace(16, 3, "\x05\0\0", 3);
  expected.replace(32, 3, "\x06\0\0", 3);
  EXPECT_EQ(block.substr(0, 16), expected.substr(0, 16));  // nothing of A's day
  EXPECT_EQ(block.substr(16, 3), expected.substr(16, 3));
  EXPECT_EQ(block.substr(32, 3), expected.substr(32, 3));
}

TEST_F(PriceWriterTest, RecordsAddressedByTheirBlocksRecordCount) {
  // '4' with type 'O': 24-byte records, 21 to a block.
  PriceFile file;
  ASSERT_EQ(px_create_stock_file(0, file, "", kMonday, stock_texts("OPT", "O", "4")), 0);
  // 21 records of 24 bytes take 504 bytes and leave 8 unused. Weekday 21 therefore starts block 4
  // at offset 1536, not at 1024 + 504 = 1528.
  ASSERT_EQ(px_write_day(&file, 1, weekdays_after(kMonday, 21), prices(3, 3, 3, 3, 1)), 0);
  px_close(file, 0, 1);
  EXPECT_EQ(bytes(read_file("OPT.DTA"), 3 * 512, 4), std::string("\x03\0\0\0", 4));

  // A file cut inside block 4 keeps its bytes when it grows to block 5.
  ASSERT_EQ(px_create_stock_file(0, file, "", kMonday, stock_texts("CUT", "S", "D")), 0);
  ASSERT_EQ(px_write_day(&file, 1, weekdays_after(kMonday, 32), prices(4, 4, 4, 4, 4)), 0);
  px_close(file, 0, 1);
  // 1792 is three and a half blocks. Weekday 32 sits at offset 1536, in the half that remains, and
  // weekday 64 needs block 5, so the file grows across the cut.
  std::filesystem::resize_file("CUT.DTA", 1792);
  std::string cut = read_file("CUT.DTA");
  std::strcpy(file.ticker, "CUT");
  ASSERT_EQ(px_open(file, 0), 0);
  ASSERT_EQ(px_write_day(&file, 1, weekdays_after(kMonday, 64), prices(8, 8, 8, 8, 8)), 0);
  px_close(file, 0, 1);
  std::string grown = read_file("CUT.DTA");
  ASSERT_EQ(grown.size(), 5u * 512);
  // The header block is left out, since the last days in it change with the new record.
  EXPECT_EQ(grown.substr(512, 1792 - 512), cut.substr(512));
  EXPECT_EQ(grown[4 * 512], 8);
}

TEST_F(PriceWriterTest, LongNamesStayInTheirFields) {
  const char* name = "A Name Of Forty Characters For Its Field";
  ASSERT_EQ(std::strlen(name), 40u);
  // Named because g keeps a pointer into it until the create has run.
  const std::string list = members({});
  HeaderFieldTexts g = group_texts("TECH", list);
  g.text[2] = name;
  PriceFile file;
  ASSERT_EQ(px_create_group_file(file, g), 0);
  px_close(file, 0, 0);
  // The name is cut to 35 characters with no terminator, and the type follows at once at offset
  // 40.
  EXPECT_EQ(bytes(read_file("TECH.IDD"), 5, 42), std::string(name, 35) + "PAZGRPZ");
}

// Writing back a full block would stretch the 300-byte file to 512 with bytes it never held. The
// result is 1, apart from the -1 for a file that is not found.
TEST_F(PriceWriterTest, ShortHeaderBlockIsNotWritten) {
  std::string short_group = price_file("TECH", 'S', 'D', kMonday, kMonday, {}).substr(0, 300);
  write_file("TECH.IDD", short_group);
  write_file("INTC.DTA", short_group);
  EXPECT_EQ(px_update_group_header(group_texts("TECH", members({"IBM"}))), 1);
  EXPECT_EQ(px_write_rs_symbols(0, "INTC", "SPX", "TECH"), 1);
  EXPECT_EQ(px_write_rs_symbols(0, "TECH", "SPX", "NYA", PX_GROUP_ONLY), 1);
  EXPECT_EQ(read_file("TECH.IDD"), short_group);
  EXPECT_EQ(read_file("INTC.DTA"), short_group);
}

TEST_F(PriceWriterTest, RelativeStrengthSymbolsByLookupAndTickerAsGiven) {
  PriceFile file;
  ASSERT_EQ(px_create_stock_file(0, file, "", kMonday, stock_texts("G1", "S", "D")), 0);
  px_close(file, 0, 0);
  ASSERT_EQ(px_create_group_file(file, group_texts("G1", members({}))), 0);
  px_close(file, 0, 0);
  ASSERT_EQ(px_create_stock_file(0, file, "", kMonday, stock_texts("ABCDEFGH", "S", "D")), 0);
  px_close(file, 0, 0);
  const std::string stock = read_file("G1.DTA"), group = read_file("G1.IDD"),
                    long_one = read_file("ABCDEFGH.DTA");

  // A group whose symbol is also a ticker gets its symbols in its .IDD.
  ASSERT_EQ(px_write_rs_symbols(2, "G1", nullptr, "S1", PX_GROUP_ONLY), 0);
  EXPECT_EQ(read_file("G1.DTA"), stock);
  std::string expected = group;
  // 61 is the second symbol of a group header, 53 + 8; the first was passed as null and stays as
  // it was.
  expected.replace(61, 8, std::string("S1\0\0\0\0\0\0", 8));
  EXPECT_EQ(read_file("G1.IDD"), expected);

  // Quiet: no dialog for a missing file; a long ticker is never cut.
  EXPECT_EQ(px_write_rs_symbols(0, "NONE", "SPX", "NYA"), -1);
  // Cut to eight characters this ticker would name ABCDEFGH.DTA, which exists, and the symbols
  // would land in the wrong stock.
  EXPECT_EQ(px_write_rs_symbols(0, "ABCDEFGHI", "SPX", "NYA"), -1);
  EXPECT_EQ(px_write_rs_symbols(0, "../G1", "SPX", "NYA"), -1);
  EXPECT_EQ(px_write_rs_symbols(0, nullptr, "SPX", "NYA"), -1);
  EXPECT_EQ(g_capture.waits, 0);
  EXPECT_EQ(read_file("ABCDEFGH.DTA"), long_one);
  // Nor cut to the group symbol's six characters.
  ASSERT_EQ(px_create_group_file(file, group_texts("LONGSY", members({}))), 0);
  px_close(file, 0, 0);
  const std::string six = read_file("LONGSY.IDD");
  EXPECT_EQ(px_write_rs_symbols(0, "LONGSYM", "SPX", "NYA"), -1);
  EXPECT_EQ(read_file("LONGSY.IDD"), six);
}

// Every generated stock's days read back and written into a new file give
// the generator's day blocks byte for byte.
TEST(PriceWriterRoundTrip, GeneratedFilesRewrittenByteForByte) {
  TempDir dir;
  reset_platform({{"ORV_SCREEN", dir.file("screen.log")}, {"ORV_CLOCK", "1995-01-06 18:00:00"}});
  SampleOptions options;
  options.dir = dir.file("w");
  options.stocks = 40;
  options.funds = 2;
  options.days = 300;
  options.mixed_formats = true;
  std::string error;
  ASSERT_EQ(sd_generate(options, error), 0) << error;
  ScopedCwd cwd(options.dir);
  dt_holiday_year = 0;
  prm_params = SystemParams{};
  prm_read_params(0);
  std::filesystem::create_directory("NEW");

  std::set<char> formats;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator("TICKERS")) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".DTA") continue;
    SCOPED_TRACE(name);
    PriceFile old_file;
    std::strncpy(old_file.ticker, entry.path().stem().c_str(), 8);
    ASSERT_EQ(px_open(old_file, 0), 0);
    // The header's first eleven fields, as the master list holds them.
    static const int kStarts[] = {0, 8, 43, 44, 45, 46, 48, 54, 55, 56, 64, 67};
    // Owns the copies that texts points to, so it has to outlive the create call.
    std::string fields[12];
    HeaderFieldTexts texts;
    for (int i = 1; i <= 11; ++i) {
      const char* at = reinterpret_cast<const char*>(old_file.header) + kStarts[i - 1];
      fields[i].assign(at, strnlen(at, kStarts[i] - kStarts[i - 1]));
      texts.text[i] = fields[i].c_str();
    }
    PriceFile new_file;
    ASSERT_EQ(px_create_stock_file(1, new_file, "NEW\\", old_file.first_day, texts), 0);
    for (int d = old_file.first_day; d <= old_file.last_day; ++d) {
      // Weekdays count from Monday as 0, so 5 and 6 are the weekend, which the day writer refuses
      // with -1.
      if (dt_weekday(d) > 4) continue;
      PriceDay day;
      ASSERT_EQ(px_read_day(0, &old_file, static_cast<DayNumber>(d), day), 0);
      ASSERT_EQ(px_write_day(&new_file, 0, static_cast<DayNumber>(d), day), 0);
    }
    formats.insert(old_file.price_format);
    // The new file must be closed before the comparison, since unforced writes may still be held
    // in memory.
    ASSERT_EQ(px_close(new_file, old_file.last_day, 1), 0);
    px_close(old_file, 0, 0);
    const std::string before = read_file(entry.path().string()), after = read_file("NEW/" + name);
    // Makes sure at least one day block is there; comparing from offset 1024 would otherwise throw
    // or compare nothing.
    ASSERT_GE(before.size(), 3u * 512);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(after.substr(1024) == before.substr(1024));
    ++files;

    // The history load reads the new file as the old one.
    PriceFile loaded;
    std::strncpy(loaded.ticker, entry.path().stem().c_str(), 8);
    // A copy, because the line below overwrites the array. It is put back before the original is
    // loaded, or both loads would read the new file.
    const std::string tickers = prm_params.directories[DIR_TICKER];
    std::strcpy(prm_params.directories[DIR_TICKER], "NEW\\");
    int rc = px_load_history(loaded, kSeriesDays, 0, 0);
    // Both loads fill the same ind_series, so the value has to be taken before the second one.
    const float new_close = ind_series.close[kSeriesDays - 1];
    std::strcpy(prm_params.directories[DIR_TICKER], tickers.c_str());
    PriceFile original;
    std::strncpy(original.ticker, entry.path().stem().c_str(), 8);
    EXPECT_EQ(px_load_history(original, kSeriesDays, 0, 0), rc);
    EXPECT_EQ(ind_series.close[kSeriesDays - 1], new_close);
  }
  EXPECT_GT(files, 40);
  // Each format has its own record layout, so the byte comparison means little for one that the
  // generated files lack.
  for (char f : {'D', 'F', '4', 'I'}) EXPECT_TRUE(formats.count(f)) << f;
}
