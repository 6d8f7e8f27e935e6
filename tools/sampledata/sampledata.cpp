// sampledata: writes a sample working directory from a seed.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/runtime.h"
#include "tools/sampledata/sample_data.h"

#ifndef ORV_MESSAGE_DIR
// Turns the command line into a SampleOptions and hands it to sd_generate. main matches the plain
// switches first and treats what is left as a flag followed by a value, checked by read_number,
// read_date or a test of its own. Generation starts only once the whole line has been accepted.
// The exit code is 2 for a bad command line, 1 when generation fails and 0 on success.
#define ORV_MESSAGE_DIR ""
#endif

namespace {

void usage() {
  std::fprintf(stderr,
               "usage: sampledata --dir W --seed S --stocks N --funds F --groups G --sectors K\n"
               "                  --days D --end YYYY-MM-DD [--all-current] [--mixed-formats]\n"
               "                  [--messages DIR] [--reports | --report-batch]\n"
               "                  [--report-request FLAGS] [--report-flags FLAGS]\n"
               "                  [--named-tickers | --named-weekly] [--report-codes]\n"
               "                  [--printer-type T] [--printer-check] [--portfolios]\n"
               "                  [--group-report-cases] [--fundamentals] [--fund-blocks] [--fund-ranks]\n"
               "                  [--group-cases] [--master-sector N] [--access] [--named-funds]\n"
               "                  [--stock-report-cases]\n");
}

// The whole text must be a number within lo .. hi: "12x" and "" are refused. A number too large
// for long long is clamped by strtoll and then fails the range test. out is written even when the
// result is false.
bool read_number(const char* text, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return end != text && *end == 0 && out >= lo && out <= hi;
}

bool read_date(const char* text, SampleOptions& o) {
  int y, m, d;
  char tail;
  // The trailing %c catches extra text: "1995-01-05" converts 3 fields and is taken, "1995-01-05x"
  // converts 4 and is refused. The options stay untouched on a refusal.
  if (std::sscanf(text, "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3) return false;
  o.end_year = y;
  o.end_month = m;
  o.end_day = d;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Headless, and no file on the DOS standard handles (the keyed lists check).
  plat_test_reset();
  SampleOptions o;
  // The build's message directory is the default; --messages replaces it.
  o.messages_dir = ORV_MESSAGE_DIR;
  // Kept aside until the loop is over, because what it means depends on --report-request and
  // --report-batch, which may stand later on the line.
  bool reports = false;
  std::string request;
  for (int i = 1; i < argc; ++i) {
    std::string flag = argv[i];
    if (flag == "--all-current") {
      o.all_current = true;
      continue;
    }
    if (flag == "--reports") {
      reports = true;
      continue;
    }
    if (flag == "--report-batch") {
      o.report_batch = true;
      continue;
    }
    if (flag == "--named-tickers" || flag == "--named-weekly") {
      o.named_tickers = true;
      // Weekly stays on once asked for, so --named-tickers after --named-weekly does not switch it
      // off.
      o.named_weekly = o.named_weekly || flag == "--named-weekly";
      continue;
    }
    if (flag == "--named-funds") {
      o.named_funds = true;
      continue;
    }
    if (flag == "--group-report-cases") {
      o.group_report_cases = true;
      continue;
    }
    if (flag == "--fundamentals") {
      o.fundamentals = true;
      continue;
    }
    if (flag == "--fund-blocks") {
      o.fund_blocks = true;
      continue;
    }
    if (flag == "--fund-ranks") {
      o.fund_ranks = true;
      continue;
    }
    if (flag == "--report-codes") {
      o.report_codes = true;
      continue;
    }
    if (flag == "--printer-check") {
      o.printer_check = true;
      continue;
    }
    if (flag == "--mixed-formats") {
      o.mixed_formats = true;
      continue;
    }
    if (flag == "--portfolios") {
      o.portfolios = true;
      continue;
    }
    if (flag == "--stock-report-cases") {
      o.stock_report_cases = true;
      continue;
    }
    if (flag == "--group-cases") {
      o.group_cases = true;
      continue;
    }
    if (flag == "--access") {
      o.access = true;
      continue;
    }
    if (flag == "--maint-cases") {
      o.maint_cases = true;
      continue;
    }
    // Words that reach this point need a value, so an unknown switch in last place also ends here
    // with the usage text.
    if (i + 1 >= argc) {
      usage();
      return 2;
    }
    // The next word is taken as the value whatever it looks like: in "--dir --reports" the
    // directory becomes "--reports".
    const char* value = argv[++i];
    long long n = 0;
    bool ok = true;
    // Branches that both store and check use the comma operator to stay one statement, which keeps
    // the else chain intact. A number out of range may be stored too, but ok is then false and the
    // program ends before the options are used.
    if (flag == "--dir") o.dir = value;
    else if (flag == "--messages") o.messages_dir = value;
    else if (flag == "--report-request") request = value, ok = !request.empty();
    else if (flag == "--report-flags") o.report_flags = value;
    else if (flag == "--end") ok = read_date(value, o);
    else if (flag == "--printer-type") o.printer_type = value, ok = o.printer_type.size() <= 3;
    else if (flag == "--seed") {
      char* end = nullptr;
      // The seed is parsed apart from read_number because it may use the full unsigned 64-bit
      // range, which long long cannot hold.
      o.seed = std::strtoull(value, &end, 10);
      ok = end != value && *end == 0;
    } else if (flag == "--stocks") ok = read_number(value, 0, 200000, n), o.stocks = static_cast<int>(n);
    else if (flag == "--funds") ok = read_number(value, 0, 100000, n), o.funds = static_cast<int>(n);
    else if (flag == "--groups") ok = read_number(value, 0, 10000, n), o.groups = static_cast<int>(n);
    else if (flag == "--sectors") ok = read_number(value, 0, 10000, n), o.sectors = static_cast<int>(n);
    else if (flag == "--days") ok = read_number(value, 2, 20000, n), o.days = static_cast<int>(n);
    else if (flag == "--master-sector") ok = read_number(value, 1, 50, n), o.master_sector = static_cast<int>(n);
    else ok = false;
    if (!ok) {
      std::fprintf(stderr, "sampledata: bad argument %s %s\n", flag.c_str(), value);
      usage();
      return 2;
    }
  }
  // --reports: the daily stock, group and sector reports and the breakouts
  // (the batch asks for every report unless told).
  if (!request.empty()) o.report_request = request;
  else if (reports && !o.report_batch) o.report_request = "YYYYYYYYYYYYNNNNNNNNNNNNNNN";
  // --dir is the one flag that must be given; the others fall back to the defaults of
  // SampleOptions.
  if (o.dir.empty()) {
    usage();
    return 2;
  }
  std::string error;
  if (sd_generate(o, error) != 0) {
    std::fprintf(stderr, "sampledata: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
