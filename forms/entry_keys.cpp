// The Y/N answer loops.
#include "forms/entry_keys.h"

#include "common/dialog_wait.h"
#include "common/dos_services.h"

int kbd_yes_no_or_key(int beep, int key_kind, int16_t key_code) {
  for (;;) {
    int kind;
    int16_t code;
    // No is the default answer when an unattended run gets no key.
    if (!dlg_wait_key(kind, code)) return 0;
    if (kind == 0 && (code == 'Y' || code == 'y')) return 1;
    if (kind == 0 && (code == 'N' || code == 'n')) return 0;
    if (kind == key_kind && code == key_code) return -1;
    if (beep) snd_error_beep();
  }
}

int kbd_yes_no(int beep) {
  // A kind that no key has: only Y and N answer.
  return kbd_yes_no_or_key(beep, -1, 0);
}
