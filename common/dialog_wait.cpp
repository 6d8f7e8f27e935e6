// Dialog key waits, bounded in batch runs.
#include "common/dialog_wait.h"

#include "common/dos_services.h"
#include "common/keyboard.h"
#include "platform/workers.h"

// Gets a dialog its key by one of three paths: none on a worker, a direct read when interactive, a
// wait of at most a minute in batch.
int16_t sys_batch_run = 0;

int dlg_wait_key(int& kind, int16_t& code) {
  if (plat_on_worker()) {
    plat_hand_back();
    return 0;
  }
  if (!sys_batch_run) {
    kind = kbd_read_key(code);
    return 1;
  }
  dt_wait(0, 1, 0, 0);
  if (!kbd_key_ready()) return 0;
  kind = kbd_read_key(code);
  return 1;
}
