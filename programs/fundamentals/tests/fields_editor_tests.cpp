// The Fundamental Fields editor driven by keys, its catalogues and loads:
// what it writes to FFIELDS.IDX and FDESC.IDX, and what it shows.
#include "platform/files.h"
#include "programs/fundamentals/field_catalogues.h"
#include "programs/fundamentals/fields_editor.h"
#include "programs/fundamentals/fields_load.h"
#include "programs/fundamentals/fund_fields.h"
#include "programs/fundamentals/fund_params.h"
#include "programs/fundamentals/tests/fund_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the editor in the test process. A test writes the parameter and field files, calls run()
// with the keys, then looks at the files through stored() and names() and at the screens recorded
// in g_pages.
struct FieldsEditor : FundTest {
  // Writes FPARMS.IDX through the program's own encoder and creates the SCAN directory it points
  // to. The service letter decides which field names the editor knows; "urc" sets the flag that
  // rating codes were made.
  void params(char service, int urc = 0) {
    FundParamsRecord r;
    r.service = service;
    std::strcpy(r.scan_path, "SCAN\\");
    r.urc_flag = static_cast<int16_t>(urc);
    uint8_t bytes[kFundParamsBytes];
    fund_params_encode(r, bytes);
    write_file("FPARMS.IDX", std::string(reinterpret_cast<char*>(bytes), sizeof bytes));
    std::filesystem::create_directory("SCAN");
  }
  void run(const std::string& keys) {
    start(keys);
    fund_fields_editor();
  }
  FundFieldList stored() {
    // Fields first, then their descriptions into the same list: the two are stored in separate
    // files.
    FundFieldList list;
    fund_read_fields(list);
    fund_read_descriptions(list);
    return list;
  }
  Lines names() {
    Lines out;
    for (const FundField& f : stored()) out.push_back(f.record.name);
    return out;
  }
  // A stored list of the names, orders 1, 2, 3 ...
  void write_list(const Lines& list, const std::string& prefixed = "") {
    // Just the field equal to "prefixed" is ranked and gets the prefix "PF"; the default empty
    // text matches no field name. strcpy checks no length, so the names must fit the record.
    FundFieldList fields;
    for (size_t i = 0; i < list.size(); ++i) {
      FundField f;
      std::strcpy(f.record.name, list[i].c_str());
      f.record.display_order = static_cast<int16_t>(i + 1);
      f.record.rank_flag = list[i] == prefixed ? 'Y' : 'N';
      if (list[i] == prefixed) std::strcpy(f.record.urc_prefix, "PF");
      fields.push_back(f);
    }
    // A failed ASSERT leaves this helper but not the calling test, which goes on with whatever
    // file there is.
    ASSERT_EQ(fund_write_fields(fields), 0);
  }
};

TEST_F(FieldsEditor, BuiltinFieldsLoadedIntoAnEmptyList) {
  params('D');
  // CTRL-ENTER opens the load dialog, Y confirms it with its preset answers, and ESC leaves the
  // editor.
  run("CTRL-ENTER Y ESC");
  const std::string file = read_file("FFIELDS.IDX");
  ASSERT_EQ(file.size(), 1024u);
  // The file starts with a two-byte count, low byte first: hex 14 is 20 fields. Records of 40
  // bytes follow, each beginning with its two-byte display order.
  EXPECT_EQ(file.substr(0, 2), std::string("\x14\0", 2));
  std::string first = std::string("\x01\0MARKETBETA\0NDG", 16) + std::string(7, '\0') + "N" + std::string(16, '\0');
  EXPECT_EQ(file.substr(2, 40), first);
  // The 20th record starts at 2 + 19 * 40 = 762. The records end at 2 + 20 * 40 = 802, and the
  // remaining 222 of the 1024 bytes are zero.
  EXPECT_EQ(file.substr(762, 11), std::string("\x14\0DIV-YIELD", 11));
  EXPECT_EQ(file.substr(802), std::string(222, '\0'));
  const std::string desc = read_file("FDESC.IDX");
  EXPECT_EQ(desc.size(), 431u);
  // An entry is a name and its description with '^' between them, enclosed in '|'. Hence these two
  // marks cannot be part of either text.
  EXPECT_EQ(desc.substr(0, 23), "|MARKETBETA^MarketBeta|");
  EXPECT_EQ(desc.substr(desc.size() - 21), "|DIV-YIELD^Div-Yield|");
  // The screen: title, headings, the list from its first field.
  ASSERT_FALSE(g_pages.empty());
  const auto& page = g_pages.back();
  EXPECT_EQ(page_text(page, 0, 29, 20), " Fundamental Fields ");
  EXPECT_EQ(page_text(page, 2, 2, 7), "display");
  EXPECT_EQ(page_text(page, 3, 23, 11), "description");
  EXPECT_EQ(page_text(page, 5, 2, 20), " 1       MARKETBETA ");
  // The list shows 13 fields, on rows 5 to 17, so the 13th stands on the last of them.
  EXPECT_EQ(page_text(page, 17, 2, 19), "13       INST-SHRS%");
}

TEST_F(FieldsEditor, NamesAndDescriptionsChecked) {
  const struct {
    char service;
    std::string keys;
    Lines names;
    std::string desc;   // FDESC.IDX
    float code;         // of the first field
    const char* shown;  // "" none
  } cases[] = {
      // A mark in a name makes it unknown; marks leave a description.
      {'D', "1 ENTER \"P^E\" ENTER x \"BETA-UP\" ENTER \"A|B\" ENTER N ESC", {"BETA-UP"}, "|BETA-UP^AB|", 0,
       "Unknown Field"},
      {'D', "1 ENTER \"P/E\" ENTER x \"PRICE/EARN\" ENTER ENTER N ESC", {"PRICE/EARN"}, "|PRICE/EARN^|", 0,
       "Unknown Field"},
      {'T', "1 ENTER \"P/E\" ENTER ENTER N ESC", {"P/E"}, "|P/E^|", 1, ""},
      {'T', "1 ENTER \"p/e\" ENTER 5 5 5 ENTER ENTER N ESC", {"p/e"}, "|p/e^|", 555, "Fundamental Field Not Recognized"},
      {'T', "1 ENTER \"p/e\" ENTER ESC ESC ESC", {}, "", 0, "Fundamental Field Not Recognized"},
      {'T', "1 ENTER \"P^E\" ENTER x ESC ESC", {}, "", 0, "Unknown Field"},
      // The import file's service knows the built-in names only.
      {'@', "1 ENTER \"P/E\" ENTER x ESC ESC", {}, "", 0, "Unknown Field"},
      {'@', "1 ENTER \"BETA-UP\" ENTER \"Beta\" ENTER N ESC", {"BETA-UP"}, "|BETA-UP^Beta|", 0, ""},
  };
  for (const auto& c : cases) {
    // Both files are removed so that a case which stores nothing can be told by the missing
    // FFIELDS.IDX.
    std::filesystem::remove("FFIELDS.IDX");
    std::filesystem::remove("FDESC.IDX");
    params(c.service);
    run(c.keys);
    EXPECT_EQ(names(), c.names) << c.keys;
    if (!c.names.empty()) {
      EXPECT_EQ(read_file("FDESC.IDX"), c.desc) << c.keys;
      // Exact comparison of floats is fine here, since the codes are small whole numbers. P/E gets
      // its catalogue code 1; "p/e" is not recognised, as case counts, and takes the typed 555.
      EXPECT_EQ(stored()[0].record.code, c.code) << c.keys;
    } else {
      // Leaving with ESC before the field is complete must not create the file, not even an empty
      // one.
      EXPECT_FALSE(std::filesystem::exists("FFIELDS.IDX")) << c.keys;
    }
    if (*c.shown) {
      EXPECT_GE(page_with(c.shown), 0) << c.keys;
    }
  }
}

TEST_F(FieldsEditor, ProSearchPickListAndFieldType) {
  params('T');
  // CTRL-ENTER on the name opens the Field Type box, P chooses the ProSearch list and 1 picks its
  // first entry. The entry fills in the name, the description and the code together.
  run("1 ENTER CTRL-ENTER P 1 ENTER ENTER ENTER N ESC");
  FundFieldList list = stored();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_STREQ(list[0].record.name, "P/E");
  EXPECT_STREQ(list[0].description, "P/E RATIO");
  EXPECT_EQ(list[0].record.code, 1.0f);
  const int type = page_with(" Field Type ");
  ASSERT_GE(type, 0);
  EXPECT_EQ(page_text(g_pages[type], 8, 29, 22), "Load: ProSearch Fields");
  const int pick = page_with(" ProSearch Fundamental Fields ");
  // Pages are recorded in order, so a higher index means that the list appeared after the type
  // box.
  ASSERT_GT(pick, type);
  EXPECT_EQ(page_text(g_pages[pick], 6, 7, 15), "I.    VALUATION");
  EXPECT_EQ(page_text(g_pages[pick], 8, 7, 28), "1 .)  P/E          P/E RATIO");

  std::filesystem::remove("FFIELDS.IDX");
  std::string keys = "1 ENTER CTRL-ENTER ENTER";
  // Ten PGDN keys bring up the last page of the list, whose prompt offers PgUp but no PgDn.
  for (int i = 0; i < 10; ++i) keys += " PGDN";
  run(keys + " \"207\" ENTER ENTER ENTER N ESC");
  list = stored();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_STREQ(list[0].record.name, "3YrFG");
  // The number typed in the list is not the stored code: entry 207 is 3YrFG, whose code is 118.
  EXPECT_EQ(list[0].record.code, 118.0f);
  const int last = page_with("207.)");
  ASSERT_GE(last, 0);
  EXPECT_EQ(page_text(g_pages[last], 8, 41, 29), "207.) 3YrFG        3year%Gain");
  EXPECT_EQ(trimmed(page_text(g_pages[last], 24, 0, 80)),
            "Enter number of ProSearch field, PgUp, F1 for help, or Esc..");

  // The built-in list of the other services, and a pick left with ESC.
  params('D');
  std::filesystem::remove("FFIELDS.IDX");
  // Service 'D' needs no type key before the number; 20 picks the last built-in field.
  run("1 ENTER CTRL-ENTER 2 0 ENTER ENTER N ESC");
  EXPECT_EQ(names(), Lines{"DIV-YIELD"});
  EXPECT_EQ(stored()[0].description, std::string("Div-Yield"));
  std::filesystem::remove("FFIELDS.IDX");
  // Backing out of the list, the field and the editor stores nothing.
  run("1 ENTER CTRL-ENTER ESC ESC ESC");
  EXPECT_FALSE(std::filesystem::exists("FFIELDS.IDX"));
}

TEST_F(FieldsEditor, StoringInsertsReplacesMovesAndKeepsOnePrefix) {
  Lines builtin;
  for (const auto& e : kBuiltinFields) builtin.push_back(e.name);
  params('D');
  // 25 fields: an insertion at 3 drops the 25th.
  Lines full = builtin;
  for (const char* extra : {"X1", "X2", "X3", "X4", "X5"}) full.push_back(extra);
  // 20 built-in names and five extras, less one, plus X6 give 25 again: the list is full but lacks
  // BETA-UP.
  full.erase(full.begin() + 2);  // BETA-UP is the new one
  full.push_back("X6");
  write_list(full);
  // The first N declines ranking and the second answers the Insert Field question. N puts the new
  // field at order 3 and moves the later ones down, so X6 falls off the end.
  run("3 ENTER \"BETA-UP\" ENTER ENTER N N ESC");
  Lines expected = full;
  expected.insert(expected.begin() + 2, "BETA-UP");
  expected.pop_back();
  EXPECT_EQ(names(), expected);
  EXPECT_GE(page_with(" Insert Field? "), 0);
  // 'Y' replaces the field of that order.
  write_list({"MARKETBETA", "BETA-DOWN", "BETA-UP"});
  run("2 ENTER \"DIV-YIELD\" ENTER ENTER N Y ESC");
  EXPECT_EQ(names(), (Lines{"MARKETBETA", "DIV-YIELD", "BETA-UP"}));
  // A name stored at another order moves; the orders close up.
  write_list({"MARKETBETA", "BETA-DOWN", "BETA-UP"});
  // MARKETBETA is put in front of BETA-UP, which held order 3, and its old entry at 1 goes. After
  // renumbering it therefore stands at 2, not at the typed 3.
  run("3 ENTER \"MARKETBETA\" ENTER ENTER N N ESC");
  EXPECT_EQ(names(), (Lines{"BETA-DOWN", "MARKETBETA", "BETA-UP"}));
  FundFieldList list = stored();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(list[i].record.display_order, i + 1);

  // A second prefix takes the first one's place.
  write_list({"MARKETBETA", "BETA-DOWN"}, "MARKETBETA");
  // The keys rank the second field: Y, order A, source D, weight 50 and prefix AB. The last Y
  // confirms, and "x" closes the message that the prefix was moved.
  run("2 ENTER ENTER ENTER Y A D 5 0 \"AB\" ENTER Y x ESC");
  list = stored();
  EXPECT_STREQ(list[0].record.urc_prefix, "");
  EXPECT_STREQ(list[1].record.urc_prefix, "AB");
  EXPECT_EQ(list[1].record.weight, 50);
  EXPECT_EQ(list[1].record.rank_order, 'A');
  EXPECT_EQ(list[1].record.rank_source, 'D');
  EXPECT_GE(page_with("Prefix Moved"), 0);
  // With the flag for existing rating codes set, the same change brings a different message. The
  // -1 shows that the notice of a moved prefix does not appear as well.
  params('D', 1);
  write_list({"MARKETBETA", "BETA-DOWN"}, "MARKETBETA");
  run("2 ENTER ENTER ENTER Y A D ENTER \"AB\" ENTER Y x ESC");
  EXPECT_GE(page_with("Rating Codes Already Made"), 0);
  EXPECT_EQ(page_with("Prefix Moved"), -1);
  // Read back, the first field with a prefix keeps it.
  FundFieldList two(2);
  for (int i = 0; i < 2; ++i) {
    std::strcpy(two[i].record.name, builtin[i].c_str());
    two[i].record.display_order = static_cast<int16_t>(i + 1);
    two[i].record.rank_flag = 'Y';
    std::strcpy(two[i].record.urc_prefix, i ? "P2" : "P1");
  }
  ASSERT_EQ(fund_write_fields(two), 0);
  run("ESC");
  list = stored();
  EXPECT_STREQ(list[0].record.urc_prefix, "P1");
  EXPECT_STREQ(list[1].record.urc_prefix, "");
}

TEST_F(FieldsEditor, DeletingFields) {
  params('D');
  write_list({"MARKETBETA"});
  const std::string desc = read_file("FDESC.IDX");
  // On the first column the key asks before deleting, and ENTER accepts. With the last field gone
  // FFIELDS.IDX itself is removed, while FDESC.IDX keeps the description.
  run("CTRL-BKSP ENTER ESC");
  EXPECT_GE(page_with(" Delete Fields "), 0);
  EXPECT_FALSE(std::filesystem::exists("FFIELDS.IDX"));
  EXPECT_EQ(read_file("FDESC.IDX"), desc);
  // On another column Ctrl-Backspace removes the line's field at once.
  write_list({"MARKETBETA", "BETA-DOWN", "BETA-UP"});
  run("2 ENTER CTRL-BKSP ESC");
  EXPECT_EQ(names(), (Lines{"MARKETBETA", "BETA-UP"}));
  EXPECT_EQ(page_with(" Delete Fields "), -1);
  // 'N' keeps them; a failed write keeps the old files.
  run("CTRL-BKSP N ESC");
  EXPECT_EQ(names(), (Lines{"MARKETBETA", "BETA-UP"}));
  const std::string fields = read_file("FFIELDS.IDX");
  // start() and the editor call are separate here because the write fault has to be set between
  // them.
  start("2 ENTER CTRL-BKSP ESC");
  plat_test_fail_replace(ReplaceFault::write);
  fund_fields_editor();
  // The fault is switched off again before the checks so that it cannot reach later file writes.
  plat_test_fail_replace(ReplaceFault::none);
  EXPECT_GE(page_with("Fields Not Saved"), 0);
  EXPECT_EQ(read_file("FFIELDS.IDX"), fields);
}

TEST_F(FieldsEditor, LoadDialog) {
  // Built-in fields before ten earlier ones: the first five stay.
  params('T');
  // 20 built-in and ten earlier fields would make 30. The list holds 25, so OLD0 to OLD4 remain
  // after the built-in ones and OLD5 to OLD9 are dropped.
  Lines ten;
  for (int i = 0; i < 10; ++i) ten.push_back("OLD" + std::to_string(i));
  write_list(ten);
  run("CTRL-ENTER A ENTER Y ESC");
  Lines expected;
  for (const auto& e : kBuiltinFields) expected.push_back(e.name);
  for (int i = 0; i < 5; ++i) expected.push_back(ten[i]);
  EXPECT_EQ(names(), expected);
  EXPECT_EQ(stored()[0].record.rank_source, 'G');

  // A report named without its extension; another extension stays; method C.
  write_file("SCAN/R.TXT", " >  ABC   - A Corp\r\n P/E  =  12.3 5YrEg=   4.5\r\n");
  write_file("SCAN/R.DAT", "x");
  write_list(ten);
  // With method C none of the ten earlier fields stays, and the two names of the report make up
  // the whole list. "R" is completed to R.TXT, which is also the name remembered for next time.
  run("CTRL-ENTER ENTER \"R.DAT\" ENTER \"R\" ENTER C Y ESC");
  EXPECT_EQ(names(), (Lines{"P/E", "5YrEg"}));
  EXPECT_EQ(read_file("FS_FILE.TXT"), "R.TXT");
  // A name of more than 8 characters without a dot, or a missing file: message 31.
  run("CTRL-ENTER ENTER \"ABCDEFGHI\" ENTER x \"NONE\" ENTER x ESC ESC");
  EXPECT_GE(page_with("Scan File Not Found"), 0);
  EXPECT_EQ(names(), (Lines{"P/E", "5YrEg"}));
  // The name field starts with the last scan file; continue 'N' loads nothing.
  run("CTRL-ENTER ENTER ENTER A N ESC");
  // Page 1 is the first one drawn after CTRL-ENTER, so the name shown there was offered and not
  // typed.
  EXPECT_EQ(page_text(g_pages[1], 10, 39, 5), "R.TXT");
  EXPECT_EQ(names(), (Lines{"P/E", "5YrEg"}));

  // The import file's service: its headings.
  params('@');
  write_file("SCAN/ORVFUND.DAT", "ORV FILE\r\nTICKER  DATE      P/E       %YLD\r\nABC     01/05/95  1   2\r\n");
  std::filesystem::remove("FFIELDS.IDX");
  // Putting the name into FS_FILE.TXT makes the dialog offer it, so the keys need not type it.
  write_file("FS_FILE.TXT", "ORVFUND.DAT");
  run("CTRL-ENTER S ENTER Y ESC");
  EXPECT_EQ(names(), (Lines{"P/E", "%YLD"}));
  // Leaving such a name by Enter clears it (message 92); the list keeps it.
  run("1 ENTER ENTER x ESC ESC");
  EXPECT_GE(page_with("Unknown Field"), 0);
  EXPECT_EQ(names(), (Lines{"P/E", "%YLD"}));
}

TEST_F(FieldsEditor, ScrollingAndMessages) {
  params('D');
  Lines many;
  for (int i = 0; i < 20; ++i) many.push_back(numbered("F", i));
  write_list(many);
  run("DOWN DOWN CTRL-END CTRL-HOME PGDN ESC");
  ASSERT_GE(g_pages.size(), 6u);
  // With 20 fields and 13 rows the list can start at field 8 at the latest. CTRL-END goes there,
  // and PGDN from the top stops there too instead of moving on by 13.
  EXPECT_EQ(trimmed(page_text(g_pages[0], 5, 1, 30)), "1       F0");
  EXPECT_EQ(trimmed(page_text(g_pages[2], 5, 1, 30)), "3       F2");
  EXPECT_EQ(trimmed(page_text(g_pages[3], 5, 1, 30)), "8       F7");
  EXPECT_EQ(trimmed(page_text(g_pages[4], 5, 1, 30)), "1       F0");
  EXPECT_EQ(trimmed(page_text(g_pages[5], 5, 1, 30)), "8       F7");
  // Loading a field puts its row on the screen.
  run("1 9 ESC ESC");
  EXPECT_EQ(trimmed(page_text(g_pages[2], 5, 1, 30)), "8       F7");
  // Without parameters: message 64 and nothing written.
  std::filesystem::remove("FPARMS.IDX");
  const std::string before = read_file("FFIELDS.IDX");
  run("x");
  EXPECT_GE(page_with("No Fundamental Parameters"), 0);
  EXPECT_EQ(read_file("FFIELDS.IDX"), before);
}

TEST_F(FieldsEditor, ReportAndImportHeadings) {
  std::filesystem::create_directory("SCAN");
  // Result 1 means that fields were read, 0 that none were. In the first report Exchg and the item
  // without a name are passed over silently, while XYZab is logged. %YLD belongs to the second
  // stock and is neither listed nor logged, as reading ends with the first stock's items.
  const struct {
    std::string file;
    int result;
    Lines names;
    Lines log;
    const char* message;
  } reports[] = {
      {"Prosearch\r\n> ABC\r\nP/E  =  12.3 5YrEg=   4.5 XYZab=   1.0 Exchg=    1\r\n     =  1.0\r\n> DEF\r\n"
       "%YLD =   1.0\r\n",
       1, {"P/E", "5YrEg"}, {"R.TXT - field XYZab not a recognized ProSearch field."}, ""},
      {"> ABC\r\nno items here\r\n", 0, {}, {}, ""},
      {"no stock\r\nP/E  =  12.3\r\n", 0, {}, {}, "Scan File Not Usable"},
      {"> ABC\r\n", 0, {}, {}, "Scan File Not Usable"},
  };
  for (const auto& c : reports) {
    start();
    // The log is removed before each report, so the lines compared below belong to this one.
    std::filesystem::remove(kErrorLogName);
    write_file("SCAN/R.TXT", c.file);
    FundFieldList list;
    EXPECT_EQ(fund_recognise_report_fields(list, "SCAN\\R.TXT", "R.TXT"), c.result) << c.file;
    Lines got;
    for (const FundField& f : list) got.push_back(f.record.name);
    EXPECT_EQ(got, c.names) << c.file;
    EXPECT_EQ(log_lines(), c.log) << c.file;
    if (*c.message) {
      EXPECT_GE(page_with(c.message), 0) << c.file;
    }
    for (const FundField& f : list) {
      // Fields taken from a report get the source 'F', unlike the 'G' of the built-in ones, and
      // the code that the catalogue gives for their name.
      EXPECT_EQ(f.record.rank_source, 'F');
      EXPECT_EQ(f.record.code, static_cast<float>(fund_prosearch_code(f.record.name)));
    }
  }
  start();
  FundFieldList list;
  // A file that cannot be opened has its own result, -2, apart from the 0 of a report without
  // usable items.
  EXPECT_EQ(fund_recognise_report_fields(list, "SCAN\\NONE.TXT", "NONE.TXT"), -2);
  EXPECT_GE(page_with("File Not Opened"), 0);

  // A name ends at a blank or after 10 characters, so the 17 of LONGHEADINGNAME12 become two
  // fields of 10 and 7. A|B and X^Y are left out because of their marks. The heading may be
  // indented or follow other lines, and one without names after the date still gives 1.
  const struct {
    std::string file;
    int result;
    Lines names;
  } imports[] = {
      {"TICKER  DATE      P/E       %YLD      LONGHEADINGNAME12 A|B  X^Y Z\r\n", 1,
       {"P/E", "%YLD", "LONGHEADIN", "GNAME12", "Z"}},
      {"head\r\n  TICKER DATE      ABC\n", 1, {"ABC"}},
      {"TICKERX DATE\r\n", 1, {}},
      {"no heading\r\n", 0, {}},
  };
  for (const auto& c : imports) {
    // The key is there for the dialog of the last case, which has no heading line.
    start("x");
    write_file("SCAN/I.DAT", c.file);
    FundFieldList loaded;
    EXPECT_EQ(fund_load_import_headings(loaded, "SCAN\\I.DAT"), c.result) << c.file;
    Lines got;
    for (const FundField& f : loaded) got.push_back(f.record.name);
    EXPECT_EQ(got, c.names) << c.file;
  }
  EXPECT_GE(page_with("No Heading Line"), 0);
}

}  // namespace
