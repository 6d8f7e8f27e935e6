// Fuzz target: any bytes as a ProSearch report and as an import file whose
// fields are loaded into a list that already holds fields: at most 25
// after tidying, none empty, none holding '|' or '^', codes whole numbers
// of the ProSearch table.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "market/fuzz/fuzz_workdir.h"
#include "programs/fundamentals/field_catalogues.h"
#include "programs/fundamentals/fields_load.h"

namespace {

void check(const FundFieldList& list) {
  if (list.size() > static_cast<size_t>(kFundFieldsMax)) abort();
  for (size_t i = 0; i < list.size(); ++i) {
    const FundFieldRecord& r = list[i].record;
    if (r.name[0] == 0 || fund_text_has_marks(r.name) || std::strlen(r.name) > 10) abort();
    if (r.display_order != static_cast<int>(i) + 1) abort();
    if (r.code < 0 || r.code > kProSearchCodes || std::floor(r.code) != r.code) abort();
    for (size_t j = 0; j < i; ++j)
      if (std::strcmp(list[j].record.name, r.name) == 0) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_enter_workdir();
  fuzz_write("SCAN.TXT", data, size);
  FundFieldList list;
  fund_add_builtin_fields(list);
  fund_tidy_fields(list);
  const int rc = fund_recognise_report_fields(list, "SCAN.TXT", "SCAN.TXT");
  if (rc < 0 || rc > 1) abort();
  fund_tidy_fields(list);
  check(list);
  FundFieldList headings;
  const int loaded = fund_load_import_headings(headings, "SCAN.TXT");
  if (loaded < 0 || loaded > 1) abort();
  fund_tidy_fields(headings);
  check(headings);
  std::remove("COMM.ER");
  return 0;
}
