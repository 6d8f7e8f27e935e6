// The generator's keyed lists end to end: sampledata run as a process, then
// its lists walked through kf_call and checked against the files beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <set>

#include "forms/account_reader.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "testsupport/testsupport.h"

namespace fs = std::filesystem;

namespace {

// Runs the generator as a separate process in a temporary directory, then enters the directory it
// wrote and compares what the keyed-file calls return with the raw files. The tests share one
// pattern: run_sampledata, change directory, reset the platform, then walk each list from 'F'
// through 'N' until the result is no longer positive. The lists go through slot 0 one after
// another, so close_list has to come before the next open_list.
int run_sampledata(const std::string& cwd, const std::vector<std::string>& words) {
  std::string command = "cd '" + cwd + "' && '" + built_programs_dir() + "/sampledata'";
  for (const std::string& w : words) command += " '" + w + "'";
  // std::system returns a wait status, from which WEXITSTATUS takes the program's own exit code.
  // The words are wrapped in single quotes, so they must not contain one themselves.
  return WEXITSTATUS(std::system(command.c_str()));
}

std::vector<std::string> stems(const std::string& dir, const std::string& ext) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().extension() == ext) out.push_back(e.path().stem().string());
  // Directory iteration has no set order; sorting by bytes gives the order in which the ticker
  // list is expected to be walked.
  std::sort(out.begin(), out.end());
  return out;
}

// ASSERT_EQ needs a void function and leaves only this one: after a failed open the test is marked
// as failed but carries on.
void open_list(const std::string& path) {
  std::string name = path;
  ASSERT_EQ(kf_call(0, 0, 'O', name.data(), 0, nullptr, nullptr, nullptr, 0), 0) << path;
}

void close_list() { kf_call(0, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0); }

}  // namespace

TEST(SampleLists, ListsMatchTheFilesBesideThem) {
  TempDir dir;
  ASSERT_EQ(run_sampledata(dir.path, {"--dir", "W", "--seed", "5", "--stocks", "60", "--funds", "4",
                                      "--groups", "6", "--sectors", "3", "--days", "120", "--end",
                                      "1995-01-05"}),
            0);
  // From here on paths are relative to the generated directory, for the keyed-file calls as well
  // as for read_file.
  ScopedCwd cwd(dir.file("W"));
  reset_platform();
  char text[KF_TEXT_SIZE];

  // TICLIST: every ticker in byte order, header bytes 0-66 as the record's.
  open_list("TICKERS\\TICLIST");
  std::string dat = read_file("TICKERS/TICLIST.DAT");
  std::vector<std::string> walked, optioned;
  int inactive = 0;
  TickerListRecord t{};
  for (int rec = ml_call(0, 0, 'F', text, t); rec > 0; rec = ml_call(0, 0, 'N', text, t)) {
    walked.push_back(text);
    std::string header = read_file("TICKERS/" + walked.back() + ".DTA").substr(0, 67);
    // Record numbers count from 1 and records are 128 bytes long, so record 3 starts at byte 256
    // of the data file.
    EXPECT_EQ(dat.substr(static_cast<size_t>(rec - 1) * 128, 67), header) << text;
    inactive += t.status[0] == 'I';
    if (t.option_flag[0] == 'Y') {
      optioned.push_back(text);
      EXPECT_EQ(std::string(t.option_base), walked.back().substr(0, 3));
      EXPECT_STREQ(t.option_chars, "AM");
    }
  }
  close_list();
  // Comparing whole vectors catches a ticker missing from the list, a listed one without a price
  // file, a duplicate and a wrong order at once.
  EXPECT_EQ(walked, stems("TICKERS", ".DTA"));
  EXPECT_GT(inactive, 0);
  // Some tickers must be inactive, but fewer than half.
  EXPECT_LT(inactive, static_cast<int>(walked.size()) / 2);
  for (const char* index : {"INDU", "NYA", "SPX"}) EXPECT_TRUE(std::count(walked.begin(), walked.end(), index));

  // GRPLIST: stock members have price files, members of sectors and of type
  // A are listed groups.
  open_list("GROUPS\\GRPLIST");
  std::string gdat = read_file("GROUPS/GRPLIST.DAT");
  std::set<std::string> groups, types;
  std::vector<std::pair<std::string, std::vector<std::string>>> sectors;
  GroupListRecord g{};
  for (int rec = ml_call(0, 0, 'F', text, g); rec > 0; rec = ml_call(0, 0, 'N', text, g)) {
    std::string symbol = text;
    types.insert(g.type);
    std::string idd = read_file("GROUPS/" + symbol + ".IDD");
    ASSERT_GT(idd.size(), 512u * 3) << symbol;
    // Group records are 512 bytes long: for record 2 the compared 400 bytes start at 512 + 90 =
    // 602 in the list and at 90 in the group's own file.
    EXPECT_EQ(idd.substr(90, 400), gdat.substr(static_cast<size_t>(rec - 1) * 512 + 90, 400));
    std::vector<std::string> members;
    // Members fill the slots from the front, so the first empty slot ends the list.
    for (int i = 0; i < GROUP_MEMBER_SLOTS && !ml_group_member(g, i).empty(); ++i)
      members.push_back(ml_group_member(g, i));
    EXPECT_FALSE(members.empty()) << symbol;
    // Groups of type S and A have other groups as members, the remaining types have tickers. Their
    // members are checked after the walk, since a member group may come later in key order than
    // the group that names it.
    if (g.type[0] == 'S' || g.type[0] == 'A') {
      sectors.push_back({symbol, members});
    } else {
      groups.insert(symbol);
      for (auto& m : members) EXPECT_TRUE(fs::exists("TICKERS/" + m + ".DTA")) << symbol << " " << m;
    }
  }
  close_list();
  // Equality rather than inclusion: each of the six types must occur, and no other may.
  EXPECT_EQ(types, (std::set<std::string>{"A", "B", "G", "M", "S", "U"}));
  for (auto& [symbol, members] : sectors)
    for (auto& m : members) EXPECT_TRUE(groups.count(m)) << symbol << " " << m;

  // Option files: every record found by key 0 and by key 1.
  ASSERT_FALSE(optioned.empty());
  for (const std::string& ticker : optioned) {
    open_list("PORTFOL\\" + ticker + "OPT");
    OptionRecord o{};
    std::vector<std::pair<std::string, int>> records;
    // Keys and record numbers are gathered in a full walk first, so that the lookups below do not
    // run in the middle of it.
    for (int rec = ml_call(0, 0, 'F', text, o); rec > 0; rec = ml_call(0, 0, 'N', text, o))
      records.push_back({text, rec});
    EXPECT_FALSE(records.empty()) << ticker;
    for (auto& [key0, rec] : records) {
      // text carries the key into the lookup, so it is filled again before each call.
      std::strcpy(text, key0.c_str());
      ASSERT_EQ(ml_call(0, 0, 'G', text, o), rec);
      // The lookup by key 0 has just filled o, and its symbol serves as key 1; both keys must lead
      // to the same record.
      std::strcpy(text, o.symbol);
      EXPECT_EQ(ml_call(0, 1, 'G', text, o), rec) << ticker << " " << key0;
      EXPECT_EQ(std::string(o.symbol).substr(0, 3), ticker.substr(0, 3));
    }
    close_list();
  }

  open_list("ACCOUNTS\\ACCLIST");
  AccountRecord a{};
  int accounts = 0;
  for (int rec = ml_call(0, 0, 'F', text, a); rec > 0; rec = ml_call(0, 0, 'N', text, a)) ++accounts;
  close_list();
  // The run asked for no accounts; the generator writes three of its own accord.
  EXPECT_EQ(accounts, 3);
}

// --portfolios: a position file pair per ACCLIST account, walked in key order.
TEST(SampleLists, PortfolioPositionsWalkAsWritten) {
  TempDir dir;
  ASSERT_EQ(run_sampledata(dir.path, {"--dir", "W", "--seed", "5", "--stocks", "30", "--funds", "2",
                                      "--days", "120", "--end", "1995-01-05", "--portfolios"}),
            0);
  ScopedCwd cwd(dir.file("W"));
  reset_platform();
  // The data date comes from the generated parameter file, so this has to follow the change of
  // directory.
  prm_read_params(0);
  const DayNumber data_date = prm_params.data_date;
  std::vector<std::string> accounts;
  open_list(ml_account_list_path());
  AccountRecord a{};
  char text[KF_TEXT_SIZE];
  for (int s = ml_call(0, 0, 'F', text, a); s > 0; s = ml_call(0, 0, 'N', text, a))
    accounts.push_back(pft_account_number(a));
  close_list();
  ASSERT_EQ(accounts, (std::vector<std::string>{"10001", "10002", "10003"}));

  std::set<std::string> stock_symbols;
  for (size_t i = 0; i < accounts.size(); ++i) {
    SCOPED_TRACE(accounts[i]);
    std::string name = pft_position_file_name(false, accounts[i]);
    ASSERT_EQ(kf_files_exist(prm_directory(DIR_ACCOUNT), name), 0);
    open_list(name);
    std::vector<std::string> keys, letters;
    std::string kinds;
    PositionRecord p;
    for (int s = pft_first_position(0, text, p); s > 0; s = pft_next_position(0, text, p)) {
      keys.push_back(text);
      kinds += pft_position_kind(p);
      letters.push_back(std::string(1, static_cast<char>(p.bytes[4])));
      const std::string symbol = pft_position_symbol(p);
      EXPECT_LE(pft_position_date(p), data_date);
      // The oldest position expected is the second account's fourth, 11 weeks or 77 days back,
      // well inside the 200 days.
      EXPECT_GT(pft_position_date(p), data_date - 200);
      if (pft_position_kind(p) == 'S') {
        // A generated stock with its price file.
        std::string header = read_file("TICKERS/" + symbol + ".DTA").substr(0, 67);
        ASSERT_FALSE(header.empty()) << symbol;
        EXPECT_EQ(header[43], 'S');
        // The key was added above, so keys.size() is the position's number within the account: the
        // third must have 300 shares and be short.
        EXPECT_EQ(pft_position_shares(p), 100 * keys.size());
        EXPECT_EQ(pft_position_is_short(p), keys.size() > 2);
        stock_symbols.insert(symbol);
      } else {
        // An option of an optioned stock.
        EXPECT_EQ(symbol.size(), 5u);
        EXPECT_EQ(pft_position_shares(p), 10);
        // The symbol is looked for in the raw bytes of the option data files, independently of the
        // option record layout.
        bool listed = false;
        for (const auto& e : fs::directory_iterator("PORTFOL"))
          listed = listed || (e.path().string().ends_with("OPT.DAT") &&
                              read_file(e.path().string()).find(symbol) != std::string::npos);
        EXPECT_TRUE(listed) << symbol;
      }
      // The bytes the system does not use stay as written: zeros.
      for (int b : {0, 1, 5, 7, 8, 9, 21, 60, 107}) EXPECT_EQ(p.bytes[b], 0) << b;
    }
    close_list();
    // The last account holds just the option; the others have four stock positions before it.
    if (i + 1 < accounts.size()) {
      EXPECT_EQ(kinds, "SSSSE");
      EXPECT_EQ(letters, (std::vector<std::string>{"L", "L", "s", "S", "L"}));
      EXPECT_EQ(keys, (std::vector<std::string>{"0001", "0002", "0003", "0004", "0005"}));
    } else {
      EXPECT_EQ(kinds, "E");  // an account without stock positions
    }
  }
  // Two accounts with four stocks each make 8 different symbols, which shows that the second
  // account goes on where the first stopped.
  EXPECT_EQ(stock_symbols.size(), 8u);
}
