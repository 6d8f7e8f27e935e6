// Sample fundamentals files and scan files.
#include "tools/sampledata/sample_fundamentals.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>

#include "common/block_file.h"
#include "common/date_texts.h"
#include "common/months_before.h"
#include "platform/files.h"
#include "programs/fundamentals/fund_block.h"
#include "tools/sampledata/sample_random.h"

namespace {

// Field list: name, description, code, ranked, order, source, weight.
struct SampleField {
  const char* name;
  const char* description;
  // A float, because fields_image stores its four bytes as they are.
  float code;
  char rank, order, source;
  int weight;
};
// The order matters: the row index gives the field number in FFIELDS.IDX and picks the value range
// in sd_write_fund_blocks. The first four rows name the same fields as kRankedFields.
const SampleField kFields[] = {
    {"P/E", "P/E RATIO", 1, 'Y', 'A', 'D', 50},
    {"%YLD", "% DIV YLD", 2, 'Y', 'D', 'F', 25},
    {"5YrEg", "EarnsGth5yr", 21, 'Y', 'D', 'S', 25},
    {"Price", "Stock Price", 7, 'N', 'D', 'M', 0},
};
// Must equal the number of rows in kFields, since sample_fields builds its span from this count.
constexpr int kFieldCount = 4;
// The ranking cases: every source ranked, two fields weighted, the ranks of
// P/E (the first) written as report codes "PE###" over any code.
const SampleField kRankedFields[] = {
    {"P/E", "P/E RATIO", 1, 'Y', 'A', 'D', 3},   {"%YLD", "% DIV YLD", 2, 'Y', 'D', 'F', 0},
    {"5YrEg", "EarnsGth5yr", 21, 'Y', 'D', 'S', 1}, {"Price", "Stock Price", 7, 'Y', 'A', 'M', 0},
    {"Beta", "Beta", 0, 'Y', 'D', 'G', 0},
};

// Both tables are static, so the returned span stays valid. The ranked table brings its own length
// of five rows.
std::span<const SampleField> sample_fields(bool ranks) {
  if (ranks) return kRankedFields;
  return std::span<const SampleField>(kFields, kFieldCount);
}

// Tickers of the scan files that the list lacks or the import refuses.
const char* const kUnknown = "NOSUCH";
// ABCDEFGHIJ has 10 characters, more than the ticker columns of either scan file are wide.
const char* const kOddTickers[] = {"C.ABC", "BRK.A", ".ABC", "ZZZZ", "XYZ-", "ABCDEFGHIJ", "A/B"};

std::string crlf(const std::string& line) { return line + "\r\n"; }

// The image is 110 bytes long, and the coded value at 108 fills its last two. The data date
// matters only with ranks, where it gives the date 48 months earlier at byte 98.
FileImage params_image(bool ranks, DayNumber data_date) {
  FileImage image(110, 0);
  std::span<uint8_t> b(image);
  b[0] = 'T';
  blk_put_text(b, 1, "SCAN\\");
  blk_put_text(b, 35, kSampleMasterSector);
  blk_put_coded16(b, 108, 1);  // tag list in fundamental rating order
  if (ranks) {
    blk_put_coded16(b, 41, 1);
    blk_put_text(b, 43, kSampleTagList);
    blk_put_coded16(b, 54, 1);
    blk_put_text(b, 56, kSampleScanGroup);
    blk_put_text(b, 62, "Scan File Group");
    blk_put_coded16(b, 98, dt_months_before(data_date, 48));
  }
  return image;
}

FileImage fields_image(bool ranks) {
  FileImage image(1024, 0);
  std::span<uint8_t> b(image);
  const std::span<const SampleField> fields = sample_fields(ranks);
  blk_put_u16(b, 0, static_cast<uint16_t>(fields.size()));
  for (int i = 0; i < static_cast<int>(fields.size()); ++i) {
    const SampleField& f = fields[static_cast<size_t>(i)];
    // A 2-byte count comes first, then records of 40 bytes: the third field starts at byte 82. The
    // 1024 bytes have room for 25 records.
    const int at = 2 + 40 * i;
    blk_put_u16(b, at, static_cast<uint16_t>(i + 1));
    blk_put_text(b, at + 2, f.name);
    b[at + 13] = static_cast<uint8_t>(f.rank);
    b[at + 14] = static_cast<uint8_t>(f.order);
    b[at + 15] = static_cast<uint8_t>(f.source);
    blk_put_u16(b, at + 16, static_cast<uint16_t>(f.weight));
    b[at + 23] = 'N';
    // Only the first field, P/E, gets the report code prefix and the 'Y' that replaces the 'N' set
    // above.
    if (ranks && i == 0) {
      blk_put_text(b, at + 18, "PE");
      b[at + 23] = 'Y';
    }
    uint32_t bits;
    // Copies the bit pattern rather than converting the number: code 1 is stored as 0x3F800000,
    // not as integer 1.
    std::memcpy(&bits, &f.code, sizeof bits);
    blk_put_u32(b, at + 28, bits);
  }
  return image;
}

FileImage descriptions_image(bool ranks) {
  // One unbroken text without line ends, with a bar before, between and after the entries:
  // "|P/E^P/E RATIO|%YLD^% DIV YLD|" and so on.
  std::string text = "|";
  for (const SampleField& f : sample_fields(ranks)) text += std::string(f.name) + "^" + f.description + "|";
  return FileImage(text.begin(), text.end());
}

struct ScanStock {
  std::string ticker, name;
};

// Every stock of the list, then the unknown and odd tickers.
std::vector<ScanStock> scan_stocks(const SampleLists& lists) {
  std::vector<ScanStock> out;
  for (const ListedTicker& t : lists.tickers) {
    // Byte 43 is the security type, as sd_price_file_image lays it out. The status at byte 55 is
    // not tested, so inactive stocks appear in the scan files too.
    if (t.header[43] != 'S') continue;
    // One byte longer than the name field, so a full 35-character name still ends in a zero.
    char name[36] = {};
    std::memcpy(name, t.header + 8, 35);
    out.push_back({t.ticker, name});
  }
  out.push_back({kUnknown, "No Such Company"});
  for (const char* odd : kOddTickers) out.push_back({odd, std::string(odd) + " Odd Ticker Corp"});
  return out;
}

std::string value_text(SampleRandom& r, int lo, int hi) {
  // An "N/A" returns before the value is drawn, so it uses up less of the random sequence and
  // shifts the values that follow.
  if (sr_percent(r, 5)) return "N/A";
  char text[48];
  const long hundredths = static_cast<long>(sr_range(r, lo * 100, hi * 100));
  // The sign is printed separately because dividing would lose it for small amounts: -50 becomes
  // "-0.50", where -50 / 100 alone is 0. Likewise -1234 becomes "-12.34".
  std::snprintf(text, sizeof text, "%s%ld.%02ld", hundredths < 0 ? "-" : "", std::labs(hundredths) / 100,
                std::labs(hundredths) % 100);
  return text;
}

// A ProSearch report: heading, the stars line, then per stock its '>' line
// and two lines of items (5-character code, '=', 7-character value).
std::string prosearch_report(SampleRandom& r, const std::vector<ScanStock>& stocks, const char* date) {
  std::string out = crlf(std::string("Telescan Prosearch 5.0 Report                         ") + date);
  out += crlf("Search: ORV sample scan");
  out += crlf("");
  out += crlf(std::string(66, '*'));
  char line[160];
  for (const ScanStock& s : stocks) {
    // The width 7 is a minimum, not a limit: a longer ticker is printed whole and pushes the dash
    // and name to the right.
    std::snprintf(line, sizeof line, " >  %-7s - %s", s.ticker.c_str(), s.name.c_str());
    out += crlf(line);
    std::snprintf(line, sizeof line, " P/E  =%7s  %%YLD =%7s  5YrEg=%7s", value_text(r, 2, 60).c_str(),
                  value_text(r, 0, 9).c_str(), value_text(r, -20, 40).c_str());
    out += crlf(line);
    std::snprintf(line, sizeof line, " Price=%7s  Exchg=%7d", value_text(r, 1, 300).c_str(),
                  static_cast<int>(sr_range(r, 1, 4)));
    out += crlf(line);
    out += crlf("");
  }
  return out;
}

// The import file: "BASE DATA UPDATED", the heading (TICKER at 0, DATE at
// 8, fields from 18 every 10 columns) and a line per stock.
std::string import_file(SampleRandom& r, const std::vector<ScanStock>& stocks, const char* date) {
  std::string out = crlf(std::string("ORV FUNDAMENTAL IMPORT FILE      BASE DATA UPDATED ") + date);
  out += crlf("");
  char line[160];
  // The widths 8 and 10 put the headings at columns 0, 8, 18, 28, 38 and 48. The stock lines below
  // use the same format, so change both together.
  std::snprintf(line, sizeof line, "%-8s%-10s%-10s%-10s%-10s%s", "TICKER", "DATE", "P/E", "%YLD", "5YrEg",
                "Price");
  out += crlf(line);
  for (const ScanStock& s : stocks) {
    std::snprintf(line, sizeof line, "%-8s%-10s%-10s%-10s%-10s%s", s.ticker.c_str(), date,
                  value_text(r, 2, 60).c_str(), value_text(r, 0, 9).c_str(),
                  value_text(r, -20, 40).c_str(), value_text(r, 1, 300).c_str());
    out += crlf(line);
  }
  return out;
}

FileImage image_of(const std::string& text) { return FileImage(text.begin(), text.end()); }

}  // namespace

// Adds names that must not turn up as generated ones: a listed stock called NOSUCH, for instance,
// would no longer be unknown to the scan files. Call it before names are chosen against the set.
void sd_reserve_fundamentals_names(std::set<std::string>& used) {
  for (const char* name : {kSampleMasterSector, kUnknown, "ABC", "XYZ", "BRK-A", "ABC@", "ABC-T"})
    used.insert(name);
}

// Call it once the sectors are in the list, since later ones would not become members. If the
// master sector is already there, the list stays unchanged; without any sectors it is added with
// no members.
void sd_add_master_sector(SampleLists& lists) {
  SampleGroup master{kSampleMasterSector, "All Market Sectors", 'S', {}};
  for (const SampleGroup& g : lists.groups) {
    if (g.symbol == kSampleMasterSector) return;
    // Fifty is also the number of member slots that sd_group_file_image writes.
    if (g.type == 'S' && master.members.size() < 50) master.members.push_back(g.symbol);
  }
  // Added after the loop, so it does not become its own member and the vector does not change
  // while it is being walked.
  lists.groups.push_back(master);
}

bool sd_write_fundamentals(uint64_t seed, const SampleLists& lists, std::string& error, bool ranks) {
  SampleRandom r;
  // The multiplier and offset differ from those in sd_write_fund_blocks, so the same seed starts
  // each from another state: seed 1 gives 104760 here and 130370 there.
  sr_seed(r, seed * 104729 + 31);
  const std::string date = dt_serial_to_layout_text(0, lists.data_date);
  const std::vector<ScanStock> stocks = scan_stocks(lists);
  std::error_code ec;
  // The error code is not checked: an existing directory does no harm, and if none could be made,
  // the writes into SCAN below fail.
  std::filesystem::create_directory("SCAN", ec);
  // Both texts draw from the same generator, so swapping these two calls changes both files. A
  // stock's values in the report and in the import file are separate draws.
  const std::string report = prosearch_report(r, stocks, date.c_str());
  const std::string import = import_file(r, stocks, date.c_str());
  // The chain stops at the first failure, and files written before it stay on disk.
  const bool ok = sd_write_new_file("FPARMS.IDX", params_image(ranks, lists.data_date)) &&
                  sd_write_new_file("FFIELDS.IDX", fields_image(ranks)) &&
                  sd_write_new_file("FDESC.IDX", descriptions_image(ranks)) &&
                  sd_write_new_file("FS_FILE.TXT", image_of(kSampleProSearchReport)) &&
                  sd_write_new_file(std::string("SCAN\\") + kSampleProSearchReport, image_of(report)) &&
                  sd_write_new_file(std::string("SCAN\\") + kSampleImportFile, image_of(import));
  if (!ok) error = "cannot write the fundamentals files";
  return ok;
}

// Run this after the price files are written. It opens them without creating them and passes over
// missing ones, so running it earlier would write no blocks and still return true.
bool sd_write_fund_blocks(uint64_t seed, const SampleLists& lists, std::string& error, bool ranks) {
  SampleRandom r;
  sr_seed(r, seed * 130363 + 7);
  // One row per field in table order, as low and high whole units. The fifth is used only with
  // ranks; a new field needs a row here too.
  const int ranges[][2] = {{2, 60}, {0, 9}, {-20, 40}, {1, 300}, {-1, 3}};
  const std::span<const SampleField> fields = sample_fields(ranks);
  int active = 0;
  for (const ListedTicker& t : lists.tickers) {
    if (t.header[43] != 'S' || t.header[55] != 'A') continue;
    const std::string path = std::string(kSampleDirectories[1]) + "\\" + t.ticker + ".DTA";
    const int fd = plat_open(path, O_WRONLY);
    // A listed stock without a price file (NOFILE) has no block.
    if (fd < 0 && errno == ENOENT) continue;
    FundamentalsBlock b;
    b.effective_date = static_cast<DayNumber>(lists.data_date - sr_range(r, 0, 20));
    for (size_t i = 0; i < fields.size(); ++i) {
      FundamentalEntry& e = b.entries.emplace_back();
      e.set_name(fields[i].name);
      // Drawn in hundredths, so 1234 becomes 12.34.
      e.value = static_cast<float>(sr_range(r, ranges[i][0] * 100, ranges[i][1] * 100)) / 100.0f;
    }
    b.count = static_cast<uint16_t>(b.entries.size());
    // The counter moves on for each stock that gets this far, so the first, fourth and seventh
    // have a split. Inactive stocks and those without a file do not count.
    if (active++ % 3 == 0) b.split = {static_cast<DayNumber>(lists.data_date - 10), 0.5};
    uint8_t bytes[kBlockBytes];
    fund_block_encode(b, bytes);
    // Offset kBlockBytes is the start of block 2, which the five-block minimum of a price file
    // already covers. An open that failed for a reason other than a missing file also ends up as
    // an error here.
    const bool ok = fd >= 0 && plat_seek(fd, kBlockBytes) == kBlockBytes &&
                    plat_write_full(fd, bytes, kBlockBytes) == kBlockBytes;
    if (fd >= 0) plat_close(fd);
    if (!ok) {
      error = "cannot write block 2 of " + t.ticker;
      return false;
    }
  }
  return true;
}
