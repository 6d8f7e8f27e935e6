// Small working directories for the group maintenance tests: stock and
// group price files written through the price writers, group list and
// account records through the keyed files, and readers of what the
// functions leave behind.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "common/block_file.h"
#include "common/market_calendar.h"
#include "forms/account_reader.h"
#include "forms/price_writers.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/price_history.h"
#include "platform/paths.h"
#include "programs/groupmaint/group_members.h"
#include "testsupport/testsupport.h"

namespace gm {

constexpr DayNumber kJan3 = 5482, kJan4 = 5483;  // 1995, Tuesday and Wednesday
inline const char* const kClock = "1995-01-04 17:00:00";

struct Bar {
  DayNumber day;
  double open, high, low, close;
  uint32_t volume;
};
inline Bar flat(DayNumber day, double price, uint32_t volume = 1000) {
  return {day, price, price, price, price, volume};
}

// The weekdays before `last`, oldest first: n of them ending at `last`.
inline std::vector<DayNumber> trading_days(DayNumber last, int n) {
  std::vector<DayNumber> out;
  for (int d = last; static_cast<int>(out.size()) < n; --d)
    if (dt_market_weekday(static_cast<DayNumber>(d)) <= 4) out.insert(out.begin(), static_cast<DayNumber>(d));
  return out;
}

// n screen cells of a logged row (UTF-8) from a column; blanks past its end.
inline std::string cells(const std::string& row, int column, int n) { return row_cells(row, column, n); }

struct Workdir : ::testing::Test {
  TempDir dir;
  std::string home = dir.path;  // the working directory
  bool sample = false;          // a generated one, with its parameters
  ScopedCwd* cwd = nullptr;

  void SetUp() override { enter({}); }
  void TearDown() override {
    kf_close_all();
    delete cwd;
  }
  // Headless with the fixed clock; keys scripted when given.
  void enter(const std::string& keys) {
    std::map<std::string, std::string> env = {{"ORV_CLOCK", kClock},
                                              {"ORV_SCREEN", dir.file("screen.log")}};
    if (!keys.empty()) env["ORV_KEYS"] = keys;
    reset_platform(env);
    if (!cwd) cwd = new ScopedCwd(home);
    prm_params = SystemParams{};
    if (sample) prm_read_params(0);
    prm_params.data_date = kJan4;
    dt_holiday_year = 0;
  }
  // A generated working directory (sampledata flags) with the program and
  // the recording menu stand-in; the tests then work inside it.
  void generate(const std::string& flags) {
    kf_close_all();
    delete cwd;
    cwd = nullptr;
    home = dir.file("W");
    const std::string command = "'" + built_programs_dir() + "/sampledata' --dir '" + home +
                                "' --seed 5 --days 60 --end 1995-01-04 " + flags + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    link_program(home, "QRMMOD2B");
    link_program(home, "standin_recorder", "QRM");
    sample = true;
    enter({});
  }
  // A file of a data directory, as a host path.
  std::string data_path(int directory, const std::string& name) {
    return plat_host_path(std::string(prm_directory(directory)) + name);
  }

  void stock(const std::string& ticker, DayNumber first, const std::vector<Bar>& bars,
             char status = 'A', char type = 'S', char format = 'D') {
    const std::string t(1, type), s(1, status), fm(1, format);
    HeaderFieldTexts texts;
    texts.text[1] = ticker.c_str();
    texts.text[2] = "Test Stock";
    texts.text[3] = t.c_str();
    texts.text[4] = fm.c_str();
    texts.text[9] = s.c_str();
    PriceFile f;
    ASSERT_EQ(px_create_stock_file(1, f, prm_directory(DIR_TICKER), first, texts), 0);
    bool force = true;
    DayNumber last = first;
    for (const Bar& b : bars) {
      PriceDay d;
      d.open = b.open, d.high = b.high, d.low = b.low, d.close = b.close, d.volume = b.volume;
      ASSERT_EQ(px_write_day(&f, force, b.day, d), 0);
      force = false;
      last = std::max(last, b.day);
    }
    ASSERT_EQ(px_close(f, last, 1), 0);
  }

  void group_file(const std::string& symbol, char type, DayNumber first,
                  const std::vector<std::string>& members, char status = 'A') {
    char list[kMemberListBytes] = {};
    for (size_t i = 0; i < members.size(); ++i) grp_set_member(list, static_cast<int>(i), members[i]);
    const std::string t(1, type), s(1, status), day = std::to_string(first);
    const std::string name = symbol + " Group";
    HeaderFieldTexts texts;
    texts.text[1] = symbol.c_str();
    texts.text[2] = name.c_str();
    texts.text[3] = t.c_str();
    texts.text[4] = s.c_str();
    texts.text[5] = day.c_str();
    texts.text[7] = list;
    PriceFile f;
    ASSERT_EQ(px_create_group_file(f, texts), 0);
    ASSERT_EQ(px_close(f, 0, 0), 0);
  }

  // A group list record and its group file starting at `first`.
  void group(const std::string& symbol, char type, DayNumber first,
             const std::vector<std::string>& members, char status = 'A') {
    group_file(symbol, type, first, members, status);
    list_record(symbol, type, first, members, status);
  }

  void list_record(const std::string& symbol, char type, DayNumber first,
                   const std::vector<std::string>& members, char status = 'A') {
    GroupListRecord r{};
    std::snprintf(r.symbol, sizeof r.symbol, "%.5s", symbol.c_str());
    std::snprintf(r.name, sizeof r.name, "%s Group", symbol.c_str());
    r.type[0] = type;
    r.status[0] = status;
    std::snprintf(r.first_date, sizeof r.first_date, "%d", first);
    for (size_t i = 0; i < members.size(); ++i) grp_set_member(r.members, static_cast<int>(i), members[i]);
    with_list([&] {
      char key[KF_TEXT_SIZE] = {};
      std::strncpy(key, symbol.c_str(), KF_MAX_KEY);
      ASSERT_GT(ml_call(0, 0, 'S', key, r), 0);
    });
  }

  template <typename F>
  void with_list(F body) {
    char path[KF_TEXT_SIZE] = {};
    std::strncpy(path, ml_group_list_path().c_str(), KF_MAX_KEY);
    GroupListRecord unused;
    ASSERT_EQ(ml_call(0, 0, 'O', path, unused), 0);
    body();
    ml_call(0, 0, 'C', nullptr, unused);
  }

  // The record, or one with an empty symbol.
  GroupListRecord record(const std::string& symbol) {
    GroupListRecord r{};
    with_list([&] {
      char key[KF_TEXT_SIZE] = {};
      std::strncpy(key, symbol.c_str(), KF_MAX_KEY);
      if (ml_call(0, 0, 'G', key, r) <= 0) r = GroupListRecord{};
    });
    return r;
  }

  std::vector<std::string> members_of(const char* list) {
    std::vector<std::string> out;
    for (int i = 0; i < grp_member_count(list); ++i) out.push_back(grp_member_at(list, i));
    return out;
  }

  // A file of the group directory.
  std::string bytes(const std::string& name) { return read_file(data_path(DIR_GROUP, name)); }
  std::vector<uint8_t> raw(const std::string& name) {
    const std::string s = bytes(name);
    return std::vector<uint8_t>(s.begin(), s.end());
  }
  std::vector<std::string> header_members(const std::string& file) {
    const std::string b = bytes(file);
    if (b.size() < 490) return {};
    return members_of(b.data() + kHeaderMembersOffset);
  }
  int16_t word(const std::string& file, int offset) {
    const std::vector<uint8_t> b = raw(file);
    return blk_get_coded16(std::span<const uint8_t>(b.data(), b.size()), offset);
  }
  // The group file's day: the decoded record.
  PriceDay group_day(const std::string& symbol, DayNumber day) {
    PriceFile f;
    std::strncpy(f.ticker, symbol.c_str(), 8);
    PriceDay d;
    if (px_open(f, 1, PX_GROUP_ONLY) == 0) {
      px_read_day(1, &f, day, d);
      px_close(f, 0, 0);
    }
    return d;
  }
  std::string log() { return read_file(home + "/COMM.ER"); }
};

}  // namespace gm
