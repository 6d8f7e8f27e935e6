// Keyboard reads in the (kind, code) convention.
#include "common/keyboard.h"

#include "platform/keyboard.h"

namespace {
int convert(BiosKey k, int16_t& code) {
  if (k.ch != 0) {
    code = k.ch;
    return k.ch == 3 ? 1 : 0;
  }
  code = k.scan != 0 ? k.scan : KEY_BREAK;
  return 1;
}
}  // namespace

int kbd_read_key(int16_t& code) { return convert(bios_read_key(), code); }

int kbd_take_key(int16_t& code) { return convert(bios_read_key(), code); }

int kbd_key_ready() { return bios_key_ready() ? 1 : 0; }

int kbd_poll_key(int16_t& code) {
  if (!bios_key_ready()) return -1;
  return kbd_take_key(code);
}

int kbd_flush() {
  // Read only while a key waits; never block on an empty buffer.
  int16_t code;
  while (bios_key_ready()) kbd_take_key(code);
  return 0;
}

int kbd_escape_pressed() {
  if (!bios_key_ready()) return 0;
  int16_t code;
  int kind = kbd_take_key(code);
  return kind == 0 && code == 27 ? 1 : 0;
}
