// Portfolio position files walked and stored, accounts read, file names.
#include "forms/account_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/block_file.h"
#include "market/keyed_file.h"
#include "market/params.h"
#include "testsupport/testsupport.h"

namespace {

// Each test runs in a temporary directory of its own with default parameters. `dir` is declared
// before `cwd`, and members are destroyed in reverse order, so `cwd` goes first, while the
// directory it refers to still exists.
struct AccountReaderTest : ::testing::Test {
  TempDir dir;
  ScopedCwd cwd{dir.path};
  void SetUp() override {
    reset_platform();
    prm_params = SystemParams{};
  }
  // Runs even when an assertion has ended the test early, and before the fixture's members are
  // destroyed, so no slot stays open into the next test.
  void TearDown() override { kf_close_all(); }
  // `name` is taken by value because kf_call is handed a writable buffer. A failed ASSERT here
  // leaves only this helper; the calling test goes on.
  void open(int slot, std::string name) {
    ASSERT_EQ(kf_call(slot, 0, 'O', name.data(), 0, nullptr, nullptr, nullptr, 0), 0);
  }
};

// Bytes first get the pattern 1, 2, 3 and so on, then the known fields are laid over it. Bytes
// outside those fields thus hold nonzero values, and a store that lost or moved them would show
// up. The pattern must come first or it would wipe the fields.
PositionRecord position(char kind, const char* symbol, DayNumber date, uint16_t shares, char letter) {
  PositionRecord r;
  for (int i = 0; i < kPositionRecordBytes; ++i) r.bytes[i] = static_cast<uint8_t>(i + 1);
  std::span<uint8_t> b(r.bytes, kPositionRecordBytes);
  blk_put_coded16(b, 2, date);
  r.bytes[4] = static_cast<uint8_t>(letter);
  r.bytes[6] = static_cast<uint8_t>(kind);
  pft_set_position_symbol(r, symbol);
  blk_put_u16(b, 19, shares);
  return r;
}

}  // namespace

TEST_F(AccountReaderTest, PositionsWalkInKeyOrderAndStoreBackWhole) {
  open(0, "PFT00001");
  char key[KF_TEXT_SIZE];
  PositionRecord got;
  EXPECT_LE(pft_first_position(0, key, got), 0);  // an empty file delivers nothing

  // Keys go in as B2, C3, A1, so insertion order cannot pass for key order. 40000 is above 32767:
  // read as a signed 16-bit number it would come back as -25536.
  ASSERT_GT(pft_store_position(0, position('S', "INTC", 5484, 40000, 's'), "B2"), 0);
  ASSERT_GT(pft_store_position(0, position('E', "IBMAB", 5400, 10, 'L'), "C3"), 0);
  ASSERT_GT(pft_store_position(0, position('S', "IBM", 5300, 100, 'L'), "A1"), 0);
  kf_close_all();
  open(0, "PFT00001");

  std::vector<std::string> keys, symbols;
  // A positive status means a record was delivered; zero or less ends the walk.
  for (int s = pft_first_position(0, key, got); s > 0; s = pft_next_position(0, key, got)) {
    keys.push_back(key);
    symbols.push_back(pft_position_symbol(got));
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"A1", "B2", "C3"}));
  EXPECT_EQ(symbols, (std::vector<std::string>{"IBM", "INTC", "IBMAB"}));

  // The second record in key order is B2, the short INTC position. `key` then still holds "B2",
  // which the store further down reuses.
  ASSERT_GT(pft_first_position(0, key, got), 0);
  ASSERT_GT(pft_next_position(0, key, got), 0);
  EXPECT_EQ(pft_position_kind(got), 'S');
  EXPECT_EQ(pft_position_date(got), 5484);
  EXPECT_EQ(pft_position_shares(got), 40000);
  EXPECT_TRUE(pft_position_is_short(got));

  // A symbol change rewrites the symbol only.
  PositionRecord before = got;
  pft_set_position_symbol(got, "INTL");
  ASSERT_GT(pft_store_position(0, got, key), 0);
  ASSERT_GT(pft_first_position(0, key, got), 0);
  ASSERT_GT(pft_next_position(0, key, got), 0);
  EXPECT_EQ(pft_position_symbol(got), "INTL");
  // Bytes 10 to 18 are left out of the two comparisons, as the symbol lies there; date, letter and
  // kind come before them, the shares from byte 19.
  EXPECT_EQ(std::memcmp(got.bytes, before.bytes, 10), 0);
  EXPECT_EQ(std::memcmp(got.bytes + 19, before.bytes + 19, kPositionRecordBytes - 19), 0);
}

TEST_F(AccountReaderTest, AccountReadByNumber) {
  open(1, ml_account_list_path());
  AccountRecord a{};
  std::strcpy(a.account, "00042");
  std::strcpy(a.name, "Retirement");
  std::strcpy(a.number4, "250");
  char text[KF_TEXT_SIZE] = "00042";
  ASSERT_GT(ml_call(1, 0, 'S', text, a), 0);

  AccountRecord got{};
  EXPECT_GT(pft_read_account(1, "00042", got), 0);
  EXPECT_STREQ(got.name, "Retirement");
  // The text counts hundredths: "250" reads as 2.5.
  EXPECT_DOUBLE_EQ(pft_hundredths(got.number4), 2.5);
  EXPECT_EQ(pft_read_account(1, "00043", got), 0);
  EXPECT_EQ(pft_read_account(1, "", got), 0);
}

TEST_F(AccountReaderTest, FileNamesStayInTheirDirectories) {
  std::strcpy(prm_params.directories[DIR_POSITION], "P\\");
  EXPECT_EQ(pft_position_file_name(false, "00042"), "PFT00042");
  EXPECT_EQ(pft_position_file_name(true, "00042"), "CLS00042");
  EXPECT_EQ(pft_option_data_path("IBM"), "P\\DO_IBM.DAT");
  EXPECT_EQ(pft_ticker_history_path("IBM"), "P\\IBMPCR.HST");
  // Account numbers end at their first NUL, trailing blanks cut.
  for (std::string_view padded : {std::string_view("12\0\0\0", 5), std::string_view("12   "),
                                  std::string_view("12 \0x", 5)}) {
    EXPECT_EQ(pft_position_file_name(false, padded), "PFT12");
    EXPECT_EQ(pft_portfolio_symbol(padded), "$12");
  }
  AccountRecord record{};
  std::memcpy(record.account, "7    ", 5);
  EXPECT_EQ(pft_account_number(record), "7");
  std::memcpy(record.account, "12345", 6);
  EXPECT_EQ(pft_account_number(record), "12345");
  EXPECT_EQ(pft_portfolio_symbol(pft_account_number(record)), "$12345");
  PositionRecord p;
  pft_set_position_symbol(p, "AAA      ");
  EXPECT_EQ(pft_position_symbol(p), "AAA");
  // "123456" is one character longer than the five-digit number accepted above, and the blanks
  // leave nothing once trimmed.
  for (const char* bad : {"../x", "123456", "     "}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(pft_position_file_name(false, bad), "");
    EXPECT_EQ(pft_position_file_name(true, bad), "");
    EXPECT_EQ(pft_portfolio_symbol(bad), "");
  }
  for (const char* bad : {"", "..", "A\\B", "../1", "C:X"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(pft_position_file_name(false, bad), "");
    EXPECT_EQ(pft_portfolio_symbol(bad), "");
    EXPECT_EQ(pft_option_data_path(bad), "");
    EXPECT_EQ(pft_ticker_history_path(bad), "");
  }
  // The engine finds the position file only when both parts exist.
  std::string name = pft_position_file_name(false, "00042");
  // The name is valid but this test creates no files, so -1 here means absent.
  EXPECT_EQ(kf_files_exist(prm_directory(DIR_ACCOUNT), name), -1);
}
