// The terminal backend on a pseudo terminal: raw keys decoded, the page
// drawn as Unicode glyphs, drawn again after a resize, and the tty modes
// given back at close.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/terminal.h"
#include "platform/video.h"

namespace {

constexpr int kKeys = 9;

// Waits for the child to end while draining the pty: closing the master
// first would hang up a child still writing its last bytes.
int wait_child(pid_t pid, int master) {
  int status = 0;
  for (int i = 0; i < 400; ++i) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    pollfd fd = {master, POLLIN, 0};
    char buf[4096];
    if (poll(&fd, 1, 25) > 0 && (fd.revents & POLLIN) && read(master, buf, sizeof buf) <= 0) break;
  }
  waitpid(pid, &status, 0);
  return status;
}

// In the child: takes the pty as its terminal, draws every code once, then
// reports the keys and whether line editing is back after closing.
[[noreturn]] void run_child(int report) {
  setenv("TERM", "xterm", 1);
  if (!term_open()) _exit(2);
  uint8_t page[80 * 25 * 2];
  for (int i = 0; i < 80 * 25; ++i) {
    page[i * 2] = static_cast<uint8_t>(i);
    page[i * 2 + 1] = 0x1F;
  }
  term_draw(page, 80, 24, 0, true);
  for (int i = 0; i < kKeys; ++i) {
    BiosKey k = term_read_key();
    uint8_t pair[2] = {k.ch, k.scan};
    if (write(report, pair, 2) != 2) _exit(3);
  }
  term_close();
  termios modes;
  uint8_t canonical = tcgetattr(0, &modes) == 0 && (modes.c_lflag & ICANON) ? 1 : 0;
  if (write(report, &canonical, 1) != 1) _exit(3);
  _exit(0);
}

TEST(Terminal, ReadsRawKeysDrawsGlyphsAndRestoresModes) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  winsize size = {30, 100, 0, 0};
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(pipe_fds[0]);
    run_child(pipe_fds[1]);
  }
  close(pipe_fds[1]);
  // Up, Ctrl-Left, Backspace, Ctrl-Backspace, Ctrl-C, Enter, a cut-off
  // sequence before Down, then a lone ESC and a letter after a pause.
  const std::string typed = "\x1b[A\x1b[1;5D\x7f\x08\x03\r\x1b[1;\x1b[B";
  std::string shown, reported;
  bool sent_keys = false, sent_esc = false, sent_letter = false;
  for (int rounds = 0; rounds < 200 && reported.size() < kKeys * 2 + 1; ++rounds) {
    // Typed only once the page is up: before raw mode the tty would edit them.
    if (!sent_keys && shown.find("\u2593") != std::string::npos) {
      sent_keys = write(master, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size());
    } else if (!sent_esc && reported.size() == 7 * 2) {
      sent_esc = write(master, "\x1b", 1) == 1;
    } else if (sent_esc && !sent_letter && reported.size() == 8 * 2) {
      sent_letter = write(master, "q", 1) == 1;
    }
    pollfd fds[2] = {{master, POLLIN, 0}, {pipe_fds[0], POLLIN, 0}};
    if (poll(fds, 2, 50) <= 0) continue;
    char buf[4096];
    if (fds[0].revents & POLLIN) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) shown.append(buf, static_cast<size_t>(n));
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      ssize_t n = read(pipe_fds[0], buf, sizeof buf);
      if (n <= 0) break;
      reported.append(buf, static_cast<size_t>(n));
    }
  }
  int status = wait_child(pid, master);
  close(master);
  close(pipe_fds[0]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ASSERT_EQ(reported.size(), kKeys * 2u + 1);
  std::vector<std::pair<int, int>> keys;
  for (int i = 0; i < kKeys; ++i)
    keys.emplace_back(static_cast<uint8_t>(reported[i * 2]), static_cast<uint8_t>(reported[i * 2 + 1]));
  const std::vector<std::pair<int, int>> expected = {
      {0, 72}, {0, 115}, {8, 14}, {127, 14}, {3, 46}, {13, 28}, {0, 80}, {27, 1}, {'q', 16}};
  EXPECT_EQ(keys, expected);
  EXPECT_EQ(reported.back(), 1) << "line editing not restored";
  EXPECT_EQ(shown.find_first_of(std::string("\x01\x02\x03\x04\x05\x06")), std::string::npos)
      << "a raw control byte reached the terminal";
  for (const char* glyph : {"\u263A", "\u2302", "\u2550", "\u2593", "\u00E9"})
    EXPECT_NE(shown.find(glyph), std::string::npos) << glyph;
}

// In the child: a page with a block cursor and a mark; the first key
// reported, then on the parent's word a new page drawn, and the next key.
[[noreturn]] void run_resized_child(int report, int go) {
  setenv("TERM", "xterm", 1);
  if (!term_open()) _exit(2);
  bios_set_cursor_type(0, 7);
  uint8_t page[80 * 25 * 2];
  for (int i = 0; i < 80 * 25; ++i) {
    page[i * 2] = '.';
    page[i * 2 + 1] = 0x07;
  }
  const std::string mark = "FIRST";
  for (size_t i = 0; i < mark.size(); ++i) page[(24 * 80 + 70 + i) * 2] = mark[i];
  term_draw(page, 80, 3, 3, true);
  BiosKey k = term_read_key();
  if (write(report, &k.ch, 1) != 1) _exit(3);
  char word;
  ssize_t got;
  while ((got = read(go, &word, 1)) < 0 && errno == EINTR) {
  }
  if (got != 1) _exit(3);
  const std::string second = "SECOND";
  for (size_t i = 0; i < second.size(); ++i) page[(24 * 80 + 70 + i) * 2] = second[i];
  term_draw(page, 80, 3, 3, true);
  if (write(report, "d", 1) != 1) _exit(3);
  k = term_read_key();
  if (write(report, &k.ch, 1) != 1) _exit(3);
  term_close();
  _exit(0);
}

// Drives the child over the pty: collects what it shows and reports.
struct PtyChild {
  int master = -1;
  int report = -1;
  pid_t pid = -1;
  std::string shown, reported;

  void pump(int ms) {
    pollfd fds[2] = {{master, POLLIN, 0}, {report, POLLIN, 0}};
    if (poll(fds, 2, ms) <= 0) return;
    char buf[4096];
    if (fds[0].revents & POLLIN) {
      ssize_t n = read(master, buf, sizeof buf);
      if (n > 0) shown.append(buf, static_cast<size_t>(n));
    }
    if (fds[1].revents & POLLIN) {
      ssize_t n = read(report, buf, sizeof buf);
      if (n > 0) reported.append(buf, static_cast<size_t>(n));
    }
  }
  // Output from `from` on until it holds `text`.
  bool wait_shown(size_t from, const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (shown.find(text, from) != std::string::npos) return true;
      pump(50);
    }
    return false;
  }
  bool wait_reported(size_t count) {
    for (int i = 0; i < 200 && reported.size() < count; ++i) pump(50);
    return reported.size() >= count;
  }
  void resize(unsigned short rows, unsigned short cols) {
    winsize size = {rows, cols, 0, 0};
    ioctl(master, TIOCSWINSZ, &size);
    kill(pid, SIGWINCH);
  }
};

TEST(Terminal, SmallTerminalShowsMessageHoldsKeysAndRedrawsWhenEnlarged) {
  int pipe_fds[2], go_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  ASSERT_EQ(pipe(go_fds), 0);
  PtyChild child;
  winsize size = {30, 100, 0, 0};
  child.pid = forkpty(&child.master, nullptr, nullptr, &size);
  ASSERT_GE(child.pid, 0);
  if (child.pid == 0) {
    close(pipe_fds[0]);
    close(go_fds[1]);
    run_resized_child(pipe_fds[1], go_fds[0]);
  }
  close(pipe_fds[1]);
  close(go_fds[0]);
  child.report = pipe_fds[0];
  const std::string message = "Please enlarge the terminal to 80x25";

  ASSERT_TRUE(child.wait_shown(0, "FIRST"));
  EXPECT_NE(child.shown.find("\x1b[?12;25h"), std::string::npos) << "no block cursor";

  // Shrunk: the message, and a key typed meanwhile waits for the page.
  size_t mark = child.shown.size();
  child.resize(20, 60);
  ASSERT_TRUE(child.wait_shown(mark, message + " (now 60x20)"));
  ASSERT_EQ(write(child.master, "a", 1), 1);
  for (int i = 0; i < 4; ++i) child.pump(50);
  EXPECT_EQ(child.reported, "") << "a key was taken while the page was hidden";

  // Enlarged: cleared and the whole page drawn again, then the key is taken.
  mark = child.shown.size();
  child.resize(25, 80);
  ASSERT_TRUE(child.wait_shown(mark, "FIRST"));
  EXPECT_NE(child.shown.find("\x1b[2J", mark), std::string::npos) << "screen not cleared";
  EXPECT_NE(child.shown.find("....", mark), std::string::npos) << "page not drawn in full";
  ASSERT_TRUE(child.wait_reported(1));
  EXPECT_EQ(child.reported, "a");

  // A page drawn while small is kept and shown once the terminal is large again.
  mark = child.shown.size();
  child.resize(10, 40);
  ASSERT_EQ(write(go_fds[1], "g", 1), 1);
  ASSERT_TRUE(child.wait_shown(mark, message));
  ASSERT_TRUE(child.wait_reported(2));
  for (int i = 0; i < 2; ++i) child.pump(50);
  EXPECT_EQ(child.shown.find("SECOND", mark), std::string::npos) << "drawn over the message";
  mark = child.shown.size();
  child.resize(40, 120);
  ASSERT_TRUE(child.wait_shown(mark, "SECOND"));
  ASSERT_EQ(write(child.master, "b", 1), 1);
  ASSERT_TRUE(child.wait_reported(3));
  EXPECT_EQ(child.reported, "adb");

  close(go_fds[1]);
  int status = wait_child(child.pid, child.master);
  close(child.master);
  close(child.report);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
