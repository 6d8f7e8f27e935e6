// Internal: the terminal backend (ncursesw). The runtime calls these only
// when standard input and output are a terminal and ORV_SCREEN is unset.
#pragma once
#include <cstdint>
#include <string>

#include "platform/keyboard.h"

// Takes over the terminal (raw mode, colours). False when it cannot, after
// a clear message on standard error (for example a first program started on
// a terminal below 80x25; a chained one shows the message and waits instead).
bool term_open();
// Draws the page by difference: `columns` x 25 cells of (character, attribute).
void term_draw(const uint8_t* cells, int columns, int cursor_row, int cursor_col,
               bool cursor_visible);
// Reads and decodes input for up to `wait_ms` (0: only what is there); true
// when a decoded key is queued.
bool term_key_ready(int wait_ms);
// Takes the next decoded key, blocking until one comes.
BiosKey term_read_key();
// Bytes read from the terminal but not yet taken as keys, and back.
std::string term_take_pending();
void term_put_pending(const std::string& bytes);
// The bell.
void term_bell();
// Gives the terminal back before a chain or spawn (tty modes restored, the
// screen kept); term_resume takes it again after a spawn.
void term_suspend();
void term_resume();
// Restores the terminal for good (exit, signal, fatal paths).
void term_close();
