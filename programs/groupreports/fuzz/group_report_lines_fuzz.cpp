// Fuzz target: the screen and printed headers, criteria lines and body rows
// of the group analysis and group breakout reports from arbitrary field and
// criterion bytes. Headers leave the prompt row blank, a body row changes its own
// row only, and every printed line is 79 printable bytes.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysis/report_criteria.h"
#include "common/dialog_wait.h"
#include "common/printer.h"
#include "common/screen.h"
#include "platform/printer.h"
#include "platform/runtime.h"
#include "platform/video.h"
#include "programs/groupreports/group_analysis_report.h"
#include "programs/groupreports/group_breakout_report.h"

namespace {

// Cuts the input into row texts, two scores and criterion strings, drives the report headers and
// row writers with them, and aborts when the screen or the printed output breaks its expected
// shape. Bytes are taken front to back, so the order of the reads in the entry function decides
// what each byte means. Screen checks compare video memory with a copy taken just before the
// write. Printed checks read the printer file back and then empty it. An exhausted input yields
// zeros, so short inputs still run to the end.
struct Input {
  const uint8_t* data;
  size_t size;
  uint8_t byte() {
    if (!size) return 0;
    --size;
    return *data++;
  }
  std::string text(size_t most) {
    std::string s;
    // The length byte is taken modulo most + 1: with most 40, a byte of 45 asks for 4 characters.
    // When the input runs out the text just ends early.
    for (size_t n = byte() % (most + 1); n > 0 && size; --n) s.push_back(static_cast<char>(byte()));
    return s;
  }
  double real() {
    uint64_t bits = 0;
    // The first byte becomes the most significant, so 3F F0 and six zero bytes give 1.0. NaN and
    // infinities can come out too.
    for (int i = 0; i < 8; ++i) bits = bits << 8 | byte();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
};

void page(uint8_t* out) { std::memcpy(out, video_memory(), 4000); }

// Only the given row differs.
void only_row_changed(const uint8_t* before, int row) {
  const uint8_t* now = video_memory();
  for (int r = 0; r < 25; ++r)
    if (r != row && std::memcmp(before + r * 160, now + r * 160, 160) != 0) abort();
}

// A header clears the screen and writes rows 0-23 only.
void prompt_row_blank() {
  // Row 24 starts at cell 1920, byte 3840. Only the even bytes are tested, so the colours of the
  // row may be anything.
  const uint8_t* now = video_memory();
  for (int c = 0; c < 80; ++c)
    if (now[(24 * 80 + c) * 2] != ' ') abort();
}

void printed_lines_are_data(const char* path) {
  plat_printer_flush();
  FILE* f = std::fopen(path, "rb");
  if (!f) abort();
  std::string out;
  for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<char>(c));
  std::fclose(f);
  size_t start = 0;
  while (start < out.size()) {
    const size_t end = out.find("\r\n", start);
    // A last line without its CR LF aborts as well, since find then returns npos.
    if (end == std::string::npos || end - start != 79) abort();
    for (size_t i = start; i < end; ++i) {
      // Without the unsigned cast, bytes from 128 up could turn negative and fail the test below
      // 32.
      const auto b = static_cast<uint8_t>(out[i]);
      if (b < 32 || b == 127) abort();
    }
    start = end + 2;
  }
  if (truncate(path, 0) != 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = false;
  static char printer[64];
  if (!ready) {
    char dir[] = "/tmp/orv_group_lines_fuzz_XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) abort();
    std::snprintf(printer, sizeof printer, "%s/printer.out", dir);
    setenv("ORV_SCREEN", "/dev/null", 1);
    setenv("ORV_KEYS", "", 1);
    setenv("ORV_PRINTER", printer, 1);
    plat_test_reset();
    sys_batch_run = 1;
    ready = true;
  }
  Input in{data, size};
  GroupRowTexts r;
  for (std::string* field : {&r.ticker, &r.type, &r.name, &r.wt_rsr, &r.wt_mac, &r.wt_dmi, &r.wt_pvi,
                             &r.wt_va, &r.up_vr, &r.down_vr, &r.number, &r.pup_vr, &r.pdown_vr,
                             &r.mdosc, &r.dirmov, &r.mfosc, &r.star, &r.bkout})
    *field = in.text(40);
  r.ts = in.real();
  r.dts = in.real();
  ReportCriteria criteria;
  rpt_alloc_criteria(criteria);
  for (int position : {46, 47, 48, CRIT_BREAKOUT_PERIOD})
    rpt_set_criterion(criteria, position, in.text(kCriterionSlotBytes - 1));
  const int weekly = in.byte() & 1, kind = in.byte() & 1;
  const std::string date = "01/04/95", summary = "Score  60+ 40-    Delta  50+ 50-    Ave Delta  7+ 10-";

  static uint8_t before[4000];
  rpt_show_group_analysis_header(weekly, kind, date, summary, criteria);
  prompt_row_blank();
  rpt_show_group_breakout_header(date, criteria);
  prompt_row_blank();
  for (int row : {6, 22}) {
    // The copy is taken again before each writer, because the first one has already changed this
    // row.
    page(before);
    rpt_put_group_analysis_row(0, row, r);
    only_row_changed(before, row);
    page(before);
    rpt_put_group_breakout_row(0, row, r);
    only_row_changed(before, row);
  }

  rpt_print_group_analysis_header(weekly, 1 + in.byte(), " Daily Group Analysis Report ", date,
                                  summary, criteria);
  rpt_put_group_analysis_row(1, 0, r);
  rpt_print_group_breakout_header(1 + in.byte(), date, criteria);
  rpt_put_group_breakout_row(1, 0, r);
  // Index 79 is just past the 79 printed columns, so the terminator there must survive both row
  // writers.
  if (prn_line.columns[79] != '\0') abort();
  printed_lines_are_data(printer);
  rpt_free_criteria(criteria);
  return 0;
}
