// The Fundamental Parameters screen.
#include "programs/fundamentals/params_screen.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "common/date_texts.h"
#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "forms/entry_field.h"
#include "common/months_before.h"
#include "market/comm_settings.h"
#include "market/params.h"
#include "market/ticker_name.h"
#include "platform/paths.h"
#include "programs/fundamentals/fund_checks.h"
#include "programs/fundamentals/fund_params.h"
#include "programs/fundamentals/fund_screen.h"
#include "programs/fundamentals/scan_name.h"

namespace {

// Runs a form of fourteen fields: the stored record is spread over the fields, the user moves
// between them, and the final texts are packed into a new record and written back. ParamsScreen
// holds the shared state; its loop reads a key, turns it into a move, and next() checks the field
// being left and picks the one to go to. The yes/no fields and the service letter decide which
// rows are drawn and can be reached, so the show functions have to run after such a value changes.
// A separate dialog, also reached from the loop, deletes a tag list file.
constexpr int kFields = 14;
constexpr int kEnd = -1;
// These codes arrive with key kind 0, those of the next line with kind 1. The kind must be tested
// too: 75 is both 'K' and kLeft.
constexpr int16_t kEsc = 27, kEnter = 13, kCtrlBackspace = 127;
constexpr int16_t kF1 = 59, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77, kDown = 80;

enum Move { ENTER, DOWN, UP, LEFT, RIGHT };

// `width` counts the terminating zero, so a width of 6 takes five characters.
struct FieldSpec {
  int row, column;
  char type;
  int width;
  int required;
  const char* allowed;
  int help;
  const char* prompt;
};

// The index is the field number used by next(), set(), fill() and record(), and kLabels follows
// the same order. A field inserted here shifts all of them.
const FieldSpec kSpecs[kFields] = {
    {2, 38, 'C', 2, 0, "TtIiDd@", 1,
     "Enter fundamental service, (D)IAL/DATA, (T)elescan, (I)nteractive Data."},
    {4, 38, 'U', 6, 0, nullptr, 43, "Enter the Master Sector Symbol for ranking fields, F1 for help, or Esc.."},
    {6, 38, 'C', 2, 1, "YNyn", 9,
     "Enter (Y)es to create User Report Codes for Fundamental Ratings, or F1 for help."},
    {7, 38, 'U', 4, 0, nullptr, 10, "Enter User Report Code prefix for Fundamental Ratings, or F1 for help."},
    {7, 46, 'C', 2, 1, "OoDd", 11, "Enter (O)verwrite existing urc's, (D)on't Overwrite, or F1 for help."},
    {12, 38, 'U', 36, 0, nullptr, 2, "Enter data path for your fundamental data files, F1 for help, or Esc.."},
    {14, 38, 'C', 2, 1, "YNyn", 4,
     "Enter (Y)es to create a Tag List for the tickers in your import file, or (N)o."},
    {15, 38, 'T', 9, 0, nullptr, 44, "Enter Tag List name, Ctrl-Backspace to delete, F1 for help, or Esc.."},
    {15, 48, 'C', 2, 1, "RrCc", 45, "Enter (R)ebuild Current Tag List, (C)lear Tag List, or F1 for help."},
    {16, 48, 'C', 2, 1, "sSFf", 46,
     "Sort Tag List by (S)can File order or (F)undamental Rating order, or F1 for help."},
    {18, 38, 'C', 2, 1, "YNyn", 5,
     "Enter (Y)es to create a Group for the tickers from your import file, or (N)o."},
    {19, 38, 'T', 6, 0, nullptr, 6, "Enter group ticker, F1 for help, or Esc.."},
    {20, 38, 'D', 9, 0, nullptr, 7, "Enter first data date for the group or F1 for help."},
    {21, 38, 'A', 36, 0, nullptr, 8, "Enter group description, F1 for help, or Esc.."},
};

struct Label {
  int row, column;
  const char* text;
};
// Fields 4, 8 and 9 have no label: letter_text() supplies their words, and label() is not called
// for them.
const Label kLabels[kFields] = {
    {2, 10, "Active Fundamental Service:"}, {4, 16, "Master Sector Symbol:"},
    {6, 6, "Create Fundamental Rating urc?:"}, {7, 20, "User Report Code:"},
    {0, 0, nullptr}, {12, 17, "Scan File Data Path:"},
    {14, 10, "Place Tickers in Tag List?:"}, {15, 24, "Taglist Name:"},
    {0, 0, nullptr}, {0, 0, nullptr},
    {18, 23, "Create Group?:"}, {19, 24, "Group Ticker:"},
    {20, 15, "Group First Data Date:"}, {21, 19, "Group Description:"},
};

// The texts are all 16 characters long, so a shorter name wipes out a longer one when it is drawn
// over it.
const char* service_name(char s) {
  switch (s) {
    case 'T': return "Telescan        ";
    case 'I': return "Interactive Data";
    case '@': return "ORV Import File ";
    default: return "DIAL/DATA       ";
  }
}

// The words of the one-letter fields, written one column left of them.
const char* letter_text(int field, char letter) {
  switch (field) {
    case 4: return letter == 'O' ? "(Overwrite Existing Report Codes)" : "(Do Not Overwrite Report Codes)  ";
    case 8: return letter == 'R' ? "(Rebuild Current List)" : "(Clear Tag List)      ";
    case 9: return letter == 'S' ? "(Scan File Order)         " : "(Fundamental Rating Order)";
    default: return "";
  }
}

bool directory_exists(const std::string& dos_path) {
  struct stat st;
  return ::stat(plat_host_dir(dos_path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The name is tested first, so a symbol that is not a valid ticker is never made into a file name.
bool group_file_exists(const std::string& symbol, int directory, const char* extension) {
  return px_ticker_is_valid(symbol) &&
         sys_file_exists(px_file_name(prm_directory(directory), symbol, extension));
}

struct ParamsScreen {
  EntryField f[kFields];
  FundParamsRecord read;
  // The order in which the service letters follow each other. '@' joins it only after that service
  // was loaded from the record or typed.
  std::string toggle = "DTI";
  int current = 0;
  int16_t key_kind = 0, key_code = 0;
  // The current field's value when the cursor came to it.
  int entered = -1;
  std::string on_entry;
  // A check cleared the field in this visit: left as cleared, it falls back.
  bool cleared_by_check = false;

  std::string value(int i) const { return f[i].value; }
  // An emptied field gives the zero byte here, so yes() reads it as no.
  char letter(int i) const { return f[i].value[0]; }
  bool yes(int i) const { return letter(i) == 'Y'; }
  // Only these two services have scan file settings; for the others rows 10 to 21 stay blank and
  // next() does not enter them.
  bool import() const { return letter(0) == 'T' || letter(0) == '@'; }
  // Clears the whole buffer and copies at most width - 1 characters, so the text stays terminated
  // and a longer one is cut: field 7, width 9, keeps 8.
  void set(int i, const std::string& text) {
    std::memset(f[i].value, 0, f[i].width);
    std::memcpy(f[i].value, text.data(), std::min<size_t>(text.size(), f[i].width - 1u));
  }

  void label(int i) const { fund_label(kLabels[i].row, kLabels[i].column, kLabels[i].text); }
  // The one-letter fields 0, 4, 8 and 9 are shown as words; the others show their stored text.
  void draw_value(int i) const {
    if (i == 0) {
      fund_value(2, 38, service_name(letter(0)));
    } else if (i == 4 || i == 8 || i == 9) {
      fund_value(f[i].row, f[i].column - 1, letter_text(i, letter(i)));
    } else {
      fld_draw_field(f[i].row, f[i].column, scr_color(kFundValueFg), scr_color(kFundValueBg), f[i].width,
                     nullptr, f[i].value);
    }
  }

  // Only the screen is blanked when the option is off. The prefix stays in its field and shows
  // again if the user goes back to (Y)es; record() ignores it until then.
  void show_urc() const {
    if (yes(2)) {
      label(3);
      draw_value(3);
      draw_value(4);
    } else {
      fund_blank_to_frame(7, 19);
    }
  }
  void show_tag_list() const {
    if (yes(6)) {
      label(7);
      draw_value(7);
      draw_value(8);
      draw_value(9);
    } else {
      fund_blank_to_frame(15, 23);
      fund_blank_to_frame(16, 23);
    }
  }
  void show_group() {
    if (yes(10)) {
      // A group that is switched on without a date gets the one 48 months before the data date, so
      // the date field is not offered empty.
      if (value(12).empty()) set(12, dt_serial_to_text(dt_months_before(prm_params.data_date, 48)));
      for (int i = 11; i <= 13; ++i) {
        label(i);
        draw_value(i);
      }
    } else {
      for (int row = 19; row <= 21; ++row) fund_blank_to_frame(row, 1);
    }
  }
  void show_path() {
    std::string path = value(5);
    if (!path.empty() && path.back() != '\\') set(5, path + "\\");
    draw_value(5);
  }
  void show_import() {
    if (!import()) {
      for (int row = 10; row <= 21; ++row) fund_blank_to_frame(row, 1);
      // The plain separator overwrites the section title that the other branch puts on row 9.
      scr_separator_line(9, 0, 78, frame_fg(), frame_bg());
      return;
    }
    scr_write_at(9, 24, frame_fg(), frame_bg(), " Scan File Import Parameters ");
    label(5);
    label(6);
    label(10);
    show_path();
    draw_value(6);
    show_tag_list();
    draw_value(10);
    show_group();
  }
  void draw_all() {
    for (int i = 0; i <= 2; ++i) label(i);
    for (int i = 0; i <= 2; ++i) draw_value(i);
    show_urc();
    show_import();
  }

  // Goes back to the values fill() gives a record without a tag list, so switching the option on
  // again starts with an empty name.
  void tag_list_off() {
    set(6, "N");
    set(7, "");
    set(8, "R");
    set(9, "F");
    show_tag_list();
    draw_value(6);
  }
  // The date is emptied as well, which makes show_group() work out a new default when the group is
  // switched on again.
  void group_off() {
    set(10, "N");
    for (int i = 11; i <= 13; ++i) set(i, "");
    show_group();
    draw_value(10);
  }

  // The checks that can refuse a value.
  bool check_sector() {
    const std::string symbol = value(1);
    // An empty sector is accepted, though message 103 is shown.
    if (symbol.empty()) {
      msg_show(103);
      return true;
    }
    if (!group_file_exists(symbol, DIR_GROUP, ".IDD")) {
      msg_show(26);
      set(1, "");
      draw_value(1);
      // Marks the blank as the work of this check, so that check_before_leaving() brings the
      // earlier value back instead of letting the blank be stored.
      cleared_by_check = true;
      return false;
    }
    return fund_check_master_sector(symbol, 'S', 1) == 1;
  }
  bool check_path() {
    std::string path = value(5);
    if (path.empty()) return true;
    if (path.back() != '\\') path += '\\';
    set(5, path);
    draw_value(5);
    // The record holds 34 characters: a longer path would name another place.
    if (path.size() > static_cast<size_t>(kScanPathMax)) {
      msg_show(47);
      return false;
    }
    // A root keeps its backslash for the directory test and other paths lose it: "C:\" is looked
    // up as it stands, "C:\SCAN\" as "C:\SCAN".
    const bool root = path == "\\" || (path.size() == 3 && path[1] == ':');
    if (!directory_exists(root ? path : path.substr(0, path.size() - 1))) {
      msg_show(47);
      return false;
    }
    return true;
  }
  // 1 accepted; 0 cut at a blank or emptied.
  bool check_prefix() {
    std::string prefix = value(3);
    bool accepted = true;
    // A blank ends the prefix: "A B" becomes "A" and counts as not accepted, so Enter stays in the
    // field and the user sees what is left.
    if (const size_t blank = prefix.find(' '); blank != std::string::npos) {
      prefix.resize(blank);
      set(3, prefix);
      draw_value(3);
      accepted = false;
    }
    // Report codes need a prefix, so an empty one switches the option off.
    if (prefix.empty()) {
      set(2, "N");
      draw_value(2);
      show_urc();
      accepted = false;
    }
    return accepted;
  }
  bool check_group_ticker() {
    const std::string ticker = value(11);
    if (ticker.empty()) return true;
    // The symbol of an existing group is accepted after message 13. This test has to come before
    // the next one, which refuses symbols.
    if (group_file_exists(ticker, DIR_GROUP, ".IDD")) {
      msg_show(13);
      return true;
    }
    // Refuses a symbol that already has a .DTA file in the ticker directory, with message 97, and
    // an invalid one without that message. Both leave the field empty.
    if (!px_ticker_is_valid(ticker) || group_file_exists(ticker, DIR_TICKER, ".DTA")) {
      if (px_ticker_is_valid(ticker)) msg_show(97);
      set(11, "");
      draw_value(11);
      cleared_by_check = true;
      return false;
    }
    return true;
  }

  // Leaving the current field with the move: the next field or kEnd.
  int next(Move m, bool space) {
    // The redraw or check of a field mostly runs before the move is looked at, so going up is
    // checked as well as going down.
    const int cur = current;
    switch (cur) {
      case 0:
        draw_value(0);
        show_import();
        // Going up from the first field ends the screen, and the form is then stored.
        if (m == UP) return kEnd;
        return space ? 0 : 1;
      case 1:
        if (!check_sector()) return 1;
        return m == UP ? 0 : 2;
      case 2:
        show_urc();
        if (m == UP) return 1;
        // With neither report codes nor an import service there is no field below, and the cursor
        // stays here.
        return yes(2) ? 3 : import() ? 5 : 2;
      case 3: {
        const bool accepted = check_prefix();
        if (m == UP) return 2;
        // Down passes over field 4, which stands on the same row as the prefix. A prefix that was
        // cut or emptied leads back to the yes/no field.
        if (m == DOWN) return accepted ? (import() ? 5 : kEnd) : 2;
        return accepted ? 4 : 3;
      }
      case 4:
        draw_value(4);
        if (m == UP) return 2;
        if (m == LEFT) return 3;
        return import() ? 5 : kEnd;
      case 5:
        if (!check_path()) return 5;
        if (m == UP) return yes(2) ? 3 : 2;
        return 6;
      case 6:
        show_tag_list();
        if (m == UP) return 5;
        return yes(6) ? 7 : 10;
      case 7:
        // An empty name cannot be left forwards. Going up is the way out, and it switches the tag
        // list off.
        if (value(7).empty()) {
          if (m != UP) return 7;
          tag_list_off();
          return 6;
        }
        if (m == UP) return 6;
        if (m == DOWN) return yes(10) ? 11 : 10;
        return 8;
      case 8:
        draw_value(8);
        if (m == UP) return 6;
        if (m == LEFT) return 7;
        return 9;
      case 9:
        draw_value(9);
        if (m == UP) return 8;
        if (m == LEFT) return 7;
        if (m == DOWN) return yes(10) ? 12 : 10;
        return 10;
      case 10:
        show_group();
        if (m == UP) return yes(6) ? 7 : 6;
        return yes(10) ? 11 : kEnd;
      case 11:
        // Same rule as for the tag list name: without a ticker only Up leaves the field, and the
        // group is given up.
        if (value(11).empty()) {
          if (m != UP) return 11;
          group_off();
          return 10;
        }
        if (!check_group_ticker()) return 11;
        if (m == UP) return 10;
        if (value(12).empty()) {
          set(12, dt_serial_to_text(dt_months_before(prm_params.data_date, 48)));
          draw_value(12);
        }
        return 12;
      case 12:
        // A refused date drops the whole group, also on the way up, and the cursor goes back to
        // the yes/no field instead of staying here.
        if (!fund_check_group_date(value(12))) {
          group_off();
          return 10;
        }
        return m == UP ? 11 : 13;
      default:
        return m == UP ? 12 : kEnd;
    }
  }

  // Before the screen stores, or leaves the field for field 0: a refused
  // value goes back to what it was when the cursor came to the field.
  void check_before_leaving() {
    const std::string before = on_entry;
    bool ok = true;
    // Example: sector ABC is retyped as QQQ, which has no group file, and the check empties the
    // field. Escape then finds the blank and puts ABC back.
    if (cleared_by_check && value(current).empty()) {
      set(current, before);
      draw_value(current);
      return;
    }
    switch (current) {
      case 1: ok = check_sector(); break;
      // The result is not needed: this check repairs the field itself, by cutting the prefix or
      // switching the option off.
      case 3: check_prefix(); break;
      case 5: ok = check_path(); break;
      case 11: ok = check_group_ticker(); break;
      // An empty date passes without a check here, unlike in next().
      case 12: ok = value(12).empty() || fund_check_group_date(value(12)); break;
      default: break;
    }
    if (!ok) {
      set(current, before);
      draw_value(current);
    }
  }

  void read_key_on_service() {
    fund_highlight(2, 38, service_name(letter(0)));
    show_import();
    fund_prompt("Toggle between services, F1 for help, or ESCape to exit.");
    scr_set_cursor(2, 38);
    scr_cursor_shape(0, 12, 13);
    key_kind = static_cast<int16_t>(kbd_read_key(key_code));
    scr_cursor_shape(1, 12, 13);
    // These keys are left for run() to act on; any other character changes the service.
    if (key_kind != 0 || key_code == kEsc || key_code == kEnter) return;
    if (key_code == '@') {
      toggle = "DTI@";
      set(0, "@");
    } else {
      const size_t at = toggle.find(letter(0));
      set(0, std::string(1, toggle[at == std::string::npos ? 0 : (at + 1) % toggle.size()]));
    }
    fund_highlight(2, 38, service_name(letter(0)));
    show_import();
  }

  void run() {
    for (;;) {
      // The entry value is noted only when the cursor arrives. When a check refuses a value and
      // the same field is edited again, the older value must survive for check_before_leaving().
      if (current != entered) {
        entered = current;
        on_entry = value(current);
        cleared_by_check = false;
      }
      if (current == 0) {
        read_key_on_service();
      } else {
        // Editing again starts from what the field holds now, including what a check changed in
        // it.
        std::strcpy(f[current].initial, f[current].value);
        key_kind = fld_edit_field(f[current], key_code);
      }
      // Escape stores the form too, so the value in hand is checked before the loop ends.
      if (key_kind == 0 && key_code == kEsc) {
        check_before_leaving();
        return;
      }
      if (key_kind == 0 && key_code == kCtrlBackspace && current == 7 && !value(7).empty()) {
        fund_delete_tag_list(value(7));
        continue;
      }
      Move m = ENTER;
      if (key_kind == 1) {
        if (key_code == kF1 && current == 0) {
          msg_show(1);
          continue;
        }
        if (key_code == kPgUp) {
          check_before_leaving();
          if (current == 0) continue;
          draw_value(current);
          current = 0;
          continue;
        }
        // Left and Right count only in fields that have a neighbour on that side in next(); any
        // other special key just edits the field again.
        if (key_code == kUp) m = UP;
        else if (key_code == kDown) m = DOWN;
        else if (key_code == kLeft && (current == 4 || current == 8 || current == 9)) m = LEFT;
        else if (key_code == kRight && (current == 3 || current == 7)) m = RIGHT;
        else continue;
      }
      // On the service field a space changes the service and stays there, while other characters
      // change it and go on to field 1.
      const int to = next(m, current == 0 && key_kind == 0 && key_code == ' ');
      if (to == kEnd) return;
      current = to;
    }
  }

  // Packs the form into a fresh record. An option is stored as on only when its name is filled in
  // too: (Y)es for a group with an empty ticker leaves group_flag as a new record has it.
  FundParamsRecord record() const {
    FundParamsRecord r;
    r.service = letter(0);
    // A longer path (shown from an old file, never checked) keeps the old one.
    const std::string path = value(5).size() <= static_cast<size_t>(kScanPathMax) ? value(5) : read.scan_path;
    std::memcpy(r.scan_path, path.data(), std::min<size_t>(path.size(), kScanPathMax));
    std::strncpy(r.master_sector, f[1].value, 5);
    // The order read at the start is kept when the tag list is off, since the form then shows 'F'
    // whatever was stored.
    r.tag_list_order = read.tag_list_order;
    if (yes(6) && !value(7).empty()) {
      r.tag_list_flag = 1;
      std::strncpy(r.tag_list_name, f[7].value, 8);
      r.tag_list_mode = letter(8) == 'R' ? 1 : 0;
      r.tag_list_order = letter(9) == 'F' ? 1 : 0;
    }
    if (yes(10) && !value(11).empty()) {
      r.group_flag = 1;
      std::strncpy(r.group_ticker, f[11].value, 5);
      std::strncpy(r.group_description, f[13].value, 35);
      r.group_first_date = dt_text_to_serial(value(12));
    }
    if (yes(2) && !value(3).empty()) {
      r.urc_flag = 1;
      std::strncpy(r.urc_prefix, f[3].value, 3);
      r.overwrite_flag = letter(4) == 'O' ? 1 : 0;
    }
    return r;
  }

  // The reverse of record(): flags become letters, and the settings of a tag list that is off are
  // shown as their defaults, not as stored.
  void fill(const FundParamsRecord& r) {
    set(0, std::string(1, r.service));
    set(1, r.master_sector);
    set(2, r.urc_flag ? "Y" : "N");
    set(3, r.urc_prefix);
    set(4, r.overwrite_flag ? "O" : "D");
    set(5, r.scan_path);
    set(6, r.tag_list_flag ? "Y" : "N");
    set(7, r.tag_list_flag ? r.tag_list_name : "");
    set(8, r.tag_list_flag && r.tag_list_mode != 1 ? "C" : "R");
    set(9, r.tag_list_flag && r.tag_list_order != 1 ? "S" : "F");
    set(10, r.group_flag ? "Y" : "N");
    set(11, r.group_ticker);
    // Zero stands for no date stored and is replaced by the 48-month default.
    const DayNumber first = r.group_first_date ? r.group_first_date : dt_months_before(prm_params.data_date, 48);
    set(12, dt_serial_to_text(first));
    set(13, r.group_description);
    if (r.service == '@') toggle = "DTI@";
  }
};

}  // namespace

void fund_parameters_screen() {
  // The first and last of these are read only to be handed back with the new service digit at the
  // end.
  int digit5 = 0, service_digit = 5, number21 = 0;
  if (cfg_fund_settings(0, digit5, service_digit, number21) != 0) {
    msg_show(89);
    return;
  }
  ParamsScreen s;
  for (int i = 0; i < kFields; ++i) {
    const FieldSpec& spec = kSpecs[i];
    EntryField& f = s.f[i];
    f.row = static_cast<int16_t>(spec.row);
    f.column = static_cast<int16_t>(spec.column);
    f.type = spec.type;
    f.width = static_cast<uint16_t>(spec.width);
    f.required = static_cast<int16_t>(spec.required);
    f.allowed = spec.allowed;
    f.help = static_cast<int16_t>(spec.help);
    f.prompt = spec.prompt;
  }
  // fill() writes into the value buffers, so it has to come after this call.
  fld_alloc_buffers(s.f, kFields);
  scr_cursor_shape(1, 12, 13);
  scr_scroll_window(0, text_fg(), text_bg(), 0, 0, 23, 78, 0);
  scr_draw_box(0, 23, 0, 78, 3, frame_fg(), frame_bg(), frame_fg(), " Fundamental Parameters ");
  scr_separator_line(9, 0, 78, frame_fg(), frame_bg());

  if (fund_read_params(s.read) != 1) {
    s.read = fund_default_params();
  } else if (s.read.service != '@') {
    // The service digit of the communication settings overrides the record's letter. '@' is left
    // alone because it exists only in the record.
    s.read.service = fund_service_from_code(service_digit);
  }
  s.fill(s.read);
  s.draw_all();
  s.run();

  const FundParamsRecord r = s.record();
  fund_params_write(r);
  if (r.service != '@') {
    int digit = r.service == 'D' ? 0 : r.service == 'I' ? 3 : 5;
    cfg_fund_settings(1, digit5, digit, number21);
  }
  fld_free_buffers(s.f, kFields);
}

void fund_delete_tag_list(std::string_view name) {
  const std::string list(name);
  if (!px_ticker_is_valid(list) ||
      !sys_file_exists(px_file_name(prm_directory(DIR_TICKER), list, ".LST"))) {
    msg_show(91);
    return;
  }
  FundWindow w;
  fund_window_open(w, 10, 5, 70, 13, " Delete Tag List ");
  fund_label(8, 31, "Delete Tag List?:");
  EntryField f;
  fund_yes_no_field(f, 8, 49, 90, "Enter (Y)es to delete the Tag List, (N)o, F1 for help., or Esc..");
  fld_alloc_buffers(&f, 1);
  std::strcpy(f.initial, "Y");
  const int16_t key = fund_edit_answer(f);
  // The answer starts as 'Y', so the key has to be tested as well: Escape must not delete the
  // list.
  if (key != kEsc && f.value[0] == 'Y') sys_delete_file(px_file_name(prm_directory(DIR_TICKER), list, ".LST"));
  fld_free_buffers(&f, 1);
  fund_window_close(w);
}
