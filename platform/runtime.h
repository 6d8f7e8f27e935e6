// Program start and end on the platform: backend choice (terminal or
// headless), the screen handed over across chains, the screen log.
#pragma once
#include <string>
#include <vector>

// Call first in main. Reserves descriptors 0-4, takes over the screen from
// the program that chained here, starts the backend, logs "=== start".
void plat_start(int argc, char** argv);

// Ends the program: final snapshot ("exit <code>"), terminal restored.
[[noreturn]] void plat_exit(int code);

// The program's name without directory and extension ("QRMMOD3C").
const std::string& plat_program_name();

bool plat_is_headless();

// Makes the terminal show the page now (headless: nothing).
void plat_present();

// Appends a line to the headless screen log (no-op without one).
void plat_log_line(const std::string& line);

// Writes a "=== screen <n> <event>" snapshot to the screen log.
void plat_snapshot(const std::string& event);

// Console output (standard output): also echoed through the teletype
// primitive once the screen is up, as DOS showed it.
void plat_console_write(const std::string& text);

// For in-process tests: resets the page, BIOS data, clock and key script
// from the current environment (ORV_SCREEN, ORV_KEYS, ORV_CLOCK, ...).
void plat_test_reset();

// Handlers run by plat_exit before the process ends (files, printer).
void plat_at_exit(void (*handler)());
