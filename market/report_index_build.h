// Finishing a report index build: the handle check, the rebuild and the close.
#pragma once
#include <cstdint>
#include <string_view>

// After an index was created from its key: a negative handle shows the file
// open error dialog and gives -1; else rebuilds and closes it. The first
// error (the close error over the rebuild's), 0 on success. A failed index
// is deleted so that no report opens half of it.
int16_t rpt_make_index(int index, std::string_view path);
