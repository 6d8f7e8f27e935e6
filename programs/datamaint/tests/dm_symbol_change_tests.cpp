// The ticker symbol change: its line and position rules, the journal, the
// change through QRMMOD2A in a generated directory, its refusals, and a
// change cut off after any step or failing at any rename or replace,
// finished at the next start as if it had run through.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "forms/account_reader.h"
#include "programs/datamaint/change_journal.h"
#include "programs/datamaint/list_files.h"
#include "programs/datamaint/list_renames.h"
#include "programs/datamaint/symbol_change.h"
#include "programs/datamaint/tag_lists.h"
#include "programs/datamaint/tests/dm_fixture.h"
#include "tools/sampledata/sample_maint.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

TEST(TagLines, OnlyTheOldAndNewTickerLinesChange) {
  // In the third case the leading ABD stays, ABC would become a second ABD and is dropped, and so
  // is the last ABD. Without an ABC line nothing is touched, so the doubled ABD of the last case
  // survives. Matching is exact: lower case or a trailing blank is another line, and other
  // duplicates such as X are kept.
  const struct {
    Lines in, out;
    bool changed;
  } cases[] = {
      {{"MMM", "ABC", "ZZZ"}, {"MMM", "ABD", "ZZZ"}, true},
      {{"ABC", "ABD"}, {"ABD"}, true},
      {{"ABD", "MMM", "ABC", "ABD"}, {"ABD", "MMM"}, true},
      {{"abc", "ABC", "TWELVECHARSX", "", "X", "X"}, {"abc", "ABD", "TWELVECHARSX", "", "X", "X"}, true},
      {{"ABC "}, {"ABC "}, false},
      {{"MMM", "ABD", "ABD"}, {"MMM", "ABD", "ABD"}, false},
  };
  for (const auto& c : cases) {
    Lines lines = c.in;
    EXPECT_EQ(dm_rename_tag_lines(lines, "ABC", "ABD"), c.changed) << c.in.size();
    // The lines are edited in place, so they are compared for the unchanged cases too.
    EXPECT_EQ(lines, c.out);
  }
}

TEST(PositionSymbols, KindsAndBases) {
  // Kinds 'E' and 'I' swap the option base at the front and keep the rest: ABQAB with ABQ to ABZ
  // becomes ABZAB. Kind 'S' compares the whole symbol with the ticker, so ABC becomes ABD but ABCD
  // does not match.
  const struct {
    char kind;
    const char* symbol;
    const char* old_base;
    const char* new_base;
    // Empty means the position keeps its symbol, as with equal bases, no bases or a symbol of
    // another base.
    const char* renamed;
  } cases[] = {
      {'E', "ABQAB", "ABQ", "ABZ", "ABZAB"}, {'I', "ABQAB", "ABQ", "ABZ", "ABZAB"},
      {'I', "ABQAB", "ABQ", "ABQ", ""},      {'E', "ABQAB", "", "", ""},
      {'E', "XYZAB", "ABQ", "ABZ", ""},      {'S', "ABC", "ABQ", "ABZ", "ABD"},
      {'S', "ABCD", "ABQ", "ABZ", ""},       {'E', "ABC", "ABQ", "ABZ", ""},
      {'S', "abc", "", "", ""},              {'E', "A", "ABQ", "ABZ", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(dm_renamed_position_symbol(c.kind, c.symbol, "ABC", "ABD", c.old_base, c.new_base), c.renamed)
        << c.kind << " " << c.symbol << " " << c.new_base;
}

TEST(Journal, ReadsBackWhatItWritesAndIgnoresTheRest) {
  SymbolChange c;
  c.old_ticker = "ABC", c.new_ticker = "ABD", c.old_base = "ABQ", c.new_base = "ABZ";
  // This step is written as "STEP 10", the text that the altered journals below look for.
  c.name = "ABD Holdings, Inc.", c.market = "NY", c.step = STEP_GROUPS;
  const std::string text = dm_journal_text(c);
  SymbolChange back;
  ASSERT_TRUE(dm_parse_journal(text, back));
  // Comparing the texts checks all the written fields at once.
  EXPECT_EQ(dm_journal_text(back), text);
  auto with = [&](const std::string& from, const std::string& to) {
    std::string t = text;
    // The text to replace must occur in the journal: if find() fails, replace() throws and the
    // test stops rather than trying an unaltered journal.
    t.replace(t.find(from), from.size(), to);
    return t;
  };
  // Each entry spoils one thing: the heading, the step's range, a ticker that could not be part of
  // a file name, an index ticker, equal tickers, a base missing on one side, a length, a control
  // character, a line end, or the journal's end. The literal after \x01 is split because A, B and
  // D would otherwise be read as more hex digits.
  const std::string refused[] = {
      with("ORV SYMBOL", "ORV SYMBOLS"), with("STEP 10", "STEP 0"), with("STEP 10", "STEP 12"),
      with("STEP 10", "STEP x"),         with("OLD ABC", "OLD ../X"), with("NEW ABD", "NEW A*"),
      with("OLD ABC", "OLD INDU"),       with("NEW ABD", "NEW ABC"), with("NEWBASE ABZ", "NEWBASE "),
      with("OLDBASE ABQ", "OLDBASE ABQQ"), with("NAME ABD", "NAME " + std::string(30, 'x') + "ABD"),
      with("MARKET NY", "MARKET NYS"),   with("NAME ABD", "NAME \x01" "ABD"), with("\r\nMARKET", "\nMARKET"),
      text.substr(0, text.size() - 2),   text + "EXTRA\r\n", "",
  };
  for (const std::string& t : refused) EXPECT_FALSE(dm_parse_journal(t, back)) << t;
}

struct Change : dm::Workdir {
  std::string pristine;
  // A generated directory with the maintenance cases, kept aside; each case
  // works on a copy of it.
  void SetUp() override {
    dm::Workdir::SetUp();
    // The generated directory is costly and shared within a test, so it is made once under P and
    // never changed after this setup.
    generate("--stocks 3 --groups 1 --days 60 --named-tickers --portfolios --maint-cases", "P");
    pristine = home;
    // A tag list holding both tickers must end with one ABD line, not two.
    const std::string both = "ABC\r\nABD\r\n";
    write_file(data_path(DIR_TICKER, "BOTH.LST"), both);
  }
  // fs::copy fails on files that already exist, so each name can be used once in a test. Links are
  // copied as links rather than followed.
  void copy_to(const std::string& name) {
    const std::string to = dir.file(name);
    fs::copy(pristine, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    move_to(to);
    sample = true;
    enter({});
  }
  // The same values the full run types on the screen: the name stays, while the market becomes AM
  // and the option base ABZ.
  SymbolChange abc_to_abd() const {
    SymbolChange c;
    c.old_ticker = "ABC", c.new_ticker = "ABD", c.old_base = "ABQ", c.new_base = "ABZ";
    c.name = "ABC Maintenance Test Co", c.market = "AM";
    return c;
  }
  // The change run in-process with the ticker list open, as the screen runs it.
  int run_change(SymbolChange c) {
    // A list that does not open gives -1 before the change begins.
    if (dm_open_list(kTickerSlot, DIR_TICKER, "TICLIST") != 0) return -1;
    const int rc = dm_run_change(c);
    // Closes all lists even after a stopped or failed change, so that the comparison and the next
    // start work from what is on disk.
    kf_close_all();
    return rc;
  }
  // The tree of an undisturbed change, the measure for all the interrupted ones.
  dm::Tree clean_tree() {
    copy_to("CLEAN");
    EXPECT_EQ(run_change(abc_to_abd()), DM_CHANGE_DONE);
    return tree();
  }
  // Finishes a pending change through the program.
  void finish() {
    // A change left in the journal is finished as the program starts, so the screen needs no more
    // than ESC.
    const RunResult r = run({"T", "592"}, "ESC");
    EXPECT_EQ(start_lines(r.log).back(), "QRM T 592 0");
  }
  // Walks the file by key 0 and looks each symbol up by key 1, which shows that both indexes were
  // rewritten to agree with the records.
  std::vector<std::string> option_symbols(const std::string& ticker) {
    std::vector<std::string> out;
    EXPECT_EQ(dm_open_list_path(kListSlot, ml_option_file_path(ticker)), 0);
    char key[KF_TEXT_SIZE] = {};
    OptionRecord o;
    for (int rc = ml_call(kListSlot, 0, 'F', key, o); rc > 0; rc = ml_call(kListSlot, 0, 'N', key, o)) {
      out.push_back(o.symbol);
      OptionRecord by_key;
      char symbol[KF_TEXT_SIZE] = {};
      // The buffer starts zeroed and at most KF_MAX_KEY bytes are copied, so it stays terminated.
      std::strncpy(symbol, o.symbol, KF_MAX_KEY);
      EXPECT_GT(ml_call(kListSlot, 1, 'G', symbol, by_key), 0) << o.symbol;
      EXPECT_STREQ(by_key.symbol, o.symbol);
      std::memcpy(symbol, key, KF_MAX_KEY);  // symbol[KF_MAX_KEY] stays 0
      // The lookup by key 1 moved the slot's position; without this call the next 'N' would not go
      // on from the walk's record.
      ml_call(kListSlot, 0, 'G', symbol, by_key);  // back on the walk's key
    }
    dm_close_list(kListSlot);
    return out;
  }
  std::vector<std::string> position_symbols() {
    std::vector<std::string> out;
    EXPECT_EQ(dm_open_list(kPositionSlot, DIR_ACCOUNT, "PFT10001"), 0);
    char key[KF_TEXT_SIZE] = {};
    PositionRecord p;
    for (int s = pft_first_position(kPositionSlot, key, p); s > 0; s = pft_next_position(kPositionSlot, key, p))
      out.push_back(pft_position_symbol(p));
    dm_close_list(kPositionSlot);
    return out;
  }
};

bool has(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

TEST_F(Change, RenamesTheTickerEverywhere) {
  copy_to("RUN");
  // A tag list that does not name ABC must come through byte for byte.
  const std::string others = bytes(DIR_TICKER, kMaintListWithout);
  // The lone ENTER keeps the offered name. AM and ABZ fill their fields and take no ENTER.
  const RunResult r = run({"T", "592"}, "\"ABC\" ENTER \"ABD\" ENTER ENTER \"AM\" \"ABZ\" Y ESC");
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 592 0");
  // The journal exists only while a change is pending, so a finished change leaves none.
  EXPECT_FALSE(fs::exists(home + "/QRMMOD2A.JNL"));
  // The list: ABD with the new market and base, ABC's untransferred bytes.
  WholeTickerRecord w;
  with_ticker_list([&] {
    char key[KF_TEXT_SIZE] = "ABD";
    ASSERT_GT(dm_ticker_call(0, 'G', key, w), 0);
    // The record was moved, not copied: the old key must find nothing.
    std::strcpy(key, "ABC");
    WholeTickerRecord gone;
    EXPECT_EQ(dm_ticker_call(0, 'G', key, gone), 0);
  });
  EXPECT_STREQ(w.fields.name, "ABC Maintenance Test Co");
  EXPECT_STREQ(w.fields.exchange, "AM");
  EXPECT_STREQ(w.fields.option_base, "ABZ");
  EXPECT_STREQ(w.fields.status, "A");
  // These bytes lie outside the named fields, so they survive only if the whole record is carried
  // over.
  EXPECT_EQ(std::string(w.carried), kMaintCarried);
  // The price file under the new name, its header rewritten.
  EXPECT_FALSE(exists(DIR_TICKER, "ABC.DTA"));
  const std::string header = bytes(DIR_TICKER, "ABD.DTA").substr(0, 67);
  // The ticker field is eight bytes padded with zeros. The explicit length keeps the padding in
  // the comparison, so remains of the old ticker would show.
  EXPECT_EQ(header.substr(0, 8), std::string("ABD\0\0\0\0\0", 8));
  EXPECT_EQ(header.substr(46, 2), "AM");
  EXPECT_EQ(header.substr(64, 3), "ABZ");
  // The option files, their symbols on the new base, found by key 1.
  for (const char* gone : {"ABCOPT.DAT", "ABCOPT.IDX", "ABCPCR.HST", "DO_ABQ.DAT"})
    EXPECT_FALSE(exists(DIR_POSITION, gone)) << gone;
  EXPECT_TRUE(exists(DIR_POSITION, "ABDPCR.HST"));
  EXPECT_EQ(option_symbols("ABD"), (std::vector<std::string>{"ABZAB", "ABZAC", "ABZXA"}));
  // The file named after the base also stores the ticker that owns it, and both must change.
  EXPECT_EQ(bytes(DIR_POSITION, "DO_ABZ.DAT").substr(492, 6), std::string("ABD\0\0\0", 6));
  // Positions, tag lists and the group.
  const std::vector<std::string> positions = position_symbols();
  EXPECT_TRUE(has(positions, "ABZAB") && has(positions, "ABD"));
  EXPECT_FALSE(has(positions, "ABQAB") || has(positions, "ABC"));
  // The lower-case abc line and the long line are not the ticker ABC and stay.
  EXPECT_EQ(bytes(DIR_TICKER, kMaintListWith), "MMM\r\nABD\r\nabc\r\nTWELVECHARSX\r\nZZZ\r\n");
  EXPECT_EQ(bytes(DIR_TICKER, "BOTH.LST"), "ABD\r\n");
  EXPECT_EQ(bytes(DIR_TICKER, kMaintListWithout), others);
  const std::string members = std::string("ABD\0\0\0\0\0MMM\0\0\0\0\0ZZZ\0\0\0\0\0", 24);
  // Members are eight bytes each, so three take 24. ABD takes ABC's place and the order is kept.
  EXPECT_EQ(bytes(DIR_GROUP, "GABC.IDD").substr(90, 24), members);
  const std::string list = bytes(DIR_GROUP, "GRPLIST.DAT");
  // The group list holds its own copy of the members, which has to change with the group file.
  EXPECT_NE(list.find(members), std::string::npos);
}

TEST_F(Change, ToADeviceNameWithoutAnOptionBase) {
  copy_to("RUN");
  const RunResult r = run({"T", "592"}, "\"MMM\" ENTER \"CON\" ENTER ENTER ENTER Y ESC");
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 592 0");
  // CON is a DOS device name and cannot name a file, so the price file becomes CONXX.DTA, while
  // the ticker list and the group keep the plain CON.
  EXPECT_TRUE(exists(DIR_TICKER, "CONXX.DTA"));
  EXPECT_FALSE(exists(DIR_TICKER, "MMM.DTA"));
  EXPECT_EQ(ticker_record("CON").ticker, std::string("CON"));
  EXPECT_EQ(bytes(DIR_GROUP, "GABC.IDD").substr(90, 24), std::string("ABC\0\0\0\0\0CON\0\0\0\0\0ZZZ\0\0\0\0\0", 24));
}

TEST_F(Change, RefusalsChangeNothing) {
  struct Case {
    const char* what;
    // Prepares the fresh copy so that the change meets one obstacle.
    std::function<void(Change&)> set_up;
    const char* keys;
    const char* shown;
  };
  // The orphan files have no entry in the ticker list, so the screen must look on disk too. The
  // lower-case abd.dta shows that the case of the name does not matter.
  const Case cases[] = {
      {"new ticker listed", [](Change& t) {
         t.with_ticker_list([] {
           TickerListRecord r{};
           std::strcpy(r.ticker, "ABD");
           char key[KF_TEXT_SIZE] = "ABD";
           ASSERT_GT(ml_call(0, 0, 'S', key, r), 0);
         });
       }, "\"ABC\" ENTER \"ABD\" ENTER ESC ESC", "Ticker Exists"},
      {"a group of the new symbol", [](Change& t) { write_file(t.data_path(DIR_GROUP, "ABD.IDD"), "x"); },
       "\"ABC\" ENTER \"ABD\" ENTER ESC ESC", "Group Symbol"},
      {"an orphan price file", [](Change& t) { write_file(t.data_path(DIR_TICKER, "abd.dta"), "x"); },
       "\"ABC\" ENTER \"ABD\" ENTER ESC ESC", "Ticker Exists"},
      {"an orphan option file", [](Change& t) { write_file(t.data_path(DIR_POSITION, "ABDOPT.IDX"), "x"); },
       "\"ABC\" ENTER \"ABD\" ENTER ESC ESC", "Ticker Exists"},
      {"an option base of another ticker", [](Change& t) {
         std::string b(1024, '\0');
         // Names XYZ as the owner of base ABZ, at the same offset where the full run finds ABD.
         b.replace(492, 3, "XYZ");
         write_file(t.data_path(DIR_POSITION, "DO_ABZ.DAT"), b);
       }, "\"ABC\" ENTER \"ABD\" ENTER ENTER ENTER \"ABZ\" ENTER ESC",
       "Error - The tickers XYZ and ABC share the same option"},
      {"an index ticker", [](Change&) {}, "\"INDU\" ENTER ESC ESC", "Index Ticker"},
      {"an unknown ticker", [](Change&) {}, "\"QQQQ\" ENTER ESC ESC", "Ticker Not Found"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    copy_to(numbered("R", ++n));
    c.set_up(*this);
    kf_close_all();
    // Taken after the obstacle is in place, so only what the run itself does can show as a
    // difference.
    const dm::Tree before = tree();
    const RunResult r = run({"T", "592"}, c.keys);
    // On failure only the last 3000 characters of the log are printed.
    EXPECT_NE(r.log.find(c.shown), std::string::npos) << r.log.substr(r.log.size() > 3000 ? r.log.size() - 3000 : 0);
    EXPECT_EQ(start_lines(r.log).back(), "QRM T 592 0");
    // A refusal comes before anything is written, the journal included.
    EXPECT_EQ(dm::differences(tree(), before), std::vector<std::string>{});
  }
}

TEST_F(Change, DamagedPortfolioFilesAndListsCreateNothing) {
  copy_to("RUN");
  // A fixed seed gives the same garbage on every run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto garbage = [&](size_t n) {
    std::string out(n, '\0');
    // Takes bits 16 to 23, because the lowest bits of such a generator repeat after a few steps.
    // The unsigned arithmetic wraps by definition.
    for (char& c : out) c = static_cast<char>((seed = seed * 1103515245 + 12345) >> 16);
    return out;
  };
  write_file(data_path(DIR_POSITION, "ABCOPT.IDX"), garbage(1536));
  write_file(data_path(DIR_POSITION, "DO_ABQ.DAT"), garbage(1024));
  write_file(data_path(DIR_ACCOUNT, "ACCLIST.IDX"), garbage(1024));
  write_file(data_path(DIR_ACCOUNT, "PFT10002.DAT"), garbage(300));
  // A real ABC line between two stretches of garbage gives the tag list something to change.
  write_file(data_path(DIR_TICKER, "JUNK.LST"), garbage(200) + "\r\nABC\r\n" + garbage(50));
  // Paths alone are kept, after the damage, since contents may change.
  std::set<std::string> before;
  for (const auto& [path, content] : tree()) before.insert(path);
  enter("ENTER ENTER ENTER ENTER ENTER ENTER ENTER ENTER");
  const int rc = run_change(abc_to_abd());
  // Damage may stop the change or not; the test asks only that it ends in one of these two ways
  // and leaves no stray file.
  EXPECT_TRUE(rc == DM_CHANGE_DONE || rc == DM_CHANGE_FAILED);
  // Gives the name a file may have after the change, as ABCOPT.DAT to ABDOPT.DAT and DO_ABQ.DAT to
  // DO_ABZ.DAT.
  auto renamed = [](std::string path) {
    for (const auto& [from, to] : {std::pair{"ABC", "ABD"}, std::pair{"DO_ABQ", "DO_ABZ"}}) {
      const size_t at = path.find(from);
      if (at != std::string::npos) path.replace(at, std::strlen(from), to);
    }
    return path;
  };
  for (const auto& [path, content] : tree()) {
    // A path is accepted if it was there before, is the new name of one that was, or is the
    // journal of a change that failed.
    bool known = before.count(path) || path == "QRMMOD2A.JNL";
    for (const std::string& b : before) known = known || renamed(b) == path;
    EXPECT_TRUE(known) << path;
  }
}

TEST_F(Change, TheDuplicateBaseBoxKeepsTheCursorOnTheBase) {
  copy_to("RUN");
  std::string b(1024, '\0');
  b.replace(492, 3, "XYZ");
  write_file(data_path(DIR_POSITION, "DO_ABZ.DAT"), b);
  const RunResult r = run({"T", "592"}, "\"ABC\" ENTER \"ABD\" ENTER ENTER ENTER \"ABZ\" ENTER ESC");
  const std::vector<Snapshot> shots = parse_snapshots(r.log);
  // Finds the first snapshot with the box's title in row 8; the one after it shows the screen once
  // the box is closed.
  auto box = std::find_if(shots.begin(), shots.end(), [](const Snapshot& s) {
    return s.rows[8].find("ERROR - Duplicate Option Base Tickers") != std::string::npos;
  });
  ASSERT_NE(box, shots.end());
  EXPECT_EQ(row_cells(box->rows[11], 15, 54), "Error - The tickers XYZ and ABC share the same option ");
  EXPECT_EQ(row_cells(box->rows[12], 8, 65), " base ticker ABZ.  Change the option base ticker to another code.");
  // Must hold before the next line reads that snapshot.
  ASSERT_NE(box + 1, shots.end());
  // The prompt in row 24 belongs to the base field, so the user can correct the base without
  // typing the rest again.
  EXPECT_NE((box + 1)->rows[24].find("Enter new option base ticker."), std::string::npos);
}

TEST_F(Change, CutOffAfterAnyStepItFinishesAtTheNextStart) {
  const dm::Tree clean = clean_tree();
  for (int step = STEP_LIST; step < STEP_END; ++step) {
    SCOPED_TRACE(step);
    copy_to(numbered("S", step));
    // Set after the copy and cleared before finish(), or the finishing run would stop at the same
    // step again.
    dm_test_stop_after_step(step);
    ASSERT_EQ(run_change(abc_to_abd()), DM_CHANGE_STOPPED);
    dm_test_stop_after_step(0);
    // Without the journal the next start could not know that a change is pending.
    ASSERT_TRUE(fs::exists(home + "/QRMMOD2A.JNL"));
    finish();
    // The finished tree must equal the undisturbed one, so repeating or skipping a step's work
    // must leave no trace.
    EXPECT_EQ(dm::differences(tree(), clean), std::vector<std::string>{});
  }
}

TEST_F(Change, AFailedRenameOrReplaceStopsItAndTheNextStartFinishesIt) {
  const dm::Tree clean = clean_tree();
  // Renames: the price file, ABCPCR.HST, ABCOPT.DAT, ABCOPT.IDX, DO_ABQ.DAT.
  for (int rename = 0; rename < 5; ++rename) {
    SCOPED_TRACE(rename);
    copy_to(numbered("N", rename));
    enter("ENTER");  // the file error dialog
    // Counts from 0, so 3 fails ABCOPT.IDX.
    plat_test_fail_rename(rename);
    ASSERT_EQ(run_change(abc_to_abd()), DM_CHANGE_FAILED);
    plat_test_fail_rename(-1);
    // The data file and its index belong together under one name, so when the second rename fails
    // the first is undone.
    if (rename == 3) {  // OPT.DAT came back when OPT.IDX could not follow
      EXPECT_TRUE(exists(DIR_POSITION, "ABCOPT.DAT"));
      EXPECT_FALSE(exists(DIR_POSITION, "ABDOPT.DAT"));
    }
    finish();
    EXPECT_EQ(dm::differences(tree(), clean), std::vector<std::string>{});
  }
  // Replaces: the journal before and after steps, DO_ABZ.DAT, the tag lists.
  bool ran_through = false;
  // The number of replaces is not fixed here: the failing one moves on by one each round until the
  // change no longer reaches it and runs through.
  for (int replace = 0; replace < 30 && !ran_through; ++replace) {
    SCOPED_TRACE(replace);
    copy_to(numbered("F", replace));
    enter("ENTER ENTER ENTER");
    plat_test_fail_replace(ReplaceFault::rename, replace);
    const int rc = run_change(abc_to_abd());
    // Disarmed before the change is finished or typed again, which would otherwise meet the fault
    // too.
    plat_test_fail_replace(ReplaceFault::none);
    ran_through = rc == DM_CHANGE_DONE;
    if (ran_through) break;
    ASSERT_EQ(rc, DM_CHANGE_FAILED);
    // A journal that could not be written started nothing: the change is
    // typed again.
    if (fs::exists(home + "/QRMMOD2A.JNL")) finish();
    else EXPECT_EQ(run_change(abc_to_abd()), DM_CHANGE_DONE);
    EXPECT_EQ(dm::differences(tree(), clean), std::vector<std::string>{});
  }
  // Shows that the limit of 30 was enough and that each replace the change makes was failed once.
  EXPECT_TRUE(ran_through);
}

}  // namespace
