// Tag lists: the name ring, the list reader and the CR LF writer.
#include "platform/files.h"
#include "programs/fundamentals/tag_lists.h"
#include "programs/fundamentals/tests/fund_fixture.h"

namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;
using TagLists = FundTest;

Lines ring_names(const NameRing& ring) {
  Lines out;
  for (const NameRingNode& n : ring.nodes) out.push_back(n.name);
  return out;
}

// Names are compared exactly, so abc is not a repeat of ABC. A repeated name keeps its first place
// and takes no number, which leaves the numbers without gaps.
TEST_F(TagLists, RingKeepsEachNameOnceInOrder) {
  NameRing ring;
  for (const char* name : {"ABC", "XYZ", "ABC", "abc", "XYZ", "MMM"}) lst_ring_add_name(ring, name);
  EXPECT_EQ(ring_names(ring), (Lines{"ABC", "XYZ", "abc", "MMM"}));
  Lines numbers;
  for (const NameRingNode& n : ring.nodes) numbers.push_back(n.number);
  EXPECT_EQ(numbers, (Lines{"1", "2", "3", "4"}));
}

TEST_F(TagLists, WriterReplacesTheFileWithCrLfLines) {
  const std::string path = lst_tag_list_path("TAG");
  EXPECT_EQ(path, "T\\TAG.LST");
  // CON is a reserved DOS device name in either case, so the path gets XX added to the name.
  EXPECT_EQ(lst_tag_list_path("con"), "T\\conXX.LST");
  ASSERT_EQ(lst_write_lines(path, {"ABC", "XYZ"}), 0);
  EXPECT_EQ(read_file("T/TAG.LST"), "ABC\r\nXYZ\r\n");
  ASSERT_EQ(lst_write_lines(path, {}), 0);
  EXPECT_EQ(read_file("T/TAG.LST"), "");

  // A failed replace keeps the old list and says so.
  write_file("T/TAG.LST", "OLD\r\n");
  // Each stage of the replace is made to fail in turn. The fault is switched off before the old
  // list is read back, so that it cannot reach later writes.
  for (ReplaceFault fault : {ReplaceFault::write, ReplaceFault::fsync, ReplaceFault::rename}) {
    plat_test_fail_replace(fault);
    EXPECT_NE(lst_write_lines(path, {"NEW"}), 0);
    plat_test_fail_replace(ReplaceFault::none);
    EXPECT_EQ(read_file("T/TAG.LST"), "OLD\r\n");
  }
  EXPECT_TRUE(shown("FILE WRITE ERROR"));
  // The list is the one entry left in the directory, so the failed replaces leave no temporary
  // file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("T"), {}), 1);
}

TEST_F(TagLists, ReaderKeepsTickersWithDataFiles) {
  write_stock("ABC");
  write_stock("LONGNAME");
  write_stock("abc");
  write_group("GRP", 'G', 'A', {});
  // This file lies outside T, so the "../OUT" line would find data if its path were followed.
  write_file("OUT.DTA", "x");
  // CR LF, LF and CR lines; damage of every kind between them.
  write_file("T/TAG.LST", "ABC\r\nNOFILE\nGRP\rabc\r\n\r\n../OUT\nA*\nLONGNAME\nLONGNAMEX\n\x1b\n\0\0\nABC\n"s +
                              std::string(100000, 'Q') + "\nGRP\r\n\x1aNOTREAD\r\n");
  NameRing ring;
  lst_ring_add_name(ring, "XYZ");
  // The count is of names added: ABC, GRP, abc and LONGNAME. The repeats of ABC and GRP add
  // nothing. XYZ was in the ring before the call and stays, although it has no data file.
  EXPECT_EQ(lst_load_tag_list(ring, "T\\TAG.LST"), 4);
  EXPECT_EQ(ring_names(ring), (Lines{"XYZ", "ABC", "GRP", "abc", "LONGNAME"}));
  EXPECT_EQ(lst_load_tag_list(ring, "T\\NONE.LST"), 0);
}

}  // namespace
