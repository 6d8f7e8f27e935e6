// The keyboard BIOS (int 16h) stand-in: keys as (character, scan code) pairs.
#pragma once
#include <cstdint>

struct BiosKey {
  uint8_t ch = 0;
  uint8_t scan = 0;
};

// Blocks until a key is there (AH=00h). Headless with the script used up,
// the program ends with exit status 3.
BiosKey bios_read_key();

// Whether a key is waiting (AH=01h); the key stays.
bool bios_key_ready();

// Waits up to `seconds` or until a key is waiting; returns whether one is.
// Headless, it returns at once and the clock moves by the wait.
bool plat_wait_for_key(double seconds);

// Test seam: called headless each time the program waits for a key, after
// the snapshot (nullptr removes it).
void plat_test_on_key_wait(void (*hook)());
