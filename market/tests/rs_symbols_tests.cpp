// The relative-strength symbols of price-file headers, by lookup.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "market/params.h"
#include "market/rs_symbols.h"
#include "testsupport/testsupport.h"

namespace {

// Checks how the two symbols in a price-file header are read back, and which file a lookup picks.
// Each header is 1536 zero bytes with the second symbol 8 bytes after the first, at 80 in stock
// files and 53 in group files; the zero fill ends both texts. A test enters its temporary
// directory and resets the parameters before it writes, so bare tickers resolve there.
void write_header(const std::string& path, int offset, const char* first, const char* second) {
  std::vector<uint8_t> b(512 * 3, 0);
  std::memcpy(b.data() + offset, first, std::strlen(first));
  std::memcpy(b.data() + offset + 8, second, std::strlen(second));
  b[43] = 'S';
  b[44] = 'D';
  b[40] = 'G';
  write_file(path, std::string(b.begin(), b.end()));
}

}  // namespace

TEST(RsSymbols, StockAndGroupHeaders) {
  TempDir dir;
  reset_platform();
  ScopedCwd cwd(dir.path);
  prm_params = SystemParams{};
  write_header(dir.file("ABC.DTA"), 80, "", "ZTECH");
  write_header(dir.file("GRP.IDD"), 53, "NYA", "ZSEC");
  std::string first = "x", second = "y";
  EXPECT_EQ(px_read_rs_symbols(0, "ABC", first, second), 0);
  // The header's first symbol was left empty, and an empty one reads as SPX.
  EXPECT_EQ(first, "SPX");
  EXPECT_EQ(second, "ZTECH");
  first.assign(1, '-');
  // Mode 1 must leave the second text alone, so the dash has to survive the call.
  second = first;
  EXPECT_EQ(px_read_rs_symbols(1, "GRP", first, second), 0);
  EXPECT_EQ(first, "NYA");
  EXPECT_EQ(second, "-");
  EXPECT_EQ(px_read_rs_symbols(2, "GRP", first, second), 0);
  EXPECT_EQ(second, "ZSEC");
  EXPECT_NE(px_read_rs_symbols(0, "NONE", first, second), 0);
  EXPECT_NE(px_read_rs_symbols(0, "../ABC", first, second), 0);
}

// A group whose symbol is also a ticker: the lookup decides whose header.
TEST(RsSymbols, LookupChoosesTheFile) {
  TempDir dir;
  reset_platform();
  ScopedCwd cwd(dir.path);
  prm_params = SystemParams{};
  write_header(dir.file("TWIN.DTA"), 80, "INDU", "ZSTK");
  write_header(dir.file("TWIN.IDD"), 53, "NYA", "ZGRP");
  // SOLO has no group file: group-only fails with -1, group-first falls back to the stock header.
  write_header(dir.file("SOLO.DTA"), 80, "INDU", "ZSTK");
  struct Case {
    const char* ticker;
    int lookup;
    int rc;
    const char* second;
  } cases[] = {
      {"TWIN", PX_STOCK_FIRST, 0, "ZSTK"},
      {"TWIN", PX_GROUP_ONLY, 0, "ZGRP"},
      {"TWIN", PX_GROUP_FIRST, 0, "ZGRP"},
      {"SOLO", PX_GROUP_ONLY, -1, ""},
      {"SOLO", PX_GROUP_FIRST, 0, "ZSTK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ticker) + " " + std::to_string(c.lookup));
    // Fresh for each case, so a failed lookup must leave the second text empty.
    std::string first, second;
    EXPECT_EQ(px_read_rs_symbols(2, c.ticker, first, second, c.lookup), c.rc);
    EXPECT_EQ(second, c.second);
  }
}
