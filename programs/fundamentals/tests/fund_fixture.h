// Test fixture of the fundamentals library: a working directory with its
// ticker and group directories, the program's message file, the master
// ticker list in slot 0, and readers of the error log and the screen log.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/dialog_wait.h"
#include "common/error_log.h"
#include "common/message_pager.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/tests/market_fixture.h"
#include "programs/fundamentals/scan_tickers.h"
#include "testsupport/testsupport.h"

constexpr DayNumber kDataDate = 5484;  // Thursday 5 January 1995

// The page at each key wait, with what the probe said then.
inline std::vector<std::vector<uint8_t>> g_pages;
inline std::function<std::string()> g_probe;
inline std::vector<std::string> g_probed;
inline void record_page() {
  g_pages.push_back(current_page());
  g_probed.push_back(g_probe ? g_probe() : "");
}
// The text of row `row` from `column` on a page.
inline std::string page_text(const std::vector<uint8_t>& page, int row, int column, size_t n) {
  return text_at(page, row, column, n);
}

// A master list record of a stock: its name, type, status and format 'D'.
inline TickerListRecord listed_stock(const std::string& ticker, char type, char status) {
  TickerListRecord r{};
  std::strncpy(r.ticker, ticker.c_str(), 8);
  std::strncpy(r.name, (ticker + " Corp").c_str(), 35);
  r.type[0] = type;
  r.status[0] = status;
  r.price_format[0] = 'D';
  return r;
}

// A group file of the type and status with the member slots.
inline std::string group_image(const std::string& symbol, char type, char status,
                               const std::vector<std::string>& members) {
  std::string image(5 * 512, '\0');
  image.replace(0, symbol.size(), symbol);
  image[40] = type;
  image[41] = status;
  image.replace(42, 5, "ZGRPZ");
  for (size_t i = 0; i < members.size(); ++i)
    image.replace(90 + 8 * i, std::min<size_t>(8, members[i].size()), members[i]);
  return image;
}

struct FundTest : ::testing::Test {
  TempDir dir;
  std::string home = std::filesystem::current_path();

  void SetUp() override {
    std::filesystem::current_path(dir.path);
    std::filesystem::create_directory("T");
    std::filesystem::create_directory("G");
    write_file("ORVMOD4A.MSG", read_file(std::string(ORV_MESSAGES_DIR) + "/ORVMOD4A.MSG"));
    start();
  }
  void TearDown() override {
    msg_show(-1);
    kf_close_all();
    plat_test_on_key_wait(nullptr);
    sys_batch_run = 0;
    std::filesystem::current_path(home);
  }

  // A fresh headless platform with the keys (every message takes one).
  void start(const std::string& keys = "", const std::map<std::string, std::string>& more = {}) {
    msg_show(-1);
    std::string all = keys;
    for (int i = 0; i < 40; ++i) all += " x";
    write_file("screen.log", "");
    std::map<std::string, std::string> env = {{"ORV_KEYS", all},
                                              {"ORV_SCREEN", dir.file("screen.log")},
                                              {"ORV_CLOCK", "1995-01-05 10:00:00"}};
    env.insert(more.begin(), more.end());
    reset_platform(env);
    prm_params = SystemParams{};
    prm_params.data_date = kDataDate;
    std::strcpy(prm_params.directories[DIR_TICKER], "T\\");
    std::strcpy(prm_params.directories[DIR_GROUP], "G\\");
    dt_holiday_year = 0;
    PriceDay unused;
    px_read_day(0, nullptr, 0, unused);
    msg_set_file("ORVMOD4A.MSG");
    msg_show(0);
    g_pages.clear();
    g_probed.clear();
    g_probe = nullptr;
    plat_test_on_key_wait(record_page);
  }
  // The first page at a key wait that shows the text, or -1.
  int page_with(const std::string& text) const {
    for (size_t p = 0; p < g_pages.size(); ++p)
      for (int row = 0; row < 25; ++row)
        if (text_at(g_pages[p], row, 0, 80).find(text) != std::string::npos) return static_cast<int>(p);
    return -1;
  }
  // QRMCOMM.IDX with the fundamental service digit at 246.
  void write_settings(char digit) {
    std::string block(512, '\0');
    block[5] = '1';
    block.replace(21, 4, "0010");
    block[246] = digit;
    write_file("QRMCOMM.IDX", block);
  }

  void open_list() {
    char path[KF_TEXT_SIZE] = "T\\TICLIST";
    ASSERT_EQ(kf_call(kFundListSlot, 0, 'O', path, 0, nullptr, nullptr, nullptr, 0), 0);
  }
  // A master list record (and, unless `no_file`, its price file).
  void list_stock(const std::string& ticker, char type = 'S', char status = 'A', bool no_file = false) {
    TickerListRecord r = listed_stock(ticker, type, status);
    char key[KF_TEXT_SIZE] = {};
    std::strncpy(key, ticker.c_str(), 8);
    ASSERT_GT(ml_call(kFundListSlot, 0, 'S', key, r), 0);
    if (!no_file) write_stock(ticker, type);
  }
  void write_stock(const std::string& ticker, char type = 'S') {
    write_file("T/" + ticker + ".DTA", price_file(ticker, type, 'D', 5000, 5400, {}));
  }
  // A group file of the type and status with the member slots.
  void write_group(const std::string& symbol, char type, char status,
                   const std::vector<std::string>& members) {
    write_file("G/" + symbol + ".IDD", group_image(symbol, type, status, members));
  }

  // The error log of the directory (the working directory unless given).
  std::string log(const std::string& where = "") const {
    const std::string path = (where.empty() ? dir.path : where) + "/" + kErrorLogName;
    return std::filesystem::exists(path) ? read_file(path) : "";
  }
  // The messages of the error log's entries, wrapped lines joined.
  std::vector<std::string> log_lines(const std::string& where = "") const {
    std::string text = log(where);
    const std::string wrap = "\r\n" + std::string(15, ' ');
    for (size_t at; (at = text.find(wrap)) != std::string::npos;) text.erase(at, wrap.size());
    std::vector<std::string> out;
    const std::string header = "Fundamentals:  01/05/95 ";
    for (size_t from = 0, end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2) {
      std::string line = text.substr(from, end - from);
      if (line.rfind(header, 0) == 0) line.erase(0, header.size());
      out.push_back(line);
    }
    return out;
  }
  // Every row of every snapshot so far.
  std::string screens() const {
    std::string all;
    for (const Snapshot& s : parse_snapshots(read_file(dir.file("screen.log"))))
      for (const std::string& row : s.rows) all += row + "\n";
    return all;
  }
  bool shown(const std::string& text) const { return screens().find(text) != std::string::npos; }
};

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}
