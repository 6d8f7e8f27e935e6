// The numeric entry field: a signed whole number typed at the cursor.
#pragma once
#include <cstdint>

// Exit-key mask bits (FIELD_EXIT_KEYS), tested from the highest down.
constexpr int FIELD_EXIT_DOWN = 1024;
constexpr int FIELD_EXIT_UP = 512;
constexpr int FIELD_EXIT_RIGHT = 256;
constexpr int FIELD_EXIT_LEFT = 128;
constexpr int FIELD_EXIT_END = 64;
constexpr int FIELD_EXIT_HOME = 32;
constexpr int FIELD_EXIT_SHIFT_TAB = 16;
constexpr int FIELD_EXIT_TAB = 8;
constexpr int FIELD_EXIT_PGDN = 4;
constexpr int FIELD_EXIT_PGUP = 2;
constexpr int FIELD_EXIT_ENTER = 1;

// Editing keys: -1 none, 0 Backspace, 1 Del, any other value both.
// Result: the code of the exit key (or of the extra exit character), -2 full
// field (keep_going 0), -4 below minimum, -5 above maximum (no range check
// when they are equal), -1 bad max_digits (1-6), -3 minimum > maximum.
// An extra exit character must not equal an active exit key's code.
int16_t scr_number_field(int max_digits, int exit_mask, int extra_exit_char, int beep,
                         int editing_keys, int16_t& value, int keep_going, int minimum,
                         int maximum);
