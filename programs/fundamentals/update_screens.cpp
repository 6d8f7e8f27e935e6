// Process Scan File, Rerank Fundamental Telephone Data and the ranking
// after a telephone update.
#include "programs/fundamentals/update_screens.h"

#include <cstring>
#include <string>

#include "common/date_texts.h"
#include "common/dialog_wait.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "forms/entry_field.h"
#include "market/params.h"
#include "programs/fundamentals/fund_fields.h"
#include "programs/fundamentals/fund_params.h"
#include "programs/fundamentals/fund_screen.h"
#include "programs/fundamentals/scan_dates.h"
#include "programs/fundamentals/scan_name.h"
#include "programs/fundamentals/update_driver.h"

namespace {

// Runs the three requests of the update program, each of which ends in fund_update_driver. They
// differ in what they hand over: the scan request passes a file name and its date, the other two
// pass an empty name and date 0. Parameters and field list are read first, and a failed read or an
// empty list ends the two screen requests with a message. The scan screen moves among three fields
// by index, and its rules return the index of the next field. The ranking after an update asks
// nothing and shows no message of its own.
constexpr int16_t kEsc = 27;
constexpr const char* kImportFileName = "ORVFUND.DAT";

// The whole buffer is zeroed and at most width - 1 bytes are copied, so the text stays terminated:
// a field of width 13 takes 12 characters. The buffers must exist, so call this only after
// fld_alloc_buffers.
void set(EntryField& f, const std::string& text) {
  std::memset(f.value, 0, f.width);
  std::memcpy(f.value, text.data(), std::min<size_t>(text.size(), f.width - 1u));
}

void frame(const char* title) {
  scr_scroll_window(0, text_fg(), text_bg(), 0, 0, 21, 79, 0);
  scr_draw_box(0, 21, 0, 79, 3, frame_fg(), frame_bg(), frame_fg(), title);
  scr_separator_line(12, 0, 79, frame_fg(), frame_bg());
}

// The parameters and a non-empty field list: false after message 64 or 73.
bool read_setup(FundParamsRecord& params, FundFieldList& fields) {
  if (fund_read_params(params) != 1) {
    msg_show(64);
    return false;
  }
  fund_read_fields(fields);
  if (fields.empty()) {
    msg_show(73);
    return false;
  }
  return true;
}

// An edit that ends in anything but Esc, PgUp or Up counts as ENTER.
enum Move { ENTER, UP };

// f[0] is the name, f[1] the date and f[2] the Y/N answer; current in run() is an index into f.
struct ProcessScreen {
  FundParamsRecord params;
  FundFieldList fields;
  EntryField f[3];
  std::string scan_path;
  std::string previous;  // the name the date belongs to
  DayNumber date = 0;    // 0 unknown

  void show_date() {
    set(f[1], date > 0 ? dt_serial_to_text(date) : "");
    // Blanked first, so an unknown date leaves the cells empty.
    fund_value(5, 45, std::string(8, ' '));
    if (date > 0) fund_value(5, 45, f[1].value);
  }

  // Returns the next field: 0 stays on the name when it is empty or refused, 1 goes on to the
  // date.
  int name_rule() {
    std::string name = f[0].value;
    if (name.empty()) return 0;
    // The name alone is checked: a '.' in the path is no extension.
    if (!fund_complete_scan_name(name, params.service, scan_path, 1)) return 0;
    // A date belongs to one file, so another name drops it and the lookup below runs again. With
    // the same name, a date the user typed is kept.
    if (name != previous) date = 0;
    previous = name;
    set(f[0], name);
    fund_value(3, 45, std::string(12, ' '));
    fund_value(3, 45, name);
    if (date <= 0) {
      DayNumber found = 0;
      if (fund_scan_file_date(name, found, scan_path, params.service) == 1) date = found;
      show_date();
    }
    return 1;
  }

  // A date later than the data date is pulled back to it. A date that is not positive may pass
  // here, as run() sends the user back before processing.
  int date_rule(Move m) {
    date = dt_text_to_serial(f[1].value);
    if (date > prm_params.data_date) {
      date = prm_params.data_date;
      show_date();
    }
    return m == UP ? 0 : 2;
  }

  void process() {
    const std::string name = f[0].value;
    fund_write_scan_name(name);
    int stop = 0;
    fund_update_driver(stop, fields, date, params, name, 1, StatusPlace{});
  }

  // Esc is the only way out. PgUp returns to the name without running the rule of the field being
  // left.
  void run() {
    int current = 0;
    for (;;) {
      const FundEditEnd end = fund_edit_turn(f[current]);
      if (end == FUND_END_ESC) return;
      if (end == FUND_END_PGUP) {
        current = 0;
        continue;
      }
      const Move m = end == FUND_END_UP ? UP : ENTER;
      switch (current) {
        case 0:
          current = name_rule();
          break;
        case 1:
          current = date_rule(m);
          break;
        default:
          if (m == UP) {
            current = 1;
          } else if (f[2].value[0] == 'N') {
            // With 'N' the user starts over at the name. Otherwise a missing name leads back to
            // field 0 and a missing date to field 1, so process() runs only with both present.
            current = 0;
          } else if (f[0].value[0] == 0 || date <= 0) {
            current = f[0].value[0] == 0 ? 0 : 1;
          } else {
            process();
            set(f[2], "N");
            // The answer falls back to "N", so pressing Enter again does not repeat the run.
            fund_value(9, 45, f[2].value);
            current = 0;
          }
      }
    }
  }
};

}  // namespace

void fund_process_scan_screen() {
  frame(" Process Scan File ");
  ProcessScreen s;
  if (!read_setup(s.params, s.fields)) return;
  if (s.params.service != 'T' && s.params.service != '@') {
    msg_show(76);
    return;
  }
  // strnlen bounds the copy, so a path that fills its array without a terminator is read
  // correctly.
  s.scan_path = std::string(s.params.scan_path, strnlen(s.params.scan_path, sizeof s.params.scan_path));
  const struct {
    int row;
    char type;
    int width;
    const char* allowed;
    int help;
    const char* prompt;
  } specs[3] = {
      {3, 'U', 13, nullptr, 61, "Enter Scan File name, F1 for help, or Esc.."},
      {5, 'D', 9, nullptr, 71, "Enter effective date for fundamental data or F1 for help."},
      {9, 'C', 2, "YNyn", 72, "Enter (Y)es to process Scan File fundamental data, (N)o, F1 for help., or Esc.."},
  };
  for (int i = 0; i < 3; ++i) {
    EntryField& f = s.f[i];
    f.row = static_cast<int16_t>(specs[i].row);
    f.column = 45;
    f.type = specs[i].type;
    f.width = static_cast<uint16_t>(specs[i].width);
    f.required = 1;
    f.allowed = specs[i].allowed;
    f.help = static_cast<int16_t>(specs[i].help);
    f.prompt = specs[i].prompt;
  }
  fld_alloc_buffers(s.f, 3);
  std::string name;
  // The '@' service starts with a fixed name and the data date. For 'T' the date stays 0, so the
  // first pass through name_rule looks it up.
  if (s.params.service == '@') {
    name = kImportFileName;
    s.date = prm_params.data_date;
  } else {
    fund_read_scan_name(name);
  }
  // Without this the first name_rule would take the name as changed and drop the date preset for
  // '@'.
  s.previous = name;
  set(s.f[0], name);
  set(s.f[2], "N");
  fund_label(3, 29, "Scan File Name:");
  fund_label(5, 24, "Effective data date:");
  fund_label(9, 34, "Continue?:");
  fund_value(3, 45, name);
  s.show_date();
  fund_value(9, 45, "N");
  s.run();
  fld_free_buffers(s.f, 3);
}

void fund_rerank_screen() {
  frame(" Rerank Fundamental Telephone Data ");
  fund_label(5, 22, "Rerank Fundamental Data Fields?:");
  FundParamsRecord params;
  FundFieldList fields;
  if (!read_setup(params, fields)) return;
  // The tag list is sorted again only for the import file's service.
  if (params.service != '@') params.tag_list_flag = 0;
  EntryField f;
  fund_yes_no_field(f, 5, 55, 77, "Enter (Y)es to Rerank fundamental data, (N)o, F1 for help, or Esc..");
  fld_alloc_buffers(&f, 1);
  set(f, "Y");
  // After a run the question comes up again with the last answer as its initial value; Esc or an
  // answer other than 'Y' ends the loop. Without ranked fields nothing runs and the user is asked
  // again.
  for (;;) {
    std::strcpy(f.initial, f.value);
    if (fund_edit_answer(f) == kEsc || f.value[0] != 'Y') break;
    if (!fund_count_ranked_fields(fields, 1)) continue;
    int stop = 0;
    fund_update_driver(stop, fields, 0, params, "", 0, StatusPlace{});
  }
  fld_free_buffers(&f, 1);
}

void fund_ranking_after_update() {
  sys_batch_run = 1;
  FundParamsRecord params;
  // Read directly and not through read_setup, which would show messages 64 and 73 in an unattended
  // run.
  if (fund_read_params(params) != 1) return;
  FundFieldList fields;
  fund_read_fields(fields);
  if (!fund_count_ranked_fields(fields, 0)) return;
  scr_cursor_shape(1, 12, 13);
  scr_draw_box(5, 15, 10, 70, 3, frame_fg(), frame_bg(), frame_fg(), " Ranking Fundamental Data ");
  // These changes touch only the local copy of the parameters, which is handed to the driver.
  params.service = '@';
  params.tag_list_flag = 0;
  params.group_flag = 0;
  StatusPlace place;
  // Both rows lie inside the box drawn on rows 5 to 15.
  place.status_row = 9;
  place.ticker_row = 11;
  int stop = 0;
  fund_update_driver(stop, fields, 0, params, "", 0, place);
}
