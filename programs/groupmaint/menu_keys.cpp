// The menus' key queue: a ring of packed (flag, code) entries.
#include "programs/groupmaint/menu_keys.h"

#include "common/keyboard.h"

namespace {
uint16_t queue[kMenuKeyQueueSize];
uint16_t written = 0;
uint16_t taken = 0;
}  // namespace

void menu_push_key(int flag, int code) {
  // A full ring would overwrite keys not read yet: the new key is dropped.
  if (static_cast<uint16_t>(written - taken) >= kMenuKeyQueueSize) return;
  queue[written % kMenuKeyQueueSize] =
      static_cast<uint16_t>(((flag & 0xFF) << 8) | (code & 0xFF));
  ++written;
}

int menu_read_key(int16_t& code) {
  if (written == taken) return kbd_read_key(code);
  const uint16_t entry = queue[taken % kMenuKeyQueueSize];
  ++taken;
  code = static_cast<int16_t>(entry & 0xFF);
  return entry >> 8;
}

void menu_reset_keys() {
  written = 0;
  taken = 0;
  kbd_flush();
}
