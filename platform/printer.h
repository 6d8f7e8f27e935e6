// The printer port (int 17h): ORV_PRINTER=path appends, ORV_PRINTER=|command
// pipes to a command (no shell), unset pipes to lp. Bytes go out in blocks:
// when the buffer is full, at a status call, a flush, a reset, a chain and
// at exit.
#pragma once
#include <cstdint>

// BIOS printer status byte: 0x90 ready (not busy, selected), 0x28 when no
// printer can be reached (out of paper, I/O error).
uint8_t plat_printer_status();
// Sends one byte; the status after it. Once a write of the sink failed (a
// dead command, a full disk) every put and status is not ready, and nothing
// put after the failure is sent, until the sink is reset.
uint8_t plat_printer_put(uint8_t byte);
// Sends the buffered bytes now; false when a write of the sink failed.
bool plat_printer_flush();
// Test seam: the write calls the sink made since the last reset.
long plat_printer_write_calls();
// Test seam: status bytes handed out in turn by plat_printer_status before
// the real status (empty list: none).
void plat_printer_script_status(const uint8_t* statuses, int count);
// Closes the sink and forgets scripted statuses (in-process tests).
void plat_printer_reset();
