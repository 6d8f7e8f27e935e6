// QRMMOD4A end to end: the command lines it refuses, the codes it serves
// from the menu stand-in and the way back, and a generated stock's block 2
// read, merged and stored.
#include <set>

#include "programs/fundamentals/fund_block.h"
#include "programs/fundamentals/tests/program_fixture.h"
#include "standins/menu_table.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;
const char kRefusal[] = "Please type CQRM <CR> to Start ORV Lodestock\n";

// A small generated directory that has both the field set-up and the stocks' block 2. The base
// SetUp is called first because this one overrides it.
struct SetupProgram : ProgramDir {
  void SetUp() override {
    ProgramDir::SetUp();
    SampleOptions o;
    o.stocks = 6;
    o.groups = 2;
    o.sectors = 1;
    o.fundamentals = true;
    o.fund_blocks = true;
    generate(o);
  }
  RunResult run(const std::string& program, const std::vector<std::string>& words, const std::string& keys) {
    return run_words(program, words, keys);
  }
};

TEST_F(SetupProgram, CommandLinesAndTheWayBack) {
  // The whole directory is recorded so that the refused command lines can be shown to change no
  // file.
  const auto before = tree();
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{}, {"T"}, {"t", "1713"}, {"X", "1713"}, {"", "1716"}}) {
    const RunResult r = run("QRMMOD4A", words, "");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.output, kRefusal);
    // One start line is the program's own, so a refusal does not go back to the menu.
    EXPECT_EQ(start_lines(r.log).size(), 1u);
  }
  EXPECT_EQ(tree(), before);

  // The words return to the menu as they were typed, followed by 0. "Tx" is accepted and stays
  // "Tx"; 01716 opens a screen that needs ESC, yet goes back with its leading zero. The codes 1715
  // and abc have no screen here and return without a key.
  const struct {
    std::vector<std::string> words;
    const char* keys;
    const char* back;
  } cases[] = {
      {{"T", "1715"}, "", "QRM T 1715 0"},
      {{"T", "abc"}, "", "QRM T abc 0"},
      {{"Tx", "1714"}, "ESC", "QRM Tx 1714 0"},
      {{"T", "01716"}, "ESC", "QRM T 01716 0"},
  };
  for (const auto& c : cases) {
    const RunResult r = run("QRMMOD4A", c.words, c.keys);
    EXPECT_EQ(r.exit_code, 0) << c.back;
    EXPECT_EQ(start_lines(r.log).back(), c.back);
  }

  // Without the communication settings the parameters are neither shown nor stored.
  fs::remove(w + "/QRMCOMM.IDX");
  // The bytes are taken before the run, so the comparison after it proves that leaving through the
  // message stored nothing.
  const std::string params = read_file(w + "/FPARMS.IDX");
  RunResult r = run("QRMMOD4A", {"T", "1713"}, "x");
  EXPECT_TRUE(contains(r.log, "Communication Settings"));
  EXPECT_FALSE(contains(r.log, " Fundamental Parameters "));
  EXPECT_EQ(read_file(w + "/FPARMS.IDX"), params);
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 1713 0");

  // Without the menu program: the chain's error, a key, exit 0.
  fs::remove(w + "/QRM");
  r = run("QRMMOD4A", {"T", "1715"}, "x");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(contains(r.log, " FUNCTION ERROR"));
  EXPECT_TRUE(contains(r.log, "Function not installed."));
  // The failed chain leaves no second start line; the program ends by itself after the key.
  EXPECT_EQ(start_lines(r.log), Lines{"QRMMOD4A T 1715"});
}

// Plain BKSP must neither open the delete dialog nor touch the file; CTRL-BKSP does open it. The
// order matters: the first run leaves FFIELDS.IDX in place for the second to delete.
TEST_F(SetupProgram, BackspaceNeverDeletesFields) {
  const std::string fields = read_file(w + "/FFIELDS.IDX");
  const std::string descriptions = read_file(w + "/FDESC.IDX");
  RunResult r = run("QRMMOD4A", {"T", "1714"}, "BKSP ENTER ESC");
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 1714 0");
  EXPECT_FALSE(contains(r.log, " Delete Fields "));
  EXPECT_EQ(read_file(w + "/FFIELDS.IDX"), fields);
  r = run("QRMMOD4A", {"T", "1714"}, "CTRL-BKSP ENTER ESC");
  EXPECT_TRUE(contains(r.log, " Delete Fields "));
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 1714 0");
  // Deleting the fields removes the file itself rather than emptying it, and leaves the
  // descriptions file as it was.
  EXPECT_FALSE(fs::exists(w + "/FFIELDS.IDX"));
  EXPECT_EQ(read_file(w + "/FDESC.IDX"), descriptions);
}

TEST_F(SetupProgram, ChosenInTheMenu) {
  fs::remove(w + "/QRM");
  link_program(w, "QRM");
  const struct {
    int code;
    const char* title;
  } cases[] = {
      {1713, " Fundamental Parameters "}, {1714, " Fundamental Fields "}, {1716, " Clear Fundamental Data "}};
  for (const auto& c : cases) {
    // The row is looked up in the menu's own table, by code and program together, so the test
    // follows the table if entries move. The row number is then the count of DOWN keys needed from
    // the top.
    int row = -1;
    for (int i = 0; i < kMenuFunctionCount; ++i)
      if (kMenuFunctions[i].code == c.code && std::string(kMenuFunctions[i].program) == "QRMMOD4A.EXE")
        row = i;
    ASSERT_GE(row, 0) << c.code;
    std::string keys;
    for (int i = 0; i < row; ++i) keys += "DOWN ";
    // ENTER starts the chosen function, the first ESC leaves its screen and the second leaves the
    // menu it came back to. That gives the three start lines checked below.
    const RunResult r = run("QRM", {"T", "0"}, keys + "ENTER ESC ESC");
    const std::string code = std::to_string(c.code);
    EXPECT_EQ(r.exit_code, 0) << code;
    EXPECT_EQ(start_lines(r.log), (Lines{"QRM T 0", "QRMMOD4A T " + code, "QRM T " + code + " 0"}));
    EXPECT_TRUE(contains(r.log, c.title)) << code;
  }
}

// Every stock that has a block is read, given one new value and stored again, then compared byte
// by byte with its old file.
TEST_F(SetupProgram, GeneratedBlockMergedAndStored) {
  FundFieldList fields;
  fund_read_fields(fields);
  ASSERT_EQ(fields.size(), 4u);
  int checked = 0;
  for (const auto& e : fs::directory_iterator(w + "/TICKERS")) {
    if (e.path().extension() != ".DTA") continue;
    const std::string before = read_file(e.path());
    // Two zero bytes at the start of block 2 mark a stock without one. Such files are skipped,
    // which is why the count at the end must reach 3: otherwise the test could pass without
    // checking anything.
    if (before.substr(512, 2) == std::string(2, '\0')) continue;  // no block
    FundEntryList entries;
    DayNumber effective = 0, split_date = 0;
    double factor = 0;
    int handle = -1;
    const std::string ticker = e.path().stem().string();
    ASSERT_EQ(fund_read_block(ticker, entries, effective, handle, 1, split_date, factor), 0) << ticker;
    ASSERT_EQ(entries.size(), 4u);
    // The first field gets a new value; the others keep theirs.
    fields[0].scan_column = 0;
    fields[0].has_value = true;
    fields[0].current_value = 42.5f;
    fund_write_block(0, ticker, 0, 0, entries, fields, effective, handle, 1, split_date, factor);
    // The variable goes from the read to the write, and must be back at -1 once the block is
    // stored.
    EXPECT_EQ(handle, -1);
    const std::string after = read_file(e.path());
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, 512), before.substr(0, 512)) << ticker;
    EXPECT_EQ(after.substr(1024), before.substr(1024)) << ticker;
    // The six bytes from 1015 survive the rewrite, while the last three of the block are written
    // as zeros.
    EXPECT_EQ(after.substr(1015, 6), before.substr(1015, 6)) << ticker;
    EXPECT_EQ(after.substr(1021, 3), std::string(3, '\0')) << ticker;
    EXPECT_EQ(after.substr(512, 16), before.substr(512, 16)) << ticker;
    float value;
    // Entries start 4 bytes into the block and are 20 bytes long with the value at 12, so the
    // first value lies at 512 + 16. memcpy is used because the address inside the string need not
    // be aligned for a float.
    std::memcpy(&value, after.data() + 512 + 4 + 12, 4);
    EXPECT_EQ(value, 42.5f);
    // The second entry starts at 4 + 20 = 24, and three entries of 20 bytes make the 60 that must
    // not change.
    EXPECT_EQ(after.substr(512 + 24, 60), before.substr(512 + 24, 60)) << ticker;
    ++checked;
  }
  EXPECT_GE(checked, 3);
}

}  // namespace
