// The Clear Fundamental Data screen and its field rules.
#include "programs/fundamentals/clear_screen.h"

#include <cstring>
#include <string>

#include "common/dos_services.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "forms/entry_field.h"
#include "market/params.h"
#include "market/ticker_name.h"
#include "programs/fundamentals/clear_passes.h"
#include "programs/fundamentals/fund_checks.h"
#include "programs/fundamentals/fund_params.h"
#include "programs/fundamentals/fund_screen.h"
#include "programs/fundamentals/scan_name.h"

namespace {

// The rules below use the indexes directly: 0 and 3 are the yes or no answers, 1 and 4 the kinds,
// 2 and 5 the item names, 6 the scan file and 7 the final question.
constexpr int kFields = 8;
constexpr int kColumn = 43;
constexpr int kScanFileColumn = 48;  // the F of "Scan File"

enum Move { ENTER, DOWN, UP };

// The width counts the terminating zero: 2 holds one letter, 9 an eight-character name and 13 a
// DOS name of eight, a dot and three.
struct FieldSpec {
  int row;
  char type;
  int width;
  int required;
  const char* allowed;
  int help;
  const char* prompt;
  const char* initial;
  int label_column;
  const char* label;
};

constexpr const char* kKindPrompt = "Enter (G)roup, (S)ector, (T)icker, Scan (F)ile, F1 for help, or Esc..";
constexpr const char* kKindPromptNoScan = "Enter (G)roup, (S)ector, (T)icker, F1 for help, or Esc..";
constexpr const char* kNamePrompt = "Enter item name, Blank for all, F1 for help, or Esc..";

const FieldSpec kSpecs[kFields] = {
    {3, 'C', 2, 1, "YNyn", 14, "Enter (Y)es to clear fundamental data, (N)o, F1 for help, or Esc..", "N", 18,
     "Clear Fundamental Data?:"},
    {4, 'C', 2, 1, "GgSsTtFf", 15, kKindPrompt, "T", 30, "Clear Items:"},
    {5, 'U', 9, 0, nullptr, 17, kNamePrompt, "", 32, "Item Name:"},
    {7, 'C', 2, 1, "YNyn", 18, "Enter (Y)es to clear User Report Codes, F1 for help, or Esc.", "N", 17,
     "Clear User Report Codes?:"},
    {8, 'C', 2, 1, "GgSsTtFf", 19, kKindPrompt, "T", 30, "Clear Items:"},
    {9, 'U', 9, 0, nullptr, 21, kNamePrompt, "", 32, "Item Name:"},
    {11, 'U', 13, 0, nullptr, 22,
     "Enter the Scan File name for list of tickers to clear, F1 for help, or Esc..", "", 27,
     "Scan File Name:"},
    {14, 'C', 2, 1, "YNyn", 23, "Enter a (Y)es to process, (N)o, or Esc..", "Y", 32, "Continue?:"},
};

// Each word is padded to nine characters, so a shorter one wipes out "Scan File" completely.
const char* kind_word(char kind) {
  switch (kind) {
    case 'G': return "Group    ";
    case 'S': return "Sector   ";
    case 'F': return "Scan File";
    default: return "Ticker   ";
  }
}

const char* all_text(char kind) {
  switch (kind) {
    case 'G': return "ALL GROUPS";
    case 'S': return "ALL SECTORS";
    default: return "ALL TICKERS";
  }
}

// For these kinds the item name field applies; for 'F' the scan file name takes its place.
bool named_kind(char kind) { return kind == 'G' || kind == 'S' || kind == 'T'; }

struct ClearScreen {
  EntryField f[kFields];
  FundParamsRecord params;

  std::string value(int i) const { return f[i].value; }
  char letter(int i) const { return f[i].value[0]; }
  // The kind and name buffers keep their contents when an answer changes to No, so the kind of a
  // side must be read through fund_kind and codes_kind, which test this first.
  bool yes(int i) const { return letter(i) == 'Y'; }
  // The kind each side clears by, ' ' when that side is not cleared.
  char fund_kind() const { return yes(0) ? letter(1) : ' '; }
  char codes_kind() const { return yes(3) ? letter(4) : ' '; }
  // Needs the buffers from fld_alloc_buffers. The whole field is zeroed and at most width - 1
  // bytes are copied, so text that is too long is cut and stays terminated.
  void set(int i, const std::string& text) {
    std::memset(f[i].value, 0, f[i].width);
    std::memcpy(f[i].value, text.data(), std::min<size_t>(text.size(), f[i].width - 1u));
  }

  void blank(int row, int cells) const {
    fund_label(row, kColumn, std::string(static_cast<size_t>(cells), ' '));
  }
  void draw_value(int i) const { fund_value(f[i].row, kColumn, value(i)); }
  void show_kind(int i) const { fund_value(f[i].row, kColumn, kind_word(letter(i))); }

  // A typed item name names an existing file of its kind; empty is all.
  bool check_name(int i, char kind) {
    const std::string name = value(i);
    if (name.empty()) {
      fund_value(f[i].row, kColumn, all_text(kind));
      return true;
    }
    const bool ticker = kind == 'T';
    // The name is checked before it becomes part of a path. Tickers are looked for as .DTA files,
    // groups and sectors as .IDD files in the group directory.
    const bool exists = px_ticker_is_valid(name) &&
                        sys_file_exists(px_file_name(prm_directory(ticker ? DIR_TICKER : DIR_GROUP), name,
                                                     ticker ? ".DTA" : ".IDD"));
    if (!exists) {
      msg_show(ticker ? 24 : kind == 'G' ? 25 : 26);
      set(i, "");
      blank(f[i].row, 12);
      return false;
    }
    // Groups and sectors must pass one more check. When that fails the typed name stays in the
    // field, whereas a name without a file is erased above.
    return ticker || fund_check_master_sector(name, kind, 1) == 1;
  }

  bool check_scan_name() {
    std::string name = value(6);
    if (name.empty()) {
      snd_beep();
      return false;
    }
    // The name is written back and redrawn whatever the result, so the field shows what the call
    // left in it.
    const int ok = fund_complete_scan_name(name, params.service, params.scan_path);
    set(6, name);
    draw_value(6);
    return ok == 1;
  }

  // The scan file name field reached while empty starts from FS_FILE.TXT.
  int to_scan_name() {
    // A name already typed is kept. The index is returned so that callers can use the call
    // directly as their next field.
    if (value(6).empty()) {
      std::string last;
      fund_read_scan_name(last);
      set(6, last);
    }
    return 6;
  }

  void run_clearing() {
    FundClearRequest q;
    q.fundamentals = yes(0);
    q.fund_kind = fund_kind();
    // A name typed before the kind was changed to 'F' is still in its buffer; this test keeps it
    // out of the request.
    if (named_kind(q.fund_kind)) q.fund_name = value(2);
    q.codes = yes(3);
    q.codes_kind = codes_kind();
    if (named_kind(q.codes_kind)) q.codes_name = value(5);
    if (q.fund_kind == 'F' || q.codes_kind == 'F') q.scan_file = value(6);
    fund_clear_request(q, params.scan_path, params.service);
  }

  // The field rules on leaving the current field: the next field.
  int next(int cur, Move m) {
    switch (cur) {
      case 0:
        // With the answer No, the kind and name shown for this side are wiped from the screen,
        // though their buffers are not.
        if (!yes(0)) {
          blank(4, 12);
          blank(5, 12);
        }
        if (m == UP) return 0;
        if (!yes(0)) return 3;
        show_kind(1);
        return 1;
      case 1:
      case 4: {
        show_kind(cur);
        if (m == UP) return cur - 1;
        // A scan file needs no item name. The fundamentals side moves on to the report code
        // question and leaves the file name for later, so both sides can share one file.
        if (letter(cur) == 'F') {
          blank(f[cur + 1].row, 12);
          return cur == 1 ? 3 : to_scan_name();
        }
        // Removes an earlier name or "ALL" text, which may belong to a different kind.
        blank(f[cur + 1].row, 12);
        return cur + 1;
      }
      case 2:
        // The check also applies when moving up, so a refused name cannot be left behind. After a
        // missing file the field is empty, and leaving it again means all.
        if (!check_name(2, letter(1))) return 2;
        return m == UP ? 1 : 3;
      case 3:
        if (!yes(3)) {
          blank(8, 10);
          blank(9, 12);
        }
        // Up returns to the last field in use on the fundamentals side: the name for a named kind,
        // the kind for 'F', or the first question when the answer there is No.
        if (m == UP) return yes(0) ? (named_kind(letter(1)) ? 2 : 1) : 0;
        if (yes(3)) {
          show_kind(4);
          return 4;
        }
        // Codes are not cleared here, so the file name is asked for only if the fundamentals side
        // uses it. Down enters that field as it stands; Enter fills an empty one from the stored
        // name first.
        if (fund_kind() != 'F') return 7;
        return m == DOWN ? 6 : to_scan_name();
      case 5:
        if (!check_name(5, letter(4))) return 5;
        if (m == UP) return 4;
        return fund_kind() == 'F' || codes_kind() == 'F' ? to_scan_name() : 7;
      case 6:
        if (!check_scan_name()) return 6;
        if (m != UP) return 7;
        // With codes by scan file the name field 5 was skipped on the way down, so it is skipped
        // on the way up too.
        return !yes(3) ? 3 : letter(4) == 'F' ? 4 : 5;
      default:
        if (m == UP) return !yes(3) ? 3 : letter(4) == 'F' ? 6 : 5;
        // Any answer but 'Y' stays on this question; Up, PgUp or Esc leave it. After a clearing
        // the screen starts again at the first question with its values kept.
        if (!yes(7)) return 7;
        run_clearing();
        return 0;
    }
  }

  void run() {
    int current = 0;
    for (;;) {
      EntryField& field = f[current];
      // The edited letter must sit on the letter that selects the kind. In "Scan File" drawn from
      // column 43 the F is at 43 + 5 = 48.
      if (current == 1 || current == 4) field.column = letter(current) == 'F' ? kScanFileColumn : kColumn;
      // An empty name shows as "ALL TICKERS" or the like; that text is wiped before editing so it
      // does not mix with what is typed.
      if ((current == 2 || current == 5) && value(current).empty()) blank(field.row, 12);
      const FundEditEnd end = fund_edit_turn(field);
      if (end == FUND_END_ESC) return;
      // Goes straight to the first field without the leaving rules, so the current field is not
      // checked.
      if (end == FUND_END_PGUP) {
        current = 0;
        continue;
      }
      const Move m = end == FUND_END_UP ? UP : end == FUND_END_DOWN ? DOWN : ENTER;
      current = next(current, m);
    }
  }
};

}  // namespace

void fund_clear_data_screen() {
  ClearScreen s;
  for (int i = 0; i < kFields; ++i) {
    const FieldSpec& spec = kSpecs[i];
    EntryField& f = s.f[i];
    f.row = static_cast<int16_t>(spec.row);
    f.column = kColumn;
    f.type = spec.type;
    f.width = static_cast<uint16_t>(spec.width);
    f.required = static_cast<int16_t>(spec.required);
    f.allowed = spec.allowed;
    f.help = static_cast<int16_t>(spec.help);
    f.prompt = spec.prompt;
  }
  fld_alloc_buffers(s.f, kFields);
  // Initial values can go in only now, since set writes into the buffers just allocated.
  for (int i = 0; i < kFields; ++i) s.set(i, kSpecs[i].initial);
  scr_cursor_shape(1, 12, 13);
  scr_scroll_window(0, text_fg(), text_bg(), 0, 0, 23, 78, 0);
  scr_draw_box(0, 23, 0, 78, 3, frame_fg(), frame_bg(), frame_fg(), " Clear Fundamental Data ");
  scr_separator_line(16, 0, 78, frame_fg(), frame_bg());
  // Only the yes or no answers are drawn; kinds and names appear once their side is turned on.
  for (int i : {0, 3, 7}) s.draw_value(i);
  // The labels and allowed kinds depend on the service in the parameters, so without them the
  // screen cannot go on, and the buffers are released before returning.
  if (fund_read_params(s.params) != 1) {
    msg_show(64);
    fld_free_buffers(s.f, kFields);
    return;
  }
  const char service = s.params.service;
  for (int i = 0; i < kFields; ++i)
    if (i != 6 || service == 'T' || service == '@')
      fund_label(kSpecs[i].row, kSpecs[i].label_column, kSpecs[i].label);
  // For other services 'F' is removed from both kind fields, with help and prompt to match. Since
  // field 6 is entered only through a kind of 'F', it is then out of reach.
  if (service != 'T') {
    for (int i : {1, 4}) {
      s.f[i].allowed = "GgSsTt";
      s.f[i].help = static_cast<int16_t>(i == 1 ? 16 : 20);
      s.f[i].prompt = kKindPromptNoScan;
    }
  }
  s.run();
  fld_free_buffers(s.f, kFields);
}
