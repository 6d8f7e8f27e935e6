// The field loads and the Load Fundamental Fields dialog.
#include "programs/fundamentals/fields_load.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/dos_services.h"
#include "common/dos_text.h"
#include "common/keyboard.h"
#include "common/message_pager.h"
#include "common/screen_colors.h"
#include "forms/entry_field.h"
#include "platform/files.h"
#include "programs/fundamentals/field_catalogues.h"
#include "programs/fundamentals/fund_log.h"
#include "programs/fundamentals/fund_screen.h"
#include "programs/fundamentals/scan_name.h"
#include "programs/fundamentals/scan_tickers.h"

namespace {

// Adds fields to a fundamental field list from the built-in catalogue, from the heading line of an
// import file or from a ProSearch report, and runs the dialog that chooses among them. The three
// loads only append names the list does not yet have, each as an unranked field with display order
// 0. The dialog runs them on a working copy, tidies it and hands it back only after a successful
// load. A cancelled or failed load thus leaves the caller's list as it was.
constexpr int16_t kEsc = 27, kUp = 72, kPgUp = 73;

bool in_list(const FundFieldList& list, std::string_view name) {
  for (const FundField& f : list)
    if (name == f.record.name) return true;
  return false;
}

// A loaded field: order 0, not ranked, descending, no weight or prefix.
void append(FundFieldList& list, std::string_view name, std::string_view description, char source,
            float code) {
  FundField f;
  // Names are cut to 10 characters and descriptions to 11. The check for duplicates compares the
  // uncut name, so callers should pass names that fit.
  std::memcpy(f.record.name, name.data(), std::min<size_t>(name.size(), 10));
  std::memcpy(f.description, description.data(), std::min<size_t>(description.size(), 11));
  f.record.display_order = 0;
  f.record.rank_flag = 'N';
  f.record.rank_order = 'D';
  f.record.rank_source = source;
  f.record.overwrite = 'N';
  f.record.code = code;
  list.push_back(f);
}

std::string_view without_end(const char* buffer, int n) {
  std::string_view line(buffer, static_cast<size_t>(n));
  // Removes one newline at most; an empty line is passed through.
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  return line;
}

// Opens a scan file for the loads: message 50 when it does not open.
std::FILE* open_scan_file(std::string_view path) {
  std::FILE* f = plat_fopen(path, "rb");
  if (!f) msg_show(50);
  return f;
}

// Reads lines until one holds the mark (at its position `at`): the line's
// length, -1 at the end of the file, -2 when ESC was pressed.
int read_to_mark(std::FILE* f, char* buffer, int size, std::string_view mark, size_t& at) {
  // Lines of length 0 are read past, as only a negative length ends the file. ESC is tested once
  // for each line, so a long file can be abandoned.
  for (int n; (n = blk_read_text_line(buffer, size, f)) >= 0;) {
    if (kbd_escape_pressed()) return -2;
    if ((at = without_end(buffer, n).find(mark)) != std::string_view::npos) return n;
  }
  return -1;
}

}  // namespace

// May be called again on the same list: names already there are skipped, and their settings stay
// as they are.
void fund_add_builtin_fields(FundFieldList& list) {
  for (const FundCatalogueEntry& e : kBuiltinFields)
    if (!in_list(list, e.name)) append(list, e.name, e.description, 'G', 0);
}

int fund_load_import_headings(FundFieldList& list, std::string_view path) {
  std::FILE* f = open_scan_file(path);
  if (!f) return -2;
  char buffer[kScanLineBytes];
  size_t ticker = 0;
  // The first line with "TICKER" is taken as the heading line. It stays in the buffer, so the file
  // can be closed before the names are cut out.
  const int n = read_to_mark(f, buffer, sizeof buffer, "TICKER", ticker);
  std::fclose(f);
  // Only a missing heading gets message 51; after ESC the load ends silently. Both return 0, while
  // -2 stands for a file that did not open.
  if (n == -1) msg_show(51);
  if (n < 0) return 0;
  const std::string_view line = without_end(buffer, n);
  const size_t date = line.find("DATE");
  // Leaves out 7 characters from "TICKER" and 10 from "DATE". In "TICKER DATE      EPS" places 0
  // to 6 and 7 to 16 are skipped and the first name starts at 17.
  auto skipped = [&](size_t i) {
    return (i >= ticker && i <= ticker + 6) || (date != std::string_view::npos && i >= date && i < date + 10);
  };
  auto blank = [&](size_t i) { return static_cast<unsigned char>(line[i]) <= ' '; };
  // Each pass moves on by at least one character. A run longer than 10 is split, and its rest
  // starts the next name.
  for (size_t i = 0; i < line.size();) {
    if (blank(i) || skipped(i)) {
      ++i;
      continue;
    }
    std::string name;
    while (i < line.size() && !blank(i) && !skipped(i) && name.size() < 10) name.push_back(line[i++]);
    if (!fund_text_has_marks(name) && !in_list(list, name)) append(list, name, "", 'F', 0);
  }
  return 1;
}

int fund_recognise_report_fields(FundFieldList& list, std::string_view path, std::string_view file_name) {
  std::FILE* f = open_scan_file(path);
  if (!f) return -2;
  char buffer[kScanLineBytes];
  size_t mark = 0;
  // The fields stand between the first line with a ">" and the next one, so everything before the
  // first is skipped.
  int n = read_to_mark(f, buffer, sizeof buffer, ">", mark);
  if (n == -2) {
    std::fclose(f);
    return 0;
  }
  const bool found = n >= 0;
  int met = 0;
  bool first = true;
  while (found && (n = blk_read_text_line(buffer, sizeof buffer, f)) >= 0) {
    // Tells a report that ends right after the ">" line from one with lines to look at.
    first = false;
    const std::string_view line(buffer, static_cast<size_t>(n));
    if (line.find('>') != std::string_view::npos) break;
    for (size_t at = line.find('='); at != std::string_view::npos; at = line.find('=', at + 1)) {
      // Set for any "=", even if its field is already listed or not recognised, so such a report
      // still counts as loaded.
      met = 1;
      std::string name;
      fund_heading_field_name(name, static_cast<int>(at), line, 'T');
      // "Exchg" is left out on purpose of this test although the catalogue has it, as code 120.
      if (name.empty() || name == "Exchg" || in_list(list, name)) continue;
      if (const int code = fund_prosearch_code(name)) {
        append(list, name, kProSearchFields[code].description, 'F', static_cast<float>(code));
      } else {
        // An unknown name is logged and the load goes on with the next one.
        fund_log(std::string(file_name) + " - field " + name + " not a recognized ProSearch field.");
      }
    }
  }
  std::fclose(f);
  // Message 33 covers a report without a ">" line or with nothing after it. A block without any
  // "=" returns 0 with no message.
  if (!found || first) {
    msg_show(33);
    return 0;
  }
  return met;
}

namespace {

enum { kLoad = 0, kName = 1, kMethod = 2, kContinue = 3 };

struct LoadDialog {
  EntryField f[4];
  char service;
  std::string scan_path;
  bool has_fields;

  bool scan() const { return f[kLoad].value[0] == 'S'; }
  bool choosable() const { return service == 'T' || service == '@'; }
  // The load choice exists only for services 'T' and '@', and the method question only if the list
  // had fields when the dialog opened. With neither, the cursor starts on "Continue?:".
  int first() const { return choosable() ? kLoad : has_fields ? kMethod : kContinue; }

  void show_load() const {
    fund_value(8, 39, scan() ? "Scan File Fields      " : "ORV Fundamental Fields");
    if (scan()) {
      fund_label(10, 23, "Scan File Name:");
      fld_draw_field(10, 39, scr_color(kFundValueFg), scr_color(kFundValueBg), f[kName].width, nullptr,
                     f[kName].value);
    } else {
      fund_label(10, 23, std::string(30, ' '));
    }
  }
  void show_method() const {
    fund_value(12, 39, f[kMethod].value[0] == 'C' ? "Clear Existing Fields " : "Add to Existing Fields");
  }
  // The scan file name completed and checked: false keeps the cursor on it.
  bool check_name() {
    std::string name = f[kName].value;
    const int ok = fund_complete_scan_name(name, service, scan_path);
    // The completed name is written back even if the check fails, so the user sees and corrects
    // that text.
    std::memset(f[kName].value, 0, f[kName].width);
    std::memcpy(f[kName].value, name.data(), std::min<size_t>(name.size(), f[kName].width - 1u));
    return ok == 1;
  }
  int after(int field) const {
    if (field == kLoad) return scan() ? kName : has_fields ? kMethod : kContinue;
    if (field == kName) return has_fields ? kMethod : kContinue;
    return kContinue;
  }
  // Mirrors the forward path, skipping questions that were not asked. The other services have no
  // way back, so the field itself is returned.
  int before(int field) const {
    if (!choosable()) return field;
    if (field == kContinue && has_fields) return kMethod;
    if (field == kContinue || field == kMethod) return scan() ? kName : kLoad;
    return kLoad;
  }

  // 1 when the dialog ends with 'Y' in continue, 0 when cancelled.
  int run() {
    int current = first();
    for (;;) {
      // Starts each edit from the present value, so moving back does not lose an answer.
      std::strcpy(f[current].initial, f[current].value);
      int16_t key = 0;
      const int kind = fld_edit_field(f[current], key);
      if (kind == 0 && key == kEsc) return 0;
      if (kind == 1) {
        // Keys of kind 1 move without checking the field; those not handled here just edit the
        // same field again.
        if (key == kPgUp) current = first();
        else if (key == kUp) current = before(current);
        continue;
      }
      if (current == kLoad) show_load();
      if (current == kMethod) show_method();
      if (current == kName && !check_name()) continue;
      if (current == kContinue) return f[kContinue].value[0] == 'Y' ? 1 : 0;
      current = after(current);
    }
  }
};

EntryField answer(int row, int column, int width, const char* allowed, int help, const char* prompt) {
  EntryField f;
  f.row = static_cast<int16_t>(row);
  f.column = static_cast<int16_t>(column);
  // A field without a list of allowed letters is free text; here that is the scan file name, with
  // 12 characters and a closing zero.
  f.type = allowed ? 'C' : 'U';
  f.width = static_cast<uint16_t>(width);
  f.required = 1;
  f.allowed = allowed;
  f.help = static_cast<int16_t>(help);
  f.prompt = prompt;
  return f;
}

}  // namespace

int fund_load_fields_dialog(FundFieldList& list, char service, std::string_view scan_path) {
  LoadDialog d;
  d.service = service;
  d.scan_path = scan_path;
  d.has_fields = !list.empty();
  d.f[kLoad] = answer(8, 39, 2, "AaSs", 87,
                      "Enter (A) for ORV Fundamental Fields, (S) for Scan File Fields, or F1 for help.");
  d.f[kName] = answer(10, 39, 13, nullptr, 61, "Enter import file name, F1 for help, or Esc..");
  d.f[kMethod] = answer(12, 39, 2, "AaCc", 62,
                        "Enter (A)dd to existing fields or (C)lear existing fields, Esc. or F1 for help.");
  d.f[kContinue] = answer(16, 39, 2, "YNyn", 63,
                          "Enter (Y)es to load fundamental fields, (N)o, F1 for help., or Esc..");
  fld_alloc_buffers(d.f, 4);
  // This also decides for services that never see the question: they keep "A" and load the
  // built-in fields.
  std::strcpy(d.f[kLoad].value, service == 'T' ? "S" : "A");
  if (d.choosable()) {
    std::string last;
    fund_read_scan_name(last);
    std::strncpy(d.f[kName].value, last.c_str(), 12);
  }
  std::strcpy(d.f[kMethod].value, "A");
  std::strcpy(d.f[kContinue].value, "N");

  FundWindow w;
  fund_window_open(w, 10, 5, 70, 19, " Load Fundamental Fields ");
  fund_label(8, 33, "Load:");
  d.show_load();
  if (d.has_fields) {
    fund_label(12, 20, "Load field method:");
    d.show_method();
  }
  fund_label(16, 28, "Continue?:");
  fund_value(16, 39, d.f[kContinue].value);
  const int go = d.run();
  fund_window_close(w);

  int loaded = 0;
  if (go) {
    // Works on a copy so that a failed load cannot spoil the list. Clearing means starting from an
    // empty one, and the old fields are lost only when the copy is handed back.
    FundFieldList work = d.f[kMethod].value[0] == 'C' ? FundFieldList{} : list;
    if (d.scan() && d.choosable()) {
      const std::string name = d.f[kName].value;
      // The name is remembered before the load, so it is offered again next time even if this load
      // fails.
      fund_write_scan_name(name);
      const std::string path = d.scan_path + name;
      loaded = service == '@' ? fund_load_import_headings(work, path)
                              : fund_recognise_report_fields(work, path, name);
      // Turns the -2 of an unopened file into 0, as the caller tests the result as a truth value.
      loaded = loaded > 0 ? 1 : 0;
    } else {
      fund_add_builtin_fields(work);
      loaded = 1;
    }
    if (loaded) {
      // Tidied before it is handed back, because the appended fields still have display order 0.
      fund_tidy_fields(work);
      list = work;
    }
  }
  fld_free_buffers(d.f, 4);
  return loaded;
}
