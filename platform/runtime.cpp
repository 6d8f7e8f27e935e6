// Program start and end, the headless screen log and the handover of the
// screen, key script position and clock across chains and spawns.
#include "platform/runtime.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/cp437.h"
#include "platform/keynames.h"
#include "platform/paths.h"
#include "platform/printer.h"
#include "platform/runtime_state.h"
#include "platform/terminal.h"

namespace {

// Holds the process-wide platform state, brings a program up on the terminal or headless, and
// takes it down again. plat_start sets defaults, lays the state from an inherited descriptor over
// them, then loads the key script and opens the terminal; a reset after the handover would wipe
// what was inherited. While the program runs, its screen is in g_state.video, which is drawn on
// the terminal or logged as text. finish runs the exit handlers, closes the terminal and writes
// the state back for a waiting starter.
PlatformState g_state;
std::vector<void (*)()> g_exit_handlers;
std::string g_console_after_exit;  // console text shown once the terminal is back
bool g_exiting = false;

double real_now() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  return tv.tv_sec + tv.tv_usec / 1e6;
}

void reserve_low_descriptors() {
  // Files must never get 0-4, the DOS standard devices.
  for (int fd = 0; fd <= 4; ++fd) {
    if (fcntl(fd, F_GETFD) != -1) continue;
    int n = ::open("/dev/null", O_RDWR);
    if (n >= 0 && n != fd) {
      dup2(n, fd);
      ::close(n);
    }
  }
}

// Every process linking the layer (programs, tools, test runners) holds
// 0-4 from its start, before any file of the system is opened.
const bool g_low_descriptors_reserved = (reserve_low_descriptors(), true);

void reset_screen_state() {
  g_state.bios = BiosDataArea{};
  for (int i = 0; i < kVideoMemoryBytes; i += 2) {
    g_state.video[i] = ' ';
    g_state.video[i + 1] = 7;
  }
  g_state.snapshot_number = 0;
  g_state.script_position = 0;
  g_state.clock_offset = 0;
  g_state.clock_epoch = real_now();
  g_state.pending_input.clear();
  g_state.video_changed = true;
}

bool load_script(std::string& error) {
  g_state.script.clear();
  const char* keys = std::getenv("ORV_KEYS");
  if (!keys) return true;
  std::string text = keys;
  if (!text.empty() && text[0] == '@') {
    std::ifstream in(text.substr(1), std::ios::binary);
    if (!in) {
      error = "cannot read key script file " + text.substr(1);
      return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    text = ss.str();
  }
  return parse_key_script(text, g_state.script, error);
}

void append_to_log(const std::string& text) {
  if (g_state.screen_log_path.empty()) return;
  // Opened and closed for each text, so that nothing is held back when an exec replaces the
  // process; O_APPEND lets chained and spawned programs add to the same log.
  int fd = ::open(g_state.screen_log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

void on_signal(int sig) {
  if (g_state.terminal) term_close();
  // With the default action back in place, raising the signal again ends the process by that
  // signal, so its starter sees the real cause.
  signal(sig, SIG_DFL);
  raise(sig);
}

void install_signal_handlers() {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) signal(sig, on_signal);
}

void write_handover_back() {
  if (g_state.handover_fd >= 0) handover_write(g_state.handover_fd);
}

}  // namespace

PlatformState& plat_state() { return g_state; }

void plat_start(int argc, char** argv) {
  if (g_state.started) return;
  reserve_low_descriptors();
  g_state.program_name = plat_base_name(argc > 0 ? argv[0] : "PROGRAM");
  reset_screen_state();
  if (const char* hv = std::getenv(kHandoverEnv)) {
    int fd = std::atoi(hv);
    if (fd > 2 && fcntl(fd, F_GETFD) != -1) {
      // Moved to 20 or above to keep the low numbers free for the program's files. The copy stays
      // open only if it held a valid handover; finish then writes the state back into it.
      int high = fcntl(fd, F_DUPFD_CLOEXEC, 20);
      if (high >= 0) {
        ::close(fd);
        if (handover_read(high)) g_state.handover_fd = high;
        else ::close(high);
      }
    }
    unsetenv(kHandoverEnv);
  }
  const char* log = std::getenv("ORV_SCREEN");
  g_state.screen_log_path = log ? log : "";
  // ORV_SCREEN set to an empty text still means headless, only without a log.
  g_state.headless = log != nullptr || !isatty(0) || !isatty(1);
  g_state.clock_fixed = std::getenv("ORV_CLOCK") != nullptr;
  std::string error;
  if (!load_script(error)) {
    std::fprintf(stderr, "%s: %s\n", g_state.program_name.c_str(), error.c_str());
    std::exit(3);
  }
  g_state.started = true;
  install_signal_handlers();
  if (!g_state.headless) {
    if (!term_open()) std::exit(1);
    g_state.terminal = true;
    if (!g_state.pending_input.empty()) term_put_pending(g_state.pending_input);
    g_state.pending_input.clear();
  }
  std::string line = "=== start " + g_state.program_name;
  for (int i = 1; i < argc; ++i) line += std::string(" ") + argv[i];
  plat_log_line(line);
  plat_present();
}

void plat_at_exit(void (*handler)()) { g_exit_handlers.push_back(handler); }

static void finish(int code, bool snapshot) {
  // An exit handler that ends the program itself comes back here; _Exit stops at once instead of
  // running the handlers again.
  if (g_exiting) std::_Exit(code);
  g_exiting = true;
  for (auto it = g_exit_handlers.rbegin(); it != g_exit_handlers.rend(); ++it) (*it)();
  if (snapshot) plat_snapshot("exit " + std::to_string(code));
  if (g_state.terminal) {
    plat_present();
    // Unread input is taken before term_close, and the terminal flag cleared before
    // write_handover_back: with the flag off, handover_write stores pending_input instead of
    // asking the closed terminal.
    g_state.pending_input = term_take_pending();
    term_close();
    g_state.terminal = false;
    if (!g_console_after_exit.empty()) std::fputs(g_console_after_exit.c_str(), stdout);
  }
  write_handover_back();
  std::fflush(stdout);
  std::exit(code);
}

void plat_exit(int code) {
  finish(code, true);
  std::abort();  // not reached
}

// Headless with the script used up: the snapshot of the wait was written.
[[noreturn]] void plat_exit_script_used_up() {
  finish(3, false);
  std::abort();
}

const std::string& plat_program_name() { return g_state.program_name; }

bool plat_is_headless() { return g_state.headless; }

void plat_present() {
  if (!g_state.terminal) return;
  const BiosDataArea& b = g_state.bios;
  const uint8_t* page = g_state.video + (b.active_page & 7) * kVideoPageBytes;
  // Bit 0x20 in cursor_start hides the cursor, and so does a start line greater than the end line:
  // 6 to 7 shows it, 8 to 7 does not.
  bool visible = !(b.cursor_start & 0x20) && (b.cursor_start & 0x1F) <= (b.cursor_end & 0x1F);
  term_draw(page, b.screen_columns, b.cursor_row[b.active_page & 7],
            b.cursor_col[b.active_page & 7], visible);
  g_state.video_changed = false;
}

void plat_log_line(const std::string& line) {
  if (g_state.headless) append_to_log(line + "\n");
}

void plat_snapshot(const std::string& event) {
  if (!g_state.headless) return;
  ++g_state.snapshot_number;
  if (g_state.screen_log_path.empty()) return;
  std::string out = "=== screen " + std::to_string(g_state.snapshot_number) + " " + event + "\n";
  const BiosDataArea& b = g_state.bios;
  const uint8_t* page = g_state.video + (b.active_page & 7) * kVideoPageBytes;
  const int cols = b.screen_columns;
  for (int r = 0; r < kScreenRows; ++r) {
    std::string row;
    // Takes the character byte of the cell and skips its attribute: with 80 columns, row 1, column
    // 2 is cell 82, at byte 164.
    for (int c = 0; c < cols; ++c) cp437_append_utf8(row, page[(r * cols + c) * 2]);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    out += row + "\n";
  }
  append_to_log(out);
}

void plat_console_write(const std::string& text) {
  if (g_state.terminal) {
    // Text printed now would land in the middle of the drawn screen, so finish prints it once the
    // terminal is closed.
    g_console_after_exit += text;
  } else {
    std::fputs(text.c_str(), stdout);
    std::fflush(stdout);
  }
  for (char c : text) {
    // The teletype gets a carriage return before the line feed: "A\nB" goes out as A, CR, LF, B.
    if (c == '\n') bios_teletype('\r');
    bios_teletype(static_cast<uint8_t>(c));
  }
}

// Sets started, so a later plat_start in the same process returns at once. A bad key script is
// only reported here, while in plat_start it ends the program.
void plat_test_reset() {
  plat_forget_names();
  reserve_low_descriptors();
  plat_printer_reset();
  reset_screen_state();
  const char* log = std::getenv("ORV_SCREEN");
  g_state.screen_log_path = log ? log : "";
  g_state.headless = true;
  g_state.terminal = false;
  g_state.clock_fixed = std::getenv("ORV_CLOCK") != nullptr;
  g_state.program_name = "TEST";
  g_state.started = true;
  std::string error;
  if (!load_script(error)) std::fprintf(stderr, "%s\n", error.c_str());
}

// --- handover ---

namespace {
const char kMagic[8] = {'O', 'R', 'V', 'H', 'O', 'V', '0', '1'};

void put(std::string& out, const void* p, size_t n) { out.append(static_cast<const char*>(p), n); }
template <typename T>
void put_value(std::string& out, T v) { put(out, &v, sizeof v); }

// Takes values one after another from s, which must outlive it. A read past the end sets ok to
// false for good and value() then gives zero, so a caller can read a run of fields and check once.
struct Reader {
  const std::string& s;
  size_t pos = 0;
  bool ok = true;
  void get(void* p, size_t n) {
    if (pos + n > s.size()) {
      ok = false;
      return;
    }
    std::memcpy(p, s.data() + pos, n);
    pos += n;
  }
  template <typename T>
  T value() {
    T v{};
    get(&v, sizeof v);
    return v;
  }
};
}  // namespace

// The fields are raw bytes in this machine's order, without tags or names, so handover_read must
// take them in the same order and sizes; a change here needs the same change there.
bool handover_write(int fd) {
  std::string out;
  put(out, kMagic, sizeof kMagic);
  put(out, g_state.video, kVideoMemoryBytes);
  const BiosDataArea& b = g_state.bios;
  put_value(out, b.equipment_word);
  put_value(out, b.video_mode);
  put_value(out, b.screen_columns);
  put_value(out, b.active_page);
  put(out, b.cursor_row, sizeof b.cursor_row);
  put(out, b.cursor_col, sizeof b.cursor_col);
  put_value(out, b.cursor_start);
  put_value(out, b.cursor_end);
  put_value(out, static_cast<int32_t>(g_state.snapshot_number));
  put_value(out, static_cast<uint64_t>(g_state.script_position));
  put_value(out, g_state.clock_offset);
  put_value(out, g_state.clock_epoch);
  // The bytes taken from the terminal are put back at once, because after a failed chain or a
  // spawn this process goes on reading them.
  std::string pending = g_state.terminal ? term_take_pending() : g_state.pending_input;
  if (g_state.terminal) term_put_pending(pending);
  put_value(out, static_cast<uint32_t>(pending.size()));
  out += pending;
  // The descriptor may hold an earlier, longer state, whose tail would otherwise remain.
  if (ftruncate(fd, 0) != 0) return false;
  size_t done = 0;
  while (done < out.size()) {
    ssize_t n = pwrite(fd, out.data() + done, out.size() - done, static_cast<off_t>(done));
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

bool handover_read(int fd) {
  std::string in;
  char buf[8192];
  off_t off = 0;
  for (;;) {
    ssize_t n = pread(fd, buf, sizeof buf, off);
    if (n <= 0) break;
    in.append(buf, static_cast<size_t>(n));
    off += n;
  }
  Reader r{in};
  char magic[8];
  r.get(magic, sizeof magic);
  if (!r.ok || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return false;
  // Everything read goes into locals until the last check has passed, so a short or foreign file
  // leaves g_state as it was. Being static keeps this array off the stack.
  static uint8_t video[kVideoMemoryBytes];
  r.get(video, kVideoMemoryBytes);
  BiosDataArea b;
  b.equipment_word = r.value<uint16_t>();
  b.video_mode = r.value<uint8_t>();
  b.screen_columns = r.value<uint16_t>();
  b.active_page = r.value<uint8_t>();
  r.get(b.cursor_row, sizeof b.cursor_row);
  r.get(b.cursor_col, sizeof b.cursor_col);
  b.cursor_start = r.value<uint8_t>();
  b.cursor_end = r.value<uint8_t>();
  int32_t snap = r.value<int32_t>();
  uint64_t script_pos = r.value<uint64_t>();
  double offset = r.value<double>();
  double epoch = r.value<double>();
  uint32_t plen = r.value<uint32_t>();
  // While ok holds, pos is at most the size, so the subtraction cannot wrap; a stored length of 50
  // with 10 bytes left is refused.
  if (!r.ok || plen > in.size() - r.pos) return false;
  std::string pending = in.substr(r.pos, plen);
  // plat_snapshot steps through the page by this width, so a value other than 40 or 80 becomes 80:
  // a stored 132 gives 80.
  if (b.screen_columns != 40 && b.screen_columns != 80) b.screen_columns = 80;
  std::memcpy(g_state.video, video, kVideoMemoryBytes);
  g_state.bios = b;
  g_state.snapshot_number = snap;
  // The script itself is not handed over: the next program parses ORV_KEYS again and goes on from
  // this position.
  g_state.script_position = script_pos;
  g_state.clock_offset = offset;
  g_state.clock_epoch = epoch;
  g_state.pending_input = pending;
  g_state.video_changed = true;
  return true;
}
