// Video mode with colours, and the empty hook.
#include "forms/dos_forms.h"

#include "common/dos_services.h"
#include "common/screen.h"

// Maps mode numbers 0 to 2 to BIOS modes, then colours the screen through interrupt 10h; the
// colours come last because a BIOS mode set loads default ones.
void scr_set_mode_colors(int mode, int palette, int background) {
  if (mode == 0) mode = 3;
  else if (mode == 1) mode = 4;
  else if (mode == 2) {
    scr_set_mode_bios(6);
    return;
  }
  scr_set_mode_bios(mode);
  RegisterBlock in, out;
  in.ah = 0x0B;
  in.bh = 0;
  in.bl = static_cast<uint16_t>(background);
  sys_interrupt(0x10, in, out);
  in.bh = 1;
  in.bl = static_cast<uint16_t>(palette);
  sys_interrupt(0x10, in, out);
}

int sys_noop() { return 0; }
