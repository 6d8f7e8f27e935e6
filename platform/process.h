// Starting programs: replace the running one (chain) or run one and wait.
// Programs are found in the working directory only, regardless of case, and
// started with execv: never through a shell, the words passed unchanged.
#pragma once
#include <string>
#include <string_view>
#include <vector>

enum class ExecError { kNotFound, kBadFormat, kTooManyFiles, kNoMemory, kOther };

// Returns only when the program could not be started.
ExecError plat_exec(std::string_view dos_program, const std::vector<std::string>& words);

// Runs the program with the words and waits; its exit code, or -1 when it
// could not be started.
int plat_spawn_wait(std::string_view dos_program, const std::vector<std::string>& words);
