// The Group/Sector List and the Stock Exception List on the printer.
#include "programs/groupmaint/list_reports.h"

#include <cstring>
#include <string>

#include "common/date_texts.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/memory.h"
#include "common/printer.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "market/keyed_file.h"
#include "market/master_lists.h"
#include "market/params.h"
#include "programs/groupmaint/group_members.h"
#include "programs/groupmaint/list_screen.h"

namespace {

// Runs a report inside one shared frame that saves the screen area, runs a preparation step, waits
// for the printer if so set, and then hands over to the report's own body. The bodies place text
// by column, close lines through line_done so that pages turn by themselves, and walk a keyed file
// with 'F' and then 'N'. The exception list first gathers the members of the groups in slot 0 into
// a scratch file in slot 1, then prints the stocks of slot 2 not found there. Slot 0 must be open
// beforehand, and both reports move its current record.
constexpr int kListSlot = 0, kMemberSlot = 1, kTickerSlot = 2;
constexpr int kTop = 6, kLeft = 14, kBottom = 11, kRight = 65;
constexpr int kNoticeRow = 9, kNoticeColumn = 32;
constexpr int kPageLines = 54, kHeaderLines = 5;
constexpr int kMembersColumn = 60, kLastColumn = 78;
constexpr const char* kMemberFile = "grpexc";
constexpr int kPrintFg = 18, kPrintBg = 19;

MenuListEntry g_group_list{" &Group/Sector List ", GRP_PRINT_GROUP_LIST, 23};
MenuListEntry g_exceptions{" &Stock Exception List ", GRP_PRINT_EXCEPTIONS, 24};
MenuListEntry g_both{" &Both ", GRP_PRINT_BOTH, 25};
MenuListEntry* g_choices[] = {&g_group_list, &g_exceptions, &g_both, nullptr};

// One report's page state.
struct Pages {
  const char* title;  // "Group/Sector List for " or "Stock Exception List for "
  bool exceptions;
  // The page number goes up before it is printed, so the first heading shows 1; lines restarts at
  // kHeaderLines after a heading.
  int page = 0, lines = 0;
};

void end_line() { prn_put_at_column(81, ""); }

void header(Pages& p) {
  ++p.page;
  prn_put_at_column(31, "ORV Lodestock");
  end_line();
  end_line();
  prn_put_at_column(24, std::string(p.title) + grp_report_date());
  prn_put_at_column(71, "Page");
  prn_put_at_column(76, std::to_string(p.page));
  end_line();
  end_line();
  end_line();
  prn_put_at_column(4, "symbol name");
  if (p.exceptions)
    prn_put_at_column(20, "description");
  else
    prn_put_at_column(47, "t s date     list of symbols");
  end_line();
  end_line();
  end_line();
  p.lines = kHeaderLines;
}

// Prints the line placed so far and turns the page past its last line.
void line_done(Pages& p) {
  end_line();
  // The count starts at 5 and the page turns when it reaches 55, so a page takes 50 calls. The new
  // heading is printed at once, and the caller can simply go on placing text.
  if (++p.lines > kPageLines) {
    prn_form_feed();
    header(p);
  }
}

void notice(const char* text) {
  scr_write_at(kNoticeRow, kNoticeColumn, scr_color(kPrintFg) + 16, scr_color(kPrintBg), text);
}

// The window, the ready check and the printer's set-up and end around a
// report; the window is restored. `body` runs only with a ready printer
// (`prepare` before the check either way). 0 printed, 1 not.
template <typename Prepare, typename Body>
int framed(const char* title, Prepare prepare, Body body) {
  auto* saved = static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(kTop, kLeft, kBottom, kRight)));
  scr_save_rect(kTop, kLeft, kBottom, kRight, saved);
  scr_scroll_window(0, scr_color(kPrintFg), scr_color(kPrintBg), kTop, kLeft, kBottom, kRight, 0);
  scr_draw_box(kTop, kBottom, kLeft, kRight, 3, frame_fg(), frame_bg(), frame_fg(), title);
  // Preparation comes before the wait for the printer, so a list that cannot be opened ends the
  // report without waiting. A failure in either skips the body but still restores the screen.
  int result = prepare();
  if (result == 0 && prm_params.printer_check && prn_wait_ready() != 0) result = 1;
  if (result == 0) {
    prn_reset();
    if (prn_is_laserjet()) prn_laserjet_setup();
    body();
    // Ejects the last page; a LaserJet then gets ESC E, its reset, so the set-up made above does
    // not carry over to later printing.
    prn_form_feed();
    if (prn_is_laserjet()) {
      prn_escape();
      prn_put_string("E");
    }
  }
  scr_restore_rect(kTop, kLeft, kBottom, kRight, saved);
  mem_free(saved);
  return result;
}

bool open_list(int slot, const std::string& path) {
  char text[KF_TEXT_SIZE] = {};
  std::strncpy(text, path.c_str(), KF_MAX_KEY);
  // An open succeeds with 0, unlike the record reads, where a result above 0 means that a record
  // was found.
  return kf_call(slot, 0, 'O', text, 0, nullptr, nullptr, nullptr, 0) == 0;
}
void close_slot(int slot) { kf_call(slot, 0, 'C', nullptr, 0, nullptr, nullptr, nullptr, 0); }

// A member key: the slot's 8 bytes cut at the first zero or blank.
std::string member_key(const char* slot) {
  // A slot filled to its 8 bytes has no terminator, so the width must bound the scan. "AB"
  // followed by blanks gives "AB"; a slot that begins with a zero or a blank gives an empty key.
  size_t n = 0;
  while (n < GROUP_MEMBER_WIDTH && slot[n] && slot[n] != ' ') ++n;
  return std::string(slot, n);
}

// The member file's one 8-byte field.
const int16_t kMemberTable[] = {0, 0, 8};
const int16_t kMemberNumbers[] = {0, 1};
// Passes the key both as the search text and as the field's value, so one helper serves to add a
// member ('T') and to look one up ('G').
int member_call(char letter, const std::string& key) {
  char text[KF_TEXT_SIZE] = {};
  std::strncpy(text, key.c_str(), KF_MAX_KEY);
  char field[GROUP_MEMBER_WIDTH + 1] = {};
  std::strncpy(field, key.c_str(), GROUP_MEMBER_WIDTH);
  char* buffers[] = {nullptr, field};
  return kf_call(kMemberSlot, 0, letter, text, 1, buffers, kMemberTable, kMemberNumbers, 8);
}

// Called before the scratch file is opened and again after it is closed, so it must not depend on
// the pair being there.
void delete_member_file() {
  for (const char* format : {"%s.idx", "%s.dat"}) {
    char name[16];
    std::snprintf(name, sizeof name, format, kMemberFile);
    sys_delete_file(name);
  }
}

void print_record(Pages& p, const GroupListRecord& r) {
  prn_put_data_at_column(4, r.symbol);
  prn_put_data_at_column(11, r.name);
  prn_put_data_at_column(47, r.type);
  prn_put_data_at_column(49, r.status);
  prn_put_at_column(51, grp_date_text(r.first_date));
  int column = kMembersColumn;
  const int count = grp_member_count(r.members);
  for (int i = 0; i < count; ++i) {
    const std::string m = grp_member_at(r.members, i);
    // Members wrap within columns 60 to 78. Four-letter members start at 60, 65, 70 and 75, the
    // last ending exactly at 78; a fifth would start at 80, so it goes to column 60 of a new line.
    // That line may fall on a new page.
    if (column + static_cast<int>(m.size()) - 1 > kLastColumn) {
      line_done(p);
      column = kMembersColumn;
    }
    prn_put_data_at_column(column, m);
    column += static_cast<int>(m.size()) + 1;
  }
  line_done(p);
}

}  // namespace

MenuListEntry** grp_print_choices() { return g_choices; }

std::string grp_report_date() {
  int16_t year, month, day, weekday;
  sys_get_date(year, month, day, weekday);
  // The clock fills year, month, day, while the serial number is built from day, month, year, so
  // the arguments are deliberately in the other order.
  return dt_serial_to_text(dt_serial_of_date(day, month, year));
}

int grp_print_choice(int16_t action, MenuListEntry*) {
  switch (action) {
    case GRP_PRINT_GROUP_LIST:
      return grp_print_group_list();
    case GRP_PRINT_EXCEPTIONS:
      return grp_print_exceptions();
    case GRP_PRINT_BOTH:
      // This result is dropped: the exception list is tried even when the group list was not
      // printed.
      grp_print_group_list();
      return grp_print_exceptions();
    default:
      return 0;
  }
}

int grp_print_group_list() {
  return framed(
      " Group/Sector List ",
      [] {
        notice("Printing......");
        return 0;
      },
      [] {
        Pages p{"Group/Sector List for ", false};
        header(p);
        char key[KF_TEXT_SIZE] = {};
        GroupListRecord r;
        for (int rc = ml_call(kListSlot, 0, 'F', key, r); rc > 0;
             rc = ml_call(kListSlot, 0, 'N', key, r)) {
          print_record(p, r);
          // Escape is looked at after a whole record, so its members are not cut short. A stopped
          // report still gets its form feed and returns 0.
          if (kbd_escape_pressed()) break;
        }
      });
}

int grp_print_exceptions() {
  // Set during preparation and read after the frame returns, so the clean-up closes just the slots
  // that were opened, also when the printer was not ready or the second open failed.
  bool members_open = false, tickers_open = false;
  const int result = framed(
      " Stock Exception List ",
      [&] {
        notice("Checking......");
        // A pair left by an earlier run would hide stocks.
        delete_member_file();
        members_open = open_list(kMemberSlot, kMemberFile);
        if (!members_open) return 1;
        char key[KF_TEXT_SIZE] = {};
        GroupListRecord r;
        for (int rc = ml_call(kListSlot, 0, 'F', key, r); rc > 0;
             rc = ml_call(kListSlot, 0, 'N', key, r))
          for (int i = 0; i < GROUP_MEMBER_SLOTS; ++i) {
            const std::string m = member_key(r.members + i * GROUP_MEMBER_WIDTH);
            // The first empty slot ends this record's members; the outer walk goes on with the
            // next record.
            if (m.empty()) break;
            // The result is not looked at, so a member listed in several groups does not stop the
            // gathering.
            member_call('T', m);
          }
        tickers_open = open_list(kTickerSlot, ml_ticker_list_path());
        return tickers_open ? 0 : 1;
      },
      [&] {
        notice("Printing......");
        Pages p{"Stock Exception List for ", true};
        header(p);
        bool printed = false;
        char key[KF_TEXT_SIZE] = {};
        TickerListRecord t;
        for (int rc = ml_call(kTickerSlot, 0, 'F', key, t); rc > 0;
             rc = ml_call(kTickerSlot, 0, 'N', key, t)) {
          if (t.type[0] != 'S') continue;
          const std::string ticker = member_key(t.ticker);
          // A result above 0 means the ticker is among the gathered members, so the stock is
          // passed over. Both sides were cut by member_key, so padding cannot make them differ.
          if (ticker.empty() || member_call('G', ticker) > 0) continue;
          prn_put_data_at_column(4, t.ticker);
          prn_put_data_at_column(20, t.name);
          line_done(p);
          printed = true;
        }
        if (!printed) {
          prn_put_at_column(4, "All stocks are assigned to groups");
          line_done(p);
        }
      });
  if (tickers_open) close_slot(kTickerSlot);
  if (members_open) close_slot(kMemberSlot);
  delete_member_file();
  return result;
}
