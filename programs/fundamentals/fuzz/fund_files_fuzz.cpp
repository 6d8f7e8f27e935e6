// Fuzz target: FPARMS.IDX, FFIELDS.IDX and FDESC.IDX read from any bytes
// and written back: the records round-trip, FDESC.IDX stays within 557
// bytes, and no field name or text carries a mark of FDESC.IDX.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "market/fuzz/fuzz_workdir.h"
#include "programs/fundamentals/fund_fields.h"
#include "programs/fundamentals/fund_params.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_enter_workdir();
  const FundParamsRecord p = fund_params_decode(data, static_cast<int>(size));
  uint8_t bytes[kFundParamsBytes];
  fund_params_encode(p, bytes);
  const FundParamsRecord q = fund_params_decode(bytes, kFundParamsBytes);
  uint8_t again[kFundParamsBytes];
  fund_params_encode(q, again);
  if (std::memcmp(bytes, again, sizeof bytes) != 0) abort();

  const size_t half = size / 2;
  fuzz_write(kFundFieldsFile, data, half);
  fuzz_write(kFundDescFile, data + half, size - half);
  FundFieldList list;
  fund_read_fields(list);
  fund_read_descriptions(list);
  if (list.size() > static_cast<size_t>(kFundFieldsMax)) abort();
  for (const FundField& f : list) {
    if (fund_text_has_marks(f.record.name) || std::strlen(f.record.name) > 10) abort();
    if (std::strlen(f.description) > 11) abort();
  }
  const std::string fields = fund_fields_image(list);
  const std::string descriptions = fund_descriptions_image(list);
  if (fields.size() != static_cast<size_t>(kFundFieldsFileBytes)) abort();
  if (descriptions.size() > static_cast<size_t>(kFundDescMax)) abort();
  fuzz_write(kFundFieldsFile, reinterpret_cast<const uint8_t*>(fields.data()), fields.size());
  fuzz_write(kFundDescFile, reinterpret_cast<const uint8_t*>(descriptions.data()), descriptions.size());
  FundFieldList back;
  fund_read_fields(back);
  fund_read_descriptions(back);
  if (back.size() != list.size()) abort();
  for (size_t i = 0; i < list.size(); ++i) {
    uint8_t a[kFundFieldBytes], b[kFundFieldBytes];
    fund_field_encode(list[i].record, a);
    fund_field_encode(back[i].record, b);
    if (std::memcmp(a, b, sizeof a) != 0) abort();
    // A description comes back without marks unless it gave way to the
    // limit; a repeated name finds the first one's.
    bool first = true;
    for (size_t j = 0; j < i; ++j) first = first && std::strcmp(list[j].record.name, list[i].record.name) != 0;
    if (first && back[i].description[0] && fund_without_marks(list[i].description) != back[i].description)
      abort();
  }
  return 0;
}
