// The whole-screen save of the menus: one buffer, freed by the restore.
#include "programs/groupmaint/menu_screen.h"

#include <cstdint>

#include "common/memory.h"
#include "common/screen.h"

namespace {
uint8_t* saved = nullptr;
}

void menu_save_screen() {
  // A nested save reuses the one buffer: menu functions do not nest.
  if (!saved) saved = static_cast<uint8_t*>(mem_alloc(scr_rect_bytes(0, 0, 24, 79)));
  scr_save_rect(0, 0, 24, 79, saved);
}

int menu_restore_screen() {
  if (saved) {
    scr_restore_rect(0, 0, 24, 79, saved);
    mem_free(saved);
    saved = nullptr;
  }
  return 0;
}
