// DOS paths on Linux: the one translator every file open goes through, and
// the check that a name taken from data stays inside its directory.
#pragma once
#include <string>
#include <string_view>

// Translates a DOS path (backslashes, a drive letter or leading backslash)
// to a host path. Drive letters and a leading backslash map to the directory
// of ORV_DRIVE_<letter>, unset the working directory; never to "/". Each
// existing component is matched regardless of case; the final component is
// cut to 8 + 3 characters as DOS did. Names come from a cache of each
// directory's names (see plat_forget_names): a name that went away behind our
// back may still be given; an operation that then fails as not found asks
// again through the confirmed form.
std::string plat_host_path(std::string_view dos_path);

// The same for a directory text that names a directory (no 8.3 cut).
std::string plat_host_dir(std::string_view dos_dir);

// The same translations with every cached name on the way confirmed on disk,
// as a lookup without the cache finds them.
std::string plat_host_path_confirmed(std::string_view dos_path);
std::string plat_host_dir_confirmed(std::string_view dos_dir);

// Drops the cached names of every directory. Relative directories are cached
// by their text: a process that changes its working directory calls this.
void plat_forget_names();

// Our own creates, renames and deletes keep the cache in step: the state of
// the host path's directory taken before the change, and the name's presence
// after it. A directory changed by someone else meanwhile is scanned afresh.
struct NameChange {
  std::string dir, name;
  bool current = false;
};
NameChange plat_names_before_change(const std::string& host_path);
void plat_names_after_change(const NameChange& change, bool exists_now);

// True when `name` is a plain file name: not empty, no path separator,
// no drive colon, not "." or "..", no control character, no wildcard.
bool plat_name_is_plain(std::string_view name);

// Finds `name` in host directory `dir` regardless of case: the existing
// entry's host path (the spelling given, its upper or lower case, else the
// first in directory order), or dir/name when none exists.
std::string plat_find_in_dir(const std::string& dir, std::string_view name);

// DOS names compare without regard to case, in ASCII only.
char plat_ascii_upper(char c);
bool plat_same_name(std::string_view a, std::string_view b);

// Last path component without directory and extension ("QRM.EXE" -> "QRM").
std::string plat_base_name(std::string_view path);
