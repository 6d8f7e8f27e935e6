// Keyed record files: bytes on disk, walks, stores, deletes, splits, merges,
// damaged input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <map>

#include "market/keyed_file.h"
#include "market/tests/keyed_test_pair.h"
#include "market/tests/keyed_tree_check.h"
#include "platform/files.h"

namespace {

// Drives a pair of keyed files, an index and its records, through one-letter calls and compares
// results, walk positions and raw bytes with values worked out by hand. A test fills the pair by
// calls, writes a ready-made tree with a chosen page fill, or patches bytes on disk before the
// pair is opened. Index pages are 512 bytes and numbered from 1, so page n starts at (n - 1) *
// 512, and 16-bit numbers have their low byte first. After changes a checker reads both files
// whole, and an empty error from it means it found nothing wrong.
int word(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8);
}

std::string check(TestPair& p) {
  return check_keyed_files(p.dir.file("PAIR.IDX"), p.dir.file("PAIR.DAT"), 128).error;
}

KeyList tree_keys(TestPair& p, int key = 0) {
  return check_keyed_files(p.dir.file("PAIR.IDX"), p.dir.file("PAIR.DAT"), 128).keys[key];
}

std::string one_byte(int i) { return std::string(1, static_cast<char>(i)); }
// Zero padding makes byte order equal number order: 16 gives "K0000016", which sorts before
// "K0000120". With the letter and seven digits, the key is 8 bytes long.
std::string eight(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "K%07d", i);
  return b;
}

}  // namespace

// Three stores leave one header page and one leaf. The header words say that page 3 and record 4
// are the next to hand out and that page 2 is the root.
TEST(KeyedFile, FreshPairBytes) {
  TestPair p;
  ASSERT_EQ(p.open(), 0);
  EXPECT_EQ(p.call('S', "IBM"), 1);
  EXPECT_EQ(p.call('S', "GE"), 2);
  EXPECT_EQ(p.call('S', "AAPL"), 3);
  std::string idx = p.idx();
  ASSERT_EQ(idx.size(), 1024u);
  EXPECT_EQ(idx.substr(18, 2), std::string("\x03\x00", 2));
  EXPECT_EQ(idx.substr(22, 2), std::string("\x04\x00", 2));
  EXPECT_EQ(idx.substr(28, 2), std::string("\x02\x00", 2));
  EXPECT_EQ(idx.substr(108, 6), "\xF6\xB7\xDB\x9A\xC6\xFB");
  EXPECT_EQ(idx.substr(0, 8), "01/02/93");
  EXPECT_EQ(idx.substr(10, 8), "10:11:12");
  EXPECT_EQ(idx.substr(114, 8), "01/02/93");
  EXPECT_EQ(idx[512], 0);
  // Offsets into the key text count from 1, and the last one marks the end: AAPL starts at 1, GE
  // at 1 + 4 = 5, IBM at 5 + 2 = 7, and the text ends before 10.
  EXPECT_EQ(idx.substr(513, 4), std::string("\x01\x05\x07\x0A", 4));
  // Record numbers follow key order, not the order of the stores, so AAPL, GE and IBM give 3, 2
  // and 1.
  EXPECT_EQ(idx.substr(512 + 86, 6), std::string("\x03\x00\x02\x00\x01\x00", 6));
  EXPECT_EQ(idx[512 + 249], 3);
  EXPECT_EQ(idx.substr(512 + 256, 9), "AAPLGEIBM");
  std::string dat = p.dat();
  // Three records of 128 bytes end at 384, but the file is filled up to a full 512.
  ASSERT_EQ(dat.size(), 512u);
  EXPECT_EQ(dat.substr(0, 4), std::string("IBM\0", 4));
  EXPECT_EQ(dat.substr(128, 3), std::string("GE\0", 3));
  EXPECT_EQ(dat.substr(256, 4), "AAPL");
}

TEST(KeyedFile, WalksGetsAndNeighbours) {
  TestPair p;
  p.open();
  for (const char* k : {"IBM", "GE", "AAPL"}) p.call('S', k);
  struct Step {
    char letter;
    int result;
    const char* text;
  };
  for (auto steps : {std::vector<Step>{{'F', 3, "AAPL"}, {'N', 2, "GE"}, {'N', 1, "IBM"}, {'N', 0, ""}},
                     std::vector<Step>{{'L', 1, "IBM"}, {'P', 2, "GE"}, {'P', 3, "AAPL"}, {'P', 0, ""}}}) {
    for (auto& s : steps) {
      EXPECT_EQ(p.call(s.letter), s.result) << s.letter;
      if (s.result) {
        EXPECT_STREQ(p.text, s.text);
        EXPECT_STREQ(p.field, s.text);
      }
    }
  }
  EXPECT_EQ(p.call('G', "GE"), 2);
  EXPECT_STREQ(p.field, "GE");
  EXPECT_EQ(p.call('G', "ge"), 0);
  // 'Y' still answers 0 for an absent key but leaves a neighbour's key in the text. Either side
  // will do, so the test accepts both.
  EXPECT_EQ(p.call('Y', "BB"), 0);
  EXPECT_TRUE(std::string(p.text) == "AAPL" || std::string(p.text) == "GE") << p.text;
  // The place an absent key would take is a position for walks.
  EXPECT_EQ(p.call('G', "BB"), 0);
  EXPECT_EQ(p.call('N'), 2);
  EXPECT_EQ(p.call('G', "BB"), 0);
  EXPECT_EQ(p.call('P'), 3);
  // Each of these is refused with 0: an empty key, an unknown letter, slot 3, which this test has
  // not opened, and key number 11.
  EXPECT_EQ(p.call('G', ""), 0);
  EXPECT_EQ(p.call('X', "GE"), 0);
  EXPECT_EQ(kf_call(3, 0, 'G', p.text, 0, nullptr, nullptr, nullptr, 128), 0);
  EXPECT_EQ(p.call('G', "GE", 11), 0);
}

TEST(KeyedFile, StoresReuseAndRewrite) {
  TestPair p;
  p.open();
  for (const char* k : {"IBM", "GE", "AAPL"}) p.call('S', k);
  EXPECT_EQ(p.call('D', "GE"), 2);
  EXPECT_EQ(p.call('G', "GE"), 0);
  // The delete of GE freed record 2, and the next new key gets it before any fresh number is used.
  EXPECT_EQ(p.call('S', "MSFT"), 2);
  // A second field beside the first: a store of the key rewrites only field 1.
  std::string dat = p.dat();
  EXPECT_EQ(dat.substr(128, 5), std::string("MSFT\0", 5));
  EXPECT_EQ(p.call('S', "IBM", 0, "NEWNAME"), 1);
  dat = p.dat();
  EXPECT_EQ(dat.substr(0, 8), std::string("NEWNAME\0", 8));
  EXPECT_EQ(dat.substr(8, 120), std::string(120, '\0'));
  // 'U' is given no key: it rewrites the current record, here record 1, because the store of IBM
  // just before made it current.
  EXPECT_EQ(p.call('U', "", 1, "UPDATED"), 1);
  EXPECT_EQ(p.call('G', "IBM"), 1);
  EXPECT_STREQ(p.field, "UPDATED");
  // Byte order: capitals first, a prefix before its extensions.
  for (const char* k : {"abc", "ABD", "AB", "ABC"}) p.call('S', k);
  std::vector<std::string> order;
  for (int r = p.call('F'); r; r = p.call('N')) order.push_back(p.text);
  EXPECT_EQ(order, (std::vector<std::string>{"AAPL", "AB", "ABC", "ABD", "IBM", "MSFT", "abc"}));
  EXPECT_EQ(p.call('S', std::string(65, 'X')), 0);
  // 64 bytes is the longest key. The refused 65-byte key used up no number: the seven keys before
  // hold records 1 to 7, so this one gets 8.
  EXPECT_EQ(p.call('S', std::string(64, 'X')), 8);
  EXPECT_EQ(check(p), "");
}

TEST(KeyedFile, WrongSignatureStartsAfresh) {
  TestPair p;
  p.open();
  p.call('S', "IBM");
  p.call('C');
  std::string idx = p.idx();
  // Byte 110 lies inside the six signature bytes at 108. One wrong byte is enough for the open to
  // succeed with an empty index instead of the old keys.
  idx[110] = 0;
  write_file(p.dir.file("PAIR.IDX"), idx);
  ASSERT_EQ(p.open(), 0);
  EXPECT_EQ(p.call('F'), 0);
  idx = p.idx();
  EXPECT_EQ(word(idx, 18), 2);
  EXPECT_EQ(word(idx, 22), 1);
  EXPECT_EQ(word(idx, 28), 0);
  EXPECT_EQ(p.call('O'), 0);  // an open slot refuses 'O'
}

TEST(KeyedFile, SplitsByCountAndByBytes) {
  {
    TestPair p;
    p.open();
    // A leaf holds at most 81 keys, so the 82nd one-byte key splits it although the key text is
    // far from full.
    for (int i = 1; i <= 82; ++i) ASSERT_EQ(p.call('S', one_byte(i)), i);
    std::string idx = p.idx();
    int root = word(idx, 28);
    size_t r = static_cast<size_t>(root - 1) * 512;
    EXPECT_EQ(idx[r], 1);
    EXPECT_EQ(idx[r + 249], 1);
    // The separator is a copy of the right leaf's first key: 1 to 40 stay on the left, while 41 to
    // 82, which is 42 keys, go to the right.
    EXPECT_EQ(idx[r + 256], 41);
    int left = word(idx, r + 84), right = word(idx, r + 86);
    EXPECT_EQ(idx[(left - 1) * 512 + 249], 40);
    EXPECT_EQ(idx[(right - 1) * 512 + 249], 42);
    EXPECT_EQ(check(p), "");
  }
  {
    TestPair p;
    p.open();
    // Here the text runs out first: 29 keys of 8 bytes need 232 bytes, while the count is well
    // under 81. Keys 1 to 15 stay left and 16 to 29 go right.
    for (int i = 1; i <= 29; ++i) p.call('S', eight(i));
    std::string idx = p.idx();
    size_t r = static_cast<size_t>(word(idx, 28) - 1) * 512;
    EXPECT_EQ(idx.substr(r + 256, 8), eight(16));
    int left = word(idx, r + 84), right = word(idx, r + 86);
    EXPECT_EQ(idx[(left - 1) * 512 + 249], 15);
    EXPECT_EQ(idx[(right - 1) * 512 + 249], 14);
    EXPECT_EQ(idx.substr((right - 1) * 512 + 256, 8), eight(16));
    EXPECT_EQ(check(p), "");
  }
}

// After the delete the leaves hold 59 and 60 keys. Together that is 119, more than the 81 one page
// can take, so both leaves and the root above them must stay.
TEST(KeyedFile, WrittenElsewhereTwoFullLeavesDoNotMerge) {
  TestPair p;
  KeyList keys;
  for (int i = 1; i <= 120; ++i) keys.push_back({one_byte(i), i});
  write_keyed_tree(p.dir.file("PAIR"), keys, 60, 81);
  p.open();
  EXPECT_EQ(p.call('D', one_byte(5)), 5);
  EXPECT_EQ(check(p), "");
  TreeCheck c = check_keyed_files(p.dir.file("PAIR.IDX"), p.dir.file("PAIR.DAT"), 128);
  EXPECT_EQ(c.levels[0], 2);
  EXPECT_EQ(c.keys[0].size(), 119u);
}

TEST(KeyedFile, LongerSeparatorSplitsItsInnerPage) {
  TestPair p;
  // 26 leaves of two keys each; the root holds 25 eight-byte separators.
  // Deleting the first key of a leaf brings up its 64-byte second key.
  KeyList keys;
  int r = 1;
  for (int leaf = 0; leaf < 26; ++leaf) {
    keys.push_back({eight(leaf * 10), r++});
    // Leaf 12 gets 8 + 56 = 64 bytes for its second key. Once that key replaces the 8-byte
    // separator, the root needs 24 * 8 + 64 = 256 bytes instead of 200 and no longer fits, which
    // adds a third level.
    std::string second = eight(leaf * 10) + std::string(leaf == 12 ? 56 : 1, 'z');
    keys.push_back({second, r++});
  }
  write_keyed_tree(p.dir.file("PAIR"), keys, 2, 81);
  p.open();
  ASSERT_EQ(check(p), "");
  EXPECT_GT(p.call('D', eight(120)), 0);
  EXPECT_EQ(check(p), "");
  TreeCheck c = check_keyed_files(p.dir.file("PAIR.IDX"), p.dir.file("PAIR.DAT"), 128);
  EXPECT_EQ(c.levels[0], 3);
  for (auto& [k, rec] : keys) {
    if (k == eight(120)) continue;
    EXPECT_EQ(p.call('G', k), rec) << k;
  }
}

TEST(KeyedFile, ThreeLevelsFromElsewhere) {
  TestPair p;
  KeyList keys;
  // Only even numbers are used, which leaves a gap after each key for the odd keys stored further
  // down.
  for (int i = 0; i < 600; ++i) keys.push_back({eight(i * 2), i + 1});
  write_keyed_tree(p.dir.file("PAIR"), keys, 10, 8);
  p.open();
  TreeCheck c = check_keyed_files(p.dir.file("PAIR.IDX"), p.dir.file("PAIR.DAT"), 128);
  ASSERT_EQ(c.error, "");
  ASSERT_EQ(c.levels[0], 3);
  int n = 0;
  for (int rec = p.call('F'); rec; rec = p.call('N')) EXPECT_EQ(p.text, keys[n++].first);
  EXPECT_EQ(n, 600);
  // n is 600 after the forward walk, so counting it down compares the backward walk with the same
  // list from its end.
  for (int rec = p.call('L'); rec; rec = p.call('P')) EXPECT_EQ(p.text, keys[--n].first);
  for (auto& [k, rec] : keys) EXPECT_EQ(p.call('G', k), rec);
  // Every third key is swapped for the odd key after it, with a full check each time, so that a
  // page broken by one step is not hidden by a later one.
  for (int i = 0; i < 600; i += 3) {
    ASSERT_GT(p.call('S', eight(i * 2 + 1)), 0);
    ASSERT_GT(p.call('D', eight(i * 2)), 0);
    ASSERT_EQ(check(p), "") << i;
  }
  // Deletes exactly what is left: for i = 3 the key 6 was replaced by 7, so 7 is deleted, while
  // for i = 4 it is still 8.
  for (int i = 0; i < 600; ++i) ASSERT_GT(p.call('D', eight(i * 2 + (i % 3 ? 0 : 1))), 0) << i;
  EXPECT_EQ(check(p), "");
  EXPECT_EQ(p.call('F'), 0);
}

TEST(KeyedFile, WalksSurviveChanges) {
  TestPair p;
  p.open();
  for (int i = 0; i < 300; ++i) p.call('S', eight(i));
  // Deleting the current key on the way: every key once, in order.
  int n = 0;
  // The walk goes on from the key itself, not from its place in a page. With K0000000 deleted, 'N'
  // still finds K0000001, even when the delete merges or frees pages.
  for (int rec = p.call('F'); rec; rec = p.call('N')) {
    ASSERT_EQ(p.text, eight(n));
    ++n;
    std::string here = p.text;
    ASSERT_GT(p.call('D', here), 0);
  }
  EXPECT_EQ(n, 300);
  EXPECT_EQ(check(p), "");
  EXPECT_EQ(p.call('F'), 0);
  // A store lands on its key: a walk that stores the key after the current
  // one goes on after it; rewriting the current key keeps the walk.
  for (int i = 0; i < 100; i += 2) p.call('S', eight(i));
  std::vector<std::string> seen;
  for (int rec = p.call('F'); rec; rec = p.call('N')) {
    seen.push_back(p.text);
    int i = std::stoi(seen.back().substr(1));
    // The order matters: storing i + 1 last moves the position onto it, so the next 'N' gives i +
    // 2. The 50 even keys are therefore seen and the 25 new odd ones are not, which makes 75 in
    // the tree.
    p.call('S', eight(i), 0, "SAME");
    if (i % 4 == 0) p.call('S', eight(i + 1));
  }
  EXPECT_EQ(seen.size(), 50u);
  EXPECT_EQ(tree_keys(p).size(), 75u);
  // 'Z'/'Q' on key 1 during a key 0 walk leave the walk alone.
  for (int rec = p.call('F'); rec; rec = p.call('N')) {
    std::string k0 = p.text;
    std::string k1 = "B" + k0.substr(1);
    // Adding, removing and adding again leaves one key 1 entry for each record, which is why both
    // trees end with the same size.
    ASSERT_GT(p.call('Q', k0, 1, k1.c_str()), 0);
    ASSERT_GT(p.call('Z', k1, 1), 0);
    ASSERT_GT(p.call('Q', k0, 1, k1.c_str()), 0);
  }
  EXPECT_EQ(tree_keys(p, 1).size(), tree_keys(p, 0).size());
  EXPECT_EQ(check(p), "");
}

TEST(KeyedFile, DamagedPagesGiveZeroAndWriteNothing) {
  struct Damage {
    const char* what;
    size_t at;  // offset in page 2 (the root leaf)
    std::string bytes;
  };
  // The sound leaf has offsets 1, 5, 7 and 10 and a count of 3. A count of 0x52 is 82, one over
  // the limit, and next link 0x50 is page 80 in a file of two pages. Each case breaks one rule and
  // leaves the rest intact.
  std::vector<Damage> cases = {
      {"type", 0, std::string("\x07", 1)},
      {"count", 249, std::string("\x52", 1)},
      {"first offset", 1, std::string("\x02", 1)},
      {"offsets descend", 2, std::string("\x00", 1)},
      {"end past the key area", 4, std::string("\xF0", 1)},
      {"next link", 254, std::string("\x50\x00", 2)},
      {"root leaf points at page 1", 250, std::string("\x01\x00", 2)},
  };
  for (auto& d : cases) {
    TestPair p;
    p.open();
    for (const char* k : {"IBM", "GE", "AAPL"}) p.call('S', k);
    p.call('C');
    std::string idx = p.idx();
    idx.replace(512 + d.at, d.bytes.size(), d.bytes);
    write_file(p.dir.file("PAIR.IDX"), idx);
    p.open();
    // Taken after the open, so that only the four calls below can cause a difference. The header
    // page is left out of the comparison, but the record file must match in full.
    std::string before = p.idx().substr(512), dat = p.dat();
    EXPECT_EQ(p.call('G', "GE"), 0) << d.what;
    EXPECT_EQ(p.call('S', "MSFT"), 0) << d.what;
    EXPECT_EQ(p.call('D', "GE"), 0) << d.what;
    EXPECT_EQ(p.call('F'), 0) << d.what;
    EXPECT_EQ(p.idx().substr(512), before) << d.what;
    EXPECT_EQ(p.dat(), dat) << d.what;
  }
}

TEST(KeyedFile, BadChainsAndRecordNumbers) {
  TestPair p;
  p.open();
  for (const char* k : {"IBM", "GE", "AAPL"}) p.call('S', k);
  p.call('D', "GE");
  p.call('C');
  std::string idx = p.idx();
  std::string dat = p.dat();
  dat[128 + 5] = 'x';  // the freed record is not zero: its chain ends
  write_file(p.dir.file("PAIR.DAT"), dat);
  idx.replace(20, 2, std::string("\x09\x00", 2));  // free page past the end
  idx.replace(512 + 84 + 2, 2, std::string("\x00\x00", 2));  // AAPL's record 0
  write_file(p.dir.file("PAIR.IDX"), idx);
  p.open();
  EXPECT_EQ(p.call('G', "AAPL"), 0);
  // Freed record 2 cannot be reused because it is not all zero, so the store takes the next fresh
  // number, 4, and the head of the free record chain at byte 24 is cleared.
  EXPECT_EQ(p.call('S', "MSFT"), 4);
  EXPECT_EQ(word(p.idx(), 24), 0);
  for (int i = 0; i < 40; ++i) ASSERT_EQ(p.call('S', eight(i)), 5 + i);  // splits
  idx = p.idx();
  EXPECT_EQ(word(idx, 20), 0);
  // The bad free page 9 is dropped rather than used. The split takes fresh pages 3 and 4 for a
  // leaf and a root, which makes 5 the next page number.
  EXPECT_EQ(word(idx, 18), 5);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(p.call('G', eight(i)), 5 + i);
  EXPECT_EQ(p.call('G', "IBM"), 1);
}

TEST(KeyedFile, FilesExist) {
  TestPair p;
  p.open("ACCLIST");
  p.call('C');
  std::string name = "ACCLIST";
  EXPECT_EQ(kf_files_exist(".", name), 0);
  EXPECT_EQ(name, ".\\ACCLIST");
  // The name is a changeable copy because the call takes it by reference and, as shown above, puts
  // the directory in front when it finds the files.
  for (std::string bad : {"NOLIST", "..", "A\\B"}) EXPECT_EQ(kf_files_exist(".", bad), -1) << bad;
}

TEST(KeyedFile, LinkCycleEndsTheWalk) {
  TestPair p;
  KeyList keys;
  for (int i = 1; i <= 40; ++i) keys.push_back({eight(i), i});
  write_keyed_tree(p.dir.file("PAIR"), keys, 20, 81);
  std::string idx = p.idx();
  // The second leaf (page 3) leads back to the first.
  idx.replace(2 * 512 + 254, 2, std::string("\x02\x00", 2));
  idx.replace(2 * 512 + 84, 2, std::string("\x02\x00", 2));
  write_file(p.dir.file("PAIR.IDX"), idx);
  p.open();
  int n = 0;
  // The limit of 100 is there only so that a walk caught in the cycle fails the count below
  // instead of running for ever.
  for (int rec = p.call('F'); rec && n < 100; rec = p.call('N')) ++n;
  EXPECT_EQ(n, 40);
}

TEST(KeyedFile, NumbersStopAt32767) {
  TestPair p;
  p.open();
  for (int i = 1; i <= 80; ++i) p.call('S', one_byte(i));
  p.call('C');
  std::string idx = p.idx();
  idx.replace(22, 2, std::string("\xFF\x7F", 2));  // record 32767 is the last
  write_file(p.dir.file("PAIR.IDX"), idx);
  p.open();
  std::string before = p.idx().substr(18), dat = p.dat();
  EXPECT_EQ(p.call('S', one_byte(200)), 32767);  // fits the leaf
  EXPECT_EQ(p.call('S', one_byte(201)), 0);
  idx = p.idx();
  // 0x8000 is 32768, one past the largest number, and stays in the header as the mark that no
  // record is left.
  EXPECT_EQ(word(idx, 22), 0x8000);
  p.call('C');
  idx.replace(18, 2, std::string("\x00\x80", 2));  // no page number left for a split
  idx.replace(22, 2, std::string("\x64\x00", 2));
  write_file(p.dir.file("PAIR.IDX"), idx);
  p.open();
  before = p.idx();
  dat = p.dat();
  // Record 100 is free to use, but the leaf already holds 81 keys and a split needs a page number.
  // The store has to find this out before it writes anything.
  EXPECT_EQ(p.call('S', one_byte(202)), 0);
  // Starts at byte 18, behind the date and time in the first bytes of the header.
  EXPECT_EQ(p.idx().substr(18), before.substr(18));
  EXPECT_EQ(p.dat(), dat);
}

TEST(KeyedFile, FileErrorsShowTheDialogAndReturnItsCode) {
  TestPair p;
  reset_platform({{"ORV_KEYS", "x x x"}, {"ORV_CLOCK", "1993-01-02 10:11:12"}});
  EXPECT_EQ(p.open("NODIR\\PAIR"), 1);
  EXPECT_EQ(p.call('F'), 0);  // the slot stayed closed
  // The pair takes the lowest free handles: the .IDX this one, the .DAT the next.
  int probe = plat_open("PROBE", O_CREAT | O_RDWR, 0666);
  plat_close(probe);
  ASSERT_EQ(p.open(), 0);
  p.call('S', "IBM");
  struct stat dat_stat, fd_stat;
  ASSERT_EQ(stat(p.dir.file("PAIR.DAT").c_str(), &dat_stat), 0);
  ASSERT_EQ(fstat(probe + 1, &fd_stat), 0);
  ASSERT_EQ(fd_stat.st_ino, dat_stat.st_ino);
  std::string idx = p.idx();
  plat_test_limit_writes(probe + 1, 0, 0);
  EXPECT_EQ(p.call('S', "GE"), 28);
  plat_test_limit_writes(-1, 0, 0);
  // A failed record write must leave the index as it was, or a key would point to a record that
  // was not written. The number is not lost either: the repeated store gets 2.
  EXPECT_EQ(p.idx(), idx);
  EXPECT_EQ(p.call('S', "GE"), 2);
}
