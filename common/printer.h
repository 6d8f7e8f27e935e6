// Printer output on LPT1: primitives, the LaserJet set-up, the ready check
// with its prompt, and the print line that reports fill by column.
#pragma once
#include <cstdint>
#include <string_view>

// BIOS printer status bits that stop printing.
constexpr int PRN_IO_ERROR = 0x08;
constexpr int PRN_OUT_OF_PAPER = 0x20;

// The 80-byte line: columns 0-78 printable, byte 79 always the terminator.
struct PrintLine {
  char columns[80];
};
extern PrintLine prn_line;

// Printer type of the system parameters ("HPL": LaserJet); empty until set.
extern char prn_printer_type[4];
void prn_set_printer_type(std::string_view type);
bool prn_is_laserjet();

// Port 0-2: the status byte, or -1 for another port.
int prn_put_char(int port, uint8_t ch);
int prn_status(int port);
// To LPT1; each LF goes out as CR LF.
void prn_put_string(std::string_view text);
void prn_carriage_return();
void prn_line_feed();
void prn_form_feed();
void prn_escape();
void prn_reset();
void prn_laserjet_setup();
// 0 when the printer is ready (page length sent for "HPL"), 1 when the user
// gave up (or, in a batch run, no 'Y' came within 60 seconds).
int prn_wait_ready();
// Places the text at the column; prints full lines. A column above 80
// prints the line and ignores the text.
void prn_put_at_column(int column, std::string_view text);
// Texts from tables and criteria: bytes below 32 and 127 placed as '?', so
// that no byte acts as a printer command, and cut at column 78 (no
// continuation line). Nothing is printed.
void prn_put_data_at_column(int column, std::string_view text);
// The text centred on the print line, from column (80 - length) / 2, placed
// as data.
void prn_put_centered(std::string_view text);
