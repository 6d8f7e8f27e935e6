// Reading and writing the report directory's text files.
#include "market/report_settings.h"

#include <cerrno>

#include "common/block_file.h"
#include "common/dialog_wait.h"
#include "common/dos_text.h"
#include "common/file_error.h"
#include "common/keyboard.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "market/report_dir.h"
#include "market/report_paths.h"
#include "market/report_selection.h"
#include "platform/files.h"

namespace {

constexpr int kCriteriaTexts = 55;

struct SettingsFile {
  const char* name;
  const char* fallback;
};
const SettingsFile kSettings[] = {
    {"MKTSEC.IDX", "ZALL"}, {"MARKET.IDX", "SPX"}, {"LWPAGEBK.IDX", "N"}};
const SettingsFile kGenerateReports = {"GENRPTS.IDX", "N"};

std::string in_report_dir(const char* name) { return rpt_report_dir() + name; }

// Opened for reading through the quiet check; null when refused.
std::FILE* open_quietly(const std::string& path) {
  std::FILE* f = plat_fopen(path, "rb");
  if (ferr_check_open_stream(f, path, 1) == 0) return f;
  if (f) std::fclose(f);
  return nullptr;
}

// The first line of a text file; false when it cannot be opened or is empty.
bool read_first_line(const std::string& path, std::string& line) {
  std::FILE* f = open_quietly(path);
  if (!f) return false;
  const bool got = dos_read_line(f, line);
  std::fclose(f);
  return got;
}

// Replaces the file by the lines, each ended CR LF, in one step: a full disk
// or a failed write leaves the old file whole.
int16_t write_lines(const std::string& path, const std::string* lines, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) blk_append_line(text, 1, lines[i]);
  return ferr_check_replace(plat_replace_file(path, text.data(), text.size()), path);
}

int16_t settings_file(const SettingsFile& file, int write, std::string& text) {
  const std::string path = in_report_dir(file.name);
  if (write) return write_lines(path, &text, 1);
  std::string line;
  if (!read_first_line(path, line)) {
    text = file.fallback;
    return 0;
  }
  text.clear();
  for (char c : line)
    if (c != ' ') text += c;
  return 0;
}

}  // namespace

int16_t rpt_read_selection(std::string& flags) {
  std::string line;
  std::FILE* f = open_quietly(in_report_dir("REPORT.CTR"));
  const bool opened = f != nullptr;
  if (opened) {
    if (!dos_read_line(f, line)) line.clear();
    std::fclose(f);
  }
  flags = rpt_selection_from_line(line);
  return opened ? 0 : 1;
}

int16_t rpt_write_selection(const std::string& flags) {
  return write_lines(in_report_dir("REPORT.CTR"), &flags, 1);
}

int16_t rpt_settings_text(int type, int write, std::string& text) {
  if (type < 0 || type > 2) return -1;
  return settings_file(kSettings[type], write, text);
}

int16_t rpt_genrpts_flags(int write, std::string& text) {
  return settings_file(kGenerateReports, write, text);
}

int16_t rpt_write_criteria(int weekly, const char* const* texts) {
  std::string lines[kCriteriaTexts + 1];
  lines[0] = weekly ? "WRC" : "DRC";
  for (int i = 0; i < kCriteriaTexts; ++i) lines[i + 1] = texts[i] ? texts[i] : "";
  return write_lines(rpt_stock_file_path(weekly, 19), lines, kCriteriaTexts + 1);
}

void rpt_message_file(int mode) {
  if (mode == 1) {
    sys_batch_run = 0;
    msg_set_file("VEDIVU3.MSG");
    msg_show(0);
    return;
  }
  msg_show(-1);
  kbd_flush();
  scr_set_cursor(25, 0);
  scr_cursor_shape(0, 12, 13);
}
