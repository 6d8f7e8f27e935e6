// Generated working directories for QRMMOD4A and QRMMODBC run end to end:
// the programs and a recording menu stand-in linked in, runs with their
// start lines checked, and stock, group and list fixtures added in place.
#pragma once
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "programs/fundamentals/tests/fund_fixture.h"
#include "tools/sampledata/sample_data.h"

using Files = std::map<std::string, std::string>;

// Sets up a complete working directory W with generated sample data, adds stocks and groups to it,
// and runs the linked programs there as separate runs. generate() must come first; it links the
// programs and calls enter(), which moves the test process into W. run_words() closes the keyed
// files, runs a program and enters again, so later reads start from freshly opened files. The list
// helpers open a master list, work on it and close it within one call.
struct ProgramDir : FundTest {
  std::string w = dir.file("W");

  void generate(SampleOptions o) {
    o.dir = w;
    o.days = 60;
    o.messages_dir = ORV_MESSAGES_DIR;
    std::string error;
    ASSERT_EQ(sd_generate(o, error), 0) << error;
    link_program(w, "QRMMOD4A");
    link_program(w, "QRMMODBC");
    // The recorder stands under the menu's name QRM, so a program returning to the menu starts it
    // and its words end up in the log.
    link_program(w, "standin_recorder", "QRM");
    enter();
  }
  // The order matters: start() fills the parameters with the T and G directories of the plain
  // fixture, and reading the parameter file afterwards replaces them with those of W.
  void enter() {
    kf_close_all();
    std::filesystem::current_path(w);
    start();
    prm_read_params(0);
  }
  // The program with the words and keys, headless.
  RunResult run_words(const std::string& program, const std::vector<std::string>& words,
                      const std::string& keys) {
    kf_close_all();
    RunOptions o;
    o.keys = keys;
    o.clock = "1995-01-05 10:00:00";
    // Bounds a chain of programs starting each other; a normal run() needs two starts.
    o.max_starts = 4;
    RunResult r = run_program(w, program, words, o);
    enter();
    return r;
  }
  // Clear Fundamental Data with the keys, back in the menu at its end.
  RunResult run(const std::string& keys) {
    RunResult r = run_words("QRMMOD4A", {"T", "1716"}, keys);
    EXPECT_EQ(r.exit_code, 0) << keys;
    EXPECT_EQ(start_lines(r.log), (std::vector<std::string>{"QRMMOD4A T 1716", "QRM T 1716 0"})) << keys;
    return r;
  }

  std::string path(const std::string& sub, const std::string& name) const {
    return w + "/" + sub + "/" + name;
  }
  std::string dta(const std::string& ticker) const { return read_file(path("TICKERS", ticker + ".DTA")); }
  // Maps path to content, so comparing two trees shows what a run changed. Links and the error log
  // are left out.
  Files tree() const {
    Files out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(w))
      if (!e.is_symlink() && e.is_regular_file() && e.path().filename() != kErrorLogName)
        out[e.path().string()] = read_file(e.path());
    return out;
  }

  template <typename Record, typename F>
  void with_list(int slot, const std::string& list, F body) {
    char p[KF_TEXT_SIZE] = {};
    std::strncpy(p, list.c_str(), KF_MAX_KEY);
    Record unused{};
    ASSERT_EQ(ml_call(slot, 0, 'O', p, unused), 0);
    // A failed ASSERT inside the body leaves just the body, so the list is still closed.
    body();
    ml_call(slot, 0, 'C', p, unused);
  }
  std::map<std::string, TickerListRecord> tickers() {
    std::map<std::string, TickerListRecord> out;
    with_list<TickerListRecord>(0, ml_ticker_list_path(), [&] {
      TickerListRecord r{};
      char key[KF_TEXT_SIZE] = {};
      // 'F' fetches the first record and 'N' the next until the result is no longer positive.
      // Records are keyed by ticker, so a repeated one would keep the last.
      for (int rc = ml_call(0, 0, 'F', key, r); rc > 0; rc = ml_call(0, 0, 'N', key, r)) out[r.ticker] = r;
    });
    return out;
  }
  // Unlike tickers(), keeps the records in list order.
  std::vector<GroupListRecord> groups() {
    std::vector<GroupListRecord> out;
    with_list<GroupListRecord>(1, ml_group_list_path(), [&] {
      GroupListRecord r{};
      char key[KF_TEXT_SIZE] = {};
      for (int rc = ml_call(1, 0, 'F', key, r); rc > 0; rc = ml_call(1, 0, 'N', key, r)) out.push_back(r);
    });
    return out;
  }

  // A master list record and its price file: the header's type, status and
  // user report code, every byte of block 2 `fill`.
  void stock(const std::string& ticker, char type, char status, const std::string& code = "",
             char fill = 0x11) {
    std::string image = price_file(ticker, type, 'D', 5000, 5400, {});
    image[55] = status;
    // Replaces as many bytes as the code has, so the header keeps its layout; an empty code
    // changes nothing.
    image.replace(48, code.size(), code);
    image.replace(512, 512, std::string(512, fill));
    write_file(path("TICKERS", ticker + ".DTA"), image);
    TickerListRecord r = listed_stock(ticker, type, status);
    std::strncpy(r.report_code, code.c_str(), 6);
    with_list<TickerListRecord>(0, ml_ticker_list_path(), [&] {
      char key[KF_TEXT_SIZE] = {};
      std::strncpy(key, ticker.c_str(), 8);
      ASSERT_GT(ml_call(0, 0, 'S', key, r), 0);
    });
  }
  // A group file with its member slots, and its group list record.
  void group(const std::string& symbol, char type, const std::vector<std::string>& members,
             char status = 'A') {
    write_file(path("GROUPS", symbol + ".IDD"), group_image(symbol, type, status, members));
    GroupListRecord r{};
    std::strncpy(r.symbol, symbol.c_str(), 5);
    r.type[0] = type;
    r.status[0] = status;
    // Each member has a slot of eight bytes; a name of eight characters fills it without a closing
    // zero.
    for (size_t i = 0; i < members.size(); ++i) std::strncpy(r.members + 8 * i, members[i].c_str(), 8);
    with_list<GroupListRecord>(1, ml_group_list_path(), [&] {
      char key[KF_TEXT_SIZE] = {};
      std::strncpy(key, symbol.c_str(), 5);
      ASSERT_GT(ml_call(1, 0, 'S', key, r), 0);
    });
  }
  // No generated stocks or funds, so a test knows the ones it adds itself.
  void small_directory() {
    SampleOptions o;
    o.stocks = 0;
    o.funds = 0;
    o.fundamentals = true;
    generate(o);
  }
  // Starts over at each key snapshot, so the last one remains; empty if the run never waited for a
  // key.
  std::string last_screen(const RunResult& r) const {
    std::string all;
    for (const Snapshot& s : parse_snapshots(r.log))
      if (s.event == "key") {
        all.clear();
        for (const std::string& row : s.rows) all += row + "\n";
      }
    return all;
  }
  static bool has(const RunResult& r, const std::string& text) { return contains(r.log, text); }
};
