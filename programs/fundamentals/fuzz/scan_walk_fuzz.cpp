// Fuzz target: the scan walk over any bytes as a ProSearch report, an
// import file and the collect form, and the column readers over its lines.
// A ticker taken never names a path, and nothing outside the ticker
// directory is created.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "market/fuzz/fuzz_workdir.h"
#include "market/keyed_file.h"
#include "market/params.h"
#include "market/ticker_name.h"
#include "programs/fundamentals/scan_tickers.h"

namespace {

// Runs each input through the scan walk in four settings and then through the column readers line
// by line, aborting when a result code, a ticker or a name length breaks its rule. The ticker list
// is opened and filled once per process and is shared by later inputs, while SCAN.TXT is written
// anew for each one. The work directory has to be entered first, because the list's path is
// relative.
void open_list() {
  static bool done = false;
  if (done) return;
  done = true;
  std::filesystem::create_directory("T");
  std::strcpy(prm_params.directories[DIR_TICKER], "T\\");
  prm_params.data_date = 5484;
  char path[KF_TEXT_SIZE] = "T\\TICLIST";
  if (kf_call(kFundListSlot, 0, 'O', path, 0, nullptr, nullptr, nullptr, 0) != 0) abort();
  // Four shapes to match against: plain, with a hyphen, with '@' at the end, and X as the one
  // record with status 'I'.
  for (const char* t : {"ABC", "BRK-A", "ABC@", "X"}) {
    TickerListRecord r{};
    std::strcpy(r.ticker, t);
    r.type[0] = 'S';
    r.status[0] = t[0] == 'X' ? 'I' : 'A';
    char key[KF_TEXT_SIZE] = {};
    std::strcpy(key, t);
    ml_call(kFundListSlot, 0, 'S', key, r);
  }
}

void check_ticker(const std::string& ticker) {
  if (!ticker.empty() && (!px_ticker_is_valid(ticker) || ticker.size() > 7)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_enter_workdir();
  open_list();
  fuzz_write("SCAN.TXT", data, size);
  for (char service : {'T', '@'}) {
    for (int collect = 0; collect < 2; ++collect) {
      ScanWalk w;
      w.service = service;
      w.act_on_missing = 1;
      w.collect_name = collect;
      w.clear_items = w.clear_codes = 1;
      w.clear_items_letter = w.clear_codes_letter = 'F';
      w.file_name = "SCAN.TXT";
      const int rc = fund_collect_scan_tickers(w);
      if (rc != 0 && rc != -1 && rc != -2) abort();
      if (w.company_name.size() > 35) abort();
    }
  }
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Only lines that start in the first 4096 bytes are tried, which bounds the work per input; the
  // walk above is given the whole input.
  for (size_t from = 0; from < text.size() && from < 4096;) {
    size_t end = text.find('\n', from);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(from, end - from);
    for (int column : {0, 2, 5, 11, 40}) {
      std::string ticker, exchange, name;
      if (fund_normalise_ticker(line, column, ticker, exchange, "SCAN.TXT")) check_ticker(ticker);
      if (fund_scan_company_name(line, column).size() > 35) abort();
      for (char service : {'T', '@'}) {
        const int next = fund_heading_field_name(name, column, line, service);
        if (name.size() > 10 || next < column) abort();
      }
    }
    from = end + 1;
  }
  std::filesystem::remove("COMM.ER");
  return 0;
}
