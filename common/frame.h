// The program frame: command line words, the start-up refusal, the chain to
// the next program and the fatal memory screen.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

constexpr char RUN_MODE_MENU = 'T';
constexpr char RUN_MODE_BATCH = 'X';
constexpr char RUN_MODE_D = 'D';
constexpr char RUN_MODE_S = 'S';

// Starts the platform for this program (first call of every main).
void frame_start(int argc, char** argv);

// True with at least two words and a mode word whose first character is one
// of `accepted` (case-sensitive).
bool frame_args_ok(int argc, char** argv, std::string_view accepted);

// Writes "Please type CQRM <CR> to Start ORV Lodestock", shows the cursor
// as scan lines 12-13 and exits with code 0.
[[noreturn]] void frame_refuse_start();

// A function code word read as the standard text-to-integer conversion does
// (leading blanks, sign, digits; no digits reads 0), saturated to 32 bits.
int frame_function_code(std::string_view word);

// Starts the program in place of this one; returns only when it could not
// be started, after the " FUNCTION ERROR " screen and a key.
int16_t run_chain_program(std::string_view program, const std::vector<std::string>& words);

// The fatal memory screen: never returns, ends the program with code 0.
[[noreturn]] void mem_fatal_exit();
