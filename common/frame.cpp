// Program frame: start-up refusal, chain and fatal memory screen.
#include "common/frame.h"

#include <climits>

#include "common/dialog_wait.h"
#include "common/keyboard.h"
#include "common/screen.h"
#include "common/screen_colors.h"
#include "platform/process.h"
#include "platform/runtime.h"

// Covers a program's start, its hand-over to the next one and its early endings. A successful
// plat_exec does not come back, so all that follows it in run_chain_program deals with a failed
// start. Lack of memory there leads to mem_fatal_exit, which, like frame_refuse_start, ends the
// process with code 0.
void frame_start(int argc, char** argv) { plat_start(argc, argv); }

// Only the first character of the mode word counts, so "Xyz" passes wherever 'X' is accepted.
bool frame_args_ok(int argc, char** argv, std::string_view accepted) {
  if (argc < 3 || argv[1] == nullptr) return false;
  char mode = argv[1][0];
  return mode != '\0' && accepted.find(mode) != std::string_view::npos;
}

void frame_refuse_start() {
  plat_console_write("Please type CQRM <CR> to Start ORV Lodestock\n");
  scr_cursor_shape(0, 12, 13);
  plat_exit(0);
}

int frame_function_code(std::string_view word) {
  size_t i = 0;
  while (i < word.size() && (word[i] == ' ' || word[i] == '\t')) ++i;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  long long value = 0;
  while (i < word.size() && word[i] >= '0' && word[i] <= '9') {
    value = value * 10 + (word[i++] - '0');
    // Capping at each digit keeps the next multiplication within long long however many digits
    // follow. The cap is INT_MAX + 1, not INT_MAX, so that "-2147483648" still gives INT_MIN
    // exactly.
    if (value > INT_MAX) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

int16_t run_chain_program(std::string_view program, const std::vector<std::string>& words) {
  ExecError error = plat_exec(program, words);
  scr_clear();
  const char* message = nullptr;
  switch (error) {
    case ExecError::kNotFound: message = "Function not installed."; break;
    case ExecError::kBadFormat: message = "Call ORV for assistance"; break;
    case ExecError::kTooManyFiles: message = "Too many open files. Cannot load function."; break;
    // Needs no break, since mem_fatal_exit never returns.
    case ExecError::kNoMemory: mem_fatal_exit();
    // Leaves message null: no window is drawn, but the cleared screen still waits for a key.
    case ExecError::kOther: break;
  }
  if (message) {
    scr_open_window(5, 2, 75, 6, 4, frame_fg(), frame_bg(), frame_fg(), " FUNCTION ERROR ");
    scr_scroll_window(0, text_fg(), text_bg(), 3, 6, 5, 74, 0);
    std::string_view m = message;
    // Centres the text on 80 columns: the 23 characters of "Function not installed." start at (80
    // - 23) / 2 = 28.
    scr_write_at(4, (80 - static_cast<int>(m.size())) / 2, text_fg(), text_bg(), m);
    std::string_view prompt = "Press any key to continue";
    scr_write_at(6, (80 - static_cast<int>(prompt.size())) / 2, text_fg(), frame_bg(), prompt);
  }
  int kind = 0;
  int16_t code = 0;
  dlg_wait_key(kind, code);
  // The result is the kind of the key pressed, not the reason the start failed.
  return static_cast<int16_t>(kind);
}

void mem_fatal_exit() {
  // A 40-column mode cannot hold the lines: its 80-column twin.
  int mode = display_mode;
  if (mode == 0 || mode == 1) mode += 2;
  // Mode 3 is the fallback when the wanted mode is refused.
  if (scr_set_mode(mode) != 0) scr_set_mode(3);
  scr_clear();
  static const char* const kLines[11] = {
      "FATAL ERROR - INSUFFICIENT MEMORY AVAILABLE TO RUN PROGRAM",
      "",
      "You may free some memory by eliminating all memory resident",
      "programs.",
      "",
      "In order to prevent file corruption, the program will terminate",
      "after you press a key.",
      "",
      "We suggest you reboot after you press any key and before",
      "proceeding with any other computer operation",
      ""};
  std::string out;
  for (const char* line : kLines) {
    std::string text = std::string("    ") + line;
    // Pads each line with blanks to 72 columns, the 4 of the margin included.
    text.resize(4 + 68, ' ');
    out += "\n" + text;
  }
  plat_console_write(out);
  int16_t code;
  kbd_read_key(code);
  plat_exit(0);
}
