// Working directories for the data maintenance tests: small stock files
// written through the price writers, generated directories with the
// program and the recording menu stand-in, and readers of what the
// functions leave behind.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/block_file.h"
#include "common/day_numbers.h"
#include "common/market_calendar.h"
#include "forms/price_writers.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "market/price_history.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "programs/datamaint/symbol_change.h"
#include "testsupport/testsupport.h"

namespace dm {

// Runs data maintenance code in a temporary working directory under a fixed clock and reads back
// what it leaves. enter() is the centre: SetUp, move_to, generate and run call it to reset the
// platform, enter home and reload the global parameters. A test builds files with stock() or
// generate(), calls the code or the program, then compares tree() snapshots with differences() or
// reads list records. TearDown closes the keyed files and lifts the test hooks, which could
// otherwise reach into the next test.
inline const char* const kClock = "1995-03-31 17:00:00";
// Takes year, month, day; dt_serial_of_date wants them the other way round.
inline DayNumber day(int y, int m, int d) { return dt_serial_of_date(d, m, y); }

struct Bar {
  DayNumber day;
  double open, high, low, close;
  uint32_t volume;
};

using Tree = std::map<std::string, std::string>;

// The paths whose content differs, or that only one tree has.
inline std::vector<std::string> differences(const Tree& a, const Tree& b) {
  std::vector<std::string> out;
  for (const auto& [path, content] : a) {
    auto it = b.find(path);
    if (it == b.end() || it->second != content) out.push_back(path);
  }
  for (const auto& [path, content] : b)
    if (!a.count(path)) out.push_back(path);
  return out;
}

struct Workdir : ::testing::Test {
  TempDir dir;
  // Initialised from dir, which therefore has to be declared before it.
  std::string home = dir.path;
  bool sample = false;
  ScopedCwd* cwd = nullptr;

  void SetUp() override { enter({}); }
  void TearDown() override {
    kf_close_all();
    plat_test_fail_replace(ReplaceFault::none);
    plat_test_fail_rename(-1);
    dm_test_stop_after_step(0);
    // TearDown runs before the members are destroyed, so the working directory is released while
    // dir still exists.
    delete cwd;
  }
  void enter(const std::string& keys) {
    std::map<std::string, std::string> env = {{"ORV_CLOCK", kClock},
                                              {"ORV_SCREEN", dir.file("screen.log")}};
    if (!keys.empty()) env["ORV_KEYS"] = keys;
    reset_platform(env);
    // Made once for a home; move_to and generate reset cwd so that the next call here builds it
    // for the new directory.
    if (!cwd) cwd = new ScopedCwd(home);
    prm_params = SystemParams{};
    // A generated directory has parameters to read; a bare one gets just its data date.
    if (sample) prm_read_params(0);
    else prm_params.data_date = day(1995, 3, 31);
    dt_holiday_year = 0;
  }
  // Moves into another directory (a copy of a generated one, say).
  void move_to(const std::string& where) {
    kf_close_all();
    delete cwd;
    cwd = nullptr;
    home = where;
    enter({});
  }
  // A generated directory (sampledata flags) ending 31 March 1995.
  void generate(const std::string& flags, const std::string& name = "W") {
    kf_close_all();
    delete cwd;
    cwd = nullptr;
    home = dir.file(name);
    const std::string command = "'" + built_programs_dir() + "/sampledata' --dir '" + home +
                                "' --seed 5 --end 1995-03-31 " + flags + " >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    link_program(home, "QRMMOD2A");
    link_program(home, "standin_recorder", "QRM");
    // Set before enter(), which then reads the generated parameters.
    sample = true;
    enter({});
  }
  RunResult run(const std::vector<std::string>& words, const std::string& keys) {
    // The program works on the same files, so they are closed first; enter() afterwards reloads
    // parameters it may have changed.
    kf_close_all();
    RunOptions o;
    o.keys = keys;
    o.clock = kClock;
    RunResult r = run_program(home, "QRMMOD2A", words, o);
    enter({});
    return r;
  }
  // Every regular file under the directory, by relative path (links left out).
  Tree tree() const {
    Tree out;
    // is_regular_file follows links, so the linked programs need the second test to stay out.
    for (const auto& e : std::filesystem::recursive_directory_iterator(home))
      if (e.is_regular_file() && !e.is_symlink())
        out[std::filesystem::relative(e.path(), home).string()] = read_file(e.path().string());
    return out;
  }
  std::string data_path(int directory, const std::string& name) const {
    return plat_host_path(std::string(prm_directory(directory)) + name);
  }
  std::string bytes(int directory, const std::string& name) const {
    return read_file(data_path(directory, name));
  }
  bool exists(int directory, const std::string& name) const {
    return std::filesystem::exists(data_path(directory, name));
  }

  // A stock file written through the price writers.
  void stock(const std::string& ticker, DayNumber first, const std::vector<Bar>& bars,
             char type = 'S', char format = 'D') {
    // texts holds pointers, so these strings must live until the file is created.
    const std::string t(1, type), fm(1, format);
    HeaderFieldTexts texts;
    texts.text[1] = ticker.c_str();
    texts.text[2] = "Test Stock";
    texts.text[3] = t.c_str();
    texts.text[4] = fm.c_str();
    texts.text[9] = "A";
    PriceFile f;
    ASSERT_EQ(px_create_stock_file(1, f, prm_directory(DIR_TICKER), first, texts), 0);
    // force is set for the first bar alone; last becomes the latest day, whatever the order of the
    // bars.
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

  // The ticker list record with all 18 fields, or an empty one.
  template <typename F>
  void with_ticker_list(F body) {
    char path[KF_TEXT_SIZE] = {};
    std::strncpy(path, ml_ticker_list_path().c_str(), KF_MAX_KEY);
    TickerListRecord unused;
    ASSERT_EQ(ml_call(0, 0, 'O', path, unused), 0);
    // A fatal assertion inside a lambda leaves just the lambda, so the list is still closed.
    body();
    ml_call(0, 0, 'C', nullptr, unused);
  }
  TickerListRecord ticker_record(const std::string& ticker) {
    TickerListRecord r{};
    with_ticker_list([&] {
      char key[KF_TEXT_SIZE] = {};
      std::strncpy(key, ticker.c_str(), KF_MAX_KEY);
      // A missing ticker gives an empty record, whatever the call left in r.
      if (ml_call(0, 0, 'G', key, r) <= 0) r = TickerListRecord{};
    });
    return r;
  }
  std::vector<TickerListRecord> ticker_records() {
    std::vector<TickerListRecord> out;
    with_ticker_list([&] {
      char key[KF_TEXT_SIZE] = {};
      TickerListRecord r;
      // F starts the walk and N goes on until a result of 0 or below.
      for (int rc = ml_call(0, 0, 'F', key, r); rc > 0; rc = ml_call(0, 0, 'N', key, r)) out.push_back(r);
    });
    return out;
  }
};

}  // namespace dm
