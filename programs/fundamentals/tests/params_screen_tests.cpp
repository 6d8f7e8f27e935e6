// The Fundamental Parameters screen driven by keys: what it shows, the
// field rules and what it stores in FPARMS.IDX and QRMCOMM.IDX.
#include "common/months_before.h"
#include "programs/fundamentals/fund_params.h"
#include "programs/fundamentals/params_screen.h"
#include "programs/fundamentals/tests/fund_fixture.h"

namespace {

// Feeds key strings to the parameters screen and checks the pages it drew and the bytes it left in
// its two settings files. A test may first store a record, then run() restarts the platform with
// the keys, calls the screen and returns FPARMS.IDX as raw bytes. Pages are captured at each key
// wait, so page i shows the state before key i is taken. Byte positions in the expectations are
// offsets into the 110-byte record, where 16-bit values have their low byte first.
std::string day_bytes(DayNumber d) {
  return std::string{static_cast<char>(d & 0xFF), static_cast<char>(d >> 8)};
}

// Each test starts with service digit '5', an active sector ZALL, a directory SCAN and no
// FPARMS.IDX.
struct ParamsScreen : FundTest {
  void SetUp() override {
    FundTest::SetUp();
    write_settings('5');
    write_group("ZALL", 'S', 'A', {});
    std::filesystem::create_directory("SCAN");
  }
  void store(const FundParamsRecord& r) {
    uint8_t bytes[kFundParamsBytes];
    fund_params_encode(r, bytes);
    write_file("FPARMS.IDX", std::string(reinterpret_cast<char*>(bytes), sizeof bytes));
  }
  // A stored record for service T, whose import section adds the scan path, tag list and group
  // fields that the later tests step through.
  FundParamsRecord telescan() {
    FundParamsRecord r;
    r.service = 'T';
    std::strcpy(r.master_sector, "ZALL");
    std::strcpy(r.scan_path, "SCAN\\");
    return r;
  }
  // Returns an empty string when no FPARMS.IDX exists. A file left by an earlier run would be
  // returned as if just stored, which is why loops remove or rewrite it before each case.
  std::string run(const std::string& keys, const std::map<std::string, std::string>& env = {}) {
    start(keys, env);
    fund_parameters_screen();
    return std::filesystem::exists("FPARMS.IDX") ? read_file("FPARMS.IDX") : "";
  }
  char service_digit() { return read_file("QRMCOMM.IDX")[246]; }
  // The prompt line is row 24 of the page at the last key wait.
  std::string last_prompt() const { return trimmed(page_text(g_pages.back(), 24, 0, 80)); }
};

// With no stored file the screen offers DIAL/DATA and ZALL, and ESC stores those defaults. The
// service digit goes from '5' to '0' along with them.
TEST_F(ParamsScreen, DefaultsShownAndStoredByEsc) {
  const std::string stored = run("ESC");
  ASSERT_FALSE(g_pages.empty());
  EXPECT_EQ(page_text(g_pages[0], 2, 38, 16), "DIAL/DATA       ");
  EXPECT_EQ(page_text(g_pages[0], 4, 38, 5), "ZALL ");
  EXPECT_EQ(page_text(g_pages[0], 0, 27, 24), " Fundamental Parameters ");
  EXPECT_EQ(page_text(g_pages[0], 2, 10, 27), "Active Fundamental Service:");
  EXPECT_EQ(page_with("Scan File Import Parameters"), -1);
  // The record is zero apart from the service at byte 0, the sector from byte 35 and a 1 at byte
  // 108.
  std::string expected(110, '\0');
  expected[0] = 'D';
  expected.replace(35, 4, "ZALL");
  expected[108] = 1;
  EXPECT_EQ(stored, expected);
  EXPECT_EQ(service_digit(), '0');

  // Without communication settings: message 89, nothing shown or stored.
  std::filesystem::remove("FPARMS.IDX");
  std::filesystem::remove("QRMCOMM.IDX");
  EXPECT_EQ(run("x"), "");
  EXPECT_EQ(page_with("Communication Settings"), 0);
}

// Digit '0' stands with DIAL/DATA, '5' with Telescan and '3' with Interactive Data. A stored 'T'
// gives way to a differing digit, so 'T' with '3' opens as Interactive Data, while a stored '@'
// stays and leaves the digit alone. Without FPARMS.IDX the screen opens on DIAL/DATA even when the
// digit is '5'.
TEST_F(ParamsScreen, ServiceToggles) {
  const struct {
    char stored;  // 0: no FPARMS.IDX
    char digit;
    const char* keys;
    std::vector<const char*> names;  // on the pages in turn
    char service;
    char digit_after;
  } cases[] = {
      {0, '5', "SPACE SPACE SPACE ESC", {"DIAL/DATA", "Telescan", "Interactive Data", "DIAL/DATA"}, 'D', '0'},
      {0, '5', "SPACE @ ESC", {"DIAL/DATA", "Telescan"}, '@', '5'},
      {'T', '3', "ESC", {"Interactive Data"}, 'I', '3'},
      {'T', '0', "SPACE UP", {"DIAL/DATA", "Telescan"}, 'T', '5'},
      {'@', '0', "SPACE SPACE SPACE SPACE ESC",
       {"ORV Import File", "DIAL/DATA", "Telescan", "Interactive Data", "ORV Import File"}, '@', '0'},
  };
  for (const auto& c : cases) {
    std::filesystem::remove("FPARMS.IDX");
    write_settings(c.digit);
    if (c.stored) {
      FundParamsRecord r = telescan();
      r.service = c.stored;
      store(r);
    }
    const std::string stored = run(c.keys);
    // Stops the test before the loop below could index past the recorded pages.
    ASSERT_GE(g_pages.size(), c.names.size()) << c.keys;
    for (size_t i = 0; i < c.names.size(); ++i)
      EXPECT_EQ(trimmed(page_text(g_pages[i], 2, 38, 16)), c.names[i]) << c.keys << " page " << i;
    EXPECT_EQ(stored[0], c.service) << c.keys;
    EXPECT_EQ(service_digit(), c.digit_after) << c.keys;
  }
  // The import section follows the service; F1 shows the service's help.
  std::filesystem::remove("FPARMS.IDX");
  // Page 0 is DIAL/DATA, page 1 Telescan after the space, page 2 the help, which x leaves.
  run("SPACE F1 x ESC");
  EXPECT_EQ(trimmed(page_text(g_pages[1], 9, 24, 29)), "Scan File Import Parameters");
  EXPECT_EQ(page_text(g_pages[1], 12, 17, 20), "Scan File Data Path:");
  EXPECT_EQ(page_with("Press any letter key to step through the services"), 2);
}

// Two Enters pass the service and the sector and land on the yes/no answer. Bytes 100-101 hold
// that answer, the prefix starts at 102, and 106-107 hold 1 for overwrite 'O' and 0 for 'D'. The
// expected strings carry an explicit length because they contain zero bytes.
TEST_F(ParamsScreen, RatingCodeFields) {
  const struct {
    const char* keys;
    const char* prompt;  // at the last key wait ("" not looked at)
    std::string urc;     // bytes 100-107
  } cases[] = {
      // Service D, 'N': Enter stays on the field; ESC stores.
      {"ENTER ENTER ENTER ESC", "Enter (Y)es to create User Report Codes for Fundamental Ratings, or F1 for help.",
       std::string(8, '\0')},
      // A blank in the prefix cuts it and keeps the cursor there.
      {"ENTER ENTER Y \"A B\" ESC", "Enter User Report Code prefix for Fundamental Ratings, or F1 for help.",
       std::string("\x01\0A\0\0\0\0\0", 8)},
      // An empty prefix switches the answer to 'N'.
      {"ENTER ENTER Y ENTER ESC", "", std::string(8, '\0')},
      // Prefix and overwrite: the screen ends after the last field of service D.
      {"ENTER ENTER Y \"XY\" ENTER O", "", std::string("\x01\0XY\0\0\x01\0", 8)},
      {"ENTER ENTER Y \"XY\" ENTER D", "", std::string("\x01\0XY\0\0\0\0", 8)},
  };
  for (const auto& c : cases) {
    std::filesystem::remove("FPARMS.IDX");
    const std::string stored = run(c.keys);
    ASSERT_EQ(stored.size(), 110u) << c.keys;
    if (*c.prompt) {
      EXPECT_EQ(last_prompt(), c.prompt) << c.keys;
    }
    EXPECT_EQ(stored.substr(100, 8), c.urc) << c.keys;
  }
  std::filesystem::remove("FPARMS.IDX");
  // Looks at the page after the empty prefix: the answer reads 'N' again and the prefix row is
  // blank.
  run("ENTER ENTER Y ENTER ESC");
  EXPECT_EQ(page_text(g_pages.back(), 6, 38, 1), "N");
  EXPECT_EQ(trimmed(page_text(g_pages.back(), 7, 19, 59)), "");
}

TEST_F(ParamsScreen, MasterSectorChecks) {
  // One group of the wrong type and one sector of the wrong status, so each refusal has its own
  // cause.
  write_group("GRP", 'G', 'A', {});
  write_group("OFFS", 'S', 'I', {});
  const struct {
    const char* keys;
    const char* message;
    // A refused name leaves ZALL in the record, but a cleared field is stored empty after its
    // message.
    const char* sector;
  } cases[] = {
      {"ENTER \"NOPE\" ESC x", "Sector Not Found", "ZALL"},
      {"ENTER \"NOPE\" ENTER x ESC", "Sector Not Found", "ZALL"},
      {"ENTER \"NOPE\" ENTER x \"OFFS\" ENTER x ESC x", "Sector Not Active", "ZALL"},
      {"ENTER \"GRP\" ENTER x ESC x", "Not a Sector", "ZALL"},
      {"ENTER \"A/B\" ENTER x ESC", "Sector Not Found", "ZALL"},
      {"ENTER CTRL-D ENTER x ESC", "No Master Sector", ""},
      // A valid sector typed after a refusal is taken.
      {"ENTER \"NOPE\" ENTER x \"ZALL\" ENTER ESC", "Sector Not Found", "ZALL"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove("FPARMS.IDX");
    const std::string stored = run(c.keys);
    EXPECT_GE(page_with(c.message), 0) << c.keys;
    EXPECT_EQ(std::string(stored.c_str() + 35), c.sector) << c.keys;
  }
}

TEST_F(ParamsScreen, ScanPath) {
  // The path has 34 bytes and gets a backslash added: 33 characters plus the backslash just fit,
  // 34 would need 35 bytes and are refused although the directory exists.
  const std::string name33(33, 'P'), name34(34, 'Q');
  std::filesystem::create_directory(name33);
  std::filesystem::create_directory(name34);
  std::filesystem::create_directories("CDRIVE/DATA");
  // Maps drive C to CDRIVE, so C:\DATA is found as CDRIVE/DATA.
  const std::map<std::string, std::string> drive = {{"ORV_DRIVE_C", dir.file("CDRIVE")}};
  const struct {
    std::string typed;
    std::string stored;  // bytes 1-34 up to the first zero
    bool refused;
  } cases[] = {
      {"SCAN", "SCAN\\", false},
      {"scan\\", "SCAN\\", false},
      {name33, name33 + "\\", false},
      {name34, "OLD\\", true},
      {"NOPE", "OLD\\", true},
      {"C:\\DATA", "C:\\DATA\\", false},
      {"C:\\", "C:\\", false},
      {"C:\\NOPE", "OLD\\", true},
      {"\\", "\\", false},
  };
  std::filesystem::create_directory("OLD");
  for (const auto& c : cases) {
    FundParamsRecord r = telescan();
    std::strcpy(r.scan_path, "OLD\\");
    store(r);
    // One key string serves both outcomes: after a refusal the first x answers the message.
    const std::string stored = run("ENTER ENTER ENTER \"" + c.typed + "\" ENTER x ESC x", drive);
    ASSERT_EQ(stored.size(), 110u) << c.typed;
    // The 33-character case fills the field without a closing zero, so the length is capped at 34;
    // otherwise the sector name from byte 35 would be read as part of the path.
    EXPECT_EQ(std::string(stored.c_str() + 1, strnlen(stored.c_str() + 1, 34)), c.stored) << c.typed;
    EXPECT_EQ(page_with("Path Not Usable") >= 0, c.refused) << c.typed;
  }
  // Cleared, the path is the working directory and gets no backslash.
  FundParamsRecord r = telescan();
  store(r);
  EXPECT_EQ(run("ENTER ENTER ENTER CTRL-D ENTER ESC").substr(1, 34), std::string(34, '\0'));
}

// Ctrl-Backspace in the name field offers to delete the list file. The file goes as soon as the
// dialog is confirmed, while the parameters are written when the screen ends.
TEST_F(ParamsScreen, TagListNameAndItsDeletion) {
  FundParamsRecord r = telescan();
  r.tag_list_flag = 1;
  std::strcpy(r.tag_list_name, "TAG");
  r.tag_list_mode = 1;
  store(r);
  const std::string before = read_file("FPARMS.IDX");
  write_file("T/TAG.LST", "ABC\r\n");
  g_probe = [] { return std::filesystem::exists("T/TAG.LST") ? std::string("list") : std::string("gone"); };
  start("ENTER ENTER ENTER ENTER ENTER END BKSP G CTRL-BKSP ENTER ESC");
  // start() clears the probe, so it is set between start() and the screen, which is also why run()
  // is not used here. It tells at each key wait whether the list file and the old parameters are
  // still there.
  g_probe = [&] {
    return std::string(std::filesystem::exists("T/TAG.LST") ? "list" : "gone") +
           (read_file("FPARMS.IDX") == before ? " kept" : " changed");
  };
  fund_parameters_screen();
  const int dialog = page_with(" Delete Tag List ");
  ASSERT_GT(dialog, 0);
  // Backspace erased a character and opened nothing.
  EXPECT_EQ(page_with("Delete Tag List?:"), dialog);
  EXPECT_EQ(page_text(g_pages[dialog], 8, 49, 1), "Y");
  EXPECT_EQ(g_probed[dialog], "list kept");
  // By the next key wait the file is gone, yet FPARMS.IDX still has its old bytes.
  EXPECT_EQ(g_probed[dialog + 1], "gone kept");
  EXPECT_FALSE(std::filesystem::exists("T/TAG.LST"));
  const std::string stored = read_file("FPARMS.IDX");
  // Deleting the list file keeps its settings: flag at 41, name from 43, mode at 52.
  EXPECT_EQ(stored.substr(41, 13), std::string("\x01\0TAG\0\0\0\0\0\0\x01\0", 13));

  // No list file: message 91. Up from an empty name turns the tag list off.
  store(r);
  run("ENTER ENTER ENTER ENTER ENTER CTRL-BKSP x ESC");
  EXPECT_GE(page_with("Tag List Not Found"), 0);
  const std::string off = run("ENTER ENTER ENTER ENTER ENTER CTRL-D UP ESC");
  // Turning the tag list off clears the flag, the name and the mode together.
  EXPECT_EQ(off.substr(41, 13), std::string(13, '\0'));
  EXPECT_EQ(off.substr(108, 2), std::string("\x01\0", 2));
}

TEST_F(ParamsScreen, GroupFields) {
  // A price file is enough for the name to be refused as a stock; no master list record is made.
  write_stock("STK");
  write_group("OLDG", 'G', 'A', {});
  // Five Enters pass the service, sector, rating answer, scan path and the tag list answer, which
  // is off in this record; Y then turns the group on.
  const std::string to_group = "ENTER ENTER ENTER ENTER ENTER Y ";
  const struct {
    std::string keys;
    std::string group;  // bytes 54-61
    // 12/05/94 is day 5453, 31 days before the data date 5484, hence the bytes 4D 15. An existing
    // group gets a date 48 months before the data date instead of a typed one.
    std::string date;   // bytes 98-99
    const char* message;
  } cases[] = {
      {to_group + "\"GRPX\" ENTER 1 2 0 5 9 4 x \"Scan group\" ENTER", std::string("\x01\0GRPX\0\0", 8),
       "\x4D\x15", "Warning"},
      {to_group + "\"GRPX\" ENTER 0 3 0 5 9 4 ESC", std::string("\x01\0GRPX\0\0", 8), day_bytes(5178), ""},
      // A date after the data date turns the group off.
      {to_group + "\"GRPX\" ENTER 0 1 0 6 9 5 ESC", std::string(8, '\0'), std::string(2, '\0'), ""},
      // A stock's ticker is cleared and stays; an existing group is taken.
      {to_group + "\"STK\" ENTER x ESC", std::string(8, '\0'), std::string(2, '\0'), "Stock Ticker"},
      {to_group + "\"OLDG\" ENTER x ESC", std::string("\x01\0OLDG\0\0", 8),
       day_bytes(dt_months_before(kDataDate, 48)), "Group Exists"},
      // Up from an empty ticker turns the group off.
      {to_group + "UP ESC", std::string(8, '\0'), std::string(2, '\0'), ""},
  };
  for (const auto& c : cases) {
    store(telescan());
    const std::string stored = run(c.keys);
    ASSERT_EQ(stored.size(), 110u) << c.keys;
    EXPECT_EQ(stored.substr(54, 8), c.group) << c.keys;
    EXPECT_EQ(stored.substr(98, 2), c.date) << c.keys;
    if (*c.message) {
      EXPECT_GE(page_with(c.message), 0) << c.keys;
    }
  }
  // Continues from the file of the last case, where the group was turned off, so the same keys
  // reach the group fields again. The description starts at byte 62.
  EXPECT_EQ(run(to_group + "\"GRPX\" ENTER 1 2 0 5 9 4 x \"Scan group\" ENTER").substr(62, 11),
            std::string("Scan group\0", 11));
}

}  // namespace
