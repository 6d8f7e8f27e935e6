// Numeric entry field.
#include "common/number_field.h"

#include "common/dos_services.h"
#include "common/keyboard.h"
#include "common/screen.h"

namespace {

// Reads keys one by one into a small buffer, echoing what is accepted, until an exit key, the
// extra character or a full field ends the entry, and then converts and range-checks the number.
// The table pairs each exit bit with the kind and code that kbd_read_key reports. The result is
// the ending key's code or a negative status.
struct ExitKey {
  int bit;
  int kind;
  int16_t code;
};

// The order matters: the mask is decoded by subtracting each value that still fits, so a larger
// value must stand before smaller ones. The count of 11 is repeated in the loops below.
constexpr ExitKey kExitKeys[] = {
    {FIELD_EXIT_DOWN, 1, 80},      {FIELD_EXIT_UP, 1, 72},   {FIELD_EXIT_RIGHT, 1, 77},
    {FIELD_EXIT_LEFT, 1, 75},      {FIELD_EXIT_END, 1, 79},  {FIELD_EXIT_HOME, 1, 71},
    {FIELD_EXIT_SHIFT_TAB, 1, 15}, {FIELD_EXIT_TAB, 0, 9},   {FIELD_EXIT_PGDN, 1, 81},
    {FIELD_EXIT_PGUP, 1, 73},      {FIELD_EXIT_ENTER, 0, 13},
};

constexpr int16_t kBackspace = 8;
constexpr int16_t kDelScan = 83;

void echo(char ch) {
  scr_put_char(1, static_cast<uint8_t>(ch));
  scr_cursor_right();
}

}  // namespace

int16_t scr_number_field(int max_digits, int exit_mask, int extra_exit_char, int beep,
                         int editing_keys, int16_t& value, int keep_going, int minimum,
                         int maximum) {
  if (max_digits < 1 || max_digits > 6) return -1;
  if (minimum > maximum) return -3;
  bool active[11] = {};
  int rest = exit_mask;
  for (int i = 0; i < 11; ++i)
    if (rest >= kExitKeys[i].bit) {
      active[i] = true;
      rest -= kExitKeys[i].bit;
    }
  // 0 allows Backspace only, 1 Del only, -1 neither, and other values both.
  const bool backspace_edits = editing_keys != -1 && editing_keys != 1;
  const bool del_edits = editing_keys != -1 && editing_keys != 0;

  char field[6];
  int length = 0;
  int16_t result = 0;
  for (bool done = false; !done;) {
    int16_t code;
    const int kind = kbd_read_key(code);
    bool is_exit = false;
    for (int i = 0; i < 11 && !is_exit; ++i)
      is_exit = active[i] && kExitKeys[i].kind == kind && kExitKeys[i].code == code;
    if (is_exit) {
      result = code;
      done = true;
    } else if (kind == 0 && extra_exit_char != 0 && code == extra_exit_char) {
      // Echoed but not stored, so it is not part of the number.
      echo(static_cast<char>(code));
      result = code;
      done = true;
    } else if (length > 0 && ((kind == 0 && code == kBackspace && backspace_edits) ||
                              (kind == 1 && code == kDelScan && del_edits))) {
      scr_cursor_left();
      scr_put_char(1, ' ');
      --length;
    } else if (kind == 0 && code == '-' && length == 0) {
      // The sign uses up one of max_digits: with 3, the entry can go down to -99.
      field[length++] = '-';
      echo('-');
    } else if (kind != 0 || code < '0' || code > '9' || length >= max_digits) {
      if (beep) snd_error_beep();
    } else {
      field[length++] = static_cast<char>(code);
      echo(static_cast<char>(code));
      if (!keep_going && length == max_digits) {
        result = -2;
        done = true;
      }
    }
  }

  // Six digits fit 32 bits; the 16-bit output is clamped, never wrapped.
  int32_t number = 0;
  for (int i = 0; i < length; ++i)
    if (field[i] != '-') number = number * 10 + (field[i] - '0');
  if (length > 0 && field[0] == '-') number = -number;
  // The check below uses the unclamped number: 40000 with a range of 0 to 100 stores 32767 and
  // returns -5.
  value = static_cast<int16_t>(number < -32768 ? -32768 : number > 32767 ? 32767 : number);
  if (minimum != maximum) {
    if (number < minimum) return -4;
    if (number > maximum) return -5;
  }
  return result;
}
