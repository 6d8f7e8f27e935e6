// Price-file writers: created files, day records where the readers find
// them, header updates and the relative-strength symbols.
#include "forms/price_writers.h"

#include <filesystem>

#include "market/tests/market_fixture.h"

namespace {

using PriceWriterTest = MarketTest;

constexpr DayNumber kMonday = 5481;  // 2 Jan 1995

DayNumber weekdays_after(DayNumber from, int n) {
  return static_cast<DayNumber>(from + n / 5 * 7 + n % 5);
}

std::string members(std::initializer_list<const char*> tickers) {
  std::string list(400, '\0');
  int i = 0;
  for (const char* t : tickers) list.replace(8 * i++, std::strlen(t), t);
  return list;
}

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

std::string bytes(const std::string& file, size_t at, size_t n) { return file.substr(at, n); }

}  // namespace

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
  ASSERT_EQ(px_write_group_day(&file, 0, weekdays_after(kMonday, 200), prices(20, 21, 19, 20.25, 900)), 0);
  EXPECT_EQ(file.last_day, weekdays_after(kMonday, 200));
  EXPECT_EQ(file.previous_last_day, weekdays_after(kMonday, 40));
  ASSERT_EQ(px_close(file, weekdays_after(kMonday, 200), 1), 0);
  image = read_file("$ABC.IDD");
  ASSERT_EQ(image.size(), 9u * 512);
  EXPECT_EQ(bytes(image, 3 * 512 + 128, 16), std::string("\x0A\0\0\x0B\0\0\x09\0\0\x0A\0\x32\xBC\x02\0\0", 16));
  EXPECT_EQ(bytes(image, 8 * 512 + 128 + 9, 3), std::string("\x14\0\x19", 3));

  PriceFile back;
  std::strcpy(back.ticker, "$ABC");
  ASSERT_EQ(px_open(back, 0), 0);
  EXPECT_EQ(back.last_day, weekdays_after(kMonday, 200));
  PriceDay d;
  ASSERT_EQ(px_read_day(1, &back, weekdays_after(kMonday, 200), d), 0);
  EXPECT_DOUBLE_EQ(d.close, 20.25);
  EXPECT_EQ(d.volume, 900u);
  px_close(back, 0, 0);
}

TEST_F(PriceWriterTest, CreatingOverAnExistingGroupFileKeepsItsLaterBlocks) {
  write_file("TECH.IDD", std::string(7 * 512, '\x55'));
  PriceFile file;
  ASSERT_EQ(px_create_group_file(file, group_texts("TECH", members({}))), 0);
  px_close(file, 0, 0);
  std::string image = read_file("TECH.IDD");
  ASSERT_EQ(image.size(), 7u * 512);
  EXPECT_EQ(image.substr(512, 4 * 512), std::string(4 * 512, '\0'));
  EXPECT_EQ(image.substr(5 * 512), std::string(2 * 512, '\x55'));
}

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
  EXPECT_EQ(bytes(image, 43, 29), std::string("SDDNYURC1\0\0YAOPTSET\0\0XYZZORVZ", 29));
  EXPECT_EQ(bytes(image, 72, 6), "\x6C\x15\x6C\x15\x6C\x15");

  PriceFile back;
  std::strcpy(back.ticker, "INTC");
  ASSERT_EQ(px_open(back, 0), 0);
  EXPECT_EQ(back.first_day, 5484);
  EXPECT_EQ(back.previous_last_day, 5484);
  px_close(back, 0, 0);
}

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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + c.format);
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
    EXPECT_EQ(bytes(image, 1024 + 3 * size, c.stored.size()), c.stored);

    PriceFile back;
    std::strcpy(back.ticker, "INTC");
    ASSERT_EQ(px_open(back, 0), 0);
    EXPECT_EQ(back.last_day, day);
    PriceDay d;
    ASSERT_EQ(px_read_day(1, &back, day, d), 0);
    EXPECT_EQ(d.volume, 4321u);
    EXPECT_EQ(d.open_interest, c.type[0] == 'O' ? 77u : 0u);
    px_close(back, 0, 0);
  }
}

TEST_F(PriceWriterTest, FundRecordsKeepTheirVolumeBytesAndCachedBlocksCollectRecords) {
  PriceFile file;
  ASSERT_EQ(px_create_stock_file(0, file, "", kMonday, stock_texts("FUND", "M", "D")), 0);
  // Volume bytes already in the block stay for type 'M'.
  uint8_t junk[4] = {1, 2, 3, 4};
  ASSERT_EQ(blk_write_record(file.fd, static_cast<int16_t>((1024 + 12) / 4 + 1), 4, junk), 0);
  ASSERT_EQ(px_write_day(&file, 1, kMonday, prices(5, 5, 5, 5, 999)), 0);
  ASSERT_EQ(px_write_day(&file, 0, kMonday + 1, prices(6, 6, 6, 6, 999)), 0);
  px_close(file, kMonday + 1, 1);
  std::string image = read_file("FUND.DTA");
  EXPECT_EQ(bytes(image, 1024 + 12, 4), "\x01\x02\x03\x04");
  EXPECT_EQ(image[1024], 5);
  EXPECT_EQ(image[1024 + 16], 6);
}

TEST_F(PriceWriterTest, RefusedDaysAndNamesWriteNothing) {
  PriceFile file;
  ASSERT_EQ(px_create_stock_file(0, file, "", kMonday, stock_texts("INTC", "S", "D")), 0);
  std::string before = read_file("INTC.DTA");
  EXPECT_EQ(px_write_day(&file, 1, kMonday - 3, prices(1, 1, 1, 1, 1)), -1);
  EXPECT_EQ(px_write_day(nullptr, 0, kMonday, prices(1, 1, 1, 1, 1)), 0);
  px_close(file, 0, 0);
  EXPECT_EQ(read_file("INTC.DTA"), before);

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
  ASSERT_EQ(px_write_rs_symbols(0, "TECH", "SPX", "NYA"), 0);
  std::string before = read_file("TECH.IDD");

  std::string list = members({"AAPL"});
  HeaderFieldTexts t = group_texts("TECH", list);
  t.text[2] = "Tech";
  t.text[4] = "I";
  ASSERT_EQ(px_update_group_header(t), 0);
  std::string after = read_file("TECH.IDD");
  EXPECT_EQ(bytes(after, 5, 37), std::string("Tech", 4) + std::string(31, '\0') + "PI");
  EXPECT_EQ(bytes(after, 42, 48), bytes(before, 42, 48));  // marker, days, symbols
  EXPECT_EQ(bytes(after, 90, 400), list);
  EXPECT_EQ(after.substr(512), before.substr(512));

  HeaderFieldTexts missing = group_texts("NONE", list);
  EXPECT_NE(px_update_group_header(missing), 0);
  EXPECT_FALSE(std::filesystem::exists("NONE.IDD"));
}

TEST_F(PriceWriterTest, RelativeStrengthSymbolsOneOrBoth) {
  PriceFile file;
  ASSERT_EQ(px_create_stock_file(0, file, "", kMonday, stock_texts("INTC", "S", "D")), 0);
  px_close(file, 0, 0);
  ASSERT_EQ(px_write_rs_symbols(0, "INTC", "LONGSYMB", "SPX"), 0);
  ASSERT_EQ(px_write_rs_symbols(2, "INTC", "IGNORED", "NYA"), 0);
  std::string image = read_file("INTC.DTA");
  EXPECT_EQ(bytes(image, 80, 16), std::string("LONGSYMBNYA\0\0\0\0\0", 16));
  ASSERT_EQ(px_write_rs_symbols(1, "INTC", "INDU", nullptr), 0);
  EXPECT_EQ(bytes(read_file("INTC.DTA"), 80, 16), std::string("INDU\0\0\0\0NYA\0\0\0\0\0", 16));

  PriceFile group;
  ASSERT_EQ(px_create_group_file(group, group_texts("TECH", members({}))), 0);
  px_close(group, 0, 0);
  ASSERT_EQ(px_write_rs_symbols(0, "TECH", "SPX", "NYA"), 0);
  EXPECT_EQ(bytes(read_file("TECH.IDD"), 53, 16), std::string("SPX\0\0\0\0\0NYA\0\0\0\0\0", 16));
  EXPECT_EQ(px_write_rs_symbols(0, "NONE", "SPX", "NYA"), -1);
}
