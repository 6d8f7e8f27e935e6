// The fundamental field list: FFIELDS.IDX (1,024 bytes: the count, then
// 40-byte records in display order, zeros after them) and the descriptions
// in FDESC.IDX ("|" then name "^" description "|" for each field, at most
// 557 bytes), both in the working directory.
//
// FundFieldRecord, 40 bytes:
//   0  2  display order (1-25)        16  2  weight (0 none, 1-99)
//   2 11  name, terminated            18  4  user report code prefix, terminated
//  13  1  rank flag 'Y'/'N'           22  1  not used
//  14  1  rank order 'A'/'D'          23  1  overwrite flag 'Y'/'N'
//  15  1  rank source M S G D F       24  4  update program's use
//                                     28  4  field code, a float (ProSearch code)
//                                     32  8  update program's use
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* kFundFieldsFile = "FFIELDS.IDX";
constexpr const char* kFundDescFile = "FDESC.IDX";
constexpr int kFundFieldsMax = 25;
constexpr int kFundFieldBytes = 40;
constexpr int kFundFieldsFileBytes = 1024;
constexpr int kFundDescMax = 557;

struct FundFieldRecord {
  int16_t display_order = 0;
  char name[11] = {};
  char rank_flag = 'N';
  char rank_order = 'D';
  char rank_source = 'M';
  int16_t weight = 0;
  char urc_prefix[4] = {};
  char overwrite = 'N';
  float code = 0;
  // The record's bytes as read; those not named above are written back.
  uint8_t bytes[kFundFieldBytes] = {};
};

struct FundField {
  FundFieldRecord record;
  char description[12] = {};
  // Working values of a run, never stored: the field's column in the scan
  // file (-1 not in it), its line in a ProSearch stock block (-1 none) and
  // the value read for the current stock, if any (every float is a value).
  int scan_column = -1;
  int scan_line = -1;
  bool has_value = false;
  float current_value = 0;
};

// In display order.
using FundFieldList = std::vector<FundField>;

// A record's bytes: the name and prefix always terminated (bytes 12, 21),
// a code that is no finite number read as 0.
FundFieldRecord fund_field_decode(const uint8_t* bytes);
void fund_field_encode(const FundFieldRecord& record, uint8_t* bytes);

// 1 when the text holds '|' or '^', which FDESC.IDX uses as marks.
int fund_text_has_marks(std::string_view text);
// The text without '|' and '^'.
std::string fund_without_marks(std::string_view text);

// The list of FFIELDS.IDX (empty when it is missing or does not open): at
// most 25 whole records; a field whose name holds a mark is left out.
void fund_read_fields(FundFieldList& list);
// Each field's description from FDESC.IDX (missing: unchanged). A
// description not closed within 12 characters is empty.
void fund_read_descriptions(FundFieldList& list);

// The two files' images: FFIELDS.IDX of the first 25 fields, and FDESC.IDX
// with descriptions left out from the last field back until it fits.
std::string fund_fields_image(const FundFieldList& list);
std::string fund_descriptions_image(const FundFieldList& list);

// Rewrites both files whole (FFIELDS.IDX first; its failure writes
// neither): a failure shows the file error dialog and message 70 or 52,
// the old file staying. An empty list deletes FFIELDS.IDX and leaves
// FDESC.IDX. 0, or the error.
int fund_write_fields(const FundFieldList& list);

// Removes every later field of a name met before, sorts by display order
// (an exchange sort), keeps the first 25 and numbers them 1, 2, 3 ...
void fund_tidy_fields(FundFieldList& list);
