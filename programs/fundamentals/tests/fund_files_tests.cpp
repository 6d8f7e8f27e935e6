// The fundamentals programs' own files: FPARMS.IDX, FFIELDS.IDX,
// FDESC.IDX and FS_FILE.TXT, read from any bytes and written back; and the
// field catalogues.
#include <cmath>
#include <set>

#include "common/block_file.h"
#include "programs/fundamentals/field_catalogues.h"
#include "programs/fundamentals/fund_fields.h"
#include "programs/fundamentals/fund_params.h"
#include "programs/fundamentals/scan_name.h"
#include "programs/fundamentals/tests/fund_fixture.h"
#include "platform/files.h"
#include "testsupport/testsupport.h"

namespace {

using FundFiles = FundTest;

// The length is passed because records contain zero bytes, which would cut a plain C string short.
std::string bytes_of(const uint8_t* b, size_t n) { return std::string(reinterpret_cast<const char*>(b), n); }

// The 110 bytes are filled with texts that lack terminators and flags that are neither 0 nor 1, to
// show what decoding keeps, cuts or clears. Encoding the result must then give back the cleaned
// record.
TEST_F(FundFiles, ParametersRecordFromAnyBytes) {
  std::string full(110, '\0');
  full[0] = 'T';
  // All 34 bytes are used without a terminator. The path still decodes whole, unlike the
  // description and the prefix, which each lose their last character.
  full.replace(1, 34, std::string(34, 'P'));
  full.replace(35, 6, "ZALL\0\0", 6);
  full.replace(41, 2, "\x01\x00", 2);
  full.replace(43, 9, "TAGS\0\0\0\0\0", 9);
  full.replace(52, 2, "\x02\x00", 2);  // not 1: 0
  full.replace(54, 2, "\x01\x00", 2);
  full.replace(56, 6, "G/X\0\0\0", 6);  // cannot name a file: empty
  full.replace(62, 36, std::string(36, 'd'));
  // Low byte first this is 0x154D, day 5453.
  full.replace(98, 2, "\x4D\x15", 2);
  full.replace(100, 2, "\x01\x00", 2);
  full.replace(102, 4, "ABCD", 4);
  // The flag is read as a 16-bit word: 01 01 is 257, not 1, and so counts as 0.
  full.replace(106, 2, "\x01\x01", 2);
  const FundParamsRecord r = fund_params_decode(reinterpret_cast<const uint8_t*>(full.data()), 110);
  EXPECT_EQ(r.service, 'T');
  EXPECT_EQ(std::string(r.scan_path), std::string(34, 'P'));
  EXPECT_STREQ(r.master_sector, "ZALL");
  EXPECT_EQ(r.tag_list_flag, 1);
  EXPECT_STREQ(r.tag_list_name, "TAGS");
  EXPECT_EQ(r.tag_list_mode, 0);
  EXPECT_EQ(r.group_flag, 1);
  EXPECT_STREQ(r.group_ticker, "");
  EXPECT_EQ(std::string(r.group_description), std::string(35, 'd'));
  EXPECT_EQ(r.group_first_date, 5453);
  EXPECT_EQ(r.urc_flag, 1);
  EXPECT_STREQ(r.urc_prefix, "ABC");
  EXPECT_EQ(r.overwrite_flag, 0);
  EXPECT_EQ(r.tag_list_order, 0);

  // Only the exact capital letters and @ are kept. An unknown letter, a lower-case t or an empty
  // record falls back to D.
  const struct {
    std::string bytes;
    char service;
  } services[] = {{"D", 'D'}, {"I", 'I'}, {"@", '@'}, {"X", 'D'}, {"t", 'D'}, {"", 'D'}};
  for (const auto& c : services) {
    const FundParamsRecord s = fund_params_decode(reinterpret_cast<const uint8_t*>(c.bytes.data()),
                                                  static_cast<int>(c.bytes.size()));
    EXPECT_EQ(s.service, c.service) << c.bytes;
    EXPECT_EQ(s.tag_list_order, 0) << c.bytes;  // short: zeros
  }

  // Written back: the record's own bytes (texts as long as their fields).
  uint8_t out[110];
  fund_params_encode(r, out);
  // The expected bytes start as the input and are changed only where decoding dropped something,
  // so each untouched field must survive the round trip.
  std::string expected = full;
  expected.replace(52, 2, "\0\0", 2);
  expected.replace(56, 6, std::string(6, '\0'));
  expected.replace(62, 36, std::string(35, 'd') + '\0');
  expected.replace(102, 4, "ABC\0", 4);
  expected.replace(106, 2, "\0\0", 2);
  EXPECT_EQ(bytes_of(out, 110), expected);
}

TEST_F(FundFiles, ParametersFileAndDefaults) {
  FundParamsRecord r;
  std::strcpy(r.master_sector, "KEEP");
  // Without a file the call returns -1 and leaves the caller's record alone, which the KEEP text
  // shows.
  EXPECT_EQ(fund_read_params(r), -1);
  EXPECT_STREQ(r.master_sector, "KEEP");
  EXPECT_STREQ(fund_default_params().master_sector, "");
  write_group("ALL-X", 'S', 'A', {});
  // ALL-X serves as the default only until a ZALL group exists; then ZALL wins, given in capitals
  // although the group was written in lower case.
  EXPECT_STREQ(fund_default_params().master_sector, "ALL-X");
  write_group("zall", 'S', 'A', {});
  const FundParamsRecord d = fund_default_params();
  EXPECT_STREQ(d.master_sector, "ZALL");
  EXPECT_EQ(d.service, 'D');
  // The default for tag_list_order is 1, while a record read from a short file gets 0. Missing and
  // truncated files therefore behave differently.
  EXPECT_EQ(d.tag_list_order, 1);

  std::strcpy(r.scan_path, "SCAN\\");
  r.service = '@';
  ASSERT_EQ(fund_params_write(r), 0);
  ASSERT_EQ(read_file("FPARMS.IDX").size(), 110u);
  FundParamsRecord back;
  ASSERT_EQ(fund_read_params(back), 1);
  EXPECT_EQ(back.service, '@');
  EXPECT_STREQ(back.scan_path, "SCAN\\");
  EXPECT_STREQ(back.master_sector, "KEEP");
  // In place: bytes past the record stay.
  write_file("FPARMS.IDX", std::string(120, 'x'));
  // Only the first 110 of the 120 bytes are rewritten, so the file is neither cut nor replaced.
  ASSERT_EQ(fund_params_write(r), 0);
  EXPECT_EQ(read_file("FPARMS.IDX").substr(110), "xxxxxxxxxx");
  // A short file reads as zeros past its end.
  write_file("FPARMS.IDX", "T");
  // One byte is enough for a successful read; the result is 1, not the -1 of a missing file.
  ASSERT_EQ(fund_read_params(back), 1);
  EXPECT_EQ(back.service, 'T');
  EXPECT_STREQ(back.scan_path, "");
  EXPECT_EQ(back.tag_list_order, 0);
}

// A FFIELDS.IDX record.
std::string field_record(int order, const std::string& name, char rank, char source, float code) {
  std::string r(40, '\0');
  r[0] = static_cast<char>(order);
  // The name takes up to 11 bytes from offset 2. One of 11 or more fills the field and leaves no
  // terminator. Both lengths match, so the record stays 40 bytes long.
  r.replace(2, std::min<size_t>(name.size(), 11), name.substr(0, 11));
  r[13] = rank;
  r[14] = 'D';
  r[15] = source;
  r[23] = 'N';
  std::memcpy(r.data() + 28, &code, 4);
  return r;
}

std::string fields_file(int count, const std::vector<std::string>& records) {
  std::string f(2, '\0');
  // The count is written low byte first and need not match the records that follow: -4 becomes FC
  // FF.
  f[0] = static_cast<char>(count & 0xFF);
  f[1] = static_cast<char>(count >> 8);
  for (const auto& r : records) f += r;
  return f;
}

TEST_F(FundFiles, FieldListFromAnyBytes) {
  // Over 25 counts 25; a short file gives its whole records.
  std::vector<std::string> many;
  for (int i = 0; i < 30; ++i) many.push_back(field_record(i + 1, numbered("F", i), 'N', 'M', 0));
  std::string records;
  // The second file claims 3 records but stops one byte short of the third, so 2 are read. A
  // negative count, or a file too short for the count word, gives an empty list.
  const struct {
    std::string file;
    size_t fields;
  } counts[] = {
      {fields_file(30, many), 25},
      {fields_file(3, many).substr(0, 2 + 40 * 2 + 39), 2},
      {fields_file(-4, many), 0},
      {"\x05", 0},
      {"", 0},
  };
  for (const auto& c : counts) {
    write_file("FFIELDS.IDX", c.file);
    FundFieldList list;
    fund_read_fields(list);
    EXPECT_EQ(list.size(), c.fields) << c.file.size();
  }

  // Terminators forced, a code that is no number read as 0, marks dropped.
  std::string full = field_record(1, "ABCDEFGHIJKL", 'Y', 'F', NAN);
  // Four characters fill the prefix field; the last one gives way to the terminator, leaving WXY.
  full.replace(18, 4, "WXYZ");
  full[22] = 7;
  // These bytes, like the 7 at offset 22, have no meaning to the check except that they must come
  // back unchanged when the record is encoded.
  full.replace(24, 4, "work");
  // The ^ and | marks separate names and descriptions in FDESC.IDX, so a name containing either
  // could not be found again there. Such records are skipped, which leaves 2 of the 4.
  const std::string marked = field_record(2, "P^E", 'N', 'M', 1);
  const std::string piped = field_record(3, "A|B", 'N', 'M', 1);
  const std::string plain = field_record(4, "P/E", 'Y', 'F', 1);
  write_file("FFIELDS.IDX", fields_file(4, {full, marked, piped, plain}));
  FundFieldList list;
  fund_read_fields(list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_STREQ(list[0].record.name, "ABCDEFGHIJ");
  EXPECT_STREQ(list[0].record.urc_prefix, "WXY");
  EXPECT_EQ(list[0].record.code, 0.0f);
  EXPECT_EQ(list[0].record.rank_source, 'F');
  EXPECT_STREQ(list[1].record.name, "P/E");
  EXPECT_EQ(list[1].record.code, 1.0f);
  // Unknown bytes go back as read; the forced terminators with them.
  uint8_t out[40];
  fund_field_encode(list[0].record, out);
  std::string expected = full;
  // Offset 12 is the last byte of the name and 21 the last of the prefix, both now terminators.
  // The code at 28 was NaN and goes back as 0.
  expected[12] = 0;
  expected[21] = 0;
  expected.replace(28, 4, std::string(4, '\0'));
  EXPECT_EQ(bytes_of(out, 40), expected);
}

TEST_F(FundFiles, DescriptionsReadAndWritten) {
  FundFieldList list(4);
  const char* names[] = {"PE", "YLD", "LONG", "OPEN"};
  for (int i = 0; i < 4; ++i) {
    std::strcpy(list[i].record.name, names[i]);
    // The starting text tells a description that was cleared from one that was never touched.
    std::strcpy(list[i].description, "keep");
  }
  // Each item is |name^description|, and one bar both closes an item and opens the next. A name
  // that is found with an unusable description has it cleared.
  write_file("FDESC.IDX", "|PE^Price/Earn|YLD^|LONG^123456789012|OPEN^abc");
  fund_read_descriptions(list);
  EXPECT_STREQ(list[0].description, "Price/Earn");
  EXPECT_STREQ(list[1].description, "");
  EXPECT_STREQ(list[2].description, "");  // over 11 characters
  EXPECT_STREQ(list[3].description, "");  // not closed
  write_file("FDESC.IDX", "|PE^12345678901|");
  // The copy is renamed to NOT, which the file does not mention; a field without an item keeps the
  // description it had.
  list[1] = list[0];
  std::strcpy(list[1].record.name, "NOT");
  std::strcpy(list[1].description, "stays");
  fund_read_descriptions(list);
  EXPECT_STREQ(list[0].description, "12345678901");
  EXPECT_STREQ(list[1].description, "stays");
  // Past 557 bytes nothing is read.
  write_file("FDESC.IDX", "|" + std::string(560, 'x') + "|PE^late|");
  fund_read_descriptions(list);
  EXPECT_STREQ(list[0].description, "12345678901");

  // 25 fields of ten-character names and eleven-character descriptions:
  // descriptions dropped from the last back until the text fits.
  FundFieldList full(25);
  for (int i = 0; i < 25; ++i) {
    std::snprintf(full[i].record.name, sizeof full[i].record.name, "NAME%06d", i);
    std::snprintf(full[i].description, sizeof full[i].description, "DESC%07d", i);
  }
  const std::string text = fund_descriptions_image(full);
  // All 25 items would take 1 + 25 * 23 = 576 bytes, over the limit of 557. Each dropped
  // description saves 11, so one drop gives 565 and a second 554, which fits. Names are kept in
  // each case.
  EXPECT_EQ(text.size(), 554u);
  EXPECT_NE(text.find("|NAME000022^DESC0000022|"), std::string::npos);
  EXPECT_NE(text.find("|NAME000023^|NAME000024^|"), std::string::npos);
  // The separators are removed from a description as it is written, so it cannot break the items
  // apart.
  std::strcpy(full[0].description, "A|B^C");
  EXPECT_EQ(fund_descriptions_image(full).substr(0, 17), "|NAME000000^ABC|N");
}

TEST_F(FundFiles, FieldFilesWrittenWhole) {
  FundFieldList list(2);
  std::strcpy(list[0].record.name, "MARKETBETA");
  std::strcpy(list[0].description, "MarketBeta");
  list[0].record.display_order = 1;
  std::strcpy(list[1].record.name, "P/E");
  list[1].record.display_order = 2;
  list[1].record.code = 1;
  ASSERT_EQ(fund_write_fields(list), 0);
  const std::string fields = read_file("FFIELDS.IDX");
  // The file is padded with zeros to two 512-byte blocks; the count and 25 records of 40 bytes
  // need at most 1002.
  ASSERT_EQ(fields.size(), 1024u);
  EXPECT_EQ(fields.substr(0, 2), std::string("\x02\x00", 2));
  EXPECT_EQ(fields.substr(2, 13), std::string("\x01\x00MARKETBETA\0", 13));
  // The second record starts at 2 + 40 = 42 and its code lies 28 bytes in. 00 00 80 3F is the
  // float 1.0.
  EXPECT_EQ(fields.substr(42 + 28, 4), std::string("\x00\x00\x80\x3F", 4));
  EXPECT_EQ(fields.substr(82), std::string(1024 - 82, '\0'));
  EXPECT_EQ(read_file("FDESC.IDX"), "|MARKETBETA^MarketBeta|P/E^|");
  FundFieldList back;
  fund_read_fields(back);
  // Descriptions are matched to names already in the list, so the fields must be read first.
  fund_read_descriptions(back);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_STREQ(back[0].description, "MarketBeta");
  EXPECT_EQ(back[1].record.code, 1.0f);

  // A replace that fails: message 70 (or 52), the old files stay.
  const std::string old_fields = read_file("FFIELDS.IDX"), old_desc = read_file("FDESC.IDX");
  FundFieldList changed = list;
  std::strcpy(changed[0].description, "Changed");
  // The description and the weight both change, so a file that was replaced would differ from its
  // old bytes.
  changed[0].record.weight = 5;
  // The number after the fault is how many replaces succeed first. With 1, FFIELDS.IDX is already
  // new when FDESC.IDX fails, so only the descriptions stay old. A failure on the first replace
  // leaves both files as they were.
  const struct {
    ReplaceFault fault;
    int after;
    const char* title;
    bool fields_kept;
  } faults[] = {
      {ReplaceFault::write, 0, "Fields Not Saved", true},
      {ReplaceFault::fsync, 0, "Fields Not Saved", true},
      {ReplaceFault::rename, 0, "Fields Not Saved", true},
      {ReplaceFault::write, 1, "Descriptions Not Saved", false},
  };
  for (const auto& f : faults) {
    start();
    write_file("FFIELDS.IDX", old_fields);
    plat_test_fail_replace(f.fault, f.after);
    EXPECT_NE(fund_write_fields(changed), 0);
    // The fault is switched off again so that it cannot reach the file calls that follow.
    plat_test_fail_replace(ReplaceFault::none);
    EXPECT_TRUE(shown(f.title)) << f.title;
    EXPECT_EQ(read_file("FFIELDS.IDX") == old_fields, f.fields_kept) << f.title;
    EXPECT_EQ(read_file("FDESC.IDX"), old_desc);
  }

  // No fields: FFIELDS.IDX goes, FDESC.IDX stays.
  ASSERT_EQ(fund_write_fields({}), 0);
  EXPECT_FALSE(std::filesystem::exists("FFIELDS.IDX"));
  EXPECT_TRUE(std::filesystem::exists("FDESC.IDX"));
}

TEST(FundFieldList, TidyRemovesDuplicatesSortsCutsAndNumbers) {
  FundFieldList list;
  auto add = [&](const char* name, int order) {
    FundField f;
    std::strcpy(f.record.name, name);
    f.record.display_order = static_cast<int16_t>(order);
    list.push_back(f);
  };
  for (int i = 1; i <= 24; ++i) add(numbered("F", i).c_str(), i);
  add("F3", 0);  // a later duplicate goes
  add("NEW1", 0);
  add("NEW2", 0);
  // 27 fields go in and the later F3 is dropped. The two with order 0 sort to the front in the
  // order they were added, F24 falls off the end at 25, and the rest are numbered from 1.
  // Duplicates must go before the sort, or the F3 with order 0 would come first and win.
  fund_tidy_fields(list);
  ASSERT_EQ(list.size(), 25u);
  EXPECT_STREQ(list[0].record.name, "NEW1");
  EXPECT_STREQ(list[1].record.name, "NEW2");
  EXPECT_STREQ(list[2].record.name, "F1");
  EXPECT_STREQ(list[24].record.name, "F23");
  for (int i = 0; i < 25; ++i) EXPECT_EQ(list[i].record.display_order, i + 1);
}

TEST_F(FundFiles, LastScanFileName) {
  std::string name = "old";
  // A missing file returns -1 and also clears the name, whereas a file with an unusable name
  // returns 0 and an empty name.
  EXPECT_EQ(fund_read_scan_name(name), -1);
  EXPECT_EQ(name, "");
  // Only the first line counts, and it must be a plain file name of at most eight characters with
  // one optional extension. Paths, wildcards and a second dot give an empty name.
  const struct {
    std::string file;
    const char* name;
  } cases[] = {
      {"PROSRCH.TXT", "PROSRCH.TXT"}, {"PROSRCH.TXT\r\nmore", "PROSRCH.TXT"},
      {"SCAN1\n", "SCAN1"},           {"ABCDEFGH.TXT", "ABCDEFGH.TXT"},
      {"ABCDEFGHI", ""},              {"ABCDEFGHI.TXT", ""},
      {"..\\X.TXT", ""},              {"A*.TXT", ""},
      {"A.B.C", ""},                  {"", ""},
  };
  for (const auto& c : cases) {
    write_file("FS_FILE.TXT", c.file);
    EXPECT_EQ(fund_read_scan_name(name), 0) << c.file;
    EXPECT_EQ(name, c.name) << c.file;
  }
  ASSERT_EQ(fund_write_scan_name("NEW.TXT"), 0);
  EXPECT_EQ(read_file("FS_FILE.TXT"), "NEW.TXT");
  EXPECT_EQ(fund_service_from_code(0), 'D');
  EXPECT_EQ(fund_service_from_code(3), 'I');
  EXPECT_EQ(fund_service_from_code(5), 'T');
  EXPECT_EQ(fund_service_from_code(1), 'T');
}

TEST(FieldCatalogues, LookupsAndPickOrder) {
  EXPECT_EQ(fund_builtin_field_number("MARKETBETA"), 1);
  EXPECT_EQ(fund_builtin_field_number("DIV-YIELD"), 20);
  // Lookups match case exactly, and 0 means not found, so real numbers and codes start at 1.
  EXPECT_EQ(fund_builtin_field_number("marketbeta"), 0);
  EXPECT_EQ(fund_prosearch_code("P/E"), 1);
  EXPECT_EQ(fund_prosearch_code("p/e"), 0);
  EXPECT_EQ(fund_prosearch_code("Mm18D"), 210);
  EXPECT_EQ(fund_prosearch_code(""), 0);
  EXPECT_EQ(fund_prosearch_code("PRICE/EARN"), 0);
  EXPECT_EQ(fund_prosearch_code_at(1), 1);
  EXPECT_EQ(fund_prosearch_code_at(207), 118);
  EXPECT_STREQ(kProSearchFields[118].name, "3YrFG");
  // Positions run from 1 to 207; one step outside at either end gives 0 instead of reading past
  // the table.
  EXPECT_EQ(fund_prosearch_code_at(0), 0);
  EXPECT_EQ(fund_prosearch_code_at(208), 0);
  // Every code with a name once, in positions 1 to 207 without a gap.
  std::set<int> codes;
  int position = 1;
  for (int g = 0; g < kProSearchPickGroupCount; ++g) {
    const ProSearchPickGroup& group = kProSearchPickGroups[g];
    EXPECT_EQ(group.first_position, position);
    // A group ends at its first zero code or after 13 codes. The bound is tested first because a
    // full group has no zero to stop at.
    for (int i = 0; i < 13 && group.codes[i]; ++i, ++position) {
      // insert reports false for a code seen before, so a field listed in two groups fails here.
      EXPECT_TRUE(codes.insert(group.codes[i]).second) << group.codes[i];
      EXPECT_STRNE(kProSearchFields[group.codes[i]].name, "");
    }
  }
  EXPECT_EQ(position, kProSearchPickCount + 1);
  // These codes are blank, and the loop above demands a name for each code picked, so none of them
  // can be offered.
  for (int c = 197; c <= 199; ++c) EXPECT_STREQ(kProSearchFields[c].name, "");
}

}  // namespace
