// The printer port (int 17h): ORV_PRINTER=path appends, ORV_PRINTER=|command
// pipes to a command (no shell), unset pipes to lp.
#pragma once
#include <cstdint>

// BIOS printer status byte: 0x90 ready (not busy, selected), 0x28 when no
// printer can be reached (out of paper, I/O error).
uint8_t plat_printer_status();
// Sends one byte; the status after it.
uint8_t plat_printer_put(uint8_t byte);
// Test seam: status bytes handed out in turn by plat_printer_status before
// the real status (empty list: none).
void plat_printer_script_status(const uint8_t* statuses, int count);
// Closes the sink and forgets scripted statuses (in-process tests).
void plat_printer_reset();
