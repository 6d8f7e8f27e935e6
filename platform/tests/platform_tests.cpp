// Platform layer: path translation, key names, code page 437, clock.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keynames.h"
#include "platform/paths.h"
#include "platform/video.h"
#include "testsupport/testsupport.h"

namespace {

// Enters a directory for one test and goes back at the end of the scope. Both moves drop the
// cached names, since a relative name looked up in one directory would otherwise answer for the
// other. Tests declare it after their TempDir, so it is destroyed first and the process has left
// the directory by then.
struct InDir {
  std::string old;
  explicit InDir(const std::string& dir) : old(std::filesystem::current_path().string()) {
    std::filesystem::current_path(dir);
    plat_forget_names();
  }
  ~InDir() {
    std::filesystem::current_path(old);
    plat_forget_names();
  }
};

// Parts of a path that exist take their spelling on disk, and parts that do not keep the spelling
// asked for. A drive letter or a leading backslash puts the drive's directory in front; a relative
// name gets no prefix.
TEST(Paths, TranslatesDosPathsCaseInsensitively) {
  TempDir dir;
  std::filesystem::create_directories(dir.file("Data/Tick"));
  write_file(dir.file("Data/Tick/ibm.dta"), "x");
  InDir in(dir.path);
  // Without a setting, drive C is the current directory, which gives the "./" in the results
  // below.
  unsetenv("ORV_DRIVE_C");
  EXPECT_EQ(plat_host_path("DATA\\TICK\\IBM.DTA"), "Data/Tick/ibm.dta");
  EXPECT_EQ(plat_host_path("C:\\DATA\\TICK\\IBM.DTA"), "./Data/Tick/ibm.dta");
  EXPECT_EQ(plat_host_path("\\data\\tick\\IBM.DTA"), "./Data/Tick/ibm.dta");
  EXPECT_EQ(plat_host_path("DATA\\TICK\\NEW.DTA"), "Data/Tick/NEW.DTA");
  // Names are cut to 8.3: LONGFILENAME keeps its first eight letters and TEXT its first three.
  EXPECT_EQ(plat_host_path("LONGFILENAME.TEXT"), "LONGFILE.TEX");
  setenv("ORV_DRIVE_D", dir.file("Data").c_str(), 1);
  EXPECT_EQ(plat_host_path("D:\\TICK\\IBM.DTA"), dir.file("Data") + "/Tick/ibm.dta");
  setenv("ORV_DRIVE_D", "/", 1);
  EXPECT_EQ(plat_host_path("D:\\X"), "./X");  // never the root
  unsetenv("ORV_DRIVE_D");
}

TEST(Paths, PlainNames) {
  // Separators of both systems, a drive colon, wildcards, a control byte, the empty name and the
  // dot names are all refused. The "\x01" "A" literal is split because the A would otherwise be
  // read as a third hex digit, making the single byte 0x1A.
  for (const char* bad : {"../X", "A/B", "A\\B", "C:X", "*", "A?", "\x01" "A", "", "..", "."})
    EXPECT_FALSE(plat_name_is_plain(bad)) << bad;
  for (const char* good : {"IBM", "IBM.DTA", "A-B", "GRPLIST.DAT"}) EXPECT_TRUE(plat_name_is_plain(good)) << good;
  // The base name loses its directory and extension but keeps its case.
  EXPECT_EQ(plat_base_name("dir/QRMMOD3B.EXE"), "QRMMOD3B");
  EXPECT_EQ(plat_base_name("./commstart"), "commstart");
}

TEST(Files, RenameNeverReplacesAndFindMatchesWildcards) {
  TempDir dir;
  InDir in(dir.path);
  write_file("a.dta", "1");
  write_file("B.DTA", "2");
  write_file("c.txt", "3");
  // 5 is the DOS code for access denied. The names differ in case from a.dta on disk, so the
  // rename has to find the source first and still refuse the taken target.
  EXPECT_EQ(plat_rename("A.DTA", "B.DTA"), 5);
  EXPECT_EQ(read_file("B.DTA"), "2");
  EXPECT_EQ(plat_rename("A.DTA", "D.DTA"), 0);
  EXPECT_EQ(read_file("D.DTA"), "1");
  std::vector<DosFileInfo> found;
  EXPECT_EQ(plat_find_files("*.DTA", 0x27, found), 0);
  // B.DTA and the renamed D.DTA match; c.txt does not.
  EXPECT_EQ(found.size(), 2u);
  EXPECT_EQ(plat_find_files("*.XYZ", 0x27, found), 18);
  // DOS tells a missing file (2) from a missing directory on the way to it (3).
  EXPECT_EQ(plat_delete("NOPE.DTA"), 2);
  EXPECT_EQ(plat_delete("NODIR\\NOPE.DTA"), 3);
}

TEST(KeyNames, ParsesScriptNames) {
  std::vector<ScriptedKey> keys;
  std::string error;
  ASSERT_TRUE(parse_key_script("ENTER !ESC F1 F10 UP CTRL-PGDN CTRL-C \"ab\" x BKSP CTRL-BKSP", keys, error));
  // Eleven words give twelve keys, because the quoted "ab" becomes one key for each letter. That
  // puts x at index 9 and BKSP at 10.
  ASSERT_EQ(keys.size(), 12u);
  EXPECT_EQ(keys[0].key.ch, 13);
  EXPECT_TRUE(keys[1].typed_ahead);
  EXPECT_EQ(keys[1].key.ch, 27);
  EXPECT_EQ(keys[2].key.scan, 59);
  EXPECT_EQ(keys[3].key.scan, 68);
  EXPECT_EQ(keys[4].key.scan, 72);
  EXPECT_EQ(keys[5].key.scan, 118);
  EXPECT_EQ(keys[6].key.ch, 3);
  EXPECT_EQ(keys[7].key.ch, 'a');
  EXPECT_EQ(keys[8].key.ch, 'b');
  EXPECT_EQ(keys[10].key.ch, 8);
  EXPECT_EQ(keys[11].key.ch, 127);
  keys.clear();
  EXPECT_FALSE(parse_key_script("ENTER BOGUS", keys, error));
  // The message has to name the word that failed, so that a long script can be corrected.
  EXPECT_NE(error.find("BOGUS"), std::string::npos);
}

TEST(Cp437, BoxCharactersAndRoundTrip) {
  EXPECT_EQ(cp437_to_unicode(196), U'\u2500');
  EXPECT_EQ(cp437_to_unicode(205), U'\u2550');
  EXPECT_EQ(cp437_to_unicode(218), U'\u250C');
  EXPECT_EQ(cp437_to_unicode(201), U'\u2554');
  EXPECT_EQ(cp437_to_unicode(219), U'\u2588');
  EXPECT_EQ(cp437_to_unicode(254), U'\u25A0');
  // 127 is a control code in ASCII but a printable glyph in the code page, so it must not be
  // passed through unchanged.
  EXPECT_EQ(cp437_to_unicode(127), U'\u2302');
  // Codes 0, 32 and 255 are left out, so this loop says nothing about their way back. The ASSERT
  // stops at the first code without a reverse mapping, before an unset result is compared.
  for (int c = 1; c < 255; ++c) {
    if (c == 32) continue;
    uint8_t back = 0;
    ASSERT_TRUE(cp437_from_unicode(cp437_to_unicode(static_cast<uint8_t>(c)), back)) << c;
    EXPECT_EQ(back, c);
  }
}

TEST(Clock, FixedClockMovesOnlyByWaits) {
  reset_platform({{"ORV_CLOCK", "1995-01-05 09:29:59"}});
  DosDateTime t = plat_clock_now();
  EXPECT_EQ(t.year, 1995);
  EXPECT_EQ(t.month, 1);
  EXPECT_EQ(t.day, 5);
  // Weekdays count from Sunday as 0, so Thursday is 4.
  EXPECT_EQ(t.weekday, 4);
  EXPECT_EQ(t.hour, 9);
  EXPECT_EQ(t.second, 59);
  // One second after 09:29:59 is 09:30:00, which checks the carry into the minute.
  plat_clock_advance(1.0);
  t = plat_clock_now();
  EXPECT_EQ(t.minute, 30);
  EXPECT_EQ(t.second, 0);
  reset_platform();
}

}  // namespace

#include <sys/mman.h>

#include "platform/runtime_state.h"

namespace {

TEST(Handover, PageCursorAndCountersSurviveCellForCell) {
  reset_platform();
  // The factor 7 is odd, so the bytes run through all 256 values before they repeat. Cells that
  // are shifted by a few places or left blank therefore show up in the comparison.
  for (int i = 0; i < kVideoMemoryBytes; ++i) video_memory()[i] = static_cast<uint8_t>(i * 7 + 3);
  bios_set_cursor_pos(0, 17, 42);
  bios_set_cursor_type(0x26, 7);
  plat_state().snapshot_number = 9;
  plat_state().script_position = 4;
  plat_clock_advance(61.5);
  // A copy is needed because video_memory() is the live page, which the reset and the read below
  // both work on.
  std::vector<uint8_t> before(video_memory(), video_memory() + kVideoMemoryBytes);
  int fd = memfd_create("t", MFD_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(handover_write(fd));
  reset_platform();
  // The test does not rewind the descriptor, so the handover functions have to deal with the file
  // offset between them.
  ASSERT_TRUE(handover_read(fd));
  close(fd);
  EXPECT_EQ(std::vector<uint8_t>(video_memory(), video_memory() + kVideoMemoryBytes), before);
  EXPECT_EQ(bios_data().cursor_row[0], 17);
  EXPECT_EQ(bios_data().cursor_col[0], 42);
  EXPECT_EQ(bios_data().cursor_start, 0x26);
  EXPECT_EQ(plat_state().snapshot_number, 9);
  EXPECT_EQ(plat_state().script_position, 4u);
  EXPECT_DOUBLE_EQ(plat_state().clock_offset, 61.5);
  reset_platform();
}

TEST(Handover, ForeignBytesAreRefused) {
  reset_platform();
  int fd = memfd_create("t", MFD_CLOEXEC);
  // Thirteen bytes are the literal without its closing zero, too few to hold a page.
  ASSERT_EQ(write(fd, "ORVHOV01short", 13), 13);
  EXPECT_FALSE(handover_read(fd));
  close(fd);
}

}  // namespace
