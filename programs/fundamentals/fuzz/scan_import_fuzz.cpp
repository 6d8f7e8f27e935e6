// Fuzz target: the scan-file import over any bytes (the first byte chooses
// a ProSearch report, adding unknown tickers, or the import file) with a
// fixed field list and a small master list. Stored values are numbers,
// tickers of the files made are 1-7 characters that name a file, and
// nothing appears outside the ticker directory.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/block_file.h"
#include "market/fuzz/fuzz_workdir.h"
#include "market/keyed_file.h"
#include "market/params.h"
#include "market/ticker_name.h"
#include "programs/fundamentals/fund_block.h"
#include "programs/fundamentals/scan_import.h"

namespace {

FundFieldList fields() {
  FundFieldList list;
  int order = 1;
  for (const char* name : {"P/E", "EPS-G", "%YLD", "PE", "EPS-GROWTH"}) {
    FundField f;
    std::strcpy(f.record.name, name);
    f.record.display_order = static_cast<int16_t>(order++);
    list.push_back(f);
  }
  return list;
}

// A fresh ticker directory: ABC and XYZ active with price files, OFF
// inactive.
void fresh_tickers() {
  char none[KF_TEXT_SIZE] = {};
  kf_call(kFundListSlot, 0, 'C', none, 0, nullptr, nullptr, nullptr, 0);
  std::filesystem::remove_all("T");
  std::filesystem::create_directory("T");
  char path[KF_TEXT_SIZE] = "T\\TICLIST";
  if (kf_call(kFundListSlot, 0, 'O', path, 0, nullptr, nullptr, nullptr, 0) != 0) abort();
  for (const char* t : {"ABC", "XYZ", "OFF"}) {
    TickerListRecord r{};
    std::strcpy(r.ticker, t);
    r.type[0] = 'S';
    r.status[0] = t[0] == 'O' ? 'I' : 'A';
    char key[KF_TEXT_SIZE] = {};
    std::strcpy(key, t);
    ml_call(kFundListSlot, 0, 'S', key, r);
    std::string image(2560, '\0');
    image.replace(0, std::strlen(t), t);
    image[43] = 'S';
    image[44] = 'D';
    fuzz_write((std::string("T/") + t + ".DTA").c_str(), reinterpret_cast<const uint8_t*>(image.data()),
               image.size());
  }
}

void check_files() {
  for (const auto& e : std::filesystem::directory_iterator(".")) {
    const std::string name = e.path().filename().string();
    if (name != "T" && name != "SCAN.TXT" && name != "COMM.ER") abort();
  }
  for (const auto& e : std::filesystem::directory_iterator("T")) {
    const std::string name = e.path().filename().string();
    if (name == "TICLIST.DAT" || name == "TICLIST.IDX" || name == "TAG.LST") continue;
    const std::string stem = e.path().stem().string();
    if (e.path().extension() != ".DTA" || stem.size() > 7 || !px_ticker_is_valid(stem)) abort();
    FundEntryList entries;
    DayNumber date = 0, split_date = 0;
    double factor = 0;
    int handle = -1;
    if (fund_read_block(stem, entries, date, handle, 0, split_date, factor, 0) != 0) continue;
    for (const FundamentalEntry& x : entries)
      if (!std::isfinite(x.value)) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_enter_workdir();
  if (size == 0) return 0;
  // ESC answers every dialog the import may open.
  setenv("ORV_KEYS", "ESC ESC ESC ESC ESC ESC ESC ESC", 1);
  plat_test_reset();
  sys_batch_run = 1;
  std::strcpy(prm_params.directories[DIR_TICKER], "T\\");
  prm_params.data_date = 5484;
  fresh_tickers();
  fuzz_write("SCAN.TXT", data + 1, size - 1);
  FundFieldList list = fields();
  ScanImport q;
  q.fields = &list;
  q.effective_date = 5480;
  q.scan_file_name = "SCAN.TXT";
  q.service = data[0] & 1 ? '@' : 'T';
  q.add = q.service == 'T' && (data[0] & 2);
  q.start_date = 5000;
  q.tag_list = 1;
  q.tag_list_name = "TAG";
  q.tag_list_mode = data[0] & 4 ? 1 : 0;
  const int rc = fund_import_scan_file(q);
  if (rc != 0 && rc != -1 && rc != -2) abort();
  check_files();
  std::filesystem::remove("COMM.ER");
  return 0;
}
