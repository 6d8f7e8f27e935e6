// Fuzz target: any bytes as a scan file's date lines, a line date, a tag
// list and the rank work file. Dates read are real days no later than
// today; list and work file names are 1-8 characters that name a file.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "market/fuzz/fuzz_workdir.h"
#include "market/params.h"
#include "market/ticker_name.h"
#include "programs/fundamentals/fund_ranking.h"
#include "programs/fundamentals/scan_dates.h"
#include "programs/fundamentals/tag_lists.h"

namespace {

constexpr DayNumber kToday = 5484;  // the fuzz clock's day

void check_date(int found, DayNumber day, DayNumber latest) {
  if (found == 1 && (day < 1 || day > latest)) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_enter_workdir();
  static bool made = false;
  if (!made) {
    made = true;
    std::filesystem::create_directory("T");
    std::strcpy(prm_params.directories[DIR_TICKER], "T\\");
    fuzz_write("T/ABC.DTA", reinterpret_cast<const uint8_t*>("x"), 1);
  }
  fuzz_write("D.TXT", data, size);
  for (char service : {'T', '@'}) {
    DayNumber day = 0;
    check_date(fund_scan_file_date("D.TXT", day, "", service), day, kToday);
  }
  const std::string text(reinterpret_cast<const char*>(data), std::min<size_t>(size, 4096));
  DayNumber day = 0;
  check_date(fund_line_date(text, day), day, kDayNumberMax);
  for (size_t at = text.find('/'); at != std::string::npos; at = text.find('/', at + 1))
    check_date(fund_slash_date(text, at, day), day, kDayNumberMax);

  fuzz_write("T/TAG.LST", data, size);
  NameRing ring;
  lst_load_tag_list(ring, "T\\TAG.LST");
  for (const NameRingNode& n : ring.nodes)
    if (n.name.empty() || n.name.size() > 8 || !px_ticker_is_valid(n.name)) abort();

  fuzz_write(kRankWorkFile, data, size);
  for (const RatedStock& r : fund_read_rank_file())
    if (r.ticker.empty() || r.ticker.size() > 8 || !px_ticker_is_valid(r.ticker) || !std::isfinite(r.raw)) abort();
  std::filesystem::remove(kRankWorkFile);
  return 0;
}
