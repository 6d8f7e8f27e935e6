// QRMMODBC end to end in a generated directory with the ranking cases: the
// command lines and what follows each code, the ProSearch report and the
// import file through Process Scan File, and a rerank against ranks,
// ratings and codes worked out here from the blocks and the sector tree.
#include <cmath>
#include <set>

#include "programs/fundamentals/fund_block.h"
#include "programs/fundamentals/fund_fields.h"
#include "programs/fundamentals/fund_ranking.h"
#include "programs/fundamentals/tests/program_fixture.h"
#include "tools/sampledata/sample_fundamentals.h"

namespace fs = std::filesystem;

namespace {

using Lines = std::vector<std::string>;
const char kRefusal[] = "Please type CQRM <CR> to Start ORV Lodestock\n";
// Process Scan File from the remembered name: the report's own date, go
// on, add the new tickers from their default start date, then leave.
const char kProcessReport[] = "ENTER ENTER Y Y ENTER Y ESC";

// The generated directory adds named tickers and ready ranks to the fields and blocks. The helpers
// below read the files from outside the program, so the tests can compare its work with what is on
// disk.
struct UpdateProgram : ProgramDir {
  void SetUp() override {
    ProgramDir::SetUp();
    SampleOptions o;
    o.funds = 0;
    o.groups = 4;
    o.sectors = 2;
    o.named_tickers = true;
    o.fundamentals = true;
    o.fund_blocks = true;
    o.fund_ranks = true;
    generate(o);
  }
  RunResult run(const std::vector<std::string>& words, const std::string& keys) {
    return run_words("QRMMODBC", words, keys);
  }
  FundamentalsBlock block(const std::string& ticker) const {
    const std::string image = dta(ticker);
    FundamentalsBlock b;
    // A file too short to hold block 2 gives the default block.
    if (image.size() >= 1024)
      b = fund_block_decode(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(image.data()) + 512, 512));
    return b;
  }
  // The active stocks of the master list.
  std::set<std::string> active() {
    // A stock counts as active when its list record has type S and status A and its data file
    // exists. Tests call this again after a run when they need the tickers added by it.
    std::set<std::string> out;
    for (const auto& [t, r] : tickers())
      if (r.type[0] == 'S' && r.status[0] == 'A' && fs::exists(path("TICKERS", t + ".DTA"))) out.insert(t);
    return out;
  }
  // A group file's type, status and members.
  struct Group {
    char type = 0, status = 0;
    Lines members;
  };
  Group group_file(const std::string& symbol) const {
    Group g;
    const std::string p = path("GROUPS", symbol + ".IDD");
    // A missing group keeps status 0, so a caller that tests for 'A' skips it like an inactive
    // one.
    if (!fs::exists(p)) return g;
    const std::string image = read_file(p);
    g.type = image[40];
    g.status = image[41];
    for (int i = 0; i < 50; ++i) {
      // Each of the 50 slots is 8 bytes from offset 90. A name of the full 8 characters has no
      // zero byte; find then returns npos and the whole slot is kept. The first empty slot ends
      // the list.
      std::string m = image.substr(90 + 8 * static_cast<size_t>(i), 8);
      m = m.substr(0, m.find('\0'));
      m.erase(std::remove(m.begin(), m.end(), ' '), m.end());
      if (m.empty()) break;
      g.members.push_back(m);
    }
    return g;
  }
};

// This program accepts T and X in capitals as the first word and needs a code after it. Refused
// lines print the text, start nothing else and change no file.
TEST_F(UpdateProgram, CommandLinesAndWhatFollows) {
  const auto before = tree();
  for (const Lines& words : {Lines{}, Lines{"T"}, Lines{"t", "1715"}, Lines{"Q", "1715"}, Lines{"x", "1717"}}) {
    const RunResult r = run(words, "");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.output, kRefusal);
    EXPECT_EQ(start_lines(r.log).size(), 1u);
  }
  EXPECT_EQ(tree(), before);

  // Codes without a screen here go on at once, some under another number: 1718 returns to the menu
  // as 1440 0 and 1719 as 913 1. An unknown 1799 is passed on without the closing 0, unlike abc,
  // which gets one.
  const struct {
    Lines words;
    const char* keys;
    Lines after;  // start lines after QRMMODBC's own
  } cases[] = {
      {{"T", "1715"}, "ESC", {"QRM T 1715 0"}},
      {{"X", "1715", "a"}, "ESC", {"QRM X 1715 0"}},
      {{"T", "abc"}, "", {"QRM T abc 0"}},
      {{"T", "1716"}, "", {"QRM T 1716 0"}},
      {{"T", "1799"}, "", {"QRM T 1799"}},
      {{"T", "1718"}, "", {"QRM T 1440 0"}},
      {{"T", "1719"}, "", {"QRM T 913 1"}},
      {{"T", "1720"}, "", {"QRM T 1312 0"}},
      {{"X", "1721"}, "", {"QRM X 914 1"}},
      {{"T", "1722"}, "", {"QRM T 1392 0"}},
      // Unattended: the fifth report option says what follows.
      {{"X", "1715", "a", "b"}, "", {}},
  };
  for (const auto& c : cases) {
    const RunResult r = run(c.words, c.keys);
    EXPECT_EQ(r.exit_code, 0) << c.words[1];
    Lines starts = start_lines(r.log);
    // The first start line is the program's own and is dropped, leaving what was started after it.
    // For the unattended run nothing is left.
    starts.erase(starts.begin());
    EXPECT_EQ(starts, c.after) << c.words[1];
  }
  std::string settings = read_file(w + "/QRMCOMM.IDX");
  // This byte makes the unattended run go on to CQRM with QRMMOD3B.EXE. The test runs it twice,
  // before and after CQRM is put in the directory, and both runs must exit with 0.
  settings[376] = 'Y';
  write_file(w + "/QRMCOMM.IDX", settings);
  EXPECT_EQ(run({"X", "1715", "a", "b"}, "").exit_code, 0);  // no CQRM: the end
  link_program(w, "CQRM");
  const RunResult r = run({"X", "1715", "a", "b"}, "");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(start_lines(r.log), (Lines{"QRMMODBC X 1715 a b", "CQRM QRMMOD3B.EXE"}));
}

// The test reads the report with a small parser of its own and compares the result with the blocks
// the program stored, then checks the group and the tag list made from the scan.
TEST_F(UpdateProgram, ProcessProSearchReport) {
  const std::string report = read_file(path("SCAN", kSampleProSearchReport));
  std::map<std::string, std::string> splits;
  // The six bytes at 503 of block 2 are saved before the run, because processing must keep them.
  // Tickers added by the run have no entry here, hence the count test further down.
  for (const std::string& t : active()) splits[t] = dta(t).substr(512 + 503, 6);
  // Typed without its extension, the name is completed and remembered.
  fs::remove(w + "/FS_FILE.TXT");
  RunResult r = run({"T", "1715"}, std::string("\"PROSRCH\" ") + kProcessReport);
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 1715 0");
  EXPECT_EQ(read_file(w + "/FS_FILE.TXT"), "PROSRCH.TXT");

  // The values of each listed stock's block of lines: code, '=', 7 characters.
  std::map<std::string, std::map<std::string, float>> expected;
  std::string ticker;
  for (size_t at = 0, end; (end = report.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const std::string line = report.substr(at, end - at);
    if (line.find('>') != std::string::npos) {
      // The ticker starts at column 4 of a line with '>' and runs to the next blank. The value
      // lines that follow belong to it until the next such line.
      ticker = line.substr(4, line.find(' ', 4) - 4);
      continue;
    }
    for (size_t eq = line.find('='); eq != std::string::npos; eq = line.find('=', eq + 1)) {
      // The code fills the five characters before the '=' and the value the seven after it. A '='
      // nearer to the start of a line would make eq - 5 wrap, so the parser depends on this
      // layout.
      std::string code = line.substr(eq - 5, 5), value = line.substr(eq + 1, 7);
      code.erase(code.find_last_not_of(' ') + 1);
      value.erase(std::remove(value.begin(), value.end(), ' '), value.end());
      // N/A counts as 0. Exchg is skipped because it holds an exchange code and not a value to
      // compare.
      if (code != "Exchg") expected[ticker][code] = value == "N/A" ? 0.0f : static_cast<float>(std::stod(value));
    }
  }
  const std::set<std::string> listed = active();
  // These are the normalised names: the report spells three of them C.ABC, BRK.A and XYZ-. Each
  // new ticker must be active and have a data file of five blocks.
  for (const char* added : {"NOSUCH", "ABC@", "BRK-A", "XYZ"}) {
    EXPECT_TRUE(listed.count(added)) << added;
    EXPECT_EQ(dta(added).size(), 2560u) << added;
  }
  int stored = 0;
  for (const std::string& t : listed) {
    // The stored ticker is turned back into the report's spelling, since the expected values are
    // kept under the name that was parsed.
    const std::string name = t == "ABC@" ? "C.ABC" : t == "BRK-A" ? "BRK.A" : t == "XYZ" ? "XYZ-" : t;
    if (!expected.count(name)) continue;
    const FundamentalsBlock b = block(t);
    EXPECT_EQ(b.effective_date, 5484) << t;
    std::map<std::string, float> values;
    for (const FundamentalEntry& e : b.entries)
      if (e.field_name() != "Beta") values[std::string(e.field_name())] = e.value;
    // The maps are compared whole, so a missing or extra field fails as well as a wrong value.
    // Beta was left out when the stored values were collected.
    EXPECT_EQ(values, expected[name]) << t;
    if (splits.count(t)) {
      EXPECT_EQ(dta(t).substr(512 + 503, 6), splits[t]) << t;
    }
    ++stored;
  }
  // Stocks that are not in the report are passed over in the loop, so the count guards against a
  // run in which hardly any were compared.
  EXPECT_GT(stored, 40);

  // The group of the first 50 and the tag list in rating order.
  const auto groups_now = groups();
  const auto scang = std::find_if(groups_now.begin(), groups_now.end(),
                                  [](const GroupListRecord& g) { return std::string(g.symbol) == kSampleScanGroup; });
  ASSERT_NE(scang, groups_now.end());
  EXPECT_STREQ(scang->type, "G");
  EXPECT_TRUE(fs::exists(path("GROUPS", std::string(kSampleScanGroup) + ".IDD")));
  const std::string lst = read_file(path("TICKERS", std::string(kSampleTagList) + ".LST"));
  std::vector<int> ratings;
  for (size_t at = 0, end; (end = lst.find("\r\n", at)) != std::string::npos; at = end + 2) {
    const FundamentalsBlock b = block(lst.substr(at, end - at));
    // A stock without a rating counts as -1, which places it below the lowest rating of 0.
    ratings.push_back(b.rating_flag == 'Y' ? b.rating : -1);
  }
  EXPECT_GT(ratings.size(), 40u);
  // Walking backwards, the ratings must rise, so the file itself runs from the highest to the
  // lowest; equal ratings may stand side by side.
  EXPECT_TRUE(std::is_sorted(ratings.rbegin(), ratings.rend()));
}

// The set-up program is run first, so the test also shows that the service it stores is the one
// this program reads from FPARMS.IDX.
TEST_F(UpdateProgram, ProcessImportFileOfTheSetUpService) {
  // The set-up program makes the import file the service.
  link_program(w, "QRMMOD4A");
  RunResult r = run_words("QRMMOD4A", {"T", "1713"}, "\"@\" ESC");
  ASSERT_EQ(read_file(w + "/FPARMS.IDX")[0], '@');
  r = run({"T", "1715"}, "ENTER ENTER Y ESC");
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 1715 0");
  // In this run the unlisted NOSUCH brings up no dialog and is not added, unlike in the ProSearch
  // run.
  EXPECT_FALSE(has(r, "Add New Tickers"));
  EXPECT_FALSE(fs::exists(path("TICKERS", "NOSUCH.DTA")));
  const std::string file = read_file(path("SCAN", kSampleImportFile));
  int stored = 0;
  const std::set<std::string> listed = active();
  // The search starts in the heading line, so the first line end found is that of the heading and
  // the step of 2 lands on the first stock. Each turn finds the end of the line just read.
  for (size_t at = file.find("TICKER"); (at = file.find("\r\n", at)) != std::string::npos;) {
    at += 2;
    const std::string line = file.substr(at, file.find("\r\n", at) - at);
    const std::string t = line.substr(0, line.find(' '));
    if (!listed.count(t)) continue;
    const FundamentalsBlock b = block(t);
    ASSERT_FALSE(b.entries.empty()) << t;
    // P/E stands in the ten characters from column 18. The unlisted lines are passed over before
    // this point, which also keeps substr away from the empty text after the last line end.
    const std::string pe = line.substr(18, 10);
    const float value = pe.find('N') != std::string::npos ? 0.0f : std::stof(pe);
    EXPECT_FLOAT_EQ(b.entries[0].value, value) << t;
    EXPECT_EQ(b.effective_date, 5484) << t;
    ++stored;
  }
  EXPECT_GT(stored, 40);
}

// The expected ranks, ratings and codes are all worked out before the program runs, from the same
// blocks and group files it will read. The run then has to reproduce them exactly.
TEST_F(UpdateProgram, RerankMatchesTheReference) {
  enter();
  FundFieldList fields;
  fund_read_fields(fields);
  ASSERT_EQ(fields.size(), 5u);
  // Ranks of the stocks' values within a population, as the fields say.
  std::map<std::string, FundamentalsBlock> blocks;
  const std::set<std::string> listed = active();
  for (const std::string& t : listed) blocks[t] = block(t);
  std::map<std::string, std::map<std::string, int>> ranks;  // ticker -> field -> rank
  // The ranks already stored are the starting point, because a field that no population below
  // covers for a stock must keep its old rank.
  for (const auto& [t, b] : blocks)
    for (const FundamentalEntry& e : b.entries) ranks[t][std::string(e.field_name())] = e.rank;
  // Ranks one population for the fields whose rank source is the letter given. It first finds the
  // lowest and highest value and then places each stock between them, writing over a rank set by
  // an earlier call.
  auto rank_over = [&](const std::set<std::string>& population, char source) {
    for (const FundField& f : fields) {
      if (f.record.rank_source != source) continue;
      double lo = 1e10, hi = -1e10;
      for (const std::string& t : population)
        for (const FundamentalEntry& e : blocks[t].entries)
          if (e.field_name() == f.record.name) lo = std::min(lo, double(e.value)), hi = std::max(hi, double(e.value));
      for (const std::string& t : population)
        for (const FundamentalEntry& e : blocks[t].entries)
          if (e.field_name() == f.record.name) {
            // The highest value gets 0 and the lowest 999, and order D turns this round. With
            // values from 10 to 30, a 15 gives 999 - 999 * 0.25 = 749.25, cut to 749; under D it
            // is 249.75, cut to 249. If all values are equal the rank is 0, or 999 under D.
            double s = hi == lo ? 0.0 : 999.0 - 999.0 * ((e.value - lo) / (hi - lo));
            if (f.record.rank_order == 'D') s = 999.0 - s;
            ranks[t][f.record.name] = static_cast<int>(std::clamp(s, 0.0, 999.0));
          }
    }
  };
  // The tree below the master sector, walked in member order.
  std::set<std::string> below_master;
  // For each active sector: the set of its stocks and a separate set for each of its active
  // groups, in member order.
  std::vector<std::pair<std::set<std::string>, std::vector<std::set<std::string>>>> sectors;
  for (const std::string& s : group_file(kSampleMasterSector).members) {
    const Group sector = group_file(s);
    if (sector.status != 'A') continue;
    auto& [all, groups_of] = sectors.emplace_back();
    for (const std::string& g : sector.members) {
      const Group group = group_file(g);
      if (group.status != 'A') continue;
      std::set<std::string>& stocks = groups_of.emplace_back();
      // A member counts only if it is an active stock with a data file. It goes into its group,
      // its sector and the set for the whole tree at once.
      for (const std::string& m : group.members)
        if (listed.count(m)) stocks.insert(m), all.insert(m), below_master.insert(m);
    }
  }
  rank_over(below_master, 'M');
  // The walk order matters for a stock that belongs to several groups or sectors: the later one
  // writes over the rank of the earlier, so it must match the member order of the files.
  for (const auto& [all, groups_of] : sectors) {
    for (const auto& stocks : groups_of) rank_over(stocks, 'G');
    rank_over(all, 'S');
  }
  rank_over(listed, 'D');
  // Ratings: P/E weighs 3, 5YrEg 1.
  std::map<std::string, double> raw;
  for (const std::string& t : listed) {
    double sum = 0;
    bool any = false;
    // The weights 3 and 1 become 0.75 and 0.25 of their total. A missing rank is left out without
    // raising the other weight: a stock with just a 5YrEg rank of 400 scores 100.
    for (const auto& [name, weight] : std::map<std::string, double>{{"P/E", 0.75}, {"5YrEg", 0.25}})
      if (ranks[t].count(name) && ranks[t][name] >= 0) sum += ranks[t][name] * weight, any = true;
    if (!any) continue;
    char text[64];
    std::snprintf(text, sizeof text, "%f", sum);
    raw[t] = std::stod(text);
  }
  double lo = 1e300, hi = -1e300;
  for (const auto& [t, v] : raw) lo = std::min(lo, v), hi = std::max(hi, v);
  // The old codes are needed for stocks without a P/E rank, which must keep the code they had.
  const auto codes_before = tickers();

  const RunResult r = run({"T", "1717"}, "ENTER x ESC");
  EXPECT_EQ(start_lines(r.log).back(), "QRM T 1717 0");
  const auto codes_after = tickers();
  int rated = 0;
  for (const std::string& t : listed) {
    const FundamentalsBlock b = block(t);
    for (const FundamentalEntry& e : b.entries) {
      EXPECT_EQ(e.rank, ranks[t][std::string(e.field_name())]) << t << " " << e.field_name();
      const FundField* f = nullptr;
      for (const FundField& x : fields)
        if (e.field_name() == x.record.name) f = &x;
      // An entry of %YLD and an entry without a rank must have a blank source. For the others f is
      // read, so each of their names has to be in the field list.
      const bool rank_here = e.rank >= 0 && e.field_name() != "%YLD";
      EXPECT_EQ(e.rank_source, rank_here ? f->record.rank_source : ' ') << t << " " << e.field_name();
    }
    if (raw.count(t)) {
      // Scores are spread over 0 to 999 with the highest at 999. With scores from 100 to 500, a
      // 200 gives 999 * 0.25 = 249.75, cut to 249. If there is no spread, each rated stock gets
      // 999.
      const int rating = hi == lo ? 999 : static_cast<int>(std::clamp(999.0 * (raw[t] - lo) / (hi - lo), 0.0, 999.0));
      EXPECT_EQ(b.rating_flag, 'Y') << t;
      EXPECT_EQ(b.rating, rating) << t;
      ++rated;
    } else if (!b.entries.empty()) {
      EXPECT_EQ(b.rating_flag, 'N') << t;
      // 0xFFFF with flag N marks a stock that has entries but no rank to rate it by. A stock
      // without entries is not checked.
      EXPECT_EQ(b.rating, 0xFFFF) << t;
    }
    char code[8];
    const int pe = ranks[t].count("P/E") ? ranks[t]["P/E"] : -1;
    std::snprintf(code, sizeof code, "PE%03d", pe);
    // The code is PE and the P/E rank in three digits, so rank 7 gives PE007. It must be the same
    // in the master list and in the data file's header.
    const std::string want = pe >= 0 ? code : codes_before.at(t).report_code;
    EXPECT_EQ(codes_after.at(t).report_code, want) << t;
    const std::string header = dta(t).substr(48, 6);
    // The header field is 6 bytes padded with zeros, so it is cut at the first zero before the
    // comparison.
    EXPECT_EQ(header.substr(0, header.find('\0')), want) << t;
  }
  EXPECT_GT(rated, 40);
  EXPECT_FALSE(fs::exists(w + "/" + kRankWorkFile));
}

TEST_F(UpdateProgram, ScanFileNameShownFromItsFile) {
  // A full 8.3 name is shown whole, and a stored text is cut at its first line end. A path, an
  // overlong name, a wildcard or control characters leave the field empty instead of being shown.
  const struct {
    std::string stored;
    std::string shown;
  } cases[] = {
      {"ABCDEFGH.TXT", "ABCDEFGH.TXT"}, {"REPORT.TXT\r\nMORE", "REPORT.TXT"}, {"..\\..\\X.TXT", ""},
      {"ABCDEFGHIJKLMN.TXT", ""},        {"A*.TXT", ""},                      {std::string("\x1b[2J\0", 5), ""},
  };
  for (const auto& c : cases) {
    write_file(w + "/FS_FILE.TXT", c.stored);
    const RunResult r = run({"T", "1715"}, "ESC");
    const std::vector<Snapshot> shots = parse_snapshots(r.log);
    ASSERT_FALSE(shots.empty());
    const std::string row = shots.front().rows[3];
    // The label is 16 characters long, so at is the first character of the name. An empty name has
    // a blank there and gives an empty text.
    const size_t at = row.find("Scan File Name: ") + 16;
    EXPECT_EQ(row.substr(at, row.find(' ', at) - at), c.shown) << c.stored;
  }
}

}  // namespace
