// Keys as (kind, code): kind 0 an ordinary character, kind 1 an extended
// key with its BIOS scan code; Ctrl-C and Ctrl-Break give (1, 3).
#pragma once
#include <cstdint>

constexpr int KEY_BREAK = 3;

int kbd_read_key(int16_t& code);
int kbd_take_key(int16_t& code);
int kbd_key_ready();
int kbd_poll_key(int16_t& code);
int kbd_flush();
int kbd_escape_pressed();
