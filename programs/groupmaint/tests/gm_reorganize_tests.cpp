// Reorganize Group List and the price-file reduction over small fixtures:
// records rebuilt from the group files, the old pair kept, restored or
// dropped, leftover work files never replaced, days copied to a later first
// date.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "common/dialog_wait.h"
#include "programs/groupmaint/file_reduction.h"
#include "programs/groupmaint/group_reorganize.h"
#include "programs/groupmaint/tests/gm_fixture.h"

namespace fs = std::filesystem;

namespace {

using gm::flat;
using gm::kJan3;
using gm::kJan4;

// These tests call grp_reorganize_list directly, with enter supplying the answers, and compare the
// directory before and after. files() shows work files left behind, pair() any change to the old
// list's bytes, and keys() which records the list holds, in key order.
struct Reorganize : gm::Workdir {
  std::set<std::string> files() {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir.path)) out.insert(e.path().filename());
    return out;
  }
  // The bar keeps the two files apart, so bytes that moved from one to the other would still show
  // as a difference.
  std::string pair() { return bytes("GRPLIST.DAT") + "|" + bytes("GRPLIST.IDX"); }
  std::vector<std::string> keys() {
    std::vector<std::string> out;
    with_list([&] {
      char key[KF_TEXT_SIZE] = {};
      GroupListRecord r;
      for (int rc = ml_call(0, 0, 'F', key, r); rc > 0; rc = ml_call(0, 0, 'N', key, r))
        out.push_back(r.symbol);
    });
    return out;
  }
  // An old list of two records whose files are gone.
  void old_list() {
    list_record("OLD1", 'G', kJan3, {"AAA"});
    list_record("OLD2", 'S', kJan3, {"OLD1"});
  }
};

TEST_F(Reorganize, RecordsFromGroupFiles) {
  // Neither OLD1 nor OLD2 has a group file, so a list rebuilt from the files must lose both.
  old_list();
  group_file("ABC", 'G', kJan3, {"ZZZ", "AAA", "mmm"});
  group_file("HLTH", 'S', kJan3, {"ABC"});
  // The portfolio gets no record, and its file is expected to be gone afterwards, not merely
  // passed over.
  group_file("$123", 'P', kJan3, {"AAA"});
  // The lower-case file name becomes the key BLK, and the blank type is stored as an empty text.
  group_file("blk", ' ', kJan3, {});
  group_file("TOOLONG", 'G', kJan3, {});
  {  // a name with a blank and a type and status that end early
    std::string b = bytes("HLTH.IDD");
    // The name field starts at offset 5, behind the five bytes of the symbol, and the new text is
    // 11 characters long, so nothing after it moves.
    b.replace(5, 11, "HEALTH CARE");
    // Byte 41 is the status. A lower-case letter is not taken over: the record's status comes out
    // empty.
    b[41] = 'a';
    write_file(dir.file("HLTH.IDD"), b);
  }
  enter("");
  ASSERT_EQ(grp_reorganize_list(), 0);
  EXPECT_EQ(keys(), (std::vector<std::string>{"ABC", "BLK", "HLTH"}));
  EXPECT_FALSE(files().count("$123.IDD"));
  for (const std::string& f : files()) EXPECT_EQ(f.find("XXORVXX"), std::string::npos) << f;
  const GroupListRecord abc = record("ABC");
  // Members are sorted by character code, upper case before lower: ZZZ, AAA, mmm becomes AAA, ZZZ,
  // mmm. The header of the group file is rewritten in the same order, so record and file agree.
  EXPECT_EQ(members_of(abc.members), (std::vector<std::string>{"AAA", "ZZZ", "mmm"}));
  EXPECT_EQ(header_members("ABC.IDD"), (std::vector<std::string>{"AAA", "ZZZ", "mmm"}));
  EXPECT_STREQ(abc.type, "G");
  // The list keeps the date as the day number in decimal digits, unlike the binary word in the
  // group file.
  EXPECT_STREQ(abc.first_date, std::to_string(kJan3).c_str());
  const GroupListRecord h = record("HLTH");
  EXPECT_STREQ(h.name, "HEALTH CARE");
  EXPECT_STREQ(h.status, "");
  EXPECT_STREQ(record("BLK").type, "");
}

TEST_F(Reorganize, OldPairComesBackWhenTheRebuildDoesNotFinish) {
  old_list();
  group_file("ABC", 'G', kJan3, {"AAA"});
  group_file("DEF", 'G', kJan3, {"AAA"});
  const std::string before = pair();
  // Going back to the old list at the user's wish counts as success and returns 0; a rebuild that
  // breaks off on a read error restores the same bytes but returns 1.
  struct Case {
    const char* name;
    const char* keys;
    bool read_error;
    int result;
  } cases[] = {
      {"interrupted, restore", "!ESC y", false, 0},
      {"a file that cannot be read", "", true, 1},
  };
  // The unreadable file stays in the directory once it is made, so its case has to come last: an
  // earlier one would meet it too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // /proc/self/mem fails every read at offset 0.
    if (c.read_error) {
      ASSERT_EQ(symlink("/proc/self/mem", dir.file("BAD.IDD").c_str()), 0);
    }
    enter(c.keys);
    EXPECT_EQ(grp_reorganize_list(), c.result);
    EXPECT_EQ(pair(), before);
    for (const std::string& f : files()) EXPECT_EQ(f.find("XXORVXX"), std::string::npos) << f;
  }
}

TEST_F(Reorganize, InterruptedAndStoppedKeepsTheNewList) {
  old_list();
  group_file("ABC", 'G', kJan3, {"AAA"});
  // Here n turns down the restore that y accepts in the test above, and the second answer ends the
  // rebuild with the list as far as it got.
  enter("!ESC n y");
  EXPECT_EQ(grp_reorganize_list(), 0);
  const auto k = keys();
  // Only the old record's absence is checked, since how many new ones were written before the
  // interruption is left open.
  EXPECT_EQ(std::count(k.begin(), k.end(), "OLD1"), 0);
  for (const std::string& f : files()) EXPECT_EQ(f.find("XXORVXX"), std::string::npos) << f;
}

TEST_F(Reorganize, LeftoverBackupStopsWithNothingChanged) {
  old_list();
  group_file("ABC", 'G', kJan3, {"AAA"});
  write_file(dir.file("XXORVXX.DAT"), "leftover");
  const std::string before = pair();
  enter("");
  EXPECT_NE(grp_reorganize_list(), 0);
  EXPECT_EQ(pair(), before);
  EXPECT_EQ(bytes("XXORVXX.DAT"), "leftover");
  // Only the index left over: the data file goes back.
  std::remove(dir.file("XXORVXX.DAT").c_str());
  // The old data file has already been moved aside when the index meets the leftover, so that
  // first move must be undone or the list would be without its data.
  write_file(dir.file("XXORVXX.IDX"), "leftover");
  EXPECT_NE(grp_reorganize_list(), 0);
  EXPECT_EQ(pair(), before);
  EXPECT_EQ(bytes("XXORVXX.IDX"), "leftover");
}

// Each day's price and volume follow from its index, so a value read after a reduction tells which
// day it came from. The tests move the first date to a later day and look for the days that
// remain.
struct Reduction : gm::Workdir {
  std::vector<DayNumber> days = gm::trading_days(kJan4, 100);
  void hundred_days(const std::string& symbol) {
    group_file(symbol, 'G', days[0], {"AAA"});
    PriceFile f;
    std::strncpy(f.ticker, symbol.c_str(), 8);
    ASSERT_EQ(px_open(f, 1, PX_GROUP_ONLY), 0);
    bool force = true;
    for (size_t i = 0; i < days.size(); ++i) {
      PriceDay d;
      // Day i has price 100 + i and volume i: days[20] is 120 with volume 20, days[99] is 199.
      d.open = d.high = d.low = d.close = 100 + i;
      d.volume = static_cast<uint32_t>(i);
      ASSERT_EQ(px_write_group_day(&f, force, days[i], d), 0);
      force = false;
    }
    ASSERT_EQ(px_close(f, kJan4, 1), 0);
    std::string b = bytes(symbol + ".IDD");
    b.replace(512, 5, "BLOCK");  // the second block travels unchanged
    write_file(dir.file(symbol + ".IDD"), b);
  }
  HeaderFieldTexts texts_of(const GroupListRecord& r) {
    HeaderFieldTexts t;
    grp_record_texts(r, t);
    return t;
  }
};

TEST_F(Reduction, GroupFileStartsLater) {
  hundred_days("G1");
  list_record("G1", 'G', days[0], {"AAA"});
  const GroupListRecord r = record("G1");
  // The fourth argument is the new first day, and the fifth is 1 for a group file and 0 for a
  // stock file. The texts carry the record's fields for the new header.
  ASSERT_EQ(grp_reduce_data_file(12, 18, 55, days[20], 1, texts_of(r)), 0);
  EXPECT_EQ(word("G1.IDD", 47), days[20]);
  EXPECT_EQ(word("G1.IDD", 49), kJan4);
  EXPECT_EQ(bytes("G1.IDD").substr(512, 5), "BLOCK");
  EXPECT_EQ(bytes("G1.IDD").substr(0, 5), std::string("G1\0\0\0", 5));
  EXPECT_NEAR(group_day("G1", days[20]).close, 120, 0.001);
  EXPECT_EQ(group_day("G1", days[20]).volume, 20u);
  EXPECT_NEAR(group_day("G1", days[99]).close, 199, 0.001);
  // The day area now begins with days[20]: its open of 120 is hex 78, with nothing in the third
  // byte.
  EXPECT_EQ(bytes("G1.IDD").substr(1024, 3), std::string("\x78\x00\x00", 3));
  EXPECT_FALSE(fs::exists(dir.file("ORVTEM.IDD")));
}

TEST_F(Reduction, StockFileKeepsItsFormat) {
  std::vector<gm::Bar> bars;
  for (size_t i = 0; i < 30; ++i) bars.push_back(flat(days[70 + i], 10.0 + i, 7));
  // Whole-number prices: 20-byte records, whatever the texts say.
  stock("STK", days[70], bars, 'A', 'S', 'I');
  // days[80] is the eleventh bar, i = 10, with price 20.
  const DayNumber first = days[80];
  HeaderFieldTexts t;
  t.text[1] = "STK";
  t.text[3] = "S";
  t.text[4] = "D";
  ASSERT_EQ(grp_reduce_data_file(13, 10, 40, first, 0, t), 0);
  EXPECT_EQ(word("STK.DTA", 72), first);
  // A stock file holds its first date twice, as a binary word at offset 72 and as four digits at
  // 56, and both must move.
  EXPECT_EQ(bytes("STK.DTA").substr(56, 4), std::to_string(first));
  EXPECT_EQ(bytes("STK.DTA")[44], 'I');
  // The first day record starts behind two 512-byte blocks. Its fourth four-byte field is the
  // whole number 20, hex 14, low byte first.
  EXPECT_EQ(bytes("STK.DTA").substr(2 * 512 + 12, 4), std::string("\x14\x00\x00\x00", 4));
  PriceFile f;
  std::strcpy(f.ticker, "STK");
  ASSERT_EQ(px_open(f, 1), 0);
  // The first and last of the 20 days kept, with prices 20 and 39.
  for (int i : {0, 19}) {
    PriceDay d;
    px_read_day(1, &f, days[80 + i], d);
    EXPECT_EQ(d.close, 20 + i);
    EXPECT_EQ(d.volume, 7u);
  }
  px_close(f, 0, 0);
  EXPECT_FALSE(fs::exists(dir.file("ORVTEM.DTA")));
}

TEST_F(Reduction, RefusedReductionsLeaveTheFiles) {
  hundred_days("G1");
  list_record("G1", 'G', days[0], {"AAA"});
  const GroupListRecord r = record("G1");
  const std::string before = bytes("G1.IDD");
  // The reduction works through a file of this name. One that is already there may belong to
  // something else, so the reduction must give up and leave both files as they are.
  write_file(dir.file("ORVTEM.IDD"), "old data of another file");
  EXPECT_EQ(grp_reduce_data_file(12, 18, 55, days[20], 1, texts_of(r)), 1);
  EXPECT_EQ(bytes("G1.IDD"), before);
  EXPECT_EQ(bytes("ORVTEM.IDD"), "old data of another file");
  // Asked and answered Y, a reduction that fails is no Y.
  enter("y");
  EXPECT_EQ(grp_ask_reduce(days[20], r), 0);
  EXPECT_EQ(bytes("G1.IDD"), before);
  // With the leftover out of the way, the next refusals have causes of their own.
  std::remove(dir.file("ORVTEM.IDD").c_str());
  HeaderFieldTexts bad;
  // A symbol becomes part of a file name, so one that would lead out of the group directory is
  // refused.
  bad.text[1] = "../G1";
  EXPECT_EQ(grp_reduce_data_file(12, 18, 55, days[20], 1, bad), 1);
  // A file that cannot be read comes back under its name.
  ASSERT_EQ(symlink("/proc/self/mem", dir.file("G2.IDD").c_str()), 0);
  HeaderFieldTexts g2;
  g2.text[1] = "G2";
  EXPECT_EQ(grp_reduce_data_file(12, 18, 55, days[20], 1, g2), 1);
  // is_symlink looks at the name itself, which shows that the very same entry was put back.
  EXPECT_TRUE(fs::is_symlink(dir.file("G2.IDD")));
  EXPECT_FALSE(fs::exists(dir.file("ORVTEM.IDD")));
  enter("y");
  // The same question and answer as before returns 1 now that nothing stands in the way of the
  // reduction.
  EXPECT_EQ(grp_ask_reduce(days[20], r), 1);
  EXPECT_EQ(word("G1.IDD", 47), days[20]);
}

}  // namespace
