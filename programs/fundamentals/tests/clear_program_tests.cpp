// Clear Fundamental Data through QRMMOD4A T 1716, headless, in generated
// working directories: what each request empties (and nothing else), the
// refused item names, groups that list themselves, scan files, ESC.
#include <algorithm>
#include <set>

#include "programs/fundamentals/tests/program_fixture.h"
#include "tools/sampledata/sample_fundamentals.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;

// Block 2 as clearing leaves it: all zero but bytes 502-508.
std::string cleared(std::string block) {
  // Bytes 0-501 and 509-511 become zero and the seven bytes 502-508 keep their value. Block 2
  // starts at byte 512 of a .DTA image, so the kept bytes are 1014-1020 of the file.
  std::fill(block.begin(), block.begin() + 502, '\0');
  std::fill(block.begin() + 509, block.end(), '\0');
  return block;
}

// The keys of one request: each side 'Y', its kind and name (or blank), a
// scan file name taken as FS_FILE.TXT gives it, and "Y" to continue.
std::string request_keys(char fund_kind, const std::string& fund_name, char codes_kind,
                         const std::string& codes_name) {
  // Built in the order the screen asks: the fundamentals side, the codes side, the scan file name
  // if one is needed, then ENTER to go on. For 'T' with "AAA" and a blank codes side the result is
  // Y T "AAA" ENTER ENTER ENTER ESC.
  std::string k;
  auto side = [&](char kind, const std::string& name) {
    if (kind == ' ') {
      k += "ENTER ";
      return;
    }
    k += std::string("Y ") + kind + " ";
    if (kind != 'F') k += name.empty() ? "ENTER " : "\"" + name + "\" ENTER ";
  };
  side(fund_kind, fund_name);
  side(codes_kind, codes_name);
  // One ENTER serves both sides, because they share a single scan file name.
  if (fund_kind == 'F' || codes_kind == 'F') k += "ENTER ";
  // The text must end in exactly "ESC": callers insert further keys at size() - 3, between the
  // ENTER that starts the run and the ESC that leaves the screen.
  return k + "ENTER ESC";
}

using ClearProgram = ProgramDir;

// The oracle of a generated directory: which stocks each request reaches.
struct Reach {
  ClearProgram& t;
  // The master list as it stood before any request ran. The requests change report codes on disk,
  // so it also serves as the reference for the records afterwards.
  std::map<std::string, TickerListRecord> listed;

  // A ticker missing from the list counts as not active, so names taken from a scan file can be
  // passed in unchecked.
  bool active_stock(const std::string& s) const {
    auto it = listed.find(s);
    return it != listed.end() && it->second.type[0] == 'S' && it->second.status[0] == 'A';
  }
  bool has_file(const char* sub, const std::string& name) const { return fs::exists(t.path(sub, name)); }
  std::string header(const std::string& symbol) const { return read_file(t.path("GROUPS", symbol + ".IDD")); }
  // Member symbols lie in 50 slots of 8 bytes from byte 90 of the header, so slot 2 starts at byte
  // 106. A slot is cut at its first NUL and loses its blanks; the first slot left empty ends the
  // list, even if later ones are filled.
  std::vector<std::string> members(const std::string& symbol) const {
    const std::string h = header(symbol);
    std::vector<std::string> out;
    for (int i = 0; i < 50; ++i) {
      std::string slot = h.substr(90 + 8 * i, 8);
      slot = slot.substr(0, slot.find('\0'));
      std::erase(slot, ' ');
      if (slot.empty()) break;
      out.push_back(slot);
    }
    return out;
  }
  // Collects the stocks reachable from one symbol into "out". With "stocks" set the members are
  // tickers, kept when they have a .DTA file, listed as active or not; otherwise they are symbols
  // of further groups, followed when they have an .IDD file.
  void below(const std::string& symbol, bool stocks, std::set<std::string>& seen,
             std::set<std::string>& out) const {
    // A symbol is expanded once per walk. Without this a group that lists itself, directly or
    // through another, would recurse without end.
    if (!seen.insert(symbol).second) return;
    for (const std::string& m : members(symbol)) {
      if (stocks) {
        if (has_file("TICKERS", m + ".DTA")) out.insert(m);
      } else if (has_file("GROUPS", m + ".IDD")) {
        // Byte 40 of the member's own header holds its type and decides the next level: 'S' and
        // 'A' groups hold more groups, other types hold stocks.
        const char type = header(m)[40];
        below(m, type != 'S' && type != 'A', seen, out);
      }
    }
  }
  // The stocks a request of this kind and name should reach. A blank name means the whole list for
  // 'T', 'G' and 'S'; 'F' ignores the name and reads the sample report.
  std::set<std::string> of(char kind, const std::string& name,
                           const std::vector<GroupListRecord>& groups) const {
    std::set<std::string> out, seen;
    if (kind == 'T') {
      for (const auto& [ticker, r] : listed)
        if (active_stock(ticker) && (name.empty() || name == ticker)) out.insert(ticker);
    } else if (kind == 'F') {
      // A ticker is the text after a '>' and its blanks, up to the next blank or CR. Tickers that
      // are not active stocks are dropped.
      std::string text = read_file(t.path("SCAN", kSampleProSearchReport));
      for (size_t at = 0; (at = text.find('>', at)) != std::string::npos; ++at) {
        const size_t from = text.find_first_not_of(' ', at + 1);
        const std::string ticker = text.substr(from, text.find_first_of(" \r", from) - from);
        if (active_stock(ticker)) out.insert(ticker);
      }
    } else if (!name.empty()) {
      below(name, kind == 'G', seen, out);
    } else {
      // Without a name the active groups of the list are walked. 'G' takes the members of 'G' and
      // 'B' groups as stocks and goes through 'A' groups to their groups; 'S' starts from 'S'
      // groups alone. "seen" is shared, so a group reached twice is expanded once.
      for (const GroupListRecord& g : groups) {
        if (g.status[0] != 'A') continue;
        const char type = g.type[0];
        if (kind == 'G' && (type == 'G' || type == 'B')) below(g.symbol, true, seen, out);
        if ((kind == 'G' && type == 'A') || (kind == 'S' && type == 'S')) below(g.symbol, false, seen, out);
      }
    }
    return out;
  }
};

TEST_F(ClearProgram, EachRequestEmptiesExactlyWhatItNames) {
  SampleOptions o;
  o.stocks = 16;
  o.groups = 4;
  o.sectors = 2;
  o.named_tickers = true;
  o.fundamentals = true;
  o.fund_blocks = true;
  generate(o);
  const std::string pristine = dir.file("pristine");
  // Requests alter the directory for good, so each case below starts from a fresh copy of this
  // one.
  fs::copy(w, pristine, fs::copy_options::recursive | fs::copy_options::copy_symlinks);

  Reach reach{*this, tickers()};
  const std::vector<GroupListRecord> list = groups();
  std::string stock, group, sector;
  // The chosen stock must have data at the start of block 2; clearing an already empty block would
  // change nothing and prove nothing.
  for (const auto& [ticker, r] : reach.listed)
    if (stock.empty() && reach.active_stock(ticker) && dta(ticker).substr(512, 2) != std::string(2, '\0'))
      stock = ticker;
  for (const GroupListRecord& g : list) {
    if (g.status[0] != 'A') continue;
    if (g.type[0] == 'G' && group.empty() && std::string(g.symbol) != kSampleNamedGroup) group = g.symbol;
    if (g.type[0] == 'S' && sector.empty() && std::string(g.symbol) != kSampleMasterSector) sector = g.symbol;
  }
  ASSERT_FALSE(stock.empty() || group.empty() || sector.empty());

  // Each row is one request: kind and name for the fundamentals, then for the report codes. A
  // blank kind leaves that side out, and a blank name with a kind asks for everything of that
  // kind.
  const struct {
    char fund_kind;
    std::string fund_name;
    char codes_kind;
    std::string codes_name;
  } cases[] = {
      {'T', stock, ' ', ""},  {'T', "", ' ', ""}, {'G', group, ' ', ""}, {'G', "", ' ', ""},
      {'S', sector, ' ', ""}, {'S', "", ' ', ""}, {'F', "", ' ', ""},    {' ', "", 'T', ""},
      {' ', "", 'G', group},  {' ', "", 'S', ""}, {' ', "", 'F', ""},    {'G', "", 'S', sector},
      {'T', "", 'T', stock},
  };
  for (const auto& c : cases) {
    const std::string label = std::string(1, c.fund_kind) + c.fund_name + "/" + c.codes_kind + c.codes_name;
    // Keyed files left open by the previous case are closed before their directory is deleted and
    // copied anew.
    kf_close_all();
    fs::remove_all(w);
    fs::copy(pristine, w, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    enter();
    const Files before = tree();
    const std::set<std::string> fund =
        c.fund_kind == ' ' ? std::set<std::string>{} : reach.of(c.fund_kind, c.fund_name, list);
    // Codes are emptied for active stocks only, while the fundamentals side takes a group's
    // members without that condition. The extra filter here reflects the difference.
    std::set<std::string> codes;
    if (c.codes_kind != ' ')
      for (const std::string& s : reach.of(c.codes_kind, c.codes_name, list))
        if (reach.active_stock(s)) codes.insert(s);
    ASSERT_FALSE(fund.empty() && codes.empty()) << label;

    // NOFILE is listed without a price file: its dialogs take a key each.
    std::string keys = request_keys(c.fund_kind, c.fund_name, c.codes_kind, c.codes_name);
    run(keys.insert(keys.size() - 3, "x x x "));

    const Files after = tree();
    ASSERT_EQ(after.size(), before.size()) << label;
    int changed = 0;
    for (const auto& [file, bytes] : before) {
      const fs::path p(file);
      // Opening a list stamps its index; TICLIST is compared by records.
      if (p.stem() == "TICLIST" || p.filename() == "GRPLIST.IDX" || p.filename() == "FS_FILE.TXT") continue;
      // The expected image is built from the old one: block 2 cleared for stocks of the
      // fundamentals side, bytes 48-53 zeroed for those of the codes side. A stock on both sides
      // gets both changes, and other files must stay byte for byte the same.
      std::string expected = bytes;
      const std::string ticker = p.stem().string();
      if (p.parent_path().filename() == "TICKERS" && p.extension() == ".DTA") {
        if (fund.count(ticker)) expected.replace(512, 512, cleared(bytes.substr(512, 512)));
        if (codes.count(ticker)) expected.replace(48, 6, std::string(6, '\0'));
      }
      changed += expected != bytes;
      // Compared as a bool so that a failure prints the label and file name instead of two binary
      // images.
      EXPECT_EQ(after.at(file) == expected, true) << label << " " << file;
    }
    // Guards against a request that was expected to touch stocks but whose expected images equal
    // the old ones.
    EXPECT_GT(changed, 0) << label;
    // The report code is kept in the master list as well as in the .DTA file, so both must lose
    // it. The rest of the record has to stay as it was.
    for (auto [ticker, r] : tickers()) {
      TickerListRecord was = reach.listed.at(ticker);
      if (codes.count(ticker)) std::memset(was.report_code, 0, sizeof was.report_code);
      EXPECT_EQ(std::memcmp(&r, &was, sizeof r), 0) << label << " " << ticker;
    }
  }
}

TEST_F(ClearProgram, AllTickersTakesActiveStocksOnly) {
  small_directory();
  stock("AAA", 'S', 'A');
  stock("BBB", 'S', 'I');
  stock("CCC", 'M', 'A');
  const Files before = tree();
  const RunResult r = run(request_keys('T', "", ' ', ""));
  EXPECT_TRUE(has(r, "ALL TICKERS"));
  const std::string aaa = dta("AAA");
  // The 512 bytes of block 2 split as 502 zeros, 7 kept bytes and 3 zeros, at 512, 1014 and 1021.
  EXPECT_EQ(aaa.substr(512, 502), std::string(502, '\0'));
  EXPECT_EQ(aaa.substr(1014, 7), std::string(7, '\x11'));
  EXPECT_EQ(aaa.substr(1021, 3), std::string(3, '\0'));
  Files after = tree();
  const std::string aaa_path = path("TICKERS", "AAA.DTA");
  EXPECT_EQ(after.at(aaa_path).substr(1024), before.at(aaa_path).substr(1024));
  // With AAA taken out of both snapshots, the remaining maps must be equal, which also catches
  // files created or deleted by the run.
  after.erase(aaa_path);
  Files others = before;
  others.erase(aaa_path);
  EXPECT_EQ(after, others) << "BBB, CCC and TICLIST untouched";
}

TEST_F(ClearProgram, CodesOnlyLeaveTheFundamentals) {
  small_directory();
  stock("AAA", 'S', 'A', "XYZ");
  stock("DDD", 'S', 'A', "XYZ");
  group("G1", 'G', {"AAA", "DDD"});
  // Field 1 stays at 'T' while fundamentals are not cleared.
  run(request_keys(' ', "", 'G', "G1"));
  for (const char* t : {"AAA", "DDD"}) {
    const std::string image = dta(t);
    EXPECT_EQ(image.substr(48, 6), std::string(6, '\0')) << t;
    // Block 2 still holds its full 512 bytes of filler, including the parts that a fundamentals
    // request would zero.
    EXPECT_EQ(image.substr(512, 512), std::string(512, '\x11')) << t;
    EXPECT_EQ(std::string(tickers().at(t).report_code), "") << t;
  }
}

TEST_F(ClearProgram, TypedNamesThatNameNoFileAreRefused) {
  small_directory();
  stock("AAA", 'S', 'A');
  group("BSKT", 'B', {"AAA"});
  // This file sits one level above TICKERS, where "../OUT" would lead if the typed name were
  // joined to the directory unchecked.
  write_file(w + "/OUT.DTA", std::string(1024, '\x22'));
  const struct {
    const char* keys;
    const char* title;
  } cases[] = {
      {"Y G \"NOPE\" ENTER", "Group Not Found"}, {"Y T \"../OUT\" ENTER", "Ticker Not Found"},
      {"Y T \"A*\" ENTER", "Ticker Not Found"},  {"Y S \"..\" ENTER", "Sector Not Found"},
      {"Y S \"AAA\" ENTER", "Sector Not Found"}, {"ENTER Y G \"A/B\" ENTER", "Group Not Found"},
  };
  for (const auto& c : cases) {
    const RunResult r = run(std::string(c.keys) + " x ESC");
    const std::vector<Snapshot> shots = parse_snapshots(r.log);
    // Starts at "not found". The assertion needs a snapshot after the message too, because the
    // state of the field once the dialog has closed is what gets checked.
    size_t message = shots.size();
    for (size_t i = 0; i < shots.size(); ++i)
      if (contains(shots[i].rows[9], c.title)) message = i;
    ASSERT_LT(message + 1, shots.size()) << c.keys;
    // Emptied, and the cursor stays on the name.
    const Snapshot& after = shots[message + 1];
    // Keys beginning with "ENTER Y" skip the fundamentals side, so their name field is on row 9;
    // the other cases type on row 5.
    const int row = contains(c.keys, "ENTER Y") ? 9 : 5;
    EXPECT_EQ(row_cells(after.rows[row], 43, 12), std::string(12, ' ')) << c.keys;
    EXPECT_TRUE(contains(after.rows[24], "Enter item name, Blank for all")) << c.keys;
  }
  // A named 'B' group is refused as of the wrong kind.
  const RunResult r = run("Y G \"BSKT\" ENTER x ESC");
  EXPECT_TRUE(has(r, "Wrong Kind"));
  EXPECT_EQ(dta("AAA").substr(512, 512), std::string(512, '\x11'));
  EXPECT_EQ(read_file(w + "/OUT.DTA"), std::string(1024, '\x22'));
}

TEST_F(ClearProgram, GroupsThatListThemselvesEnd) {
  small_directory();
  stock("EEE", 'S', 'A');
  stock("FFF", 'S', 'A');
  group("G2", 'G', {"EEE"});
  group("G3", 'G', {"FFF"});
  // S1 lists itself, S2 and S3 list each other, and each cycle also leads to a 'G' group. The walk
  // must end and still reach the stocks behind it: EEE through S1, FFF through S2 and S3.
  group("S1", 'S', {"S1", "G2"});
  group("S2", 'S', {"S3"});
  group("S3", 'S', {"S2", "G3"});
  group("AG", 'A', {"AG", "G2"});
  // All 50 slots name S4 itself, so the walk has the most self references a header can hold and no
  // stock to find.
  std::vector<std::string> full(50, "S4");
  group("S4", 'S', full);
  // Unprintable names, the second filling its 8-byte slot without a terminator, must be passed
  // over so that G2 behind them is still reached.
  group("S6", 'S', {std::string("\x01\xFE\x7F*", 4), std::string(8, '\xFF'), "G2"});
  const struct {
    char kind;
    const char* name;
    bool eee, fff;
  } cases[] = {
      {'S', "S1", true, false}, {'S', "S2", false, true}, {'S', "S4", false, false}, {'S', "S6", true, false},
      {'S', "", true, true},    {'G', "", true, true},    {'G', "G3", false, true},
  };
  for (const auto& c : cases) {
    // Both stocks are written again before each case; otherwise EEE, cleared by the first case,
    // would look cleared in the second, which expects it untouched.
    stock("EEE", 'S', 'A');
    stock("FFF", 'S', 'A');
    run(request_keys(c.kind, c.name, ' ', ""));
    EXPECT_EQ(dta("EEE")[512] == '\0', c.eee) << c.kind << c.name;
    EXPECT_EQ(dta("FFF")[512] == '\0', c.fff) << c.kind << c.name;
  }
}

TEST_F(ClearProgram, ScanFileTickers) {
  small_directory();
  stock("AAA", 'S', 'A', "RC1");
  stock("BBB", 'S', 'A', "RC2");
  // One stock that is listed, one that is unknown and one whose name cannot be a file name. The
  // last two must be logged without stopping the walk.
  write_file(w + "/SCAN/MYSCAN.TXT",
             "Telescan Prosearch 5.0 Report\r\n\r\n" + std::string(20, '*') +
                 "\r\n >  AAA     - AAA Corp\r\n P/E  =   12.0\r\n\r\n >  ZZZ     - Unknown Corp\r\n"
                 " P/E  =    1.0\r\n\r\n >  A/B     - Slash Corp\r\n\r\n");
  // The name of the last scan file is offered; it is replaced here.
  const RunResult r = run("Y F ENTER CTRL-D \"MYSCAN\" ENTER ENTER ESC");
  EXPECT_TRUE(has(r, "PROSRCH.TXT"));
  EXPECT_TRUE(has(r, "MYSCAN.TXT"));
  EXPECT_EQ(dta("AAA").substr(512, 502), std::string(502, '\0'));
  // A request for fundamentals alone leaves the report code in place; the second run below empties
  // it.
  EXPECT_EQ(dta("AAA").substr(48, 3), "RC1");
  EXPECT_EQ(dta("BBB").substr(512, 512), std::string(512, '\x11'));
  EXPECT_EQ(read_file(w + "/FS_FILE.TXT"), "MYSCAN.TXT");
  EXPECT_EQ(log_lines(w), (Lines{"MYSCAN.TXT - ZZZ not in Master Ticker List - ignored",
                                 "MYSCAN.TXT - A/B not a valid ticker - ignored"}));

  // Codes by the scan file; a name with another extension stays, one
  // missing shows message 31.
  const RunResult codes =
      run("ENTER Y F CTRL-D \"NOFILE\" ENTER x CTRL-D \"MYSCAN.DAT\" ENTER "
          "CTRL-D \"MYSCAN.TXT\" ENTER ENTER ESC");
  EXPECT_TRUE(has(codes, "Scan File Not Found"));
  EXPECT_EQ(dta("AAA").substr(48, 6), std::string(6, '\0'));
  EXPECT_EQ(dta("BBB").substr(48, 3), "RC2");
}

TEST_F(ClearProgram, MembersOutsideTheDirectoryAreNeverTouched) {
  small_directory();
  stock("AAA", 'S', 'A');
  write_file(w + "/OUT.DTA", std::string(1024, '\x22'));
  write_file(w + "/OUT.IDD", std::string(1024, '\x22'));
  // Both separators are tried, and S5 uses the same trick for a group symbol. S5 names "../OUT"
  // before G4, so AAA being cleared shows that the walk skips a refused member and goes on.
  group("G4", 'G', {"AAA", "../OUT", "..\\OUT"});
  group("S5", 'S', {"../OUT", "G4"});
  run(request_keys('S', "S5", ' ', ""));
  EXPECT_EQ(dta("AAA").substr(512, 502), std::string(502, '\0'));
  EXPECT_EQ(read_file(w + "/OUT.DTA"), std::string(1024, '\x22'));
  EXPECT_EQ(read_file(w + "/OUT.IDD"), std::string(1024, '\x22'));
}

TEST_F(ClearProgram, EscBetweenStocksKeepsWhatWasCleared) {
  small_directory();
  for (const char* t : {"AAA", "BBB", "CCC"}) stock(t, 'S', 'A');
  std::string keys = request_keys('T', "", ' ', "");
  // The extra key goes between the ENTER that starts the run and the final ESC. AAA is finished
  // and stays cleared, while BBB and CCC are not begun: nothing is rolled back.
  keys.insert(keys.size() - 3, "!ESC ");
  run(keys);
  EXPECT_EQ(dta("AAA")[512], '\0');
  EXPECT_EQ(dta("BBB").substr(512, 512), std::string(512, '\x11'));
  EXPECT_EQ(dta("CCC").substr(512, 512), std::string(512, '\x11'));
}

TEST_F(ClearProgram, NothingAskedAndListsMissing) {
  small_directory();
  stock("AAA", 'S', 'A');
  // Both sides are declined and the third ENTER asks to go on, which brings up the message; "x"
  // closes it.
  RunResult r = run("ENTER ENTER ENTER x ESC");
  EXPECT_TRUE(has(r, "Nothing to Clear"));
  // Without GRPLIST the group pass clears nothing and counts as done.
  fs::remove(w + "/GROUPS/GRPLIST.DAT");
  const std::string request = request_keys('G', "", 'T', "");
  // The final "ESC" is cut off so that the key closing the error dialog can come before it.
  r = run(request.substr(0, request.size() - 3) + "x ESC");
  EXPECT_TRUE(has(r, "(GRPLIST) could not be opened"));
  EXPECT_EQ(dta("AAA").substr(512, 512), std::string(512, '\x11'));
  fs::remove(w + "/TICKERS/TICLIST.IDX");
  r = run("Y ENTER ENTER ENTER ENTER x ESC");
  EXPECT_TRUE(has(r, "(TICLIST) could not be opened"));
  EXPECT_EQ(dta("AAA").substr(512, 512), std::string(512, '\x11'));
  // Damaged lists end their walks.
  write_file(w + "/TICKERS/TICLIST.IDX", std::string(1024, '\xFF'));
  write_file(w + "/GROUPS/GRPLIST.DAT", std::string(1536, '\x7F'));
  // Three keys are added for dialogs. The run has to return despite the meaningless contents of
  // both lists, and AAA must not be reached through either of them.
  std::string keys = request_keys('T', "", 'G', "");
  r = run(keys.insert(keys.size() - 3, "x x x "));
  EXPECT_EQ(dta("AAA").substr(512, 512), std::string(512, '\x11'));
  // Without the fundamental parameters there is no screen.
  fs::remove(w + "/FPARMS.IDX");
  r = run("x");
  EXPECT_FALSE(has(r, "Clear Items:"));
}

}  // namespace
