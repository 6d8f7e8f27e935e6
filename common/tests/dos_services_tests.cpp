// DOS and BIOS services: the interrupt call, file search, elapsed time,
// timed waits on the virtual clock, and the speaker.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "common/dos_services.h"
#include "common/keyboard.h"
#include "platform/clock.h"
#include "testsupport/testsupport.h"

namespace {

// One block serves as both input and output in the first calls, so the service has to read its
// inputs before it stores results. The later call with two blocks expects the answer in the
// second.
TEST(DosServices, InterruptCall) {
  reset_platform({{"ORV_CLOCK", "1995-01-05 13:05:09"}});
  RegisterBlock r;
  EXPECT_EQ(sys_interrupt(0, r, r), 0);
  r.ah = 0x2A;
  EXPECT_EQ(sys_interrupt(0x21, r, r), 0);
  // The year comes back split over two registers: 1995 is 0x07CB, so ch holds 7 and cl holds 0xCB.
  EXPECT_EQ((r.ch << 8) | r.cl, 1995);
  EXPECT_EQ(r.dh, 1);
  EXPECT_EQ(r.dl, 5);
  EXPECT_EQ(r.al, 4);  // Thursday
  RegisterBlock in, out;
  in.ah = 0x2C;
  EXPECT_EQ(sys_interrupt(0x21, in, out), 0);
  EXPECT_EQ(out.ch, 13);
  EXPECT_EQ(out.cl, 5);
  RegisterBlock bad;
  // A function number the call does not support is answered with 1 instead of being ignored.
  bad.ah = 0x99;
  EXPECT_EQ(sys_interrupt(0x21, bad, bad), 1);
  int major, minor;
  EXPECT_EQ(sys_dos_version(major, minor), 0);
  EXPECT_EQ(major, 3);
  // Segment 0x40 is the BIOS data area: byte 0x49 holds the video mode, where 3 is colour text,
  // and byte 0x4A the number of columns.
  EXPECT_EQ(sys_peek_byte(0x40, 0x49), 3);
  EXPECT_EQ(sys_peek_byte(0x40, 0x4A), 80);
  int printers, game, serial, drives, color, memory;
  sys_equipment(printers, game, serial, drives, color, memory);
  EXPECT_EQ(color, 1);
  EXPECT_EQ(memory, 640);
}

TEST(DosServices, FindFirstNextAndFileSize) {
  reset_platform();
  TempDir dir;
  // DOS paths are relative to the working directory.
  std::string old = std::filesystem::current_path();
  // Changed by hand and put back on the last line of the test. The names passed below have no
  // directory and depend on it.
  std::filesystem::current_path(dir.path);
  write_file(dir.file("ONE.DTA"), "12345");
  write_file(dir.file("two.dta"), "1");
  write_file(dir.file("x.txt"), "1");
  uint8_t dta[kFindBufferBytes] = {};
  sys_set_dta(dta);
  uint8_t record[kFindBufferBytes] = {};
  // The search fills the caller's record, and the transfer address set before must still be in
  // place afterwards, even when nothing was found. The result 2 is the DOS code for a missing
  // file.
  EXPECT_EQ(sys_find_first("NONE.DTA", 39, record), 2);
  EXPECT_EQ(sys_get_dta(), dta);
  EXPECT_EQ(sys_find_first("*.DTA", 39, record), 0);
  // In a DOS find record the file name starts at byte 30.
  std::vector<std::string> names{reinterpret_cast<char*>(record + 30)};
  while (sys_find_next(record) == 0) names.emplace_back(reinterpret_cast<char*>(record + 30));
  // The order of directory entries is not fixed, so the names are sorted before comparing. They
  // come back in the case stored on disk although the pattern matched without regard to case.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ONE.DTA", "two.dta"}));
  int32_t size = 0;
  EXPECT_EQ(sys_file_size("one.dta", size), 0);
  EXPECT_EQ(size, 5);
  EXPECT_EQ(sys_delete_file("TWO.DTA"), 0);
  EXPECT_EQ(sys_delete_file("TWO.DTA"), 2);
  // The transfer address points at a local array, so it has to be cleared before the array goes
  // out of scope.
  sys_set_dta(nullptr);
  std::filesystem::current_path(old);
}

TEST(DosServices, FileExistsTakesOneNameInAnyCase) {
  reset_platform();
  TempDir dir;
  ScopedCwd cwd(dir.path);
  write_file(dir.file("AXB.DTA"), "1");
  std::filesystem::create_directory(dir.file("SCAN"));
  write_file(dir.file("SCAN/orvfund.dat"), "1");
  // "A*.DTA" and "AX?.DTA" would both match AXB.DTA in a search, yet they count as missing here
  // because the text must be one literal name. A directory does not count as a file, and a DOS
  // path with a backslash is found in any case.
  const struct {
    const char* path;
    int exists;
  } cases[] = {
      {"AXB.DTA", 1}, {"axb.dta", 1}, {"A*.DTA", 0}, {"AX?.DTA", 0}, {"*.*", 0},
      {"ABC.DTA", 0}, {"SCAN", 0},    {"SCAN\\ORVFUND.DAT", 1},    {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(sys_file_exists(c.path), c.exists) << c.path;
}

TEST(DosServices, ElapsedThroughMidnight) {
  int h, m, s, hs;
  // An end earlier than the start is taken as the next day: from 23:59:59.90 to 00:00:00.10 is 20
  // hundredths. The seconds come back through a pointer, so they are read before the next call.
  const double* secs = dt_elapsed(23, 59, 59, 90, 0, 0, 0, 10, h, m, s, hs);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(m, 0);
  EXPECT_EQ(s, 0);
  EXPECT_EQ(hs, 20);
  EXPECT_NEAR(*secs, 0.2, 1e-9);
  secs = dt_elapsed(10, 0, 0, 0, 11, 30, 15, 50, h, m, s, hs);
  EXPECT_EQ(h, 1);
  EXPECT_EQ(m, 30);
  EXPECT_NEAR(*secs, 5415.5, 1e-9);
}

TEST(DosServices, WaitChecksAndVirtualClock) {
  reset_platform({{"ORV_CLOCK", "1995-01-05 10:00:00"}, {"ORV_KEYS", "!x"}});
  // Each argument has its own code by position, from -1 for the hour to -4 for the hundredths.
  EXPECT_EQ(dt_wait(24, 0, 0, 0), -1);
  EXPECT_EQ(dt_wait(0, 60, 0, 0), -2);
  EXPECT_EQ(dt_wait(0, 0, 60, 0), -3);
  EXPECT_EQ(dt_wait(0, 0, 0, 100), -4);
  // A waiting key ends the wait at once and stays in the buffer.
  EXPECT_EQ(dt_wait(0, 1, 0, 0), 0);
  EXPECT_EQ(plat_clock_now().minute, 0);
  EXPECT_EQ(kbd_key_ready(), 1);
  // The key has to be read away first, or the next wait would end at once as well. With the buffer
  // empty the wait runs its full minute, but on the virtual clock, so the test does not really
  // pause.
  int16_t code;
  EXPECT_EQ(kbd_read_key(code), 0);
  EXPECT_EQ(code, 'x');
  EXPECT_EQ(dt_wait(0, 1, 0, 0), 0);
  EXPECT_EQ(plat_clock_now().minute, 1);
  reset_platform();
}

TEST(DosServices, TonesAreLoggedHeadless) {
  TempDir dir;
  reset_platform({{"ORV_SCREEN", dir.file("s.log")}});
  snd_error_beep();
  snd_beep();
  snd_tone(0, 5);
  EXPECT_EQ(read_file(dir.file("s.log")), "=== beep 500 2\n=== beep 500 4\n=== beep 0 5\n");
  // Leaves the log setting behind while the directory still exists, since dir is destroyed after
  // this call.
  reset_platform();
}

TEST(Keyboard, ConventionAndPolls) {
  // A leading "!" marks a key that is already waiting. A read returns 0 for a plain character and
  // 1 for a special key, with the key in code: Ctrl-C and Ctrl-Break both give 1 and 3, and the up
  // arrow gives 1 and 72.
  reset_platform({{"ORV_KEYS", "!CTRL-C !CTRL-BREAK !UP !a ESC"}});
  int16_t code;
  EXPECT_EQ(kbd_read_key(code), 1);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(kbd_read_key(code), 1);
  EXPECT_EQ(code, 3);
  EXPECT_EQ(kbd_poll_key(code), 1);
  EXPECT_EQ(code, 72);
  // A waiting non-ESC key is consumed by the ESC poll.
  EXPECT_EQ(kbd_escape_pressed(), 0);
  EXPECT_EQ(kbd_key_ready(), 0);  // ESC is not typed ahead
  // A poll returns -1 when no key waits. The scripted ESC is not in the buffer yet, so the flush
  // cannot drop it and the blocking read still receives it.
  EXPECT_EQ(kbd_poll_key(code), -1);
  EXPECT_EQ(kbd_flush(), 0);
  EXPECT_EQ(kbd_read_key(code), 0);
  EXPECT_EQ(code, 27);
  reset_platform();
}

}  // namespace
