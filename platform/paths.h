// DOS paths on Linux: the one translator every file open goes through, and
// the check that a name taken from data stays inside its directory.
#pragma once
#include <string>
#include <string_view>

// Translates a DOS path (backslashes, a drive letter or leading backslash)
// to a host path. Drive letters and a leading backslash map to the directory
// of ORV_DRIVE_<letter>, unset the working directory; never to "/". Each
// existing component is matched regardless of case; the final component is
// cut to 8 + 3 characters as DOS did.
std::string plat_host_path(std::string_view dos_path);

// The same for a directory text that names a directory (no 8.3 cut).
std::string plat_host_dir(std::string_view dos_dir);

// True when `name` is a plain file name: not empty, no path separator,
// no drive colon, not "." or "..", no control character, no wildcard.
bool plat_name_is_plain(std::string_view name);

// Finds `name` in host directory `dir` regardless of case: the existing
// entry's host path, or dir/name when none exists.
std::string plat_find_in_dir(const std::string& dir, std::string_view name);

// DOS names compare without regard to case, in ASCII only.
char plat_ascii_upper(char c);
bool plat_same_name(std::string_view a, std::string_view b);

// Last path component without directory and extension ("QRM.EXE" -> "QRM").
std::string plat_base_name(std::string_view path);
