// Compute Access Index: the screen, its four choices and the run.
#include "programs/groupmaint/group_files.h"
#include "programs/groupmaint/access_screen.h"

#include <fcntl.h>

#include <cstring>
#include <string>

#include "common/date_texts.h"
#include "common/dos_services.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "forms/entry_field.h"
#include "market/access_index.h"
#include "market/comm_settings.h"
#include "market/params.h"
#include "platform/files.h"
#include "programs/groupmaint/gm_screen.h"

namespace {

// Lets the user pick one of four ways to compute the access index and turns the pick into a mode,
// a day range and a delete flag. The run first reads which days the file on disk holds, and those
// dates decide what is drawn, which fields can be entered and how far dates may reach. Answers
// live in the shared g_fields buffers, so these must be allocated before acc_ask_range and freed
// after it. The range goes back by reference, and the computation starts only once the user has
// answered Y at the last question.
enum Field { UPDATE = 0, RECOMPUTE, CONTINUE, RELOAD, FIRST, LAST, GO, FIELDS };
constexpr int kAnswerColumn = 37;

// The four numbers in braces are the fields reached by Up, Right, Down and Left, in that order,
// and must follow the order of Field.
EntryField g_fields[FIELDS] = {
    {5, 37, {0, 1, 1, 0}, 0, 2, 'C', 9, nullptr, nullptr, nullptr, nullptr, "YN", nullptr,
     nullptr, "Enter Y(es) to update access file from last date of data."},
    {6, 37, {0, 2, 2, 0}, 0, 2, 'C', 10, nullptr, nullptr, nullptr, nullptr, "YN", nullptr,
     nullptr, "Enter Y(es) to recompute entire access file."},
    {7, 37, {1, 3, 3, 1}, 0, 2, 'C', 11, nullptr, nullptr, nullptr, nullptr, "YN", nullptr,
     nullptr, "Enter Y(es) to continue interrupted recompute of entire access file."},
    {8, 37, {2, 4, 6, 2}, 0, 2, 'C', 12, nullptr, nullptr, nullptr, nullptr, "YN", nullptr,
     nullptr, "Enter Y(es) to reload data within access file."},
    {8, 46, {2, 5, 6, 3}, 1, 9, 'D', 13, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, "Enter first date of data to reload. Date cannot be less than 12/31/79."},
    {8, 60, {2, 6, 6, 4}, 1, 9, 'D', 14, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
     nullptr, "Enter last date of data to reload. Date cannot be greater than current date."},
    {10, 65, {3, 6, 6, 3}, 0, 2, 'C', 15, nullptr, nullptr, nullptr, nullptr, "YN", nullptr,
     nullptr, "Enter (Y)es to continue computation of access index or ESCape to exit."},
};

bool yes(Field f) { return g_fields[f].value[0] == 'Y'; }

std::string access_path() { return std::string(prm_directory(DIR_TICKER)) + kAccessFileName; }

void draw_screen(DayNumber current, const AccessFileDays& file) {
  gm_clear_and_frame(0, 15, 3, 77, " Compute Access Index ");
  scr_separator_line(3, 3, 74, scr_color(kFrameFg), scr_color(kFrameBg));
  scr_separator_line(11, 3, 74, scr_color(kFrameFg), scr_color(kFrameBg));
  gm_label(2, 6, "Access File                 Contains Data From:          To: ");
  gm_label(4, 6, "                                          From           To");
  gm_label(5, 6, "Update from end of file (Y/N)?");
  gm_label(6, 6, "Recompute entire file   (Y/N)?");
  gm_label(7, 6, "Continue file compute   (Y/N)?");
  gm_label(8, 6, "Reload data             (Y/N)?");
  gm_value(6, 46, dt_serial_to_text(0));
  gm_value(6, 60, dt_serial_to_text(current));
  if (!file.exists) {
    gm_value(2, 18, "Does Not Exist");
    // Update, continue and reload all need a file, so their rows are marked X, in step with
    // editable in acc_ask_range.
    for (int row : {5, 7, 8}) gm_value(row, kAnswerColumn, "X");
    return;
  }
  gm_value(2, 18, "Exists");
  gm_value(2, 54, dt_serial_to_text(file.first));
  gm_value(2, 67, dt_serial_to_text(file.last));
  if (file.last == current) {
    gm_value(5, kAnswerColumn, "X");
    gm_value(5, 46, "File Up To Date");
  } else {
    // The update starts after the last day held; a file ending on a Friday shows the next trading
    // day, not Saturday.
    gm_value(5, 46, dt_serial_to_text(gm_trading_on_or_after(static_cast<DayNumber>(file.last + 1))));
    gm_value(5, 60, dt_serial_to_text(current));
  }
  // A first day of 0 counts as a complete file; otherwise the days from 0 up to the trading day
  // before file.first are still to be computed.
  if (file.first != 0) {
    gm_value(7, 46, dt_serial_to_text(0));
    gm_value(7, 60, dt_serial_to_text(gm_trading_on_or_before(static_cast<DayNumber>(file.first - 1))));
  } else {
    gm_value(7, kAnswerColumn, "X");
    gm_value(7, 46, "File Complete");
  }
}

}  // namespace

int acc_ask_range(int& mode, DayNumber& first, DayNumber& last, bool& recompute,
                  DayNumber current, const AccessFileDays& file) {
  recompute = false;
  auto editable = [&](int f) {
    switch (f) {
      case UPDATE: return file.exists && file.last != current;
      case CONTINUE: return file.exists && file.first != 0;
      case RELOAD:
      case FIRST:
      case LAST: return file.exists;
      default: return true;
    }
  };
  // A move by a link goes on past fields that are passed over.
  auto move = [&](int from, int link) {
    int to = g_fields[from].links[link];
    // The count ends the walk where a link leads back to its own field: without a file, Up from
    // RECOMPUTE meets UPDATE, whose Up link is itself, so the cursor stays. Down from RECOMPUTE
    // passes CONTINUE and RELOAD and lands on GO.
    for (int guard = 0; guard < FIELDS && !editable(to); ++guard) to = g_fields[to].links[link];
    return editable(to) ? to : from;
  };
  auto top = [&] { return editable(UPDATE) ? static_cast<int>(UPDATE) : move(UPDATE, 2); };
  // Fields that are passed over get no N, which leaves the X drawn in their place.
  for (Field f : {UPDATE, RECOMPUTE, CONTINUE, RELOAD, GO})
    if (editable(f)) gm_set_value(g_fields[f], "N");
  // Called when a Y is confirmed, so that choice is the one left at Y; it also blanks the two
  // dates.
  auto others_no = [&](Field keep) {
    for (Field f : {UPDATE, RECOMPUTE, CONTINUE, RELOAD})
      if (f != keep && editable(f)) gm_set_value(g_fields[f], "N");
    gm_set_value(g_fields[FIRST], "");
    gm_set_value(g_fields[LAST], "");
  };
  auto ask = [&] {
    gm_label(10, 6, "Do you want to continue computation of Access Index (Y/N)?");
    return static_cast<int>(GO);
  };
  int field = top();
  DayNumber from = 0, to = 0;
  for (;;) {
    EntryField& f = g_fields[field];
    int16_t code = 0;
    const int kind = gm_edit(f, code);
    if (kind == 0 && code == kKeyEsc) return 1;
    if (kind == 1) {
      switch (code) {
        case kKeyHome:
        case kKeyPgUp: field = top(); break;
        case kKeyEnd:
        case kKeyPgDn: field = ask(); break;
        case kKeyUp: field = move(field, 0); break;
        case kKeyRight: field = move(field, 1); break;
        case kKeyDown: field = move(field, 2); break;
        case kKeyLeft: field = move(field, 3); break;
        default: break;
      }
      if (field == GO) ask();
      continue;
    }
    if (!gm_entered(kind, code)) continue;
    switch (field) {
      case UPDATE:
      case RECOMPUTE:
      case CONTINUE:
        if (yes(static_cast<Field>(field))) {
          others_no(static_cast<Field>(field));
          field = ask();
        } else {
          field = move(field, 2);
        }
        break;
      case RELOAD:
        if (yes(RELOAD)) {
          others_no(RELOAD);
          // Zero means no date entered, so an earlier range cannot be run under a new reload.
          from = to = 0;
          field = FIRST;
        } else {
          field = top();
        }
        break;
      case FIRST: {
        DayNumber d;
        if (!gm_take_date(f, d)) break;
        d = gm_trading_on_or_after(d);
        if (d < file.first) d = file.first;
        if (d > file.last) d = file.last;
        from = d;
        gm_show_date(f, d);
        field = LAST;
        break;
      }
      case LAST: {
        DayNumber d;
        if (!gm_take_date(f, d)) break;
        d = gm_trading_on_or_before(d);
        // The upper limit comes first and from has the last word: with from 5480 and file.last
        // 5483, a trading day 5490 becomes 5483 and 5470 becomes 5480.
        if (d > file.last) d = file.last;
        if (d < from) d = from;
        to = d;
        gm_show_date(f, d);
        field = ask();
        break;
      }
      case GO:
        if (!yes(GO)) {
          field = top();
          break;
        }
        // Choices are tried from top to bottom, so the upper of two Y answers wins. The editable
        // test guards fields that were never given an N; RECOMPUTE can always be edited and needs
        // none.
        if (editable(UPDATE) && yes(UPDATE)) {
          mode = 0;
          first = gm_trading_on_or_after(static_cast<DayNumber>(file.last + 1));
          last = current;
        } else if (yes(RECOMPUTE)) {
          mode = 1;
          recompute = true;
          first = 0;
          last = current;
        } else if (editable(CONTINUE) && yes(CONTINUE)) {
          mode = 1;
          first = 0;
          last = gm_trading_on_or_before(static_cast<DayNumber>(file.first - 1));
        } else if (editable(RELOAD) && yes(RELOAD) && from && to) {
          mode = 0;
          first = from;
          last = to;
        } else {
          // Nothing chosen yet.
          field = top();
          break;
        }
        return 0;
      default:
        break;
    }
  }
}

void acc_index_screen() {
  DayNumber current = 0, previous = 0;
  int intraday = 0;
  int16_t year, month, day, weekday;
  sys_get_date(year, month, day, weekday);
  cfg_expected_data_day(dt_serial_of_date(day, month, year), current, previous, intraday);
  AccessFileDays file;
  if (grp_path_exists(access_path())) {
    AccessFile f;
    DayNumber complete = 0;
    // A file that is there but fails to open ends the screen before anything is drawn.
    if (acc_open(current, file.first, file.last, complete, f) != 0) return;
    acc_close(f);
    file.exists = true;
  }
  draw_screen(current, file);
  fld_alloc_buffers(g_fields, FIELDS);
  int mode = 0;
  DayNumber first = 0, last = 0;
  bool recompute = false;
  const int left = acc_ask_range(mode, first, last, recompute, current, file);
  // The choice is now in local variables, so the buffers can go on both paths, ESC included.
  fld_free_buffers(g_fields, FIELDS);
  if (left) return;
  // Mode 1 also serves a continued run, so the flag and not the mode decides the deletion.
  if (recompute && file.exists) sys_delete_file(access_path());
  gm_label(13, 6, "Proccessing:");
  // The label is for long runs: a difference of 146 weekday steps shows it, 145 does not.
  if (dt_weekday_index(last) - dt_weekday_index(first) > 145) gm_label(13, 42, "Time Remaining:");
  acc_compute_access_index(mode, current, first, last, intraday, 13, 20, 13, 58, 17);
}
