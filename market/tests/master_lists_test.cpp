// Master list records through their layouts.
#include <gtest/gtest.h>

#include <cstring>

#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "testsupport/testsupport.h"

// `starts` counts fields from 1 and has one entry more than there are fields, the end of the last
// one. A strict rise means no field is empty or overlaps the next; the end may fall short of the
// record length, which leaves bytes that belong to no field.
TEST(MasterLists, LayoutsAddUp) {
  for (const FieldLayout* l : {&ticker_list_layout, &group_list_layout, &account_layout,
                               &option_layout}) {
    EXPECT_EQ(l->starts[1], 0);
    for (int k = 1; k <= l->fields; ++k) EXPECT_LT(l->starts[k], l->starts[k + 1]);
    EXPECT_LE(l->starts[l->fields + 1], l->record_length);
  }
}

// Bytes 94 to 127 lie outside the fields of the ticker layout. The test fills them directly in the
// file, changes one field through a get and a store, and expects them unchanged. The pair is
// closed around each direct access to the file.
TEST(MasterLists, TickerRecordKeepsTheBytesNoProgramPasses) {
  TempDir dir;
  ScopedCwd cwd(dir.path);
  reset_platform();
  prm_params = SystemParams{};
  char text[KF_TEXT_SIZE] = "IBM";
  TickerListRecord r{};
  std::strcpy(r.ticker, "IBM");
  std::strcpy(r.name, "International Business Machines");
  std::memcpy(r.type, "S", 2);
  std::memcpy(r.option_chars, "XY", 3);
  std::string path = ml_ticker_list_path();
  ASSERT_EQ(kf_call(0, 0, 'O', path.data(), 0, nullptr, nullptr, nullptr, 0), 0);
  ASSERT_EQ(ml_call(0, 0, 'S', text, r), 1);
  kf_call(0, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0);
  std::string dat = read_file(dir.file("TICLIST.DAT"));
  // Each byte gets its own position as value, so a shifted or cleared tail would show.
  for (int i = 94; i < 128; ++i) dat[i] = static_cast<char>(i);
  write_file(dir.file("TICLIST.DAT"), dat);
  ASSERT_EQ(kf_call(0, 0, 'O', path.data(), 0, nullptr, nullptr, nullptr, 0), 0);
  TickerListRecord got{};
  ASSERT_EQ(ml_call(0, 0, 'G', text, got), 1);
  EXPECT_STREQ(got.name, "International Business Machines");
  EXPECT_STREQ(got.option_chars, "XY");
  std::memcpy(got.status, "I", 2);
  ASSERT_EQ(ml_call(0, 0, 'S', text, got), 1);
  kf_call(0, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0);
  std::string after = read_file(dir.file("TICLIST.DAT"));
  EXPECT_EQ(after.substr(94, 34), dat.substr(94, 34));
  EXPECT_EQ(after[55], 'I');
}

TEST(MasterLists, GroupMembersAndOptionNames) {
  GroupListRecord g{};
  // Eight letters is the longest name here; it must read back whole without running into the
  // member after it.
  ml_set_group_member(g, 0, "ABCDEFGH");
  ml_set_group_member(g, 1, "IBM");
  EXPECT_EQ(ml_group_member(g, 0), "ABCDEFGH");
  EXPECT_EQ(ml_group_member(g, 1), "IBM");
  EXPECT_EQ(ml_group_member(g, 2), "");
  std::strcpy(prm_params.directories[DIR_GROUP], "G\\");
  std::strcpy(prm_params.directories[DIR_POSITION], "P\\");
  EXPECT_EQ(ml_option_file_path("ABCDEF"), "P\\ABCDEFOPT");
  // Names that are empty, hold dots or a separator, or are longer than eight give an empty path
  // instead of one outside the directory.
  for (const char* bad : {"", "..", "A\\B", "NINECHARS"}) EXPECT_EQ(ml_option_file_path(bad), "");
  EXPECT_EQ(ml_group_list_path(), "G\\GRPLIST");
  // DOS cut the name of a six-letter ticker's option file to eight.
  TempDir dir;
  ScopedCwd cwd(dir.path);
  reset_platform();
  // Clears the directories set above, so the path is a bare name and the files land in the
  // temporary directory.
  prm_params = SystemParams{};
  std::string path = ml_option_file_path("ABCDEF");
  ASSERT_EQ(kf_call(0, 0, 'O', path.data(), 0, nullptr, nullptr, nullptr, 0), 0);
  kf_call(0, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(read_file(dir.file("ABCDEFOP.IDX")).size(), 512u);
  EXPECT_EQ(read_file(dir.file("ABCDEFOP.DAT")).size(), 512u);
}
