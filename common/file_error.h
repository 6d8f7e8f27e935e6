// The open checks and the file error dialog that every refused file
// operation of the system shows.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string_view>

// Dialog classes: the lines each shows under its title.
enum FileErrorClass : int {
  FERR_TITLE_ONLY = 0,
  FERR_SEEK = 1,
  FERR_DISK_FULL = 2,
  FERR_WRITE = 3,
  FERR_READ = 4,
  FERR_TOO_MANY_FILES = 5,
  FERR_NOT_FOUND = 6,
  FERR_EXISTS = 7,
  FERR_READ_ONLY = 8,
  FERR_OPEN = 9,
  FERR_CLOSE = 10,
};

// Handles 0-4 are the standard devices, never one of the program's files.
constexpr int kFirstFileHandle = 5;

// After an open (errno from it): 0 for a handle of 5 or more; -1 silently for
// "not found" when quiet_if_missing is set; else 1 after the dialog.
int16_t ferr_check_open_handle(int handle, std::string_view path, int quiet_if_missing);
// The same for a stream; with quiet_if_missing every failed open is silent.
int16_t ferr_check_open_stream(std::FILE* stream, std::string_view path, int quiet_if_missing);
// 0 for any handle >= 0; else -1 after the open-class dialog.
int16_t ferr_check_negative_handle(int handle, std::string_view path);
// The dialog of a text write that failed with errno e.
void ferr_show_text_write_error(int e);
// After plat_replace_file (its result): 0 when it was done; else the dialog
// of the failure and 1 for a file that could not be made (as a refused open),
// or the errno value for a failed write.
int16_t ferr_check_replace(int error, std::string_view path);
// Shows the dialog and waits for a key (60 seconds at most in a batch run).
void ferr_show_dialog(int error_class, std::string_view title);
