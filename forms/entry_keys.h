// The Y/N answer loops of the entry screens.
#pragma once
#include <cstdint>

// 1 for Y or y, 0 for N or n; other keys are ignored (an error beep when
// the flag is set). In a batch run no key within 60 seconds answers No.
int kbd_yes_no(int beep);
// As kbd_yes_no, and -1 for the given key (kind and code).
int kbd_yes_no_or_key(int beep, int key_kind, int16_t key_code);
