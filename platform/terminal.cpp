// The terminal backend over ncursesw: the page drawn by difference in the
// DOS colours, keys read from standard input ourselves and decoded into BIOS
// pairs, the page drawn again after a resize, and the terminal given back on
// chains, spawns, exit and signals.
#include "platform/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/keydecode.h"
#include "platform/runtime_state.h"
#include "platform/video.h"

namespace {

constexpr int kRows = 25;
constexpr int kMaxColumns = 80;
// A lone ESC is taken as the ESC key after this much quiet.
constexpr double kEscQuietSeconds = 0.05;

bool g_open = false;
termios g_saved_modes;
termios g_raw_modes;
uint8_t g_backspace = 127;

// The last page given, and whether the terminal shows it: the cells that
// changed are drawn, or all of them once the terminal is not trusted.
uint8_t g_shown[kRows * kMaxColumns * 2];
bool g_shown_valid = false;
int g_shown_columns = 0;
int g_cursor_row = 0;
int g_cursor_col = 0;
bool g_cursor_wanted = false;
int g_cursor_mode = -1;  // as curs_set: 0 hidden, 1 normal, 2 block; -1 not known

// Set by SIGWINCH; the new size is taken at the next draw or key wait.
volatile sig_atomic_t g_resized = 0;
// Below 80x25 the page waits, behind a message, until the terminal is enlarged.
bool g_too_small = false;

// Colour pairs are made as the page needs them.
bool g_colour = false;
bool g_sixteen = false;
short g_pair_of[16][8];
short g_pairs_made = 0;

// Bytes read but not yet taken as keys; the first key may be decided already.
std::string g_input;
double g_last_input = 0;
bool g_decided = false;
DecodedKey g_next;

// Restores the terminal in one write; filled at open so closing needs no
// allocation (it also runs from signal handlers).
char g_restore[256];
size_t g_restore_length = 0;

double now() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return tv.tv_sec + tv.tv_usec / 1e6;
}

void write_all(const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(1, p, n);
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

void add_capability(const char* name) {
  const char* s = tigetstr(name);
  if (!s || s == reinterpret_cast<const char*>(-1)) return;
  size_t n = std::strlen(s);
  if (g_restore_length + n >= sizeof g_restore) return;
  std::memcpy(g_restore + g_restore_length, s, n);
  g_restore_length += n;
}

void prepare_restore() {
  g_restore_length = 0;
  add_capability("sgr0");
  add_capability("cnorm");
  const char* rmcup = tigetstr("rmcup");
  if (rmcup && rmcup != reinterpret_cast<const char*>(-1)) {
    add_capability("rmcup");
  } else {
    // No alternate screen: leave the cursor below the page.
    const char* cup = tigetstr("cup");
    if (cup && cup != reinterpret_cast<const char*>(-1)) {
      const char* to = tiparm(cup, LINES - 1, 0);
      size_t n = to ? std::strlen(to) : 0;
      if (g_restore_length + n + 2 < sizeof g_restore) {
        std::memcpy(g_restore + g_restore_length, to, n);
        g_restore_length += n;
      }
    }
    std::memcpy(g_restore + g_restore_length, "\r\n", 2);
    g_restore_length += 2;
  }
}

// The declared Backspace: terminfo first, the tty's erase character else.
uint8_t backspace_byte() {
  const char* kbs = tigetstr("kbs");
  if (kbs && kbs != reinterpret_cast<const char*>(-1) && std::strlen(kbs) == 1 &&
      (kbs[0] == 8 || kbs[0] == 127))
    return static_cast<uint8_t>(kbs[0]);
  return g_saved_modes.c_cc[VERASE] == 8 ? 8 : 127;
}

void setup_colours() {
  g_colour = has_colors() && start_color() == OK;
  g_sixteen = g_colour && COLORS >= 16 && COLOR_PAIRS > 128;
  std::memset(g_pair_of, 0, sizeof g_pair_of);
  g_pairs_made = 0;
}

// DOS colour order (blue first) to the curses one (red first).
const short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// Curses attributes and pair of a DOS attribute byte.
void attribute_of(uint8_t dos, attr_t& attrs, short& pair) {
  const int fg = dos & 15, bg = (dos >> 4) & 7;
  attrs = (dos & 0x80) ? A_BLINK : A_NORMAL;
  pair = 0;
  if (!g_colour) {
    if (bg != 0) attrs |= A_REVERSE;
    if (fg & 8) attrs |= A_BOLD;
    return;
  }
  const int fg_used = g_sixteen ? fg : (fg & 7);
  if (!g_sixteen && (fg & 8)) attrs |= A_BOLD;
  short& p = g_pair_of[fg_used][bg];
  if (p == 0) {
    if (g_pairs_made + 1 >= COLOR_PAIRS) {
      pair = 1;  // out of pairs: the first one made
      return;
    }
    p = ++g_pairs_made;
    short curses_fg = kCursesColour[fg_used & 7];
    if (fg_used & 8) curses_fg = static_cast<short>(curses_fg + 8);
    init_pair(p, curses_fg, kCursesColour[bg]);
  }
  pair = p;
}

void draw_cell(int row, int col, uint8_t ch, uint8_t attr) {
  wchar_t text[2] = {static_cast<wchar_t>(cp437_to_unicode(ch)), 0};
  attr_t attrs;
  short pair;
  attribute_of(attr, attrs, pair);
  cchar_t cell;
  setcchar(&cell, text, attrs, pair, nullptr);
  mvadd_wch(row, col, &cell);
}

void set_cursor_mode(int mode) {
  if (g_cursor_mode == mode) return;
  // Terminals without a block cursor get the normal one.
  if (curs_set(mode) == ERR && mode == 2) curs_set(1);
  g_cursor_mode = mode;
}

// Scan lines starting in the upper half of the cell (8 lines, 14 in the
// monochrome mode) make the block cursor.
int cursor_mode_wanted() {
  if (!g_cursor_wanted) return 0;
  const BiosDataArea& b = bios_data();
  const int half = b.video_mode == 7 ? 7 : 4;
  return (b.cursor_start & 0x1F) < half ? 2 : 1;
}

// Draws the cells of `cells` that differ from what is shown (all of them
// when the terminal is not trusted) and places the cursor; no refresh.
void paint(const uint8_t* cells) {
  const int columns = g_shown_columns;
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const int i = (r * columns + c) * 2;
      if (g_shown_valid && g_shown[i] == cells[i] && g_shown[i + 1] == cells[i + 1]) continue;
      draw_cell(r, c, cells[i], cells[i + 1]);
      g_shown[i] = cells[i];
      g_shown[i + 1] = cells[i + 1];
    }
  }
  g_shown_valid = true;
  bool on_page = g_cursor_row >= 0 && g_cursor_row < kRows && g_cursor_col >= 0 &&
                 g_cursor_col < columns;
  set_cursor_mode(on_page ? cursor_mode_wanted() : 0);
  if (on_page) move(g_cursor_row, g_cursor_col);
}

void show_enlarge_message() {
  char text[96];
  std::snprintf(text, sizeof text, "Please enlarge the terminal to 80x25 (now %dx%d)", COLS,
                LINES);
  clear();  // what the terminal kept after the resize is not trusted
  attrset(A_NORMAL);
  // One cell short of the width: the bottom right cell would scroll a one-line terminal.
  mvaddnstr(0, 0, text, COLS > 1 ? COLS - 1 : 1);
  set_cursor_mode(0);
  refresh();
}

// Takes the terminal's size after a SIGWINCH. Nothing it showed is trusted
// afterwards: the page is drawn again in full, or the message shown.
// True when the caller must draw the page.
bool take_new_size() {
  if (!g_resized) return false;
  g_resized = 0;
  winsize ws{};
  int rows = LINES, cols = COLS;
  if (ioctl(1, TIOCGWINSZ, &ws) == 0) {
    rows = ws.ws_row;
    cols = ws.ws_col;
  }
  if (rows > 0 && cols > 0) resizeterm(rows, cols);
  g_too_small = rows < kRows || cols < kMaxColumns;
  g_shown_valid = false;
  g_cursor_mode = -1;
  if (g_too_small) {
    if (rows > 0 && cols > 0) show_enlarge_message();
    return false;
  }
  clear();
  return true;
}

void on_resize(int) { g_resized = 1; }

// Reads what standard input has within `wait_ms`; a resize ends the wait.
// A closed terminal ends the program the way a hang-up does.
void read_input(int wait_ms) {
  // SIGWINCH is let in only inside the wait, so one arriving just before it
  // cannot leave the page undrawn for the whole wait.
  pollfd p = {0, POLLIN, 0};
  int r;
  if (wait_ms <= 0) {
    r = poll(&p, 1, 0);
  } else {
    sigset_t winch, before;
    sigemptyset(&winch);
    sigaddset(&winch, SIGWINCH);
    sigprocmask(SIG_BLOCK, &winch, &before);
    if (g_resized) wait_ms = 0;
    timespec timeout = {wait_ms / 1000, (wait_ms % 1000) * 1000000L};
    r = ppoll(&p, 1, &timeout, &before);
    sigprocmask(SIG_SETMASK, &before, nullptr);
  }
  if (r <= 0) return;
  char buf[4096];
  ssize_t n = ::read(0, buf, sizeof buf);
  if (n > 0) {
    g_input.append(buf, static_cast<size_t>(n));
    g_last_input = now();
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    raise(SIGHUP);
    term_close();  // hang-ups ignored: still never spin on a dead terminal
    _exit(1);
  }
}

// Decides the first key of the input, dropping what is no key.
bool decide_key() {
  while (!g_decided && !g_input.empty()) {
    bool quiet = now() - g_last_input >= kEscQuietSeconds;
    DecodedKey d = decode_key(g_input, g_backspace, quiet);
    if (d.result == KeyDecodeResult::kNeedMore) return false;
    if (d.result == KeyDecodeResult::kKey) {
      g_next = d;
      g_decided = true;
    } else {
      g_input.erase(0, d.length);
    }
  }
  return g_decided;
}

}  // namespace

bool term_open() {
  if (tcgetattr(0, &g_saved_modes) != 0) {
    std::fprintf(stderr, "standard input is not a terminal; set ORV_SCREEN\n");
    return false;
  }
  // Only the character type: numbers keep the C formatting.
  std::setlocale(LC_CTYPE, "");
  if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) std::setlocale(LC_CTYPE, "C.UTF-8");
  // Ours before newterm: curses then leaves SIGWINCH to us.
  struct sigaction resize = {};
  resize.sa_handler = on_resize;
  sigemptyset(&resize.sa_mask);
  sigaction(SIGWINCH, &resize, nullptr);
  g_resized = 0;
  if (!newterm(nullptr, stdout, stdin)) {
    std::fprintf(stderr, "cannot use the terminal (TERM=%s)\n",
                 std::getenv("TERM") ? std::getenv("TERM") : "");
    return false;
  }
  // A first program refuses a small terminal; a chained one has a page to
  // keep and waits for the terminal to be enlarged.
  g_too_small = LINES < kRows || COLS < kMaxColumns;
  if (g_too_small && plat_state().handover_fd < 0) {
    int lines = LINES, cols = COLS;
    endwin();
    tcsetattr(0, TCSANOW, &g_saved_modes);
    std::fprintf(stderr,
                 "The terminal has %d columns and %d rows; ORV Lodestock needs at least "
                 "80 columns and 25 rows. Enlarge the window and start again.\n",
                 cols, lines);
    return false;
  }
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  typeahead(-1);  // we read the input, curses must not
  setup_colours();
  g_backspace = backspace_byte();
  prepare_restore();
  // Raw bytes in: no echo, no line editing, no signals, no CR to LF, no flow control.
  tcgetattr(0, &g_raw_modes);
  g_raw_modes.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT);
  g_raw_modes.c_lflag &= ~(ECHO | ICANON | ISIG | IEXTEN);
  g_raw_modes.c_cc[VMIN] = 1;
  g_raw_modes.c_cc[VTIME] = 0;
  tcsetattr(0, TCSANOW, &g_raw_modes);
  g_shown_valid = false;
  g_cursor_mode = -1;
  g_input.clear();
  g_decided = false;
  g_open = true;
  if (g_too_small) show_enlarge_message();
  return true;
}

void term_draw(const uint8_t* cells, int columns, int cursor_row, int cursor_col,
               bool cursor_visible) {
  if (!g_open) return;
  if (columns < 1 || columns > kMaxColumns) columns = kMaxColumns;
  take_new_size();
  if (columns != g_shown_columns) {
    if (!g_too_small) erase();
    g_shown_valid = false;
    g_shown_columns = columns;
  }
  g_cursor_row = cursor_row;
  g_cursor_col = cursor_col;
  g_cursor_wanted = cursor_visible;
  if (g_too_small) {
    // Kept for the redraw once the terminal is large enough.
    std::memcpy(g_shown, cells, static_cast<size_t>(kRows * columns * 2));
    g_shown_valid = false;
    return;
  }
  paint(cells);
  refresh();
}

bool term_key_ready(int wait_ms) {
  if (!g_open) return false;
  const double deadline = now() + wait_ms / 1000.0;
  for (;;) {
    if (take_new_size()) {
      paint(g_shown);
      refresh();
    }
    read_input(0);
    // Keys typed while the page is hidden wait until it is back.
    if (!g_too_small && decide_key()) return true;
    double left = deadline - now();
    if (left <= 0) return false;
    // An unfinished sequence is settled once the input has been quiet.
    if (!g_input.empty() && !g_too_small) {
      double settle = g_last_input + kEscQuietSeconds - now();
      if (settle < left) left = settle > 0 ? settle : 0;
    }
    read_input(static_cast<int>(left * 1000) + 1);
  }
}

BiosKey term_read_key() {
  while (!term_key_ready(60000)) {
    if (!g_open) return {};
  }
  g_input.erase(0, g_next.length);
  g_decided = false;
  return g_next.key;
}

std::string term_take_pending() { return g_input; }

void term_put_pending(const std::string& bytes) {
  g_input = bytes;
  g_decided = false;
  g_last_input = now();
}

void term_bell() {
  if (g_open) beep();
}

void term_suspend() {
  if (!g_open) return;
  refresh();
  tcsetattr(0, TCSANOW, &g_saved_modes);
}

void term_resume() {
  if (!g_open) return;
  tcsetattr(0, TCSANOW, &g_raw_modes);
  // A spawned program may have left the alternate screen and the cursor.
  const char* smcup = tigetstr("smcup");
  // Written at once: it must reach the terminal before the redraw.
  if (smcup && smcup != reinterpret_cast<const char*>(-1)) write_all(smcup, std::strlen(smcup));
  g_cursor_mode = -1;
  clearok(curscr, TRUE);
  if (g_too_small) show_enlarge_message();
}

void term_close() {
  if (!g_open) return;
  g_open = false;
  write_all(g_restore, g_restore_length);
  tcsetattr(0, TCSANOW, &g_saved_modes);
}
