// The menus' key queue: every menu key is read through it, and the menus
// push keys into it to act as if the user had typed them.
#pragma once
#include <cstdint>

constexpr int kMenuKeyQueueSize = 40;

// Flag 0 an ordinary character, 1 an extended key (as kbd_read_key gives).
void menu_push_key(int flag, int code);
// The next key: from the queue, else from the keyboard. Returns the flag.
int menu_read_key(int16_t& code);
// Empties the queue and flushes the keyboard.
void menu_reset_keys();
