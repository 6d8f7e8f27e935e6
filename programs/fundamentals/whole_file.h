// Whole-file rewrites of the fundamentals programs' own files: each is the
// old file or the new one, never a part.
#pragma once
#include <cstddef>
#include <string_view>

// Replaces the file with the bytes; on a failure shows the file error
// dialog, the old file staying. 0 or the error number.
int fund_replace_file(std::string_view path, const void* data, size_t size);
