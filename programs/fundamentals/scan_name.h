// The last scan file's name (FS_FILE.TXT), scan file names, and the
// service letter of the communication settings' service number.
#pragma once
#include <string>
#include <string_view>

constexpr const char* kScanNameFile = "FS_FILE.TXT";
constexpr int kScanNameMax = 12;

// 1 for a plain DOS 8.3 name: at most 8 characters before one '.' and 3
// after it (at most 8 without one).
int fund_scan_name_is_valid(std::string_view name);

// A typed scan file name completed as the scan file dialogs do: without a
// '.', ".DAT" (service '@') or ".TXT" is appended; with one it must end in
// that extension (else 0, no message). 1 when the file exists in the scan
// path; else 0 after message 31 (none when quiet). The name keeps what
// was appended.
int fund_complete_scan_name(std::string& name, char service, std::string_view scan_path, int quiet = 0);

// The first line of FS_FILE.TXT without its end (at most 12 characters;
// a name that fails the check above reads as empty). 0, or -1 when the file
// is missing.
int fund_read_scan_name(std::string& name);

// Rewrites FS_FILE.TXT whole with the name, without line end. 0, or the
// error after the file error dialog.
int fund_write_scan_name(std::string_view name);

// 0 -> 'D', 3 -> 'I', any other -> 'T'.
char fund_service_from_code(int code);
