// The entry-field editor: the key loop over one field, its drawing and the
// field tables' buffers.
#include "forms/entry_field.h"

#include <cstring>
#include <string_view>

#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/memory.h"
#include "common/message_pager.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "forms/text_edit.h"

namespace {

// Colour settings (system parameter byte 200 + n).
constexpr int kEditFg = 11, kEditBg = 12;
constexpr int kDoneFg = 9, kDoneBg = 10;
constexpr int kClearFg = 0, kClearBg = 1;

// Extended keys.
constexpr int16_t kF1 = 59, kHome = 71, kUp = 72, kPgUp = 73, kLeft = 75, kRight = 77,
                  kEnd = 79, kDown = 80, kPgDn = 81, kIns = 82, kDel = 83, kCtrlLeft = 115,
                  kCtrlRight = 116, kCtrlEnd = 117, kCtrlPgDn = 118, kCtrlHome = 119,
                  kCtrlPgUp = 132;
// Ordinary keys.
constexpr int16_t kCtrlD = 4, kBackspace = 8, kCtrlJ = 10, kCtrlK = 11, kEnter = 13,
                  kCtrlP = 16, kEsc = 27, kCtrlBackspace = 127;

bool is_punct(char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
         (c >= '{' && c <= '~');
}

bool in(char c, std::string_view set) { return c != '\0' && set.find(c) != std::string_view::npos; }

// The state of one edit. Keys go to ordinary or extended, which return true when the edit should
// end. A typed character is first tried out in candidate and copied to text only once accepted, so
// a refused key leaves the text as it was. Both buffers belong to fld_edit_field, which allocates
// and frees them.
struct Editor {
  EntryField& f;
  const int width;
  const int cells;  // positions 0 .. cells - 1
  const char* mask;
  const bool masked;  // D and P: separators of the mask stay in place
  char* text;
  char* candidate;
  int pos = 0;
  bool insert = false;

  int length() const { return static_cast<int>(std::strlen(text)); }

  // Blanks alone survive the trailing-blank cut: they count as no entry.
  bool empty() const { return std::strspn(text, " ") == std::strlen(text); }

  // Only punctuation in the mask counts: "MM/DD/YY" has separators at 2 and 5, while its letters
  // are mere placeholders. Positions past the mask's end are ordinary cells.
  bool separator_at(int i) const {
    return masked && mask && i >= 0 && i < static_cast<int>(std::strlen(mask)) &&
           is_punct(mask[i]);
  }

  // First separator at or after i, or the end of the cells.
  int segment_end(int i) const {
    while (i < cells && !separator_at(i)) ++i;
    return i;
  }

  void redraw() const {
    fld_draw_field(f.row, f.column, scr_color(kEditFg), scr_color(kEditBg), width, mask, text);
  }

  // In a masked field the later segments must not move: deleting at 3 in "12/34/56" gives "12/4
  // /56". In the last segment, or without a mask, the text gets shorter. The position must not be
  // a separator inside the text, or the count end - at - 1 would fall below zero; the key loop
  // fills separators before it reads a key, and Backspace steps over them.
  void delete_at(char* t, int at) const {
    const int len = static_cast<int>(std::strlen(t));
    if (at >= len) return;
    const int end = masked ? segment_end(at) : len;
    if (end >= len) {
      std::memmove(t + at, t + at + 1, static_cast<size_t>(len - at));
    } else {
      // Only the segment closes up; its end takes a blank.
      std::memmove(t + at, t + at + 1, static_cast<size_t>(end - at - 1));
      t[end - 1] = ' ';
    }
  }

  // The caller makes sure that a cell is free, since the text may grow by one. With a full segment
  // it does not grow: '9' inserted at 3 in "12/34" gives "12/93".
  void insert_at(char* t, int at, char c) const {
    const int len = static_cast<int>(std::strlen(t));
    const int end = masked ? segment_end(at) : len + 1;
    if (end > len) {
      std::memmove(t + at + 1, t + at, static_cast<size_t>(len - at) + 1);
    } else if (end > at) {
      // The segment's last character drops off.
      std::memmove(t + at + 1, t + at, static_cast<size_t>(end - at - 1));
    }
    t[at] = c;
  }

  // The text as it would stand with the character stored at the cursor.
  // Separators from the mask always overtype.
  void make_candidate(char c, bool from_mask, bool& inserting) const {
    std::memcpy(candidate, text, static_cast<size_t>(width));
    // For these types a character typed over position 0 starts a new value, so '5' typed over
    // "123" leaves "5". Types C, D, E and P keep the rest of the text.
    if (pos == 0 && !insert && in(f.type, "ABIMNRTU")) candidate[0] = '\0';
    const int len = static_cast<int>(std::strlen(candidate));
    inserting = insert && !from_mask && len < cells;
    if (inserting) {
      insert_at(candidate, pos, c);
    } else {
      if (pos >= len) candidate[pos + 1] = '\0';
      candidate[pos] = c;
    }
  }

  // A P field has a type of its own at each position. Where no letter is given, '\0' falls to the
  // default case of fld_check_char, which refuses the key.
  char position_type() const {
    if (f.type != 'P') return f.type;
    if (!f.position_types || pos >= static_cast<int>(std::strlen(f.position_types))) return '\0';
    return f.position_types[pos];
  }

  // A typed or mask character; true when the last cell was filled.
  bool store(char typed, bool from_mask) {
    const char type = position_type();
    const char c = from_mask ? typed : fld_stored_char(type, typed);
    bool inserting = false;
    make_candidate(c, from_mask, inserting);
    // Only 1 refuses. After a 2 the corrected date digits are already in candidate and reach the
    // text with the copy below.
    if (!from_mask && fld_check_char(type, f, pos, candidate) == 1) {
      snd_beep();
      return false;
    }
    // The text was full, so the character overtyped instead of being inserted, and insert mode is
    // switched off to match.
    if (insert && !from_mask && !inserting) insert = false;
    std::memcpy(text, candidate, static_cast<size_t>(width));
    ++pos;
    redraw();
    return pos >= cells;
  }

  // Keeps the cursor on a cell: with width 9 the last position is 7, and with width 1 the result
  // is 0.
  int clamp_end(int p) const {
    if (p > width - 2) p = width - 2;
    return p < 0 ? 0 : p;
  }

  // Skips blanks to the left, then the word before them: in "BUY NOW" position 6 leads to 4, and 4
  // leads to 0.
  void word_back() {
    while (pos > 0 && text[pos - 1] == ' ') --pos;
    while (pos > 0 && text[pos - 1] != ' ') --pos;
  }

  void word_on() {
    const int len = length();
    int p = pos;
    while (p < len && text[p] != ' ') ++p;
    while (p < len && text[p] == ' ') ++p;
    pos = clamp_end(p);
  }

  // An extended key; true when it ends the edit.
  bool extended(int16_t code) {
    // Only these free-text types move by words; for the others Ctrl-Left acts as Home and
    // Ctrl-Right as End.
    const bool words = f.type == 'A' || f.type == 'U';
    switch (code) {
      case kF1:
        // 0 and below would open or close the message file instead.
        if (f.help > 0) msg_show(f.help);
        return false;
      case kHome:
        pos = 0;
        return false;
      case kEnd:
        pos = clamp_end(length());
        return false;
      case kLeft:
        if (pos == 0) return true;
        --pos;
        while (pos > 0 && separator_at(pos)) --pos;
        // Nothing but separators before: leave, as at position 0.
        if (separator_at(pos)) {
          pos = 0;
          return true;
        }
        return false;
      case kRight:
        // Leaves the field at the end of the text, even with cells still free, or on the last
        // cell.
        if (pos >= length() || pos + 1 > width - 2) return true;
        ++pos;
        return false;
      case kCtrlLeft:
        if (!words) {
          pos = 0;
          return false;
        }
        if (pos == 0) return true;
        word_back();
        return false;
      case kCtrlRight:
        if (!words) {
          pos = clamp_end(length());
          return false;
        }
        if (pos >= length()) return true;
        word_on();
        return false;
      case kIns:
        insert = !insert;
        return false;
      case kDel:
        delete_at(text, pos);
        redraw();
        return false;
      case kUp:
      case kDown:
      case kPgUp:
      case kPgDn:
      case kCtrlHome:
      case kCtrlEnd:
      case kCtrlPgUp:
      case kCtrlPgDn:
        return true;
      default:
        return false;
    }
  }

  // An ordinary key; true when it ends the edit.
  bool ordinary(int16_t code) {
    switch (code) {
      case kBackspace: {
        // Steps back over separators to the last typed cell: with the cursor at 3 in "12/", the
        // '2' is blanked, giving "1 /", and the cursor goes to 1. With no such cell nothing
        // changes.
        int at = pos - 1;
        while (at >= 0 && separator_at(at)) --at;
        if (at >= 0) {
          delete_at(text, at);
          pos = at;
          redraw();
        }
        return false;
      }
      case kCtrlK:
        if (pos < length()) text[pos] = '\0';
        redraw();
        return false;
      case kCtrlD:
        text[0] = '\0';
        pos = 0;
        redraw();
        return false;
      case kEnter:
      case kCtrlJ:
      case kCtrlP:
      case kEsc:
      // Caught before the printable range below, so '+' ends the edit and cannot be typed into a
      // field.
      case '+':
      case kCtrlBackspace:
        return true;
      default:
        if (code >= 32 && code < 127 && cells > 0) return store(static_cast<char>(code), false);
        return false;
    }
  }

  // The display text after the edit, in a buffer of width bytes.
  void display(char* out) const {
    // Works on a copy, because the commas and leading blanks are for the screen only and must not
    // reach the stored value.
    if (f.type == 'M' || f.type == 'N') {
      std::memcpy(out, text, static_cast<size_t>(width));
      fld_format_thousands(out, width);
    } else if (f.type == 'R') {
      txt_right_align_into(out, text, cells);
    } else {
      std::memcpy(out, text, static_cast<size_t>(width));
    }
  }
};

void blank_cells(int row, int column, int count, int fg, int bg) {
  scr_set_cursor(row, column);
  scr_put_cells(count, ' ', fg, bg);
}

}  // namespace

void fld_draw_field(int row, int column, int fg, int bg, int width, const char* mask,
                    const char* text) {
  const int cells = width - 1;
  if (cells <= 0) return;
  // Blanking first removes what a longer text left behind. The text then hides the mask from the
  // left: "12/" over "MM/DD/YY" shows "12/DD/YY".
  blank_cells(row, column, cells, fg, bg);
  if (mask && *mask)
    scr_write_at(row, column, fg, bg, std::string_view(mask, strnlen(mask, cells)));
  if (text && *text)
    scr_write_at(row, column, fg, bg, std::string_view(text, strnlen(text, cells)));
}

void fld_alloc_buffers(EntryField* table, int count) {
  for (int i = 0; i < count; ++i) {
    // A width of 0 still gets one zeroed byte, so both pointers can be read as empty strings.
    const size_t bytes = table[i].width > 0 ? table[i].width : 1;
    table[i].value = static_cast<char*>(mem_alloc_zeroed(bytes, 1));
    table[i].initial = static_cast<char*>(mem_alloc_zeroed(bytes, 1));
  }
}

void fld_free_buffers(EntryField* table, int count) {
  for (int i = 0; i < count; ++i) {
    if (table[i].value) mem_free(table[i].value);
    if (table[i].initial) mem_free(table[i].initial);
    // Cleared pointers make a repeated call harmless, as the null tests above then skip the field.
    table[i].value = nullptr;
    table[i].initial = nullptr;
  }
}

// Loads the initial text, runs the key loop until a key ends the edit, then tidies, clamps and
// stores the text and redraws the field in its finished colours. The ending key is handed back as
// kind and code, so the caller can choose where to go next.
int16_t fld_edit_field(EntryField& f, int16_t& key_code) {
  const int width = f.width > 0 ? f.width : 1;
  char date_mask[9];
  const char* mask = f.mask;
  if (f.type == 'D' && (!mask || !*mask)) {
    fld_date_mask(date_mask);
    mask = date_mask;
  }
  // One spare byte: the candidate may hold a terminator past the last cell.
  Editor e{f,
           width,
           width - 1,
           mask,
           f.type == 'D' || f.type == 'P',
           static_cast<char*>(mem_alloc_zeroed(static_cast<size_t>(width) + 1, 1)),
           static_cast<char*>(mem_alloc_zeroed(static_cast<size_t>(width) + 1, 1))};

  blank_cells(24, 0, 80, scr_color(kEditFg), scr_color(kEditBg));
  if (f.prompt && *f.prompt) {
    const int len = static_cast<int>(std::strlen(f.prompt));
    // A prompt of 20 characters starts at column 30; one of 80 or more starts at 0 and is cut to
    // the row.
    scr_write_at(24, len < 80 ? (80 - len) / 2 : 0, scr_color(kEditFg), scr_color(kEditBg),
                 std::string_view(f.prompt, len < 80 ? len : 80));
  }
  if (f.initial) txt_copy_prefix(f.initial, e.text, e.cells > 0 ? e.cells : 0, width);
  e.redraw();
  kbd_flush();

  int kind = 0;
  int16_t code = 0;
  for (;;) {
    bool ends = false;
    if (e.pos < e.cells && e.separator_at(e.pos)) {
      // Separators fill in by themselves.
      kind = 0;
      // A separator in the last cell also ends the edit, so it is recorded as the ending key, just
      // as a typed character would be.
      code = static_cast<uint8_t>(mask[e.pos]);
      ends = e.store(mask[e.pos], true);
    } else {
      scr_set_cursor(f.row, f.column + e.pos);
      scr_cursor_shape(0, 12, 13);
      kind = kbd_read_key(code);
      scr_cursor_shape(1, 12, 13);
      ends = kind == 1 ? e.extended(code) : e.ordinary(code);
    }
    if (!ends) continue;
    // A required field holds the user until it has an entry, except on Esc. The kind is tested
    // too, because extended keys have a numbering of their own.
    if (f.required && e.empty() && !(kind == 0 && code == kEsc)) {
      snd_beep();
      continue;
    }
    break;
  }

  int len = e.length();
  // A lone separator was filled in by the loop and not typed, so it counts as no entry.
  if (f.type == 'P' && len == 1 && e.separator_at(0)) e.text[0] = '\0';
  if (f.required && e.empty()) e.text[0] = '\0';
  // The clamp rewrites the text itself: with maximum "999", "1200" becomes "999" in both value and
  // display. An empty entry skips it, and f.number keeps its earlier value.
  if (in(f.type, "IMNR") && e.length() > 0)
    f.number = fld_clamp_number(f.maximum, f.minimum, e.text, width);
  // Measured again because the clamp may have changed the text. The loop below leaves one blank of
  // an all-blank text.
  len = e.length();
  while (len > 1 && e.text[len - 1] == ' ') e.text[--len] = '\0';
  // Stored whichever key ended the edit, Esc included; a caller that wants to cancel has to look
  // at the key.
  if (f.value) txt_copy_prefix(e.text, f.value, width - 1, width);

  // The candidate buffer is no longer needed for typing and serves as the display buffer.
  e.display(e.candidate);
  fld_draw_field(f.row, f.column, scr_color(kDoneFg), scr_color(kDoneBg), width, mask,
                 e.candidate);
  mem_free(e.candidate);
  mem_free(e.text);
  blank_cells(24, 0, 80, scr_color(kClearFg), scr_color(kClearBg));
  scr_cursor_shape(1, 12, 13);
  key_code = code;
  return static_cast<int16_t>(kind);
}
