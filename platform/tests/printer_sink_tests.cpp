// The printer sink: the same bytes through a file and a command, sent in
// blocks, and a sink that fails reported as not ready.
#include <gtest/gtest.h>

#include <string>

#include "platform/printer.h"
#include "testsupport/testsupport.h"

namespace {

constexpr uint8_t kReady = 0x90, kNotReady = 0x28;

struct PrinterSink : ::testing::Test {
  TempDir dir;
  void TearDown() override { reset_platform(); }
  // Puts every byte; the number of puts that were not ready.
  static long put_all(const std::string& bytes) {
    long refused = 0;
    for (char c : bytes)
      if (plat_printer_put(static_cast<uint8_t>(c)) != kReady) ++refused;
    return refused;
  }
};

std::string stream_of(size_t size) {
  std::string s;
  for (size_t i = 0; i < size; ++i) s += static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

TEST_F(PrinterSink, FileAndCommandGetTheSameBytesInBlocks) {
  const std::string bytes = stream_of(100000);
  const std::string out = dir.file("out.prn");
  for (const std::string& setting : {out, "|tee " + out}) {
    write_file(out, "");
    reset_platform({{"ORV_PRINTER", setting}});
    EXPECT_EQ(put_all(bytes), 0) << setting;
    EXPECT_EQ(plat_printer_status(), kReady) << setting;
    EXPECT_LT(plat_printer_write_calls(), 100) << setting;
    plat_printer_reset();  // closes the pipe and waits for the command
    EXPECT_TRUE(read_file(out) == bytes) << setting;
  }
}

TEST_F(PrinterSink, AFailedSinkIsNotReadyAndTakesNoMoreBytes) {
  const std::string bytes = stream_of(100000);
  for (const char* setting : {"|true", "/dev/full"}) {
    reset_platform({{"ORV_PRINTER", setting}});
    const long refused = put_all(bytes);
    EXPECT_EQ(plat_printer_status(), kNotReady) << setting;
    EXPECT_GT(refused, 0) << setting;
    const long calls = plat_printer_write_calls();
    EXPECT_EQ(plat_printer_put('x'), kNotReady) << setting;
    EXPECT_EQ(plat_printer_status(), kNotReady) << setting;
    EXPECT_EQ(plat_printer_write_calls(), calls) << setting;  // nothing more is tried
  }
  // A reset opens the sink afresh.
  reset_platform({{"ORV_PRINTER", dir.file("again.prn")}});
  EXPECT_EQ(plat_printer_put('y'), kReady);
  EXPECT_EQ(plat_printer_status(), kReady);
  EXPECT_EQ(read_file(dir.file("again.prn")), "y");
}

}  // namespace
