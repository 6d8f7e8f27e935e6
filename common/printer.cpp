// Printer output.
#include "common/printer.h"

#include <cstring>

#include "common/dialog_wait.h"
#include "common/dos_services.h"
#include "common/memory.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "platform/printer.h"

// Sends bytes to the printer on port 0 and builds report lines in one shared buffer. The placing
// functions fill prn_line by column, and print_line sends it with CR and LF and blanks it for the
// next line. A line that was only partly filled stays in the buffer until a later call pushes it
// out, for example one with a column above 80. prn_wait_ready is a separate step that loops
// between the status check and the prompt.
PrintLine prn_line = {};
char prn_printer_type[4] = {};

namespace {

constexpr int kPrintable = 79;
// Both stop bits, 0x08 and 0x20, set together, so ports 1 and 2 read as not ready without the
// platform being asked.
constexpr uint8_t kNoPrinter = 0x28;

void blank_line() {
  std::memset(prn_line.columns, ' ', kPrintable);
  prn_line.columns[kPrintable] = '\0';
}

void print_line() {
  prn_put_string(std::string_view(prn_line.columns, kPrintable));
  prn_carriage_return();
  prn_line_feed();
  blank_line();
}

// Does no checking: the caller keeps column + size at 79 or less, or the terminator is
// overwritten.
void place(int column, std::string_view text) {
  std::memcpy(prn_line.columns + column, text.data(), text.size());
}

bool is_key(int kind, int16_t code, char a, char b) {
  return kind == 0 && (code == a || code == b);
}

// Shows the prompt on row 24 and waits for the answer: true to check again.
bool ask_to_continue() {
  snd_beep();
  auto* saved = static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(24, 0, 24, 79)));
  scr_save_rect(24, 0, 24, 79, saved);
  scr_set_cursor(24, 0);
  scr_put_cells(80, ' ', prompt_fg(), prompt_bg());
  scr_center_text("Your printer is turned off or out of paper. Press Y to continue or ESC to exit.",
                  prompt_fg(), prompt_bg());
  bool again = false;
  for (;;) {
    int kind = 0;
    int16_t code = 0;
    if (!dlg_wait_key(kind, code)) break;
    if (is_key(kind, code, 'Y', 'y')) {
      again = true;
      break;
    }
    // In a batch run any other key gives up; a person must answer.
    if (sys_batch_run || is_key(kind, code, 'N', 'n') || (kind == 0 && code == 27)) break;
  }
  scr_restore_rect(24, 0, 24, 79, saved);
  mem_free(saved);
  return again;
}

}  // namespace

void prn_set_printer_type(std::string_view type) {
  // Clearing all 4 bytes and copying at most 3 keeps the text terminated for strcmp. A longer type
  // is cut, so "HPLX" counts as "HPL".
  std::memset(prn_printer_type, 0, sizeof prn_printer_type);
  std::memcpy(prn_printer_type, type.data(), type.size() < 3 ? type.size() : 3);
}

bool prn_is_laserjet() { return std::strcmp(prn_printer_type, "HPL") == 0; }

int prn_put_char(int port, uint8_t ch) {
  if (port < 0 || port > 2) return -1;
  return port == 0 ? plat_printer_put(ch) : kNoPrinter;
}

int prn_status(int port) {
  if (port < 0 || port > 2) return -1;
  return port == 0 ? plat_printer_status() : kNoPrinter;
}

void prn_put_string(std::string_view text) {
  for (char c : text) {
    if (c == '\n') prn_put_char(0, '\r');
    prn_put_char(0, static_cast<uint8_t>(c));
  }
}

void prn_carriage_return() { prn_put_char(0, 13); }
void prn_line_feed() { prn_put_char(0, 10); }
void prn_form_feed() { prn_put_char(0, 12); }
void prn_escape() { prn_put_char(0, 27); }

void prn_reset() { prn_put_string("\x1b@"); }

void prn_laserjet_setup() {
  static const char* const kSequences[] = {"&l0O",  "(8U",  "(s0P", "(s10H", "(s12V", "(s0S",
                                           "(s0B",  "(s3T", "&l8C", "&l6D",  "&k12H"};
  for (const char* s : kSequences) {
    prn_escape();
    prn_put_string(s);
  }
}

int prn_wait_ready() {
  for (;;) {
    const int status = prn_status(0);
    if (!(status & (PRN_IO_ERROR | PRN_OUT_OF_PAPER))) {
      if (prn_is_laserjet()) {
        prn_escape();
        prn_put_string("&l60fl2E");
      }
      return 0;
    }
    if (!ask_to_continue()) return 1;
  }
}

void prn_put_at_column(int column, std::string_view text) {
  // The buffer starts zeroed, so a NUL in column 0 means it has not been blanked yet.
  if (prn_line.columns[0] == '\0') blank_line();
  if (column > 80) {
    print_line();
    return;
  }
  if (column < 0) column = 0;
  if (column >= kPrintable) {
    // No room on this line: the text starts the next one.
    if (text.empty()) return;
    print_line();
    column = 0;
  }
  if (column + text.size() < 80) {
    place(column, text);
    return;
  }
  // The room is worked out once and the column stays the same for each piece. A text of 30
  // characters at column 70 goes out as 9, 9, 9 and 3 characters on four lines, all starting at
  // column 70. The last piece is printed too, which leaves a blank line in the buffer.
  const size_t room = static_cast<size_t>(kPrintable - column);
  while (!text.empty()) {
    const size_t piece = text.size() < room ? text.size() : room;
    place(column, text.substr(0, piece));
    print_line();
    text.remove_prefix(piece);
  }
}

void prn_put_data_at_column(int column, std::string_view text) {
  if (prn_line.columns[0] == '\0') blank_line();
  if (column < 0) column = 0;
  for (size_t i = 0; i < text.size() && column + static_cast<int>(i) < kPrintable; ++i) {
    const auto byte = static_cast<uint8_t>(text[i]);
    prn_line.columns[column + i] = byte < 32 || byte == 127 ? '?' : static_cast<char>(byte);
  }
}

void prn_put_centered(std::string_view text) {
  const int length = static_cast<int>(text.size());
  // A text of 20 characters starts at column 30; one of 80 or more starts at 0 and is cut after
  // 79.
  prn_put_data_at_column(length < 80 ? (80 - length) / 2 : 0, text);
}
