// Report directory files of the sample working directory, written as the
// menu program writes them: one text line each, or the tag line and the 55
// criteria, every line ended CR LF.
#include "tools/sampledata/sample_reports.h"

#include "analysis/report_criteria.h"
#include "market/report_dir.h"
#include "market/report_paths.h"
#include "tools/sampledata/sample_files.h"

namespace {

FileImage dos_lines(const std::vector<std::string>& lines) {
  FileImage image;
  for (const std::string& line : lines) {
    image.insert(image.end(), line.begin(), line.end());
    image.push_back('\r');
    image.push_back('\n');
  }
  return image;
}

}  // namespace

bool sd_write_report_files(const std::string& request, std::string& error) {
  const std::string dir = std::string(kSampleDirectories[5]) + "\\";
  const struct {
    const char* name;
    std::string line;
  } settings[] = {{"REPORT.CTR", request},
                  {"MKTSEC.IDX", "ZALL"},
                  {"MARKET.IDX", "SPX"},
                  {"LWPAGEBK.IDX", "N"},
                  {"GENRPTS.IDX", "N"}};
  bool ok = true;
  for (const auto& file : settings)
    ok = ok && sd_write_new_file(dir + file.name, dos_lines({file.line}));
  const std::string saved = rpt_report_dir();
  rpt_set_report_dir(dir);
  for (int weekly = 0; weekly <= 1 && ok; ++weekly) {
    std::vector<std::string> lines{weekly ? "WRC" : "DRC"};
    for (int i = 0; i < kCriteriaCount; ++i) lines.push_back(rpt_criterion_default(i));
    ok = sd_write_new_file(rpt_stock_file_path(weekly, 19), dos_lines(lines));
  }
  rpt_set_report_dir(saved);
  if (!ok) error = "cannot write the report files";
  return ok;
}
