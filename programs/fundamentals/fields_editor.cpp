// The Fundamental Fields editor.
#include "programs/fundamentals/fields_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "forms/entry_field.h"
#include "programs/fundamentals/catalogue_dialogs.h"
#include "programs/fundamentals/field_catalogues.h"
#include "programs/fundamentals/fields_load.h"
#include "programs/fundamentals/fund_fields.h"
#include "programs/fundamentals/fund_params.h"
#include "programs/fundamentals/fund_screen.h"

namespace {

// Edits the fundamental field list on a full screen: the list scrolls in the upper box and one
// field at a time is entered column by column on the line below. The entry function reads the
// parameters and files, fills a FieldsEditor and hands control to its key loop. Typing an existing
// display order copies that field into the line; leaving the last needed column stores the line
// back into the list. The list, its first shown row, the line and the name of the field that owns
// the report code prefix are shared by all these steps. Files are written once, after the loop
// ends.
constexpr int kColumns = 9;
// The list fills screen rows 5 to 17 inside the box that ends at row 18; the entry line is the
// middle row of the box from 20 to 22.
constexpr int kListTop = 5, kListRows = 13, kLineRow = 21;
constexpr int16_t kEsc = 27, kCtrlEnter = 10, kCtrlBackspace = 127;
// These are scan codes of extended keys and overlap with characters: 72 is also the letter H. They
// mean a movement key only when the field editor reports kind 1.
constexpr int16_t kUp = 72, kDown = 80, kPgUp = 73, kPgDn = 81, kLeft = 75, kRight = 77;
constexpr int16_t kCtrlHome = 119, kCtrlEnd = 117, kCtrlPgUp = 132, kCtrlPgDn = 118;

// The order is the order of entry. The values index line and kColumnAt, the arrows step by adding
// or taking 1, and the tests against RANK and PREFIX rely on which columns come later.
enum Column { ORDER, NAME, DESCRIPTION, RANK, RANK_ORDER, SOURCE, WEIGHT, PREFIX, OVERWRITE };

// The headings and the list rows repeat these screen columns as plain numbers, so a change here
// has to be made there too.
const int kColumnAt[kColumns] = {2, 11, 23, 37, 40, 52, 66, 72, 77};

// The texts are padded to 13 characters so that a shorter word fully covers a longer one drawn
// before it.
const char* source_text(char s) {
  switch (s) {
    case 'M': return "Master Sector";
    case 'S': return "Sector       ";
    case 'G': return "Group        ";
    case 'D': return "Data Base    ";
    case 'F': return "Scan File    ";
    default: return "             ";
  }
}
const char* order_text(char o) { return o == 'A' ? "Ascending " : "Descending"; }

// The width counts the closing zero byte: a width of 2 takes one letter. The value buffers do not
// exist until fld_alloc_buffers has run on the field.
EntryField column_field(int column, char type, int width, int required, const char* allowed, int help,
                        const char* prompt) {
  EntryField f;
  f.row = kLineRow;
  f.column = static_cast<int16_t>(kColumnAt[column]);
  f.type = type;
  f.width = static_cast<uint16_t>(width);
  f.required = static_cast<int16_t>(required);
  f.allowed = allowed;
  f.help = static_cast<int16_t>(help);
  f.prompt = prompt;
  return f;
}

// A window of one answer field.
struct AskWindow {
  int left = 10, top = 5, right = 70, bottom = 13;
  const char* title;
  // Two places are fixed; a window with one label passes a null text for the second, which is
  // skipped when drawing.
  struct {
    int row, column;
    const char* text;
  } labels[2];
  int row, column;  // the answer
  const char* allowed;
  int help;
  const char* initial;
  const char* prompt;
  const char* shown = nullptr;  // written at the answer's place first
};

// The answer, or 0 after ESC.
char ask(const AskWindow& a) {
  FundWindow w;
  fund_window_open(w, a.left, a.top, a.right, a.bottom, a.title);
  for (const auto& l : a.labels)
    if (l.text) fund_label(l.row, l.column, l.text);
  if (a.shown) fund_value(a.row, a.column, a.shown);
  // Only one letter fits, so the initial text copied in below must not be longer than that.
  EntryField f = column_field(0, 'C', 2, 1, a.allowed, a.help, a.prompt);
  f.row = static_cast<int16_t>(a.row);
  f.column = static_cast<int16_t>(a.column);
  fld_alloc_buffers(&f, 1);
  std::strcpy(f.initial, a.initial);
  const int16_t key = fund_edit_answer(f);
  // The letter has to be taken before the buffers are freed. Zero can stand for ESC because the
  // field is a required one.
  const char answer = key == kEsc ? 0 : f.value[0];
  fld_free_buffers(&f, 1);
  fund_window_close(w);
  return answer;
}

struct FieldsEditor {
  // The list index is not the display order: fields are looked up by the number or name in their
  // records.
  FundFieldList list;
  char service = 'D';
  bool rating_codes = false;
  // Name of the one field that may have a User Report Code prefix, empty when there is none. It is
  // kept as a name because indexes shift when fields are erased.
  std::string prefix_field;
  int top = 0;
  EntryField line[kColumns];
  // The ProSearch code of the field on the line. No column shows it, so it is carried here from
  // the name check or the loaded field until the line is stored.
  float code = 0;
  int column = ORDER;

  bool scan_service() const { return service == 'T' || service == '@'; }
  std::string value(int c) const { return line[c].value; }
  char letter(int c) const { return line[c].value[0]; }
  void set(int c, const std::string& text) {
    // Clears the whole buffer first, then copies at most width - 1 characters, so the value ends
    // in a zero byte and keeps nothing of a longer earlier text.
    std::memset(line[c].value, 0, line[c].width);
    std::memcpy(line[c].value, text.data(), std::min<size_t>(text.size(), line[c].width - 1u));
  }

  void make_line() {
    // The name field has another type for the scan services because ProSearch names mix cases,
    // such as "%cELt", and are looked up exactly.
    const bool upper = !scan_service();
    line[ORDER] = column_field(ORDER, 'I', 3, 0, nullptr, upper ? 67 : 66,
                               "Enter display number, Ctrl <Enter>, Ctrl <Backspace>, or F1 for help.");
    line[ORDER].minimum = "1";
    line[ORDER].maximum = "25";
    line[NAME] = column_field(NAME, upper ? 'U' : 'A', 11, 0, nullptr, 54,
                              "Enter field name, Ctrl <Enter> for telephone field, Ctrl <Backspace>, or F1.");
    line[DESCRIPTION] = column_field(DESCRIPTION, 'A', 12, 0, nullptr, 68, "Enter field description or F1 for help.");
    line[RANK] = column_field(RANK, 'C', 2, 1, "YNyn", 55,
                              "Enter (Y)es or (N)o to rank this field, Esc. or F1 for help.");
    line[RANK_ORDER] = column_field(RANK_ORDER, 'C', 2, 1, "AaDd", 56,
                                    "Enter (A)scending rank or (D)escending rank, Esc. or F1 for help.");
    line[SOURCE] =
        scan_service()
            ? column_field(SOURCE, 'C', 2, 1, "MmSsDdGgFf", 57,
                           "Rank from (M)aster Sector,(S)ector,(Group),(D)atabase,Scan(F)ile,or F1 for help")
            : column_field(SOURCE, 'C', 2, 1, "MmSsDdGg", 65,
                           "Rank from (M)aster Sector,(S)ector,(Group),(D)atabase or F1 for help");
    line[WEIGHT] = column_field(WEIGHT, 'I', 3, 0, nullptr, 58,
                                "Enter weight for computing fundamental rating, blank for none, or F1 for help.");
    line[WEIGHT].minimum = "1";
    line[WEIGHT].maximum = "99";
    line[PREFIX] = column_field(PREFIX, 'U', 4, 0, nullptr, 59,
                                "Enter User Report Code prefix, blank for none, Esc. or F1 for help.");
    line[OVERWRITE] = column_field(OVERWRITE, 'C', 2, 1, "YNyn", 60,
                                   "Enter (Y)es or (N)o to overwrite existing User Report Codes, or F1 for help.");
    fld_alloc_buffers(line, kColumns);
  }

  void draw_frame() const {
    scr_scroll_window(0, text_fg(), text_bg(), 0, 0, 23, 79, 0);
    scr_draw_box(0, 18, 0, 79, 3, frame_fg(), frame_bg(), frame_fg(), " Fundamental Fields ");
    scr_draw_box(20, 22, 0, 79, 3, frame_fg(), frame_bg(), frame_fg(), "");
    scr_separator_line(4, 0, 79, frame_fg(), frame_bg());
    const struct {
      int column;
      const char *top, *bottom;
    } headings[] = {{2, "display", "order"}, {11, "field", "name"}, {23, "", "description"},
                    {37, "", "r"},          {40, "rank", "order"}, {52, "rank", "source"},
                    {66, "f", "wt"},        {72, "urc", "pfx"},    {77, "", "o"}};
    for (const auto& h : headings) {
      fund_label(2, h.column, h.top);
      fund_label(3, h.column, h.bottom);
    }
  }

  void draw_row(int row, const FundField* f) const {
    fund_blank(row, 1, 78);
    if (!f) return;
    const FundFieldRecord& r = f->record;
    char order[8];
    std::snprintf(order, sizeof order, "%2d", r.display_order);
    fund_value(row, 2, order);
    fund_value(row, 11, r.name);
    fund_value(row, 23, f->description);
    fund_value(row, 37, std::string(1, r.rank_flag ? r.rank_flag : ' '));
    // The remaining columns mean something only for a ranked field, so they stay blank here even
    // though the record still holds values for them.
    if (r.rank_flag != 'Y') return;
    fund_value(row, 40, order_text(r.rank_order));
    fund_value(row, 52, source_text(r.rank_source));
    if (r.weight > 0) fund_value(row, 66, std::to_string(r.weight));
    if (r.urc_prefix[0]) {
      // With rating codes on, the prefix and overwrite letter are drawn in the way of labels
      // instead of values.
      auto put = rating_codes ? fund_label : fund_value;
      put(row, 72, r.urc_prefix);
      put(row, 77, std::string(1, r.overwrite));
    }
  }
  void show_list() const {
    // All 13 rows are drawn, also those past the end of the list, so that rows left over from a
    // longer list are wiped.
    for (int i = 0; i < kListRows; ++i) {
      const size_t at = static_cast<size_t>(top + i);
      draw_row(kListTop + i, at < list.size() ? &list[at] : nullptr);
    }
  }
  // The lower limit of 0 matters for short lists: 5 fields would give -8, and std::clamp requires
  // its upper bound not to be below its lower one.
  int last_top() const { return std::max(0, static_cast<int>(list.size()) - kListRows); }
  void scroll(int16_t key) {
    if (key == kUp) top -= 1;
    if (key == kDown) top += 1;
    if (key == kPgUp || key == kCtrlPgUp) top -= kListRows;
    if (key == kPgDn || key == kCtrlPgDn) top += kListRows;
    if (key == kCtrlHome) top = 0;
    if (key == kCtrlEnd) top = last_top();
    // One clamp serves all keys. With 20 fields the last top is 7, so a page down from 0 first
    // gives 13 and then 7, which shows a full last page.
    top = std::clamp(top, 0, last_top());
    show_list();
  }

  void draw_line_value(int c) const {
    if (c == RANK_ORDER && letter(c)) {
      fund_value(kLineRow, 40, order_text(letter(c)));
    } else if (c == SOURCE && letter(c)) {
      fund_value(kLineRow, 52, source_text(letter(c)));
    } else {
      fld_draw_field(kLineRow, kColumnAt[c], scr_color(kFundValueFg), scr_color(kFundValueBg), line[c].width,
                     nullptr, line[c].value);
    }
  }
  void draw_line() const {
    fund_blank(kLineRow, 1, 78);
    // The columns after the rank flag appear only once the field is ranked with 'Y'.
    for (int c = 0; c < kColumns; ++c)
      if (c <= RANK || letter(RANK) == 'Y') draw_line_value(c);
  }
  void clear_line() {
    for (int c = 0; c < kColumns; ++c) set(c, "");
    code = 0;
    column = ORDER;
    draw_line();
  }

  int index_of_order(int order) const {
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].record.display_order == order) return static_cast<int>(i);
    return -1;
  }
  int index_of_name(const std::string& name) const {
    for (size_t i = 0; i < list.size(); ++i)
      if (name == list[i].record.name) return static_cast<int>(i);
    return -1;
  }

  // Enter on the display order: the field of that order, or a new one.
  void load_line(int order) {
    const int at = index_of_order(order);
    // An unused order starts as an unranked field with descending order, Master Sector source and
    // no overwriting, so the later columns have valid letters if ranking is chosen.
    const FundField defaults = [] {
      FundField f;
      f.record.rank_flag = 'N';
      f.record.rank_order = 'D';
      f.record.rank_source = 'M';
      f.record.overwrite = 'N';
      return f;
    }();
    const FundField& f = at >= 0 ? list[static_cast<size_t>(at)] : defaults;
    set(NAME, f.record.name);
    set(DESCRIPTION, f.description);
    set(RANK, std::string(1, f.record.rank_flag));
    set(RANK_ORDER, std::string(1, f.record.rank_order));
    set(SOURCE, std::string(1, f.record.rank_source));
    set(WEIGHT, f.record.weight > 0 ? std::to_string(f.record.weight) : "");
    set(PREFIX, f.record.urc_prefix);
    set(OVERWRITE, std::string(1, f.record.overwrite ? f.record.overwrite : 'N'));
    code = f.record.code;
    // Scrolls only if the field is out of view. With 25 fields, top 0 and index 20, top becomes
    // 12, because 20 is cut to the last top, and the field appears in the ninth row.
    if (at >= 0 && (at < top || at >= top + kListRows)) {
      top = std::clamp(at, 0, last_top());
      show_list();
    }
    draw_line();
  }

  // Has to be called before the field is erased, since it reads the name through the index.
  void forget_prefix_of(int at) {
    if (at >= 0 && prefix_field == list[static_cast<size_t>(at)].record.name) prefix_field.clear();
  }

  void store_line() {
    const int order = std::atoi(line[ORDER].value);
    const std::string name = value(NAME);
    const int clash = index_of_order(order);
    // The same name under the same order is a plain edit and asks nothing. A different name on a
    // taken order asks whether to replace that field.
    if (clash >= 0 && name != list[static_cast<size_t>(clash)].record.name) {
      AskWindow a{34, 9, 70, 17, " Insert Field? ",
                  {{12, 36, "Would you like to Replace this"}, {13, 36, "field over the existing field?:"}},
                  13, 68, "YyNn", 69, "Y",
                  "Enter (Y)es to Replace this field over the exisitng field, (N)o or F1 for help."};
      if (ask(a) == 'Y') {
        forget_prefix_of(clash);
        list.erase(list.begin() + clash);
      } else {
        // Any answer but 'Y', ESC included, inserts: fields from this order on move up by one, and
        // one pushed past kFundFieldsMax is dropped. With order 3 taken, 3 becomes 4 and 4 becomes
        // 5. The index stays put after an erase because the next field has moved into its place.
        for (size_t i = 0; i < list.size();) {
          FundFieldRecord& r = list[i].record;
          if (r.display_order >= order) ++r.display_order;
          if (r.display_order > kFundFieldsMax) {
            forget_prefix_of(static_cast<int>(i));
            list.erase(list.begin() + static_cast<long>(i));
          } else {
            ++i;
          }
        }
      }
    }
    // Looked up only now, because the steps above may have erased fields. A name already in the
    // list is updated in place, so storing it under another order moves the field instead of
    // doubling it.
    int at = index_of_name(name);
    if (at < 0) {
      list.push_back(FundField{});
      at = static_cast<int>(list.size()) - 1;
    }
    FundField& f = list[static_cast<size_t>(at)];
    FundFieldRecord& r = f.record;
    // Going through long drops any fraction of the code.
    r.code = static_cast<float>(static_cast<long>(code));
    r.display_order = static_cast<int16_t>(order);
    std::memset(r.name, 0, sizeof r.name);
    std::memcpy(r.name, name.data(), std::min<size_t>(name.size(), 10));
    std::memset(f.description, 0, sizeof f.description);
    const std::string description = fund_without_marks(value(DESCRIPTION));
    std::memcpy(f.description, description.data(), std::min<size_t>(description.size(), 11));
    r.weight = static_cast<int16_t>(std::atoi(line[WEIGHT].value));
    r.rank_flag = letter(RANK);
    // A letter left blank gets the same default that a new line starts with.
    r.rank_order = letter(RANK_ORDER) ? letter(RANK_ORDER) : 'D';
    r.rank_source = letter(SOURCE) ? letter(SOURCE) : 'M';
    r.overwrite = letter(OVERWRITE) ? letter(OVERWRITE) : 'N';
    std::memset(r.urc_prefix, 0, sizeof r.urc_prefix);
    const bool ranked = r.rank_flag == 'Y';
    // The prefix is copied only for a ranked field; for others it stays cleared, and the next line
    // gives up the ownership.
    if (ranked) std::strncpy(r.urc_prefix, line[PREFIX].value, 3);
    if (!ranked && prefix_field == name) prefix_field.clear();
    fund_tidy_fields(list);
    if (ranked && r.urc_prefix[0] == 0 && prefix_field == name) prefix_field.clear();
    // Keeps the rule of one prefix in the list: the new owner takes it over and the former one's
    // prefix is wiped, with message 98 unless rating codes are on, when message 86 has already
    // been shown.
    if (ranked && line[PREFIX].value[0]) {
      if (rating_codes) msg_show(86);
      if (!prefix_field.empty() && prefix_field != name) {
        if (const int other = index_of_name(prefix_field); other >= 0)
          std::memset(list[static_cast<size_t>(other)].record.urc_prefix, 0, 4);
        if (!rating_codes) msg_show(98);
      }
      prefix_field = name;
    }
    top = 0;
    show_list();
    clear_line();
  }

  void pick_catalogue() {
    std::string name, description, code_text = "0";
    // Stays -1 when the type question is left with ESC, so the line is not touched.
    int chosen = -1;
    if (service == 'T') {
      AskWindow a{10, 5, 70, 13, " Field Type ", {{8, 29, "Load: "}, {0, 0, nullptr}}, 8, 35, "PpAa", 95, "P",
                  "Enter (P)roSearch Field or (A) ORV Fundamental Field, or F1 for help.", "ProSearch Fields"};
      const char type = ask(a);
      if (type == 'P') chosen = fund_pick_prosearch_field(name, description, code_text);
      if (type == 'A') chosen = fund_pick_builtin_field(name, description);
    } else {
      chosen = fund_pick_builtin_field(name, description);
    }
    if (chosen < 0) return;
    set(NAME, name);
    set(DESCRIPTION, description);
    // A built-in field picked under service 'T' leaves the text at "0" and so gets code 0. The
    // cursor stays on the name, and Enter there still runs the name check.
    if (service == 'T') code = static_cast<float>(std::atoi(code_text.c_str()));
    draw_line_value(NAME);
    draw_line_value(DESCRIPTION);
  }

  // Restores the single-prefix rule on a list from outside the editor: the first field with a
  // prefix keeps it and becomes the owner, later ones lose theirs.
  void first_prefix_rule() {
    prefix_field.clear();
    for (FundField& f : list) {
      if (!f.record.urc_prefix[0]) continue;
      if (prefix_field.empty()) prefix_field = f.record.name;
      else std::memset(f.record.urc_prefix, 0, 4);
    }
  }

  // An ordinary key ended the column's edit: its check, then the column
  // it leads to (the line may be stored).
  void leave_by_enter() {
    // A bare return leaves the column unchanged, so the key loop edits the same column again; this
    // is how empty or unknown entries are refused.
    switch (column) {
      case ORDER:
        if (value(ORDER).empty()) return;
        load_line(std::atoi(line[ORDER].value));
        column = NAME;
        return;
      case NAME: {
        if (value(NAME).empty()) return;
        std::string code_text;
        if (!fund_field_name_known(service, value(NAME), code_text)) {
          set(NAME, "");
          draw_line_value(NAME);
          return;
        }
        code = static_cast<float>(std::atof(code_text.c_str()));
        column = DESCRIPTION;
        return;
      }
      case DESCRIPTION:
        set(DESCRIPTION, fund_without_marks(value(DESCRIPTION)));
        draw_line_value(DESCRIPTION);
        column = RANK;
        return;
      case RANK:
        // An unranked field needs no more columns and is stored at once.
        if (letter(RANK) == 'N') return store_line();
        draw_line();
        column = RANK_ORDER;
        return;
      case RANK_ORDER:
      case SOURCE:
        draw_line_value(column);
        ++column;
        return;
      case WEIGHT:
        column = PREFIX;
        return;
      case PREFIX:
        // Cuts the prefix at its first blank: "A B" becomes "A", and a leading blank leaves
        // nothing, which counts as no prefix and stores the line without asking about overwriting.
        if (const size_t blank = value(PREFIX).find(' '); blank != std::string::npos)
          set(PREFIX, value(PREFIX).substr(0, blank));
        if (value(PREFIX).empty()) return store_line();
        draw_line_value(PREFIX);
        column = OVERWRITE;
        return;
      default:
        return store_line();
    }
  }

  void move_left() {
    if (column == ORDER) return;
    // Blanks screen columns 40 to 78, where the rank details of an earlier 'Y' may still stand.
    if (column == RANK && letter(RANK) == 'N') fund_blank(kLineRow, 40, 39);
    if (column == PREFIX && value(PREFIX).empty()) {
      set(OVERWRITE, "N");
      fund_blank(kLineRow, 72, 7);
    }
    draw_line_value(column);
    --column;
  }
  void move_right() {
    if (column == ORDER) {
      if (value(ORDER).empty()) return;
      // Loads the line from the list again, so going back to the order and then right drops
      // changes not yet stored.
      load_line(std::atoi(line[ORDER].value));
      column = NAME;
      return;
    }
    draw_line_value(column);
    column = column >= PREFIX ? ORDER : column + 1;
  }

  // The rank order and source are edited on the first letter of their word.
  void place_column_field() {
    if (column == RANK_ORDER) {
      fund_value(kLineRow, 40, order_text(letter(RANK_ORDER)));
    } else if (column == SOURCE) {
      fund_value(kLineRow, 52, source_text(letter(SOURCE)));
      // The cursor has to sit on the letter that is edited. In "Scan File" the F is five places
      // in, hence 52 + 5 = 57; the other words begin with their letter.
      line[SOURCE].column = letter(SOURCE) == 'F' ? 57 : 52;
    }
  }

  void run() {
    for (;;) {
      place_column_field();
      EntryField& f = line[column];
      // The current value becomes the starting text, so coming back to a column shows what was
      // entered before.
      std::strcpy(f.initial, f.value);
      int16_t key = 0;
      const int kind = fld_edit_field(f, key);
      // Undoes the shift made for the "Scan File" word before the key is handled.
      line[SOURCE].column = 52;
      if (kind == 1) {
        if (key == kLeft) move_left();
        else if (key == kRight) move_right();
        else if (key == kUp || key == kDown || key == kPgUp || key == kPgDn || key == kCtrlPgUp ||
                 key == kCtrlPgDn || key == kCtrlHome || key == kCtrlEnd) {
          scroll(key);
          column = ORDER;
        }
        continue;
      }
      if (key == kEsc) {
        // ESC on the order column is the only way out of the loop. Elsewhere it empties the order
        // and returns to it, and the line is not stored.
        if (column == ORDER) return;
        set(ORDER, "");
        draw_line_value(ORDER);
        column = ORDER;
        continue;
      }
      if (key == kCtrlEnter && (column == ORDER || column == NAME)) {
        if (column == NAME) {
          pick_catalogue();
          continue;
        }
        FundParamsRecord p;
        // If the parameters cannot be read now, the dialog still opens with an empty record's scan
        // path.
        if (fund_read_params(p) != 1) p = FundParamsRecord{};
        if (fund_load_fields_dialog(list, service, p.scan_path)) {
          first_prefix_rule();
          top = 0;
        }
        show_list();
        continue;
      }
      if (key == kCtrlBackspace) {
        // On the order column this offers to delete the whole list. On the other columns it
        // deletes the field with the line's display order, without a question.
        if (column == ORDER && !list.empty()) {
          AskWindow a{10, 5, 70, 13, " Delete Fields ", {{8, 29, "Delete all fields?:"}, {0, 0, nullptr}}, 8, 49,
                      "YNyn", 96, "Y",
                      "Enter (Y)es to delete all fundamental fields, (N)o, F1 for help., or Esc.."};
          if (ask(a) == 'Y') {
            list.clear();
            prefix_field.clear();
            top = 0;
          }
        } else if (const int at = index_of_order(std::atoi(line[ORDER].value)); at >= 0) {
          forget_prefix_of(at);
          list.erase(list.begin() + at);
          // The list is one shorter, so the old top may lie beyond the last full page.
          top = std::clamp(top, 0, last_top());
        }
        show_list();
        clear_line();
        continue;
      }
      leave_by_enter();
    }
  }
};

}  // namespace

void fund_fields_editor() {
  FundParamsRecord params;
  if (fund_read_params(params) != 1) {
    msg_show(64);
    return;
  }
  FieldsEditor e;
  e.service = params.service;
  e.rating_codes = params.urc_flag == 1;
  e.make_line();
  e.draw_frame();
  fund_read_fields(e.list);
  // An empty list has no prefix to settle and no descriptions to read.
  if (!e.list.empty()) {
    e.first_prefix_rule();
    fund_read_descriptions(e.list);
  }
  e.show_list();
  e.draw_line();
  e.run();
  // Runs however the session went: leaving the editor has no path that discards the changes.
  fund_write_fields(e.list);
  fld_free_buffers(e.line, kColumns);
}
